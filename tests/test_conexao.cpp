// The Telmora connection string the window builds from what the operator typed.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/FbError.h"
#include "platform/SourceLogin.h"
#include "shell/execucao/ConexaoOrigem.h"
#include "support/Fixtures.h"

namespace {

// Checks the path from what an operator enters to an open or refused connection: typed fields
// become an ODBC string, passwords are quoted on the way in and masked for the log, settings come
// from an INI file, and login failures are classified by driver codes. Most tests are tables whose
// rows carry a name or value that is printed on failure. The settings tests and the command line
// test share one file written by EscreveConfiguracao, which must run before the settings are read.
// This helper builds a source configuration that differs from a fresh one only in its driver name.
TConfiguracaoOrigem Driver(const char* nome)
{
    // The other settings keep what a fresh object gives them, so a row depends on the driver name
    // alone.
    TConfiguracaoOrigem c;
    c.Driver = QString::fromLatin1(nome);
    return c;
}

// One row: the typed fields go in with the named driver, and the whole string is compared, so the
// order of attributes and the closing semicolon count as well. The braces of dados fill server,
// database, user, password and then the integrated login flag.
struct Caso {
    const char* nome;
    const char* driver;
    TDadosConexao dados;
    const char* esperado;
};

// Pins the quoting rule. A value goes bare unless it holds a semicolon or a brace, or has a blank
// at either end; then it is wrapped in braces, and a closing brace inside is doubled. So a}b;c
// becomes {a}}b;c}, while the inner blanks of a driver name and the backslash of a named instance
// need no quoting. The TDS_Version attribute is expected only in the FreeTDS rows.
TEST(StringConexao, BothLoginsWithPlainAndHostileValues)
{
    const Caso casos[] = {
        {"integrated login ignores user and password", "FreeTDS",
         {"srv.loja.local", "TELMORA", "sa", "segredo", true},
         "Driver=FreeTDS;Server=srv.loja.local;Database=TELMORA;Trusted_Connection=Yes;TDS_Version=7.1;"},
        {"SQL Server login", "FreeTDS", {"srv", "TELMORA", "sa", "segredo", false},
         "Driver=FreeTDS;Server=srv;Database=TELMORA;UID=sa;PWD=segredo;TDS_Version=7.1;"},
        {"named instance", "FreeTDS", {"SRV\\SQLEXPRESS", "DB", "u", "p", false},
         "Driver=FreeTDS;Server=SRV\\SQLEXPRESS;Database=DB;UID=u;PWD=p;TDS_Version=7.1;"},
        {"port after a comma goes apart for FreeTDS", "FreeTDS", {"10.0.0.5, 1444", "DB", "u", "p", false},
         "Driver=FreeTDS;Server=10.0.0.5;Port=1444;Database=DB;UID=u;PWD=p;TDS_Version=7.1;"},
        {"other drivers take host,port as it is", "ODBC Driver 18 for SQL Server",
         {"10.0.0.5,1444", "DB", "u", "p", false},
         "Driver=ODBC Driver 18 for SQL Server;Server=10.0.0.5,1444;Database=DB;UID=u;PWD=p;"},
        {"semicolon and equals in the password stay inside it", "FreeTDS",
         {"srv", "DB", "u", "a;UID=sa;PWD=x", false}, "Driver=FreeTDS;Server=srv;Database=DB;UID=u;PWD={a;UID=sa;PWD=x};TDS_Version=7.1;"},
        {"closing brace doubled where the driver undoes it", "ODBC Driver 18 for SQL Server",
         {"srv", "DB", "u", "a}b;c", false},
         "Driver=ODBC Driver 18 for SQL Server;Server=srv;Database=DB;UID=u;PWD={a}}b;c};"},
        {"opening brace and blanks at the ends", "SQL Server", {" srv", "D{B", "u", "p ", false},
         "Driver=SQL Server;Server={ srv};Database={D{B};UID=u;PWD={p };"},
        {"empty password", "FreeTDS", {"srv", "DB", "u", "", false}, "Driver=FreeTDS;Server=srv;Database=DB;UID=u;PWD=;TDS_Version=7.1;"},
        {"hostile database name with integrated login", "FreeTDS", {"srv", "X;Trusted_Connection=No", "", "", true},
         "Driver=FreeTDS;Server=srv;Database={X;Trusted_Connection=No};Trusted_Connection=Yes;TDS_Version=7.1;"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(MontaStringConexao(Driver(c.driver), c.dados), QString::fromUtf8(c.esperado)) << c.nome;
}

// A closing brace cannot be sent through FreeTDS, so it is refused instead of quoted, with an
// error that names the field. The driver name is matched in any letter case: "freetds" refuses as
// "FreeTDS" does.
TEST(StringConexao, FreeTdsRefusesABraceAndNeverShowsThePassword)
{
    // Without the refusal, the braces in this value could end the quoting early and let the rest
    // be read as a second Server attribute.
    const TDadosConexao senha{"srv", "DB", "u", "se}};Server=evil", false};
    // A try block and not EXPECT_THROW, because the text of the message is checked too.
    try {
        MontaStringConexao(Driver("FreeTDS"), senha);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        // The field is named by its label in quotes, so the operator knows which one to correct.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"Senha\""))) << e.what();
        // "evil" stands only in the typed password, so finding it would mean the value had leaked
        // into the message.
        EXPECT_FALSE(e.Message().contains(QStringLiteral("evil"))) << e.what();
    }
    // Every field is refused there, not just the password; other drivers take them quoted.
    EXPECT_THROW(MontaStringConexao(Driver("freetds"), {"srv}", "DB", "u", "p", false}), platform::Error);
    // The integrated login still sends the database, so a brace there is refused even though user
    // and password are left out.
    EXPECT_THROW(MontaStringConexao(Driver("FreeTDS"), {"srv", "D}B", "", "", true}), platform::Error);
    // Only values that reach the string are checked: the brace is in the user, which the
    // integrated login drops.
    EXPECT_NO_THROW(MontaStringConexao(Driver("FreeTDS"), {"srv", "DB", "u}", "p", true}))
        << "the user is not sent with the integrated login";
}

// The command line takes the password off the command line and adds it here.
TEST(StringConexao, APasswordAddedOnceQuotedAndNeverShown)
{
    // The added password follows the same quoting as the typed fields. A missing semicolon is put
    // in before PWD, as in the first row, and one already there is not doubled, as in the second.
    // The third row shows that a driver name written in braces is not taken for FreeTDS, so its
    // closing brace is doubled and not refused.
    const struct {
        const char* nome;
        QString conexao, senha, esperado;
    } casos[] = {
        {"plain", "Driver=SQLite3;Database=x.db", "abc", "Driver=SQLite3;Database=x.db;PWD=abc;"},
        {"a semicolon cannot add an attribute", "Driver=FreeTDS;Server=s;", "a;UID=sa", "Driver=FreeTDS;Server=s;PWD={a;UID=sa};"},
        {"braces doubled off FreeTDS", "Driver={SQL Server};Server=s;", "x}y", "Driver={SQL Server};Server=s;PWD={x}}y};"},
        {"empty password", "Driver=SQLite3;", "", "Driver=SQLite3;PWD=;"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AcrescentaSenha(c.conexao, c.senha), c.esperado) << c.nome;

    // Attribute names are compared without regard to case or to the blanks around them.
    EXPECT_TRUE(StringConexaoTemSenha(QStringLiteral("Driver=FreeTDS;UID=sa; pwd = x;")));
    // Password counts as another name for PWD, and the semicolon inside the braces does not end
    // its value.
    EXPECT_TRUE(StringConexaoTemSenha(QStringLiteral("Password={a;b};Driver=x")));
    // The text inside braces belongs to the Database value, so a plain search for "PWD=" would be
    // wrong here.
    EXPECT_FALSE(StringConexaoTemSenha(QStringLiteral("Driver=x;Database={PWD=1};")));
    // The whole name has to match: MyPWD only ends in PWD.
    EXPECT_FALSE(StringConexaoTemSenha(QStringLiteral("Driver=x;MyPWD=1;")));
    // Two reasons to refuse: the first string already has a password, and a second PWD would leave
    // two in it; the second pairs FreeTDS with a closing brace it cannot take.
    for (const auto& [conexao, senha] : {std::pair{"Driver=x;PWD=y;", "segredo"}, std::pair{"Driver=FreeTDS;", "seg}redo"}}) {
        try {
            AcrescentaSenha(QString::fromLatin1(conexao), QString::fromLatin1(senha));
            // ADD_FAILURE records the miss and goes on, so the second pair is still tried.
            ADD_FAILURE() << conexao;
        } catch (const platform::Error& e) {
            EXPECT_FALSE(e.Message().contains(QStringLiteral("segredo"))) << e.what();
        }
    }
}

// The string is taken apart by the quoting rules and joined again with semicolons, so the one at
// the end is gone. The name stays as typed (pwd, Password) and only its value becomes ***.
TEST(ConexaoOrigem, ALogShowsEveryAttributeButThePassword)
{
    // In the second row the value is {a;b}}c}: the semicolon is inside the braces and }} is an
    // escaped brace, so the value ends at the last brace and Database=T survives. Cutting at the
    // first semicolon would leave part of the password in the log. In the third row {PWD=1} is a
    // database name and is shown.
    const struct {
        const char* conexao;
        const char* esperado;
    } casos[] = {
        {"Driver=FreeTDS;Server=loja;UID=sa;PWD=abc;", "Driver=FreeTDS;Server=loja;UID=sa;PWD=***"},
        {"Driver=FreeTDS;pwd = {a;b}}c};Database=T", "Driver=FreeTDS;pwd=***;Database=T"},
        {"Password={x};Driver=x;Database={PWD=1};", "Password=***;Driver=x;Database={PWD=1}"},
        {"Driver=SQLite3;Database=/loja/t.db;", "Driver=SQLite3;Database=/loja/t.db"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ConexaoSemSenha(QString::fromLatin1(c.conexao)), QString::fromLatin1(c.esperado)) << c.conexao;
}

TEST(StringConexao, DefaultsAndTheIntegratedLoginHint)
{
    // The hint depends on the driver: for the default one it mentions kinit, the command that gets
    // a Kerberos ticket, and for SQLite3 there is none.
    const TConfiguracaoOrigem padrao = ConfiguracaoOrigemPadrao();
    EXPECT_EQ(padrao.Driver, "FreeTDS");
    EXPECT_GT(padrao.TempoLimiteLogin, 0);
    EXPECT_TRUE(DicaLoginIntegrado(padrao).contains(QStringLiteral("kinit")));
    EXPECT_TRUE(DicaLoginIntegrado(Driver("SQLite3")).isEmpty());
}

// On Windows the default driver is the best of Microsoft's the machine has.
TEST(StringConexao, TheWindowsDefaultDriverIsTheBestSqlServerDriverInstalled)
{
    // The order of preference is 17, then 18, then the old "SQL Server", whatever the order of the
    // list. Names match in any letter case, but the answer is spelled as registered: "sql server"
    // comes back in lower case. With an empty list the answer is still "SQL Server", so the caller
    // gets a name to try.
    const struct {
        const char* nome;
        QStringList instalados;
        const char* escolhido;
    } casos[] = {
        {"every Windows", {"SQL Server", "Microsoft Access Driver (*.mdb)"}, "SQL Server"},
        {"17 beside the old one", {"SQL Server", "ODBC Driver 17 for SQL Server"}, "ODBC Driver 17 for SQL Server"},
        {"18 alone besides the old one", {"ODBC Driver 18 for SQL Server", "SQL Server"}, "ODBC Driver 18 for SQL Server"},
        {"17 before 18, which refuses an untrusted certificate",
         {"ODBC Driver 18 for SQL Server", "ODBC Driver 17 for SQL Server"}, "ODBC Driver 17 for SQL Server"},
        {"named in other letter case", {"sql server"}, "sql server"},
        {"none registered", {}, "SQL Server"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DriverSqlServer(c.instalados), QString::fromUtf8(c.escolhido)) << c.nome;
    // Asks the machine itself, so the test needs the SQLite3 ODBC driver registered where it runs.
    EXPECT_TRUE(platform::SourceConnection::InstalledDrivers().contains(QStringLiteral("SQLite3")))
        << platform::SourceConnection::InstalledDrivers().join(u',').toStdString();
}

// The settings file the operator may write; each test runs in a process of
// its own, so pointing the configuration folder elsewhere here is safe (Qt
// takes the folder once, at the first reading). Each content gets a time of
// its own: Qt keeps what it read of a file while its size and time stay the
// same, and a test writes faster than a clock's second.
QString EscreveConfiguracao(const QByteArray& conteudo)
{
    // Counts the files written in this process; the first gets 00:00:01 as its time, the second
    // 00:00:02, and so on.
    static int vez = 0;
    // Static, so one folder serves every call and is removed when the process ends; a local one
    // would be gone before the settings were read.
    static const QTemporaryDir pasta;
    qputenv("XDG_CONFIG_HOME", pasta.path().toUtf8());
    QDir().mkpath(pasta.filePath(QStringLiteral("Telmora")));
    const QString nome = pasta.filePath(QStringLiteral("Telmora/ConversorTelmora.ini"));
    QFile arquivo(nome);
    // Truncate drops the former content, so no key of an earlier case stays in the file.
    EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arquivo.write(conteudo);
    // Closing first flushes the content; a write arriving after the time was set would replace it
    // with the current one.
    arquivo.close();
    // Setting the time needs an open file, and ReadWrite without Truncate keeps what was just
    // written.
    EXPECT_TRUE(arquivo.open(QIODevice::ReadWrite));
    arquivo.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(++vez), QFileDevice::FileModificationTime);
    // The path goes back to the caller because the refusal messages are expected to name it.
    return nome;
}

TEST(Configuracao, ReadFromTheSettingsFileWithDefaultsForWhatIsMissing)
{
    // Leaves out TempoLimiteLogin and TempoLimiteBloqueio on purpose, to see their defaults, and
    // puts blanks around the server, which is expected without them.
    EscreveConfiguracao("[Origem]\nDriver=ODBC Driver 18 for SQL Server\nVersaoTDS=7.4\nTempoLimiteLeitura=45\n"
                               "[Destino]\nTempoLimiteConexao=3\nServidor= localhost/3051 \nSempreServidor=true\n"
                               "CopiaSeguranca=false\n");

    const TConfiguracaoOrigem lida = LeConfiguracaoOrigem();
    EXPECT_EQ(lida.Driver, "ODBC Driver 18 for SQL Server");
    EXPECT_EQ(lida.TempoLimiteLogin, ConfiguracaoOrigemPadrao().TempoLimiteLogin) << "not in the file: the default";
    EXPECT_EQ(lida.VersaoTDS, "7.4");
    EXPECT_EQ(lida.TempoLimiteLeitura, 45);
    const TConfiguracaoDestino destino = LeConfiguracaoDestino();
    EXPECT_EQ(destino.TempoLimiteConexao, 3);
    EXPECT_EQ(destino.Servidor, "localhost/3051");
    EXPECT_TRUE(destino.SempreServidor);
    // Compared with a fresh object and not with a number, so the test holds if the default
    // changes.
    EXPECT_EQ(destino.TempoLimiteBloqueio, TConfiguracaoDestino().TempoLimiteBloqueio) << "not in the file: the default";
    EXPECT_FALSE(destino.CopiaSeguranca);
}

// A yes-or-no takes these words and no others; the safety copy is left out
// only by one that says no.
TEST(Configuracao, TheSafetyCopyIsLeftOutOnlyByAWordThatSaysNo)
{
    // Three outcomes: yes, no, or no value when the word is not understood. Letter case and
    // surrounding blanks do not matter, and "não" works with or without its accent. The English
    // "no" and "off" are not among the words.
    const struct {
        const char* valor;
        std::optional<bool> lido;
    } casos[] = {{"false", false}, {"FALSE", false}, {"não", false}, {"Nao", false}, {"0", false},
                 {"true", true},   {"sim", true},    {" 1 ", true},  {"", std::nullopt},   {"  ", std::nullopt},
                 {"off", std::nullopt}, {"no", std::nullopt}, {"2", std::nullopt}, {"falso", std::nullopt}};
    for (const auto& c : casos) {
        EXPECT_EQ(LeSimNao(QString::fromUtf8(c.valor)), c.lido) << "'" << c.valor << "'";
        EscreveConfiguracao(QByteArray("[Destino]\nCopiaSeguranca=") + c.valor + "\n");
        QStringList recusas;
        // For "off" the word reads as nothing, value_or gives true and the copy is made; for "0"
        // it reads as false and the copy is left out.
        EXPECT_EQ(LeConfiguracaoDestino(&recusas).CopiaSeguranca, c.lido.value_or(true))
            << "'" << c.valor << "': a value not understood keeps the copy";
        // The file holds this one key, so a word not understood gives exactly one refusal; keys
        // that are missing add none.
        EXPECT_EQ(recusas.size(), c.lido ? 0 : 1) << "'" << c.valor << "'";
    }
}

// A setting the file has but leaves empty, or sets to nothing of its kind,
// is refused with the file, the key and the value named: thrown for the
// command line, listed (the default kept) for the window.
TEST(Configuracao, ASettingPresentButEmptyOrNotUnderstoodIsRefusedByName)
{
    // The number rows try each way to fail: empty, not a number, a fraction, below the range, one
    // past its end (86401), and too large for 32 bits. 2147483647 fits an int and is refused by
    // the range alone. The lower end differs by key: 1 for the login and connection limits, 0 for
    // the read and lock limits.
    const struct {
        const char* secao;
        const char* chave;
        const char* valor;
        const char* motivo;
    } casos[] = {
        {"Destino", "CopiaSeguranca", "", "precisa de sim ou não"},
        {"Destino", "CopiaSeguranca", "talvez", "precisa de sim ou não"},
        {"Destino", "SempreServidor", "", "precisa de sim ou não"},
        {"Destino", "TempoLimiteConexao", "", "de 1 a 86400"},
        {"Destino", "TempoLimiteConexao", "0", "de 1 a 86400"},
        {"Destino", "TempoLimiteBloqueio", "-4", "de 0 a 86400"},
        {"Destino", "TempoLimiteBloqueio", "86401", "de 0 a 86400"},
        {"Origem", "TempoLimiteLogin", "abc", "de 1 a 86400"},
        {"Origem", "TempoLimiteLogin", "2147483647", "de 1 a 86400"},
        {"Origem", "TempoLimiteLogin", "99999999999", "de 1 a 86400"},
        {"Origem", "TempoLimiteLeitura", "1.5", "de 0 a 86400"},
        {"Origem", "Driver", "", "precisa de um valor"},
        {"Origem", "VersaoTDS", "", "precisa de um valor"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.chave) + "='" + c.valor + "'");
        const QString arquivo =
            EscreveConfiguracao(QStringLiteral("[%1]\n%2=%3\n").arg(c.secao, c.chave, QString::fromUtf8(c.valor)).toUtf8());
        // A string_view compares the characters; == on two const char* would compare addresses.
        const bool origem = std::string_view(c.secao) == "Origem";
        // One call for both readers: a null list makes the reader throw at a bad setting, a given
        // list collects the message instead.
        const auto le = [&](QStringList* recusas) {
            if (origem)
                LeConfiguracaoOrigem(recusas);
            else
                LeConfiguracaoDestino(recusas);
        };
        // Stays empty if nothing is thrown, and the checks below then fail.
        QString texto;
        try {
            le(nullptr);
        } catch (const std::invalid_argument& e) {
            texto = QString::fromStdString(e.what());
        }
        EXPECT_TRUE(texto.contains(arquivo)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("[%1] %2=\"%3\"").arg(c.secao, c.chave, QString::fromUtf8(c.valor))))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(c.motivo))) << texto.toStdString();
        QStringList recusas;
        EXPECT_NO_THROW(le(&recusas));
        // The whole list is compared: one entry, with the same text that was thrown.
        EXPECT_EQ(recusas, QStringList{texto}) << "the window is told the same";
    }
    // The defaults kept in the window's reading, the copy above all.
    EscreveConfiguracao("[Origem]\nTempoLimiteLogin=0\n[Destino]\nCopiaSeguranca=\nTempoLimiteBloqueio=x\n");
    // Both readers add to this one list without clearing it: one refusal from Origem and two from
    // Destino make the 3 expected below.
    QStringList recusas;
    EXPECT_EQ(LeConfiguracaoOrigem(&recusas).TempoLimiteLogin, ConfiguracaoOrigemPadrao().TempoLimiteLogin);
    const TConfiguracaoDestino destino = LeConfiguracaoDestino(&recusas);
    EXPECT_TRUE(destino.CopiaSeguranca);
    EXPECT_EQ(destino.TempoLimiteBloqueio, TConfiguracaoDestino().TempoLimiteBloqueio);
    EXPECT_EQ(recusas.size(), 3) << recusas.join(u'\n').toStdString();
}

// The command line refuses a bad setting as it refuses a bad option, before
// anything is opened, and takes a timeout only in its range.
TEST(LinhaDeComando, TimeoutsOutOfTheirRangeAndBadSettingsExitTwo)
{
    // An empty file, so a refusal in the loop can come only from the option under test.
    EscreveConfiguracao("");
    // Complete apart from the option, with a driver that does not exist: a timeout that is
    // accepted gets as far as the connection and fails there, without a server.
    const QStringList base{"--source", "Driver=NoSuchDriver;", "--target", "/nonexistent/Q.FB", "--tables", "cidades"};
    const struct {
        const char* opcao;
        const char* valor;
        const char* recusa;  // empty: taken (the run then fails at the connection, exit 2 too)
    } casos[] = {
        {"--login-timeout", "2147483647", "--login-timeout precisa de um número de segundos, de 1 a 86400"},
        {"--login-timeout", "86401", "--login-timeout precisa de um número de segundos, de 1 a 86400"},
        {"--login-timeout", "0", "--login-timeout precisa de um número de segundos, de 1 a 86400"},
        {"--login-timeout", "86400", ""},
        {"--read-timeout", "99999999999", "--read-timeout precisa de um número de segundos (0: sem limite), de 0 a 86400"},
        {"--read-timeout", "0", ""},
        {"--lock-timeout", "100000", "--lock-timeout precisa de um número de segundos (0: não espera), de 0 a 86400"},
        {"--lock-timeout", "-1", "--lock-timeout precisa de um número de segundos (0: não espera), de 0 a 86400"},
        {"--connect-timeout", "2147483648", "--connect-timeout precisa de um número de segundos, de 1 a 86400"},
        {"--connect-timeout", "dez", "--connect-timeout precisa de um número de segundos, de 1 a 86400"},
        {"--connect-timeout", "86400", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.opcao) + " " + c.valor);
        const testsupport::Saida s = testsupport::Cli(base + QStringList{c.opcao, c.valor});
        EXPECT_EQ(s.codigo, 2);
        // The first character of an empty text is its terminator, so a row without a refusal goes
        // to the else branch.
        if (*c.recusa) {
            EXPECT_TRUE(s.err.startsWith(QStringLiteral("telmora-converter: ") + QString::fromUtf8(c.recusa) + u'\n'))
                << s.err.toStdString();
        } else {
            // Both outcomes exit with 2, so only the text tells them apart: a refused option
            // starts with the program's name, a failed connection does not and has its own
            // message.
            EXPECT_FALSE(s.err.startsWith(QStringLiteral("telmora-converter: "))) << s.err.toStdString();
            EXPECT_TRUE(s.err.contains(QStringLiteral("Não foi possível conectar na base de dados!"))) << s.err.toStdString();
        }
    }

