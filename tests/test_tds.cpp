// The SQL Server path end to end: the real FreeTDS ODBC driver talking to a
// small TDS server that answers from a SQLite file (tests/tds-server).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "SampleData.h"
#include "platform/FbError.h"
#include "platform/SourceLogin.h"
#include "platform/SourceQuery.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "shell/execucao/ConexaoOrigem.h"
#include "support/Fixtures.h"
#include "support/LojaAmostra.h"
#include "tds-server/TdsServer.h"

using namespace testsupport;

namespace {

// A strict connection (one pending result, as on SQL Server) through FreeTDS
// to `servidor`, in TDS `versao`, opened.
void Conecta(platform::SourceConnection& origem, const tdsserver::TdsServer& servidor, const tdsserver::Opcoes& o,
             const char* versao)
{
    origem.SetStrict(true);
    origem.SetConnectionString(tdsserver::StringConexao(servidor.port, o.usuario, o.senha, versao));
    origem.SetLoginTimeout(5);
    origem.Open();
}

}  // namespace

TEST(ServidorTds, AWrongPasswordGetsTheServersLoginFailedMessage)
{
    TelmoraDb t;
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);
    platform::SourceConnection origem;
    origem.SetConnectionString(tdsserver::StringConexao(servidor.port, o.usuario, QStringLiteral("errada"), "7.1"));
    origem.SetLoginTimeout(5);
    try {
        origem.Open();
        FAIL() << "logged in with a wrong password";
    } catch (const std::exception& e) {
        const QString texto = platform::ErrorText(e);
        EXPECT_TRUE(texto.contains(QStringLiteral("Login failed for user 'sa'"))) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("errada"))) << "the password is never shown";
    }
    origem.SetConnectionString(tdsserver::StringConexao(servidor.port, o.usuario, o.senha, "7.1"));
    EXPECT_NO_THROW(origem.Open());
}

// Every table of a sample shop converted through FreeTDS gives the very rows
// the same data gives read straight from SQLite, in both TDS versions.
TEST(ServidorTds, AWholeShopThroughFreeTdsWritesTheSameRowsAsFromSqlite)
{
    TelmoraDb t;
    QuavinoDb direto;
    ASSERT_NO_FATAL_FAILURE(LojaConvertidaDoSqlite(t, direto));

    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);
    for (const char* versao : {"7.1", "7.4"}) {
        platform::SourceConnection origem;
        Conecta(origem, servidor, o, versao);
        QuavinoDb viaTds;
        RecordingUi outra(viaTds.db);
        ASSERT_TRUE(ConverteDe(origem, viaTds, outra, Tudo())) << versao << ": " << outra.Messages().join(u'\n').toStdString();
        for (const char* tabela : kTabelasQuavino) {
            const Linhas esperadas = Ordenadas(direto, tabela);
            EXPECT_FALSE(esperadas.empty()) << tabela;
            EXPECT_EQ(Ordenadas(viaTds, tabela), esperadas) << versao << " " << tabela;
        }
    }
}

// The products' bar codes are asked 200 products at a time, on a statement
// kept prepared: FreeTDS prepares it on the server once (sp_prepexec) and
// runs it again by its handle (sp_execute) with the next products' codes.
// Every row is the one the same data gives read straight from SQLite.
TEST(ServidorTds, TheBarCodeBatchIsPreparedOnceAndRunAgainByItsHandle)
{
    TelmoraDb t;
    sample::AddProducts(t.path, 760, 5, 5, 5);  // three full batches and a short one
    TSelecaoTabelas s;
    s.Marca(Parametro::Produtos);
    s.ConverteEstoque = false;
    QuavinoDb direto;
    {
        RecordingUi ui(direto.db);
        ASSERT_TRUE(ConverteDe(t.connection, direto, ui, s)) << ui.Messages().join(u'\n').toStdString();
    }
    const Linhas esperadas = Ordenadas(direto, "PRODUTO");
    ASSERT_GT(esperadas.size(), 600u);

    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);
    for (const char* versao : {"7.1", "7.4"}) {
        const int preparadas = o.contagem->preparacoes, porManuseio = o.contagem->execucoesPorManuseio;
        platform::SourceConnection origem;
        Conecta(origem, servidor, o, versao);
        QuavinoDb viaTds;
        RecordingUi ui(viaTds.db);
        ASSERT_TRUE(ConverteDe(origem, viaTds, ui, s)) << versao << ": " << ui.Messages().join(u'\n').toStdString();
        EXPECT_EQ(Ordenadas(viaTds, "PRODUTO"), esperadas) << versao;
        // The full batches share one text: prepared once, then run by handle.
        // The short last batch has a text of its own.
        EXPECT_EQ(o.contagem->preparacoes - preparadas, 2) << versao;
        EXPECT_EQ(o.contagem->execucoesPorManuseio - porManuseio, 2) << versao;
    }
}

