// The Telmora connection string the window builds from what the operator typed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/FbError.h"
#include "shell/execucao/ConexaoOrigem.h"
#include "support/Fixtures.h"

namespace {

// Sets the driver name and leaves the rest of the configuration as default construction gives it.
// The TDS_Version=7.1 in the expected FreeTDS strings is therefore what comes out when nobody
// chooses a version.
TConfiguracaoOrigem Driver(const char* nome)
{
    TConfiguracaoOrigem c;
    c.Driver = QString::fromLatin1(nome);
    return c;
}

// The fields of dados are filled by position: server, database, user, password and the integrated
// login flag. A change to the field order of TDadosConexao would silently shift the meaning of
// these rows.
struct Caso {
    const char* nome;
    const char* driver;
    TDadosConexao dados;
    const char* esperado;
};

TEST(StringConexao, BothLoginsWithPlainAndHostileValues)
{
    // A value goes into braces when it holds a semicolon or an opening brace, or starts or ends
    // with a blank; blanks inside it, as in the ODBC driver's name, or a backslash do not matter.
    // The password a;UID=sa;PWD=x becomes PWD={a;UID=sa;PWD=x}, so the driver reads one value and
    // not a second UID.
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
    // The whole string is compared, so the order of the attributes counts as well: the port
    // follows the server, the login follows the database, and TDS_Version closes a FreeTDS string.
    for (const auto& c : casos)
        EXPECT_EQ(MontaStringConexao(Driver(c.driver), c.dados), QString::fromUtf8(c.esperado)) << c.nome;
}

TEST(StringConexao, FreeTdsRefusesABraceAndNeverShowsThePassword)
{
    // Inside braces, a closing brace can end the value early and leave Server=evil to be read as
    // an attribute. Doubling it is kept for drivers that undo the doubling, so with FreeTDS the
    // builder raises.
    const TDadosConexao senha{"srv", "DB", "u", "se}};Server=evil", false};
    try {
        MontaStringConexao(Driver("FreeTDS"), senha);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        // The message has to name the field by its label so the operator knows what to change. The
        // word evil is a piece of the typed password, so finding it would mean the value was
        // echoed.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"Senha\""))) << e.what();
        EXPECT_FALSE(e.Message().contains(QStringLiteral("evil"))) << e.what();
    }
    // Every field is refused there, not just the password; other drivers take them quoted.
    EXPECT_THROW(MontaStringConexao(Driver("freetds"), {"srv}", "DB", "u", "p", false}), platform::Error);
    // The database is sent with either login, so its brace is refused here too. In the next case
    // the brace is in the user, which the integrated login leaves out, so there is nothing to
    // refuse.
    EXPECT_THROW(MontaStringConexao(Driver("FreeTDS"), {"srv", "D}B", "", "", true}), platform::Error);
    EXPECT_NO_THROW(MontaStringConexao(Driver("FreeTDS"), {"srv", "DB", "u}", "p", true}))
        << "the user is not sent with the integrated login";
}

// The command line takes the password off the command line and adds it here.
TEST(StringConexao, APasswordAddedOnceQuotedAndNeverShown)
{
    // The password goes at the end, after a semicolon that is added only where the string lacks
    // one: Database=x.db gains it, Server=s; does not. The driver is recognised inside braces too,
    // so {SQL Server} gets x}y as {x}}y}. An empty password still writes PWD=;.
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

    // Attribute names match without case and with the blanks around them ignored. The match is on
    // a whole name outside braces, so MyPWD and the PWD=1 inside a braced database name do not
    // count.
    EXPECT_TRUE(StringConexaoTemSenha(QStringLiteral("Driver=FreeTDS;UID=sa; pwd = x;")));
    EXPECT_TRUE(StringConexaoTemSenha(QStringLiteral("Password={a;b};Driver=x")));
    EXPECT_FALSE(StringConexaoTemSenha(QStringLiteral("Driver=x;Database={PWD=1};")));
    EXPECT_FALSE(StringConexaoTemSenha(QStringLiteral("Driver=x;MyPWD=1;")));
    // The first string already carries a password, and the second pairs FreeTDS with a closing
    // brace; both must raise. ADD_FAILURE, unlike FAIL, lets the second pair run when the first
    // one goes wrong.
    for (const auto& [conexao, senha] : {std::pair{"Driver=x;PWD=y;", "segredo"}, std::pair{"Driver=FreeTDS;", "seg}redo"}}) {
        try {
            AcrescentaSenha(QString::fromLatin1(conexao), QString::fromLatin1(senha));
            ADD_FAILURE() << conexao;
        } catch (const platform::Error& e) {
            EXPECT_FALSE(e.Message().contains(QStringLiteral("segredo"))) << e.what();
        }
    }
}

TEST(ConexaoOrigem, ALogShowsEveryAttributeButThePassword)
{
    // The mask has the same three asterisks for any password, so its length does not show. In
    // {a;b}}c} neither the semicolon nor the doubled brace ends the value, so all of it is
    // replaced. The attribute name keeps its spelling, and the final semicolon is dropped.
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
    const TConfiguracaoOrigem padrao = ConfiguracaoOrigemPadrao();
    EXPECT_EQ(padrao.Driver, "FreeTDS");
    EXPECT_GT(padrao.TempoLimiteLogin, 0);
    // The hint depends on the driver: FreeTDS gets one that mentions kinit, while SQLite3 gets an
    // empty text.
    EXPECT_TRUE(DicaLoginIntegrado(padrao).contains(QStringLiteral("kinit")));
    EXPECT_TRUE(DicaLoginIntegrado(Driver("SQLite3")).isEmpty());
}

// The settings file the operator may write; each test runs in a process of
// its own, so pointing the configuration folder elsewhere here is safe.
TEST(Configuracao, ReadFromTheSettingsFileWithDefaultsForWhatIsMissingOrWrong)
{
    QTemporaryDir pasta;
    // Qt looks this variable up when it works out the configuration folder on Unix, so it must be
    // set before the settings are first read.
    qputenv("XDG_CONFIG_HOME", pasta.path().toUtf8());
    // QFile::open creates a missing file but not a missing folder.
    QDir().mkpath(pasta.filePath(QStringLiteral("Telmora")));
    QFile arquivo(pasta.filePath(QStringLiteral("Telmora/ConversorTelmora.ini")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("[Origem]\nDriver=ODBC Driver 18 for SQL Server\nTempoLimiteLogin=abc\nVersaoTDS=7.4\nTempoLimiteLeitura=45\n"
                  "[Destino]\nTempoLimiteConexao=3\nServidor= localhost/3051 \nSempreServidor=true\n"
                  "TempoLimiteBloqueio=-4\nCopiaSeguranca=false\n");
    // Closing flushes the buffered text; before that, the reader could find an empty or partial
    // file.
    arquivo.close();

    const TConfiguracaoOrigem lida = LeConfiguracaoOrigem();
    EXPECT_EQ(lida.Driver, "ODBC Driver 18 for SQL Server");
    // The expected value is taken from the defaults themselves, so changing a default does not
    // break this check. What it proves is that abc was discarded without disturbing the good
    // values around it.
    EXPECT_EQ(lida.TempoLimiteLogin, ConfiguracaoOrigemPadrao().TempoLimiteLogin) << "not a number: the default";
    EXPECT_EQ(lida.VersaoTDS, "7.4");
    EXPECT_EQ(lida.TempoLimiteLeitura, 45);
    const TConfiguracaoDestino destino = LeConfiguracaoDestino();
    EXPECT_EQ(destino.TempoLimiteConexao, 3);
    EXPECT_EQ(destino.Servidor, "localhost/3051");
    EXPECT_TRUE(destino.SempreServidor);
    EXPECT_EQ(destino.TempoLimiteBloqueio, TConfiguracaoDestino().TempoLimiteBloqueio) << "below 0: the default";
    EXPECT_FALSE(destino.CopiaSeguranca);
}

}  // namespace