    // No timeout option this time: the setting alone has to stop the run, and the message must
    // come first in the error output, with the path of the file.
    const QString arquivo = EscreveConfiguracao("[Destino]\nCopiaSeguranca=\n");
    const testsupport::Saida s = testsupport::Cli(base);
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.err.startsWith(QStringLiteral("telmora-converter: o arquivo de configurações %1 tem "
                                                "[Destino] CopiaSeguranca=\"\", que não vale: precisa de sim ou não")
                                     .arg(arquivo)))
        << s.err.toStdString();
}

// The login's deadline counted past the largest timeout an int holds: it
// waits for the driver's own answer, and does not give up at once as if the
// time had run out.
TEST(Login, TheLargestTimeoutStillWaitsForTheDriversAnswer)
{
    try {
        // At the largest int, adding anything in int arithmetic would overflow, and a deadline
        // that wrapped round would already have passed.
        platform::ProbeSourceLogin(QStringLiteral("Driver=NoSuchDriver;"), std::numeric_limits<int>::max(), false);
        ADD_FAILURE() << "a driver that is not there cannot log in";
    } catch (const std::exception& e) {
        const QString texto = platform::ErrorText(e);
        // This is the wording for a server that gave no answer in time; here the driver's own
        // error is expected instead.
        EXPECT_FALSE(texto.contains(QStringLiteral("não respondeu ao login"))) << texto.toStdString();
    }
    // The call ended with an answer, so no login may be counted as abandoned.
    EXPECT_FALSE(platform::SourceLoginAbandoned());
}