// A look-up kept prepared, read straight from SQLite and through FreeTDS:
// it runs again with new values, takes a value longer than the room its
// parameter was first bound with (and runs by its handle again after it),
// is prepared anew for another text, and after a statement the server
// refuses, with the server's words, the next run prepares afresh.
TEST(ServidorTds, ALookUpKeptPreparedTakesAnyValueAnotherTextAndARefusal)
{
    TelmoraDb t;
    const QString longo(150, u'X');
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"1", "UM"}, {"2", "DOIS"}, {longo, "LONGO"}});
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);
    platform::SourceConnection viaTds;
    Conecta(viaTds, servidor, o, "7.4");
    const QString sql = QStringLiteral("SELECT DESCRICAO FROM TBL_CIDADE WHERE CIDADE = :C");
    for (platform::SourceConnection* origem : {&t.connection, &viaTds}) {
        const bool tds = origem == &viaTds;
        const int porManuseio = o.contagem->execucoesPorManuseio;
        platform::SourceQuery q(origem);
        q.KeepPrepared();
        const auto Pergunta = [&](const QString& texto, const QString& codigo) {
            q.SetSQL(texto);
            q.SetParam(QStringLiteral("C"), codigo);
            q.OpenUncounted();
            const QString resposta = q.Eof() ? QStringLiteral("(nada)") : q.FieldText(QStringLiteral("DESCRICAO"));
            q.Close();
            return resposta;
        };
        EXPECT_EQ(Pergunta(sql, "1"), "UM") << tds;
        EXPECT_EQ(Pergunta(sql, "2"), "DOIS") << tds;
        EXPECT_EQ(Pergunta(sql, longo), "LONGO") << tds << ": longer than the room first bound";
        EXPECT_EQ(Pergunta(sql, "1"), "UM") << tds;
        EXPECT_EQ(Pergunta(sql, "3"), "(nada)") << tds;
        EXPECT_EQ(Pergunta(sql + QStringLiteral(" AND DESCRICAO <> 'UM'"), "1"), "(nada)") << tds << ": another text";
        try {
            Pergunta(QStringLiteral("SELECT DESCRICAO FROM TBL_NENHUMA WHERE CIDADE = :C"), "1");
            ADD_FAILURE() << tds << ": a missing table was read";
        } catch (const platform::SourceError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("TBL_NENHUMA"))) << e.what();
        }
        EXPECT_EQ(Pergunta(sql, "2"), "DOIS") << tds << ": after the refusal";
        if (tds) {
            // "2", then "1" after the room grew, and "3": by handle; the rest prepared.
            EXPECT_EQ(o.contagem->execucoesPorManuseio - porManuseio, 3);
        }
    }
}

TEST(ServidorTds, AConnectionLostMidTableRollsBackAndSaysSo)
{
    TelmoraDb t;
    sample::AddCities(t.path, 200);
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    o.paraAposLinhas = 50;
    tdsserver::TdsServer servidor(o);
    platform::SourceConnection origem;
    origem.SetConnectionString(tdsserver::StringConexao(servidor.port, o.usuario, o.senha, "7.4"));
    origem.SetLoginTimeout(5);
    origem.SetReadTimeout(5);
    origem.Open();
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00009', 'Antiga', 'MG');"));
    RecordingUi ui(q.db);
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    QElapsedTimer relogio;
    relogio.start();

    EXPECT_FALSE(ConverteDe(origem, q, ui, s));

    EXPECT_LT(relogio.elapsed(), 20000);
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(kErro)) << ui.Messages()[0].toStdString();
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("Unexpected EOF from the server"))) << ui.Messages()[0].toStdString();
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("Tabela de origem TBL_CIDADE, registro 51 de 200.")))
        << ui.Messages()[0].toStdString();
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")).empty())
        << "emptied and committed before the rows; the rows read are undone";
}