// The codes of the drivers this tool meets, as their diagnostic records give
// them: FreeTDS on Linux (tried against a closed port, an unknown name and a
// silent listener in test_tds) and Microsoft's drivers on Windows, whose
// codes come from their documentation. What a record says in words is not
// read.
TEST(Login, TheDriversCodesSayWhatWentWrong)
{
    using Kind = platform::SourceErrorFacts::Kind;
    // Both lists run in step, one SQLSTATE and one native code for each diagnostic record. The
    // state alone often does not decide: 42000 is a refused login with 18456 but a refused
    // database with 916, and 08001 means nothing definite with 0 but a server not found with 17 or
    // 10061. When 4060 and 18456 come together, the database is the cause reported.
    const struct {
        const char* nome;
        QStringList estados;
        QList<long> nativos;
        Kind tipo;
    } casos[] = {
        {"FreeTDS: nothing listens on the port", {"08S01", "08001"}, {20009, 0}, Kind::ServerNotFound},
        {"FreeTDS: unknown host", {"08001", "01000"}, {0, 20013}, Kind::ServerNotFound},
        {"FreeTDS: login timeout", {"HYT00", "08001"}, {0, 0}, Kind::NoAnswer},
        {"FreeTDS: wrong password", {"42000", "08001"}, {18456, 0}, Kind::LoginRefused},
        {"SQL Server: database refused, then login failed", {"42000", "28000"}, {4060, 18456}, Kind::DatabaseRefused},
        {"no access to the database", {"42000"}, {916}, Kind::DatabaseRefused},
        {"Microsoft: login failed", {"28000"}, {18456}, Kind::LoginRefused},
        {"Microsoft: untrusted domain", {"28000"}, {18452}, Kind::LoginRefused},
        {"Microsoft: host not found", {"08001", "08001"}, {11001, 0}, Kind::ServerNotFound},
        {"Microsoft: connection refused", {"08001"}, {10061}, Kind::ServerNotFound},
        {"old driver: server does not exist", {"08001"}, {17}, Kind::ServerNotFound},
        {"Microsoft: login timeout expired", {"HYT00"}, {0}, Kind::NoAnswer},
        {"driver not installed", {"IM002"}, {0}, Kind::None},
        {"only the general connect failure", {"08001"}, {0}, Kind::None},
        {"no records", {}, {}, Kind::None},
    };
    for (const auto& c : casos) {
        const platform::SourceErrorFacts f = platform::ClassifyLogin(c.estados, c.nativos);
        // Compared as int so that a failure prints plain numbers.
        EXPECT_EQ(int(f.kind), int(c.tipo)) << c.nome;
        // The states are kept as they came, also when no kind was found.
        EXPECT_EQ(f.states, c.estados) << c.nome;
    }
}

// The fields the login needs are refused empty before any driver is called,
// the first empty one named; the integrated login needs no user or password.
TEST(Login, TheFirstEmptyFieldTheLoginNeedsIsNamed)
{
    // The order of the checks is host, database, user, password. Blanks count as empty in the host
    // and the database, but a password may consist of them. An empty answer means nothing is
    // missing.
    const struct {
        const char* nome;
        TDadosConexao dados;
        const char* campo;
    } casos[] = {
        {"all filled, SQL Server login", {"srv", "DB", "sa", "s", false}, ""},
        {"integrated login without user or password", {"srv", "DB", "", "", true}, ""},
        {"no host", {"", "DB", "sa", "s", false}, "Servidor (Host)"},
        {"host of blanks", {"  ", "DB", "", "", true}, "Servidor (Host)"},
        {"no database", {"srv", " ", "sa", "s", false}, "Banco de Dados"},
        {"no user", {"srv", "DB", "", "s", false}, "Usuário"},
        {"no password", {"srv", "DB", "sa", "", false}, "Senha"},
        {"a password of blanks is one", {"srv", "DB", "sa", " ", false}, ""},
        {"everything empty: the host first", {"", "", "", "", false}, "Servidor (Host)"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CampoConexaoVazio(c.dados), QString::fromUtf8(c.campo)) << c.nome;
}

}  // namespace