// The rows are read ahead of the conversion, by more than a thousand: a stop
// at row 2,500 of 5,000 still ends the run at that row, undoes the table's
// rows and leaves the connection free (FreeTDS allows one pending result), so
// the next run reads every row, in order, through the same connection.
TEST(ServidorTds, AStopMidTableWhileRowsAreReadAheadUndoesTheTableAndFreesTheConnection)
{
    TelmoraDb t;
    sample::AddCities(t.path, 5000);
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);
    platform::SourceConnection origem;
    origem.SetReadTimeout(5);
    Conecta(origem, servidor, o, "7.4");
    QuavinoDb q;
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    RecordingUi parado(q.db);
    QString ultima;
    parado.onPump = [&] {
        ultima = parado.caption;
        if (parado.caption == QStringLiteral("Convertendo Cidades - Registro 2500 de 5000"))
            throw ui::RunStopped();
    };
    QElapsedTimer relogio;
    relogio.start();

    EXPECT_FALSE(ConverteDe(origem, q, parado, s));

    EXPECT_LT(relogio.elapsed(), 20000);
    EXPECT_EQ(ultima, QStringLiteral("Convertendo Cidades - Registro 2500 de 5000"));
    EXPECT_EQ(parado.Messages(), QStringList{kErro + QStringLiteral("Conversão interrompida pelo operador.")});
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")).empty());

    RecordingUi ui(q.db);
    ASSERT_TRUE(ConverteDe(origem, q, ui, s)) << ui.Messages().join(u'\n').toStdString();
    QuavinoDb direto;
    RecordingUi outra(direto.db);
    ASSERT_TRUE(ConverteDe(t.connection, direto, outra, s));
    const QString todas = QStringLiteral("SELECT CODCIDADE, CIDADE, ESTADO FROM CIDADES ORDER BY CODCIDADE");
    const auto esperadas = direto.Committed(todas);
    EXPECT_EQ(esperadas.size(), 5000u);
    EXPECT_EQ(q.Committed(todas), esperadas);
}

// SQL Server pads a char(n) value with blanks to its width, and compares
// ignoring blanks at the end: that padding is not data. A code "7" stored in a
// char(4) column converts as it does from a source that does not pad.
TEST(ServidorTds, FixedWidthTextLosesThePaddingItsTypeAdded)
{
    TelmoraDb t;
    t.Exec(QStringLiteral("DROP TABLE TBL_SECAO"));
    t.Exec(QStringLiteral("CREATE TABLE TBL_SECAO (SECAO CHAR(4), DESCRICAO NCHAR(20))"));
    t.Insert(QStringLiteral("TBL_SECAO"), {"SECAO", "DESCRICAO"}, {{"7", "Bebidas"}, {"12", "Limpeza  "}});
    QuavinoDb direto;
    RecordingUi ui(direto.db);
    TSelecaoTabelas grupos;
    grupos.Marca(Parametro::Grupos);
    ASSERT_TRUE(ConverteDe(t.connection, direto, ui, grupos)) << ui.Messages().join(u'\n').toStdString();
    const QString kGrupos = QStringLiteral("SELECT CODGRUPO, DESCRICAO FROM GRUPROD ORDER BY 1");
    ASSERT_EQ(direto.Committed(kGrupos), (Linhas{{"007", "Bebidas"}, {"012", "Limpeza"}}));

    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);
    platform::SourceConnection origem;
    Conecta(origem, servidor, o, "7.4");
    platform::SourceQuery q(&origem);
    q.SetSQL(QStringLiteral("SELECT SECAO, DESCRICAO FROM TBL_SECAO WHERE SECAO = '7'"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldText(QStringLiteral("SECAO")), QStringLiteral("7"));
    EXPECT_EQ(q.FieldText(QStringLiteral("DESCRICAO")), QStringLiteral("Bebidas"));
    q.Close();

    QuavinoDb viaTds;
    RecordingUi outra(viaTds.db);
    ASSERT_TRUE(ConverteDe(origem, viaTds, outra, grupos)) << outra.Messages().join(u'\n').toStdString();
    EXPECT_EQ(viaTds.Committed(kGrupos), direto.Committed(kGrupos));
}

// Every kind of column through FreeTDS reads as it reads from the SQLite
// source, NULLs included; decimals and money keep every digit (a value no
// double holds), and accented text survives both text types.
TEST(ServidorTds, EveryColumnKindReadsAsFromSqliteAndDecimalsKeepTheirDigits)
{
    TelmoraDb t;
    t.Exec(QStringLiteral("CREATE TABLE TBL_TODOS (ID INTEGER, GRANDE BIGINT, DEC DECIMAL_TEXT(28,4), DINHEIRO MONEY, "
                          "REAL_V FLOAT, ATIVO BIT, DATA DATETIME, FIXO CHAR(6), NFIXO NCHAR(6), TEXTO VARCHAR(40), "
                          "NTEXTO NVARCHAR(40))"));
    t.Exec(QStringLiteral("INSERT INTO TBL_TODOS VALUES (1, 9007199254740993, '123456789012345678.1234', "
                          "'-12345.6789', 0.1, 1, '2010-12-25 13:45:10', 'AB', 'Çé', 'Conceição d''Água', "
                          "'São Paulo')"));
    t.Exec(QStringLiteral("INSERT INTO TBL_TODOS (ID) VALUES (2)"));
    const char* const colunas[] = {"GRANDE", "DEC", "DINHEIRO", "REAL_V", "ATIVO", "DATA", "FIXO", "NFIXO", "TEXTO",
                                   "NTEXTO"};
    const auto le = [&](platform::SourceConnection& c) {
        platform::SourceQuery q(&c);
        q.SetSQL(QStringLiteral("SELECT * FROM TBL_TODOS ORDER BY ID"));
        q.Open();
        Linhas linhas;
        for (; !q.Eof(); q.Next()) {
            QStringList l;
            for (const char* coluna : colunas)
                l << q.FieldText(QString::fromLatin1(coluna));
            linhas.push_back(l);
        }
        return linhas;
    };
    const Linhas doSqlite = le(t.connection);
    ASSERT_EQ(doSqlite.size(), 2u);
    EXPECT_EQ(doSqlite[1], QStringList(std::size(colunas), QString())) << "NULL reads as empty text";

    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);
    for (const char* versao : {"7.1", "7.2", "7.3", "7.4"}) {
        platform::SourceConnection origem;
        origem.SetConnectionString(tdsserver::StringConexao(servidor.port, o.usuario, o.senha, versao));
        origem.Open();
        const Linhas viaTds = le(origem);
        ASSERT_EQ(viaTds.size(), 2u) << versao;
        EXPECT_EQ(viaTds[0], (QStringList{"9007199254740993", "123456789012345678.1234", "-12345.6789", "0.1", "1",
                                          "25/12/2010 13:45:10", "AB", "Çé", "Conceição d'Água", "São Paulo"}))
            << versao;
        EXPECT_EQ(viaTds, doSqlite) << versao;
    }
}

// The command line through FreeTDS, the password from a file: the whole shop
// with its stock, the same rows as the SQLite source gives.
TEST(ServidorTds, TheCommandLineConvertsTheWholeShopThroughFreeTds)
{
    TelmoraDb t;
    QuavinoDb direto;
    ASSERT_NO_FATAL_FAILURE(LojaConvertidaDoSqlite(t, direto));

    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);
    QTemporaryDir dir;
    const QString arquivoSenha = dir.filePath(QStringLiteral("senha"));
    QFile f(arquivoSenha);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(o.senha.toUtf8() + "\n");
    f.close();
    QuavinoDb viaCli;
    viaCli.db.Disconnect();  // one process holds an embedded file at a time

    const Saida s = Cli({"--source", tdsserver::StringConexao(servidor.port, o.usuario, QString(), QStringLiteral("7.4")),
                         "--password-file", arquivoSenha, "--target", viaCli.path, "--tables", "all", "--estoque",
                         "--no-copy"});

    ASSERT_EQ(s.codigo, 0) << s.err.toStdString() << s.out.toStdString();
    for (const char* tabela : kTabelasQuavino)
        EXPECT_EQ(Ordenadas(viaCli, tabela), Ordenadas(direto, tabela)) << tabela;
}

// The command line says what likely happened too, naming what to check in
// its --source: a port nobody listens on, and a password the server refuses.
TEST(LoginOrigem, TheCommandLineSaysWhatLikelyHappenedAndWhatToCheckInItsSource)
{
    TelmoraDb t;
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);
    int fechada = 0;
    {
        LoopbackServer livre;  // a port nobody listens on any more
        fechada = livre.port;
    }
    QuavinoDb q;
    q.db.Disconnect();
    QTemporaryDir dir;
    const QString arquivoSenha = dir.filePath(QStringLiteral("senha"));
    QFile f(arquivoSenha);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("errada\n");
    f.close();
    const struct {
        const char* nome;
        int porta;
        const char* primeiraLinha;
    } casos[] = {
        {"closed port", fechada,
         "Não foi possível conectar na base de dados! O servidor \"127.0.0.1,%1\" não foi encontrado: esse nome não "
         "existe na rede, ou nenhum SQL Server atende nele (nessa porta). Verifique o servidor (Server=) de --source e "
         "se o SQL Server está ligado."},
        {"wrong password", servidor.port,
         "Não foi possível conectar na base de dados! O SQL Server recusou o login: o usuário ou a senha estão errados. "
         "Verifique o usuário (UID=) de --source e a senha."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Saida s = Cli({"--source", tdsserver::StringConexao(c.porta, o.usuario, QString(), QStringLiteral("7.4")),
                             "--password-file", arquivoSenha, "--target", q.path, "--tables", "CIDADES", "--no-copy"});
        EXPECT_NE(s.codigo, 0);
        const QString esperada = QString::fromUtf8(c.primeiraLinha).arg(c.porta);
        EXPECT_TRUE(s.err.contains(esperada)) << esperada.toStdString() << "\n" << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(QStringLiteral("Motivo: "))) << "the driver's own words after it";
        EXPECT_FALSE(s.err.contains(QStringLiteral("errada"))) << "the password is never shown";
    }
}

// A statement the server refuses comes back as its error; the check before a
// run reads the columns through FreeTDS and names what is missing.
TEST(ServidorTds, ARefusedStatementAndAMissingColumnAreNamed)
{
    TelmoraDb t;
    t.Exec(QStringLiteral("ALTER TABLE TBL_CIDADE DROP COLUMN DESCRICAO"));
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);
    platform::SourceConnection origem;
    Conecta(origem, servidor, o, "7.4");

    platform::SourceQuery q(&origem);
    q.SetSQL(QStringLiteral("SELECT DESCRICAO FROM TBL_CIDADE"));
    try {
        q.Open();
        FAIL() << "a missing column was read";
    } catch (const std::exception& e) {
        EXPECT_TRUE(platform::ErrorText(e).contains(QStringLiteral("no such column: DESCRICAO")))
            << platform::ErrorText(e).toStdString();
    }

    QuavinoDb quavino;
    RecordingUi ui(quavino.db);
    TSelecaoTabelas cidades;
    cidades.Marca(Parametro::Cidades);
    EXPECT_FALSE(ConverteDe(origem, quavino, ui, cidades));
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("Telmora: falta a coluna TBL_CIDADE.DESCRICAO")))
        << ui.Messages()[0].toStdString();
}

// What went wrong at the login, told from the driver's codes: each case
// through the real FreeTDS driver, with the window's connection string, a
// one-second login timeout. The first line says what most likely happened,
// the driver's own text follows it, and the integrated login's hint comes
// only when that login is what failed.
TEST(LoginOrigem, EachFailureGetsItsFirstLineFromTheDriversCodes)
{
    using Kind = platform::SourceErrorFacts::Kind;
    TelmoraDb t;
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);
    tdsserver::Opcoes semBanco = o;
    semBanco.arquivoSqlite = t.path + QStringLiteral(".nao-existe");
    tdsserver::TdsServer servidorSemBanco(semBanco);
    SilentServer mudo;
    int fechada = 0;
    {
        // A port nobody listens on any more.
        LoopbackServer livre;
        fechada = livre.port;
    }
    TConfiguracaoOrigem freeTds;
    freeTds.Driver = QStringLiteral("FreeTDS");
    freeTds.TempoLimiteLogin = 1;
    const auto Em = [](int porta) { return QStringLiteral("127.0.0.1,%1").arg(porta); };
    const struct {
        const char* nome;
        TDadosConexao dados;
        Kind tipo;
        const char* primeiraLinha;
        const char* doDriver;  // part of the driver's own text
        bool dica;
    } casos[] = {
        {"closed port", {Em(fechada), "TELMORA", "sa", "x", false}, Kind::ServerNotFound,
         "O servidor \"127.0.0.1,%1\" não foi encontrado", "Unable to connect", false},
        {"closed port, integrated login", {Em(fechada), "TELMORA", "", "", true}, Kind::ServerNotFound,
         "O servidor \"127.0.0.1,%1\" não foi encontrado", "Unable to connect", false},
        {"name that does not resolve", {"servidor-que-nao-existe.invalid", "TELMORA", "sa", "x", false},
         Kind::ServerNotFound, "O servidor \"servidor-que-nao-existe.invalid\" não foi encontrado", "Unknown host",
         false},
        {"silent listener", {Em(mudo.port), "TELMORA", "sa", "x", false}, Kind::NoAnswer,
         "O servidor \"127.0.0.1,%1\" aceitou a conexão mas não respondeu ao login em 1 segundo ", "Timeout expired",
         false},
        {"silent listener, integrated login", {Em(mudo.port), "TELMORA", "", "", true}, Kind::NoAnswer,
         "O servidor \"127.0.0.1,%1\" aceitou a conexão mas não respondeu ao login em 1 segundo ", "Timeout expired",
         false},
        {"wrong password", {Em(servidor.port), "TELMORA", "sa", "errada", false}, Kind::LoginRefused,
         "O SQL Server recusou o login: o usuário ou a senha estão errados.", "Login failed for user 'sa'", false},
        {"database the server cannot open", {Em(servidorSemBanco.port), "TELMORA", "sa", o.senha, false},
         Kind::DatabaseRefused, "O login foi aceito, mas o banco de dados \"TELMORA\" não existe nesse servidor",
         "Cannot open database", false},
        {"integrated login with no ticket", {Em(servidor.port), "TELMORA", "", "", true}, Kind::None,
         "Verifique os dados informados", "", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString conexao = MontaStringConexao(freeTds, c.dados);
        QString texto;
        try {
            platform::ProbeSourceLogin(conexao, freeTds.TempoLimiteLogin, false);
            ADD_FAILURE() << "logged in";
            continue;
        } catch (const platform::SourceError& e) {
            EXPECT_EQ(int(e.Facts().kind), int(c.tipo))
                << e.Facts().states.join(u',').toStdString() << " " << e.what();
            texto = TextoFalhaConexao(e, freeTds, c.dados);
        }
        const QStringList linhas = texto.split(u'\n');
        const QString esperada = QString::fromUtf8(c.primeiraLinha).replace(QStringLiteral("%1"), c.dados.Host.section(u',', 1));
        EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Não foi possível conectar na base de dados! ") + esperada))
            << texto.toStdString();
        ASSERT_GE(linhas.size(), 2) << texto.toStdString();
        EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("Motivo: "))) << texto.toStdString();
        EXPECT_TRUE(texto.section(u'\n', 1).contains(QString::fromUtf8(c.doDriver))) << texto.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("Kerberos")), c.dica) << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("errada"))) << "the password is never shown";
    }
}
