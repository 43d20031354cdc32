// A Quavino file that the shop's Firebird server already has open: the
// embedded engine cannot share it, so the tool goes through that server. Each
// test starts a real server of its own on the loopback (fb-server), with its
// own SYSDBA password, and stops it at the end.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <optional>

#include "SampleData.h"
#include "fb-server/ServidorFirebird.h"
#include "core/Ui.h"
#include "platform/FbError.h"
#include "platform/FbQuery.h"
#include "platform/WriteBehind.h"
#include "platform/StatementTrace.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "shell/execucao/RestauraCopia.h"
#include "support/Fixtures.h"
#include "support/LojaAmostra.h"

using namespace testsupport;
using fbserver::ErpAberto;
using fbserver::ServidorFirebird;

namespace {

// The file is left to the server: this process lets go of it, and everything
// that opens it from here on finds its way through the server.
void EntregaAoServidor(QuavinoDb& q, const ServidorFirebird& servidor)
{
    q.db.Disconnect();
    q.servidorLocal = servidor.Host();
    q.senha = servidor.Senha();
    q.db.SetLocalServer(servidor.Host());
    q.db.SetPassword(servidor.Senha());
}

// The cities converted into `q` as it stands named, with a safety copy
// (attached first when it is not yet, and left attached for the caller to
// look at and close): the copy the report names, or empty text (and a
// failure) when the run failed.
QString ConverteCidadesComCopia(TelmoraDb& t, QuavinoDb& q)
{
    q.db.Connect();
    q.transaction.StartTransaction();
    RecordingUi ui(q.db);
    TClassesConversaoController controlador;
    controlador.SetCopiaSeguranca(true);
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    if (!controlador.FEfetuaConversao(Parametros(s), t.connection, q.db, q.transaction, ui, ui)) {
        ADD_FAILURE() << ui.Messages().join(u'\n').toStdString();
        return QString();
    }
    return controlador.Relatorio().Copia;
}

QString TextoDoErro(platform::FbDatabase& db)
{
    try {
        db.Connect();
    } catch (const std::exception& e) {
        return ui::ErrorText(e);
    }
    return QStringLiteral("<connected by %1>").arg(db.Route());
}

// Restores an environment variable when the test ends.
class VariavelDeAmbiente {
public:
    VariavelDeAmbiente(const char* nome, const QString& valor) : nome_(nome), tinha_(qEnvironmentVariableIsSet(nome))
    {
        antigo_ = qgetenv(nome);
        qputenv(nome, valor.toUtf8());
    }
    ~VariavelDeAmbiente()
    {
        if (tinha_)
            qputenv(nome_, antigo_);
        else
            qunsetenv(nome_);
    }

private:
    const char* nome_;
    bool tinha_;
    QByteArray antigo_;
};

}  // namespace

TEST(ServidorFirebird, AFileTheServerHoldsOpensThroughItAndAFreeOneEmbedded)
{
    ServidorFirebird servidor;
    QuavinoDb q;
    EntregaAoServidor(q, servidor);

    q.db.Connect();
    EXPECT_EQ(q.db.Route(), q.path) << "nobody holds it: the engine of this process opens it";
    EXPECT_FALSE(q.db.ThroughServer());
    q.db.Disconnect();

    ErpAberto erp(servidor, q.path);
    q.db.Connect();
    EXPECT_EQ(q.db.Route(), servidor.Rota(q.path));
    EXPECT_TRUE(q.db.ThroughServer());
    EXPECT_EQ(q.db.DatabaseName(), q.path) << "the operator's name is kept";
    // The same database as the ERP's: what one commits, the other reads.
    q.db.DefaultTransaction()->StartTransaction();
    platform::FbQuery grava(&q.db);
    grava.SetSQL(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00001', 'Lavras', 'MG')"));
    grava.ExecSQL();
    q.db.DefaultTransaction()->Commit();
    platform::FbQuery le(&erp.db);
    le.SetSQL(QStringLiteral("SELECT CIDADE FROM CIDADES WHERE CODCIDADE = '00001'"));
    le.Open();
    ASSERT_FALSE(le.Eof());
    EXPECT_EQ(le.FieldText(QStringLiteral("CIDADE")), QStringLiteral("Lavras"));
    le.Close();
    erp.transacao.Commit();
    q.db.Disconnect();
    EXPECT_TRUE(q.db.Route().isEmpty());
    EXPECT_FALSE(q.db.ThroughServer()) << "no way taken while not connected";

    // Told to go through a server where none answers, the operator learns
    // that the file is held, by what, and which setting names the server.
    platform::FbDatabase outro;
    outro.SetDatabaseName(q.path);
    outro.SetLocalServer(QStringLiteral("127.0.0.1/1"));
    outro.SetPassword(servidor.Senha());
    outro.SetConnectTimeout(3);
    const QString texto = TextoDoErro(outro);
    EXPECT_TRUE(texto.contains(QStringLiteral("está aberto por outro programa desta máquina"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("127.0.0.1/1:") + q.path)) << texto.toStdString();
    EXPECT_FALSE(outro.Connected());
}

// The usual shop: the server on Firebird's standard port. Left to itself the
// client library would quietly reach the held file through "localhost"; the
// tool takes that way itself instead, so it knows a server is in between and
// asks the safety copy of that server, and the run converts.
TEST(ServidorFirebird, TheShopsServerOnTheStandardPortIsTheWayTakenAndMakesTheCopy)
{
    if (ServidorFirebird::PortaEmUso(3050))
        GTEST_SKIP() << "port 3050 is taken on this machine";
    TelmoraDb t;
    sample::AddCities(t.path, 10);
    ServidorFirebird servidor(QStringLiteral("Qv-teste-7"), 3050);
    QuavinoDb q;
    q.db.Disconnect();
    q.senha = servidor.Senha();
    q.db.SetPassword(servidor.Senha());
    ErpAberto erp(servidor, q.path);

    q.db.Connect();

    EXPECT_EQ(q.db.Route(), QStringLiteral("localhost:") + q.path);
    const QString copia = ConverteCidadesComCopia(t, q);
    EXPECT_TRUE(QFileInfo::exists(copia)) << copia.toStdString();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES")), (Linhas{{QStringLiteral("10")}}));
}

TEST(ServidorFirebird, ThroughTheServerAlwaysWhenAskedEvenIfNobodyHoldsTheFile)
{
    ServidorFirebird servidor;
    QuavinoDb q;
    EntregaAoServidor(q, servidor);
    q.db.SetAlwaysThroughServer(true);

    q.db.Connect();

    EXPECT_EQ(q.db.Route(), servidor.Rota(q.path));
    // The server has it now: the embedded engine of another program cannot.
    platform::FbDatabase embutido;
    embutido.SetDatabaseName(q.path);
    embutido.SetLocalServer(QStringLiteral("127.0.0.1/1"));
    embutido.SetConnectTimeout(3);
    EXPECT_TRUE(TextoDoErro(embutido).contains(QStringLiteral("está aberto por outro programa desta máquina")));
}

TEST(ServidorFirebird, AWrongSysdbaPasswordIsRefusedInPlainWordsAndNeverShown)
{
    ServidorFirebird servidor;
    QuavinoDb q;
    EntregaAoServidor(q, servidor);
    ErpAberto erp(servidor, q.path);
    const QString errada = QStringLiteral("senha-errada-42");

    platform::FbDatabase pelaRota, peloArquivo;
    pelaRota.SetDatabaseName(servidor.Rota(q.path));
    peloArquivo.SetDatabaseName(q.path);
    peloArquivo.SetLocalServer(servidor.Host());
    for (platform::FbDatabase* db : {&pelaRota, &peloArquivo}) {
        db->SetPassword(errada);
        const QString texto = TextoDoErro(*db);
        EXPECT_TRUE(texto.contains(QStringLiteral("O servidor Firebird %1 recusou o usuário SYSDBA").arg(servidor.Host())))
            << texto.toStdString();
        EXPECT_FALSE(texto.contains(errada)) << "the password is never shown";
        EXPECT_FALSE(db->Connected());
        db->SetPassword(servidor.Senha());
        EXPECT_EQ(TextoDoErro(*db), QStringLiteral("<connected by %1>").arg(servidor.Rota(q.path)));
    }
}

// The sample shop converted into a file the server holds gives the very rows
// the embedded run gives, and the safety copy, made by the server, is a file
// of this machine that opens with what the Quavino held before the run.
TEST(ServidorFirebird, AWholeShopThroughTheServerWritesTheSameRowsAsEmbedded)
{
    TelmoraDb t;
    QuavinoDb direto;
    ASSERT_NO_FATAL_FAILURE(LojaConvertidaDoSqlite(t, direto));

    ServidorFirebird servidor;
    QuavinoDb viaServidor;
    viaServidor.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('99999', 'Antes', 'SP');"));
    EntregaAoServidor(viaServidor, servidor);
    ErpAberto erp(servidor, viaServidor.path);
    viaServidor.db.Connect();
    ASSERT_TRUE(viaServidor.db.ThroughServer());
    viaServidor.transaction.StartTransaction();
    RecordingUi ui(viaServidor.db);
    TClassesConversaoController controlador;
    controlador.SetCopiaSeguranca(true);

    ASSERT_TRUE(controlador.FEfetuaConversao(Parametros(Tudo()), t.connection, viaServidor.db, viaServidor.transaction,
                                             ui, ui))
        << ui.Messages().join(u'\n').toStdString();

    for (const char* tabela : kTabelasQuavino) {
        const Linhas esperadas = Ordenadas(direto, tabela);
        EXPECT_FALSE(esperadas.empty()) << tabela;
        EXPECT_EQ(Ordenadas(viaServidor, tabela), esperadas) << tabela;
    }
    const QString copia = controlador.Relatorio().Copia;
    EXPECT_EQ(QFileInfo(copia).absolutePath(), QFileInfo(viaServidor.path).absolutePath()) << copia.toStdString();
    EXPECT_FALSE(QFileInfo::exists(copia + QStringLiteral(".nbk")));
    QuavinoDb leitor;
    leitor.path = copia;  // nobody holds the copy: it opens embedded
    EXPECT_EQ(leitor.Committed(QStringLiteral("SELECT CODCIDADE, CIDADE FROM CIDADES")),
              (Linhas{{QStringLiteral("99999"), QStringLiteral("Antes")}}));
}

// The server stops (a service stop) in the middle of a table: the run ends at
// once with one message that says what happened, the table's rows written so
// far are gone, and the cities, committed before, stay. Manufacturers pass a
// refused row over and go on; a lost server is not a refused row, so they
// stop too rather than report every row that follows as refused.
TEST(ServidorFirebird, TheServerStoppingMidRunEndsTheRunAndLosesNoCommittedTable)
{
    struct Caso {
        const char* tabela;
        const QString*marca;
        const char* insercao;
        int paraNa;
        const char* onde;
    } const casos[] = {
        {"CLIENTE", &Parametro::Clientes, "Insert into Cliente", 50, "Tabela de origem TBL_CLIENTE, registro 50 de 200"},
        {"CADFABR", &Parametro::Fabricantes, "Insert into cadfabr", 4, "Tabela de origem TBL_MARCA, registro 4 de 15"},
    };
    TelmoraDb t;
    sample::AddCities(t.path, 30);
    sample::AddCatalogue(t.path);
    sample::AddMoreCatalogue(t.path, 5, 10);
    sample::AddPartners(t.path, 200, 5, 30);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        ServidorFirebird servidor;
        QuavinoDb q;
        EntregaAoServidor(q, servidor);
        std::optional<ErpAberto> erp(std::in_place, servidor, q.path);
        q.db.Connect();
        ASSERT_TRUE(q.db.ThroughServer());
        // One row to a round trip, whatever this machine's loopback takes:
        // the row the server stops at is the row named (in blocks, the
        // block's first row is: see Blocos.*).
        q.db.SetRowBlocks(platform::FbDatabase::BlockMode::Never);
        int insercoes = 0;
        q.db.Trace().Set([&](platform::StatementSide lado, const QString& texto) {
            if (lado == platform::StatementSide::Target &&
                texto.startsWith(QLatin1StringView(c.insercao), Qt::CaseInsensitive) && ++insercoes == c.paraNa)
                servidor.Para();
        });
        RecordingUi ui(q.db);
        TSelecaoTabelas s;
        s.Marca(Parametro::Cidades);
        s.Marca(*c.marca);

        const bool convertido = ConverteDe(t.connection, q, ui, s);
        q.db.Trace().Set({});

        EXPECT_FALSE(convertido);
        EXPECT_FALSE(servidor.Rodando());
        ASSERT_EQ(ui.Messages().size(), 1) << ui.Messages().join(u'\n').toStdString();
        const QString mensagem = ui.Messages()[0];
        EXPECT_TRUE(mensagem.startsWith(kErro + QStringLiteral("A conexão com o Quavino caiu no meio da conversão")))
            << mensagem.toStdString();
        EXPECT_TRUE(mensagem.contains(QLatin1StringView(c.onde))) << mensagem.toStdString();
        EXPECT_FALSE(mensagem.contains(QStringLiteral("não pôde ser desfeita"))) << mensagem.toStdString();
        // The server is gone: the file opens embedded again.
        q.db.Disconnect();
        erp.reset();
        EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES")), (Linhas{{QStringLiteral("30")}}));
        EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(QLatin1StringView(c.tabela))),
                  (Linhas{{QStringLiteral("0")}}))
            << "emptied and committed before its rows; the rows written after are undone";
    }
}

TEST(ServidorFirebird, TheCommandLineGoesThroughTheServerThatHoldsThePlainPath)
{
    TelmoraDb t;
    sample::AddCities(t.path, 30);
    ServidorFirebird servidor;
    QuavinoDb q;
    EntregaAoServidor(q, servidor);
    ErpAberto erp(servidor, q.path);
    const VariavelDeAmbiente senha("ISC_PASSWORD", servidor.Senha());

    // The ERP is open: the command line names it and stops before anything is emptied.
    const Saida emUso = Cli({"--source", t.ConnectionString(), "--target", q.path, "--server", servidor.Host(),
                             "--tables", "CIDADES", "--no-copy"});
    EXPECT_EQ(emUso.codigo, 1) << emUso.out.toStdString();
    EXPECT_TRUE(emUso.err.contains(QStringLiteral("Outros programas estão conectados ao Quavino agora:\n- "
                                                  "test_servidor_firebird (usuário SYSDBA em ")))
        << emUso.err.toStdString();
    EXPECT_TRUE(emUso.err.contains(QStringLiteral("--even-if-in-use"))) << emUso.err.toStdString();

    const Saida s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--server", servidor.Host(), "--tables",
                         "CIDADES", "--even-if-in-use"});

    ASSERT_EQ(s.codigo, 0) << s.err.toStdString() << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("a conversão vai por ele (%1)").arg(servidor.Rota(q.path))))
        << s.out.toStdString();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES")), (Linhas{{QStringLiteral("30")}}));
    // The safety copy the command line makes by default: next to the file,
    // whole, as the file was before the run.
    const QStringList copias =
        QDir(QFileInfo(q.path).absolutePath()).entryList({QStringLiteral("QUAVINO-copia-*")}, QDir::Files);
    ASSERT_EQ(copias.size(), 1) << copias.join(u' ').toStdString();
    EXPECT_TRUE(copias[0].endsWith(QStringLiteral(".FB")));
    QuavinoDb leitor;
    leitor.path = QFileInfo(q.path).absoluteDir().filePath(copias[0]);
    EXPECT_EQ(leitor.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES")), (Linhas{{QStringLiteral("0")}}));

    const VariavelDeAmbiente outra("ISC_PASSWORD", QStringLiteral("senha-errada-42"));
    const Saida errada = Cli({"--source", t.ConnectionString(), "--target", q.path, "--server", servidor.Host(),
                              "--tables", "CIDADES", "--no-copy", "--even-if-in-use"});
    EXPECT_EQ(errada.codigo, 2);
    EXPECT_TRUE(errada.err.contains(QStringLiteral("recusou o usuário SYSDBA"))) << errada.err.toStdString();
    EXPECT_FALSE((errada.err + errada.out).contains(QStringLiteral("senha-errada-42")));
}

// The shop's ERP, through the server, in the middle of changing a customer:
// the command line waits for that change no longer than --lock-timeout, and
// Ctrl+C cuts the wait short; the customers stay as they were either way.
TEST(ServidorFirebird, TheCommandLineNeitherWaitsForEverOnTheErpsChangeNorIgnoresCtrlC)
{
    TelmoraDb t;
    t.InsereLinhas(QStringLiteral("TBL_CLIENTE"), {{{"CLIENTE", "1"}, {"RAZAO_SOCIAL", "Novo"}}});
    ServidorFirebird servidor;
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CLIENTE (CODCLIENTE, NOME) VALUES ('00000009', 'ANTIGO');"));
    EntregaAoServidor(q, servidor);
    ErpAberto erp(servidor, q.path);
    platform::FbQuery alteracao(&erp.db);
    alteracao.SetSQL(QStringLiteral("UPDATE CLIENTE SET NOME = 'MUDANDO' WHERE CODCLIENTE = '00000009'"));
    alteracao.ExecSQL();
    const VariavelDeAmbiente senha("ISC_PASSWORD", servidor.Senha());
    const QStringList comum = {"--source", t.ConnectionString(), "--target", q.path, "--server", servidor.Host(),
                               "--tables", "CLIENTES", "--no-copy", "--even-if-in-use"};

    const Saida esperou = Cli(comum + QStringList{"--lock-timeout", "2"});
    EXPECT_EQ(esperou.codigo, 1);
    EXPECT_TRUE(esperou.err.contains(QStringLiteral("Outro programa tem alterações ainda não confirmadas na tabela "
                                                    "CLIENTE do Quavino")))
        << esperou.err.toStdString();

    QProcess p;
    p.start(QStringLiteral(TELMORA_CLI), comum);  // the lock timeout of 30 s by default
    ASSERT_TRUE(p.waitForStarted());
    // Ctrl+C once the run is waiting on the ERP's change.
    const QString saida = LeSaidaAte(p, QStringLiteral("Esvaziando CLIENTE"));
    ASSERT_TRUE(saida.contains(QStringLiteral("Esvaziando CLIENTE"))) << saida.toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    QElapsedTimer tempo;
    tempo.start();
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_LT(tempo.elapsed(), 5000) << "the stop cut the 30 s wait short";
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Conversão interrompida pelo "
                                                                                    "operador.")));
    erp.transacao.Rollback();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCLIENTE, NOME FROM CLIENTE")), (Linhas{{"00000009", "ANTIGO"}}));
}

// The shop's ERP on the file through the server: the rehearsal's copy is made
// with the file locked for a physical backup and its bytes read, so the
// shop's backup history stays as it was (its next incremental backup still
// builds on its own last one). The safety copy of a real run is a backup the
// shop keeps: recorded in that history, and the report says so.
TEST(ServidorFirebird, ARehearsalLeavesTheBackupHistoryAsItWasAndTheSafetyCopyIsRecorded)
{
    TelmoraDb t;
    sample::AddCities(t.path, 10);
    ServidorFirebird servidor;
    QuavinoDb q;
    EntregaAoServidor(q, servidor);
    fbserver::ErpEmOutroProcesso erp(servidor, q.path);
    const QString historico = QStringLiteral("SELECT COUNT(*) AS N FROM RDB$BACKUP_HISTORY");
    ASSERT_EQ(q.Committed(historico), (Linhas{{QStringLiteral("0")}}));
    q.db.Connect();
    ASSERT_FALSE(q.db.OtherAttachments().isEmpty());
    QTemporaryDir outra;
    const QString guardada = outra.filePath(QStringLiteral("ENSAIO.FB"));
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    {
        RecordingUi ui(q.db);
        TClassesConversaoController c;
        c.SetMesmoEmUso(true);
        EXPECT_TRUE(c.FEfetuaSimulacao(Parametros(s), t.connection, q.db, ui, ui, guardada))
            << ui.Messages().join(u'\n').toStdString();
        if (q.transaction.Active())
            q.transaction.Rollback();
    }
    EXPECT_EQ(q.Committed(historico), (Linhas{{QStringLiteral("0")}})) << "the rehearsal recorded no backup";
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT MON$BACKUP_STATE AS S FROM MON$DATABASE")), (Linhas{{"0"}}));
    EXPECT_FALSE(QFileInfo::exists(q.path + QStringLiteral(".delta")));
    EXPECT_TRUE(QDir(QFileInfo(q.path).absolutePath()).entryList({QStringLiteral("*-simulacao-*")}, QDir::Files).isEmpty());
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES")), (Linhas{{QStringLiteral("0")}}));
    QuavinoDb leitor;
    leitor.path = guardada;
    EXPECT_EQ(leitor.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES")), (Linhas{{QStringLiteral("10")}}))
        << "the kept copy opens, converted";

    q.transaction.StartTransaction();
    RecordingUi ui(leitor.db);
    TClassesConversaoController real;
    real.SetMesmoEmUso(true);
    real.SetCopiaSeguranca(true);
    EXPECT_TRUE(real.FEfetuaConversao(Parametros(s), t.connection, q.db, q.transaction, ui, ui))
        << ui.Messages().join(u'\n').toStdString();
    EXPECT_EQ(q.Committed(historico), (Linhas{{QStringLiteral("1")}}));
    EXPECT_TRUE(real.Relatorio().ComoTexto().contains(QStringLiteral("registrado no histórico de backups do Quavino")))
        << real.Relatorio().ComoTexto().toStdString();
}

// --- Rows in blocks -------------------------------------------------------------
//
// Through a server the rows written behind go several to a round trip, as
// one EXECUTE BLOCK (BlockMode::Always, the default); each test compares
// that with one row to a round trip (BlockMode::Never).

namespace {

using BlockMode = platform::FbDatabase::BlockMode;

// A table converted after the cities through a server that holds the
// file, rows in blocks or one at a time.
struct TabelaViaServidor {
    const QString* marca;  // the table ticked
    const char* nome;      // as the report names it
    const char* insercao;  // how its inserts begin
    const char* gravadas;  // its rows as stored, in order
    const char* quavino = nullptr;  // run on the Quavino file first (the shop's own triggers)
};
const TabelaViaServidor kClientes{&Parametro::Clientes, "Clientes", "INSERT INTO CLIENTE",
                                  "SELECT CODCLIENTE, NOME, DT_NASCIMENTO FROM CLIENTE ORDER BY CODCLIENTE"};
const TabelaViaServidor kFabricantes{&Parametro::Fabricantes, "Fabricantes", "INSERT INTO CADFABR",
                                     "SELECT CODFABRIC, DESCRICAO FROM CADFABR ORDER BY CODFABRIC"};

// What the run left: the operator's messages, the label as each was shown,
// the statements run on Quavino meanwhile, the table's rows and the cities
// committed, and the report's account of the table.
struct ViaServidor {
    QStringList mensagens;
    QStringList legendas;
    long long execucoes = 0;
    Linhas gravadas;
    Linhas cidades;
    TTabelaRelatorio relatorio;
};

// `durante` is done as the table's 50th insert is sent; the operator stops
// the run while the table's row `paraNoRegistro` is cleaned.
ViaServidor ConverteViaServidor(const TabelaViaServidor& tabela, TelmoraDb& t, BlockMode modo,
                                const std::function<void(ServidorFirebird&)>& durante = {}, int paraNoRegistro = 0)
{
    ServidorFirebird servidor;
    QuavinoDb q;
    if (tabela.quavino)
        q.Apply(QString::fromUtf8(tabela.quavino));
    EntregaAoServidor(q, servidor);
    std::optional<ErpAberto> erp(std::in_place, servidor, q.path);
    q.db.Connect();
    EXPECT_TRUE(q.db.ThroughServer());
    q.db.SetRowBlocks(modo);
    int insercoes = 0;
    if (durante)
        q.db.Trace().Set([&](platform::StatementSide lado, const QString& texto) {
            if (lado == platform::StatementSide::Target &&
                texto.startsWith(QLatin1StringView(tabela.insercao), Qt::CaseInsensitive) && ++insercoes == 50)
                durante(servidor);
        });
    RecordingUi ui(q.db);
    ViaServidor r;
    ui.onMessage = [&](ui::MessageKind, const QString&) { r.legendas << ui.caption; };
    const QString legenda = QStringLiteral("Convertendo ") + QString::fromUtf8(tabela.nome);
    int bombeadas = 0;
    if (paraNoRegistro > 0)
        ui.onPump = [&] {
            if (ui.caption.startsWith(legenda) && ++bombeadas == paraNoRegistro)
                throw ui::RunStopped();
        };
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    s.Marca(*tabela.marca);
    const long long antes = q.db.StatementsExecuted();
    q.transaction.StartTransaction();
    TClassesConversaoController controlador;
    controlador.FEfetuaConversao(Parametros(s), t.connection, q.db, q.transaction, ui, ui);
    q.db.Trace().Set({});
    r.mensagens = ui.Messages();
    r.execucoes = q.db.StatementsExecuted() - antes;
    for (const TTabelaRelatorio& e : controlador.Relatorio().Tabelas)
        if (e.Nome == QString::fromUtf8(tabela.nome))
            r.relatorio = e;
    q.db.Disconnect();
    erp.reset();
    r.gravadas = q.Committed(QString::fromLatin1(tabela.gravadas));
    r.cidades = q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES"));
    return r;
}

// The words of the server lost during a table's blocks, naming a row of its
// `total` no later than `ate`.
void ConexaoCaidaAte(const QString& mensagem, int total, int ate)
{
    EXPECT_TRUE(mensagem.startsWith(kErro + QStringLiteral("A conexão com o Quavino caiu no meio da conversão")))
        << mensagem.toStdString();
    const QRegularExpressionMatch registro =
        QRegularExpression(QStringLiteral("registro (\\d+) de %1").arg(total)).match(mensagem);
    ASSERT_TRUE(registro.hasMatch()) << mensagem.toStdString();
    EXPECT_LE(registro.captured(1).toInt(), ate);
}

// The cities' names as the ERP reads them through its server.
QStringList CidadesQueOErpLe(const ServidorFirebird& servidor, const QString& arquivo)
{
    ErpAberto erp(servidor, arquivo);
    platform::FbQuery le(&erp.db);
    le.SetSQL(QStringLiteral("SELECT CIDADE FROM CIDADES ORDER BY CODCIDADE"));
    le.Open();
    QStringList nomes;
    for (; !le.Eof(); le.Next())
        nomes << le.FieldText(QStringLiteral("CIDADE"));
    le.Close();
    erp.transacao.Commit();
    return nomes;
}

}  // namespace

// The safety copy the shop's server made goes back only once nobody is on
// the file: with the ERP attached (another program, named) nothing moves;
// once it has closed, the copy goes in, and the check goes through the
// server, which serves the file as before.
TEST(ServidorFirebird, ASafetyCopyGoesBackOnlyOnceTheErpHasClosedTheFile)
{
    TelmoraDb t;
    sample::AddCities(t.path, 10);
    ServidorFirebird servidor;
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00099', 'Antiga');"));
    EntregaAoServidor(q, servidor);
    QString copia;
    {
        ErpAberto erp(servidor, q.path);
        copia = ConverteCidadesComCopia(t, q);
        ASSERT_TRUE(q.db.ThroughServer());
        q.db.Disconnect();
        ASSERT_FALSE(copia.isEmpty());
    }
    const QString contagem = QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES");
    ASSERT_EQ(q.Committed(contagem), (Linhas{{QStringLiteral("10")}}));
    q.db.SetAlwaysThroughServer(true);  // the shop's server keeps serving the file
    const QString guardado = TClassesConversaoController::NomeGuardado(q.path, QDateTime::currentDateTime());
    RecordingUi ui;

    std::optional<fbserver::ErpEmOutroProcesso> erp(std::in_place, servidor, q.path);
    TRestauracao r = RestauraCopia(ui, q.db, copia, q.path, guardado, ui, ui);
    EXPECT_FALSE(r.Feita);
    EXPECT_TRUE(r.Mensagem.contains(QStringLiteral("está aberto pelo servidor Firebird desta máquina para estes programas")) &&
                r.Mensagem.contains(fbserver::ErpEmOutroProcesso::Programa()) &&
                r.Mensagem.contains(QStringLiteral("Nada foi alterado")))
        << r.Mensagem.toStdString();
    EXPECT_FALSE(QFileInfo::exists(guardado));
    EXPECT_EQ(q.Committed(contagem), (Linhas{{QStringLiteral("10")}}));

    erp.reset();
    r = RestauraCopia(ui, q.db, copia, q.path, guardado, ui, ui);
    ASSERT_TRUE(r.Feita) << r.Mensagem.toStdString();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE, CIDADE FROM CIDADES")), (Linhas{{"00099", "Antiga"}}));
    EXPECT_TRUE(QFileInfo::exists(guardado));
    EXPECT_FALSE(QFileInfo::exists(q.path + QStringLiteral(".restaurando.nbk")));
    // The server wrote what went in: its backup of the copy is in the copy's history.
    {
        platform::FbDatabase daCopia;
        platform::FbTransaction t(&daCopia);
        daCopia.SetDefaultTransaction(&t);
        daCopia.SetDatabaseName(copia);
        daCopia.Connect();
        platform::FbQuery h(&daCopia);
        h.SetSQL(QStringLiteral("SELECT RDB$FILE_NAME AS ARQUIVO FROM RDB$BACKUP_HISTORY"));
        h.Open();
        QStringList historico;
        for (; !h.Eof(); h.Next())
            historico << h.FieldText(QStringLiteral("ARQUIVO")).trimmed();
        h.Close();
        t.Commit();
        EXPECT_TRUE(historico.contains(q.path + QStringLiteral(".restaurando.nbk"))) << historico.join(u' ').toStdString();
    }
    EXPECT_EQ(CidadesQueOErpLe(servidor, q.path), QStringList{"Antiga"}) << "the ERP opens the file put back";
}

namespace {

// A Quavino file on "another machine": named by the server's route, so that
// this side reaches it through its server only; converted once with a
// safety copy, which the server keeps beside it as its backup file.
struct QuavinoNoServidor {
    ServidorFirebird servidor;
    QuavinoDb q;
    QString arquivo;  // "host/port:path"
    QString copia;    // the safety copy, as the run's report names it
    std::vector<QStringList> Cidades() const { return q.Committed(QStringLiteral("SELECT CODCIDADE, CIDADE FROM CIDADES")); }
    QStringList Guardados() const { return AoLado(QStringLiteral("*-convertido-*")); }
    // What checks of a copy left beside the file.
    QStringList Conferencias() const { return AoLado(QStringLiteral("QUAVINO.FB.restaurando*")); }
    QStringList AoLado(const QString& filtro) const
    {
        return QDir(QFileInfo(q.path).absolutePath()).entryList({filtro}, QDir::Files);
    }
};

void ConvertePeloServidor(QuavinoNoServidor& s)
{
    TelmoraDb t;
    sample::AddCities(t.path, 10);
    s.q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00099', 'Antiga');"));
    EntregaAoServidor(s.q, s.servidor);
    s.arquivo = s.servidor.Rota(s.q.path);
    s.q.db.SetDatabaseName(s.arquivo);
    s.copia = ConverteCidadesComCopia(t, s.q);
    s.q.db.Disconnect();
    ASSERT_TRUE(s.copia.endsWith(QStringLiteral(".nbk")) && QFileInfo::exists(s.copia)) << s.copia.toStdString();
    ASSERT_EQ(s.Cidades().size(), 10u);
}

}  // namespace

// A file on another machine goes back by its server alone. While the ERP
// has the file open, or for a name its backup history does not know,
// nothing moves; once the ERP has closed, the server checks the copy, keeps
// the converted file as a backup of its own (which holds the converted
// rows), removes it and puts the copy in its place, which the ERP opens
// through the server; the copy stays, and no check is left behind.
TEST(ServidorFirebird, ASafetyCopyOnAnotherMachineGoesBackThroughItsServer)
{
    QuavinoNoServidor s;
    ASSERT_NO_FATAL_FAILURE(ConvertePeloServidor(s));
    RecordingUi ui;
    const QString guardado = NomeDoGuardado(s.arquivo, QDateTime::currentDateTime());
    ASSERT_TRUE(guardado.endsWith(QStringLiteral(".nbk"))) << guardado.toStdString();

    {
        fbserver::ErpEmOutroProcesso erp(s.servidor, s.q.path);
        const TRestauracao r = RestauraCopia(ui, s.q.db, s.copia, s.arquivo, guardado, ui, ui);
        EXPECT_FALSE(r.Feita);
        EXPECT_TRUE(r.Mensagem.contains(QStringLiteral("está aberto pelo servidor Firebird dele para estes programas")) &&
                    r.Mensagem.contains(fbserver::ErpEmOutroProcesso::Programa()) &&
                    r.Mensagem.contains(QStringLiteral("Nada foi alterado")))
            << r.Mensagem.toStdString();
    }
    // A copy of the right name, in a folder of its own, that the history does not know.
    QDir(QFileInfo(s.q.path).absolutePath()).mkdir(QStringLiteral("outra"));
    const QString desconhecida =
        QFileInfo(s.q.path).absoluteDir().filePath(QStringLiteral("outra/QUAVINO-copia-20200101-000000.FB.nbk"));
    ASSERT_TRUE(QFile::copy(s.copia, desconhecida));
    TRestauracao r = RestauraCopia(ui, s.q.db, desconhecida, s.arquivo, guardado, ui, ui);
    EXPECT_FALSE(r.Feita);
    EXPECT_TRUE(r.Mensagem.contains(QStringLiteral("não é uma cópia de segurança que o conversor fez")) &&
                r.Mensagem.contains(s.copia))
        << r.Mensagem.toStdString();
    EXPECT_TRUE(s.Guardados().isEmpty());
    EXPECT_EQ(s.Cidades().size(), 10u);

    // Named as the operator may type it: the server before it, no ".nbk".
    r = RestauraCopia(ui, s.q.db, s.servidor.Host() + u':' + s.copia.chopped(4), s.arquivo, guardado, ui, ui);
    ASSERT_TRUE(r.Feita) << r.Mensagem.toStdString();
    EXPECT_EQ(s.Cidades(), (Linhas{{"00099", "Antiga"}}));
    EXPECT_TRUE(r.Mensagem.contains(QStringLiteral("CIDADES 1"))) << r.Mensagem.toStdString();
    EXPECT_EQ(r.Guardado, guardado);
    EXPECT_TRUE(QFileInfo::exists(s.copia));
    EXPECT_TRUE(s.Conferencias().isEmpty()) << s.Conferencias().join(u' ').toStdString();
    EXPECT_TRUE(ui.Captions().contains(QStringLiteral("Conferindo a cópia de segurança no servidor... (0 s)")))
        << ui.Captions().join(u'\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(guardado));
    // What was kept turns back into the converted file.
    const QString convertido = QFileInfo(s.q.path).absoluteDir().filePath(QStringLiteral("CONVERTIDO.FB"));
    platform::FbDatabase volta;
    volta.CopySettingsFrom(s.q.db);
    volta.SetDatabaseName(s.servidor.Rota(convertido));
    volta.RestoreBackup(guardado);
    QuavinoDb leitor;
    leitor.path = convertido;
    EXPECT_EQ(leitor.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES")), (Linhas{{"10"}}));
    EXPECT_EQ(CidadesQueOErpLe(s.servidor, s.q.path), QStringList{"Antiga"}) << "the ERP opens the file put back";

    // The file put back has no record of the copy it came from: the copy,
    // beside it by its naming, goes back again all the same.
    s.q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00100', 'Depois');"));
    QThread::sleep(1);  // the converted file is kept under another second's name
    r = RestauraCopia(ui, s.q.db, s.copia, s.arquivo, NomeDoGuardado(s.arquivo, QDateTime::currentDateTime()), ui, ui);
    ASSERT_TRUE(r.Feita) << r.Mensagem.toStdString();
    EXPECT_EQ(s.Cidades(), (Linhas{{"00099", "Antiga"}}));
    EXPECT_EQ(s.Guardados().size(), 2);
}

// The command line takes the copy as the run printed it, a path of the
// other machine, and leaves it as it is (no folder of this one before it).
TEST(ServidorFirebird, TheCommandLineRestoresACopyOnAnotherMachineByItsServersPath)
{
    QuavinoNoServidor s;
    ASSERT_NO_FATAL_FAILURE(ConvertePeloServidor(s));
    VariavelDeAmbiente senha("ISC_PASSWORD", s.servidor.Senha());
    const QString nome = QFileInfo(s.copia).fileName();  // as typed on the server's folder's behalf
    const Saida r = Cli({"--restore", nome, "--target", s.arquivo});
    EXPECT_EQ(r.codigo, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("foi restaurada pelo servidor no lugar do Quavino %1").arg(s.arquivo)))
        << r.out.toStdString();
    EXPECT_EQ(s.Cidades(), (Linhas{{"00099", "Antiga"}}));
    EXPECT_EQ(s.Guardados().size(), 1);
}

// A copy the server cannot turn back into a Quavino (its backup file gone
// or cut short), or a stop while it checks it: nothing moves, and the
// converted file stays as it is. What a check cut short leaves on the
// server (which nothing here can remove) is named, and stands in no later
// restore's way.
TEST(ServidorFirebird, ACopyOnAnotherMachineThatDoesNotComeBackWholeMovesNothing)
{
    QuavinoNoServidor s;
    ASSERT_NO_FATAL_FAILURE(ConvertePeloServidor(s));
    const QByteArray inteira = [&] {
        QFile f(s.copia);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(inteira.isEmpty());
    const auto grava = [&](const QByteArray& bytes) {
        QFile f(s.copia);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        bool para;
        const char* motivo;
    };
    const std::vector<Caso> casos = {
        {"gone", [&] { QFile::remove(s.copia); }, false, "não conseguiu transformar a cópia"},
        {"cut short", [&] { ASSERT_TRUE(grava(inteira.left(inteira.size() / 3))); }, false,
         "não conseguiu transformar a cópia"},
        {"stopped", [&] { ASSERT_TRUE(grava(inteira)); }, true, "A restauração foi interrompida"},
    };
    QStringList vistas;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        RecordingUi ui;
        if (c.para)
            ui.onPump = [&] {
                if (ui.caption.startsWith(u"Conferindo a cópia de segurança no servidor"))
                    throw ui::RunStopped();
            };
        const TRestauracao r =
            RestauraCopia(ui, s.q.db, s.copia, s.arquivo, NomeDoGuardado(s.arquivo, QDateTime::currentDateTime()), ui, ui);
        EXPECT_FALSE(r.Feita);
        EXPECT_TRUE(r.Mensagem.contains(QString::fromUtf8(c.motivo)) &&
                    r.Mensagem.contains(QStringLiteral("Nada foi alterado")))
            << r.Mensagem.toStdString();
        EXPECT_EQ(s.Cidades().size(), 10u);
        EXPECT_TRUE(s.Guardados().isEmpty());
        for (const QString& sobra : s.Conferencias())
            EXPECT_TRUE(r.Mensagem.contains(sobra + QStringLiteral(", que a conferência da cópia não terminou")) ||
                        vistas.contains(sobra))
                << r.Mensagem.toStdString();
        vistas = s.Conferencias();
    }
    EXPECT_FALSE(vistas.isEmpty()) << "the copy cut short leaves a check that does not open";
    RecordingUi ui;
    const TRestauracao r =
        RestauraCopia(ui, s.q.db, s.copia, s.arquivo, NomeDoGuardado(s.arquivo, QDateTime::currentDateTime()), ui, ui);
    ASSERT_TRUE(r.Feita) << r.Mensagem.toStdString();
    EXPECT_EQ(s.Cidades(), (Linhas{{"00099", "Antiga"}}));
    EXPECT_EQ(s.Conferencias(), vistas) << "its own check is gone";
}

// The copy goes missing once it was checked and the converted file was kept:
// the server cannot put it in place, and puts the converted file back from
// what it kept, so the shop still has its file where the ERP looks for it.
TEST(ServidorFirebird, ACopyOnAnotherMachineThatFailsInPlaceLeavesTheConvertedFileBack)
{
    QuavinoNoServidor s;
    ASSERT_NO_FATAL_FAILURE(ConvertePeloServidor(s));
    RecordingUi ui;
    ui.onPump = [&] {
        if (ui.caption.startsWith(u"Guardando o arquivo convertido no servidor"))
            QFile::remove(s.copia);
    };
    const QString guardado = NomeDoGuardado(s.arquivo, QDateTime::currentDateTime());
    const TRestauracao r = RestauraCopia(ui, s.q.db, s.copia, s.arquivo, guardado, ui, ui);
    EXPECT_FALSE(r.Feita);
    EXPECT_TRUE(r.Mensagem.contains(QStringLiteral("O arquivo convertido voltou ao lugar dele")) &&
                r.Mensagem.contains(guardado))
        << r.Mensagem.toStdString();
    EXPECT_FALSE(QFileInfo::exists(s.copia)) << "the copy went while it was kept";
    EXPECT_EQ(s.Cidades().size(), 10u);
    EXPECT_TRUE(QFileInfo::exists(guardado));
    EXPECT_TRUE(s.Conferencias().isEmpty()) << s.Conferencias().join(u' ').toStdString();
}

TEST(Blocos, CustomersInBlocksAreStoredAsOneAtATimeWithFewerRoundTrips)
{
    TelmoraDb t;
    sample::AddCities(t.path, 30);
    sample::AddPartners(t.path, 200, 0, 30);
    const ViaServidor umAUm = ConverteViaServidor(kClientes, t, BlockMode::Never);
    const ViaServidor emBlocos = ConverteViaServidor(kClientes, t, BlockMode::Always);
    ASSERT_EQ(umAUm.gravadas.size(), 200u) << umAUm.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(emBlocos.gravadas, umAUm.gravadas);
    EXPECT_EQ(emBlocos.mensagens, umAUm.mensagens);
    // The customers' inserts name the birth date only when there is one,
    // and a block takes both: of their 200 round trips one at a time, blocks
    // save most (the cities' look-ups and the check after the run are the
    // same either way).
    EXPECT_GT(umAUm.execucoes - emBlocos.execucoes, 200 * 8 / 10)
        << emBlocos.execucoes << " statements in blocks, " << umAUm.execucoes << " one at a time";
}

// Rows whose values and statements vary from one to the next, written
// behind through a server, in blocks or one at a time. Each row's number
// columns get a whole number, a fraction or a NULL, each column on its own
// rhythm, and its text column a text or a NULL; now and then a number comes
// as digits in a text, or a text column gets a number. Its insert names the date or leaves it out, and one row in
// three has a detail, sometimes with a long note. A trigger numbers every
// insert in the order it runs.
struct MistasGravadas {
    std::vector<QStringList> linhas, detalhes;
    long long execucoes = 0;
    int recusada = 0;  // the source row named by the refusal, if any
    QString erro;
};

struct ComoGravar {
    int detalheRepetido = -1;  // the row whose detail takes the ID of the first one's
    QString conjunto = QStringLiteral("WIN1252");
    // The insert also leaves out some of the number columns, by the row:
    // 32 statements in all.
    bool muitasFormas = false;
};

MistasGravadas GravaMistas(BlockMode modo, const ComoGravar& como = {})
{
    ServidorFirebird servidor;
    QuavinoDb q(como.conjunto);
    const bool utf8 = como.conjunto == u"UTF8";
    q.Apply(QStringLiteral(
        "CREATE TABLE MISTA (ID INTEGER NOT NULL PRIMARY KEY, N92 NUMERIC(9,2), N152 NUMERIC(15,2), I INTEGER, "
        "S SMALLINT, D DOUBLE PRECISION, F FLOAT, V VARCHAR(30), DT DATE, C VARCHAR(10), K INTEGER, ORDEM INTEGER);\n"
        "CREATE TABLE MISTA_DET (ID INTEGER NOT NULL PRIMARY KEY, NOTA VARCHAR(200), FIXA VARCHAR(5), ORDEM INTEGER);\n"
        "CREATE GENERATOR MISTA_G;\n"
        "SET TERM ^ ;\n"
        // Each row costs the server a little time: the rows wait for the
        // writer, as behind a shop's network, however fast this side runs.
        "CREATE TRIGGER MISTA_BI FOR MISTA BEFORE INSERT AS DECLARE N INTEGER = 0; BEGIN "
        "WHILE (N < 3000) DO N = N + 1; NEW.ORDEM = GEN_ID(MISTA_G, 1); END^\n"
        "CREATE TRIGGER MISTA_DET_BI FOR MISTA_DET BEFORE INSERT AS BEGIN NEW.ORDEM = GEN_ID(MISTA_G, 1); END^\n"
        "SET TERM ; ^"));
    EntregaAoServidor(q, servidor);
    ErpAberto erp(servidor, q.path);
    q.db.Connect();
    EXPECT_TRUE(q.db.ThroughServer());
    q.db.SetRowBlocks(modo);
    // Mostly what the converter binds (a whole number, a fraction, a NULL;
    // a text or a NULL), now and then what it seldom does (digits in a text
    // for a number, a number for a text).
    const auto numero = [](int i, int ritmo) {
        const int v = (i * 37) % 2000 - 1000;
        if (ritmo == 1 && i % 50 == 49)
            return platform::TextValue(QString::number(v) + QStringLiteral(".125"));
        switch ((i / ritmo) % 3) {
        case 0:
            return platform::NumeralValue(QString::number(v));
        case 1:
            return platform::NumberValue(v + 1.0 / 3.0);
        default:
            return platform::NullValue();
        }
    };
    const auto texto = [utf8](int i) {
        if (i % 100 == 50)
            return platform::NumeralValue(QString::number(i));
        if (i % 100 == 75)
            return platform::NumberValue(i + 0.5);
        return i % 4 == 3 ? platform::NullValue()
                          : platform::TextValue((utf8 ? QStringLiteral("ação ñ %1") : QStringLiteral("texto %1")).arg(i));
    };
    // Values the same in row after row, until one holds another, a NULL or
    // a number: a block gives such a value once, until it varies.
    const auto fixo = [](int i) {
        if (i >= 250 && i < 260)
            return platform::TextValue(QStringLiteral("outro"));
        if (i == 300)
            return platform::NullValue();
        return i == 420 ? platform::NumeralValue(QStringLiteral("7")) : platform::TextValue(QStringLiteral("fixo"));
    };
    const QString detalhe = QStringLiteral("INSERT INTO MISTA_DET (ID, NOTA, FIXA) VALUES (:ID, :NOTA, :FIXA)");
    MistasGravadas r;
    constexpr int kLinhas = 600;
    const long long antes = q.db.StatementsExecuted();
    try {
        platform::WriteBehind atras(q.db);
        platform::FbQuery linhas(&q.db);
        for (int i = 0; i < kLinhas; ++i) {
            atras.SetRow(i + 1, std::nullopt);
            std::vector<std::pair<QString, platform::ParamValue>> valores{
                {QStringLiteral("ID"), platform::NumeralValue(QString::number(i))},
                {QStringLiteral("N92"), numero(i, 1)},
                {QStringLiteral("N152"), numero(i, 3)},
                {QStringLiteral("I"), numero(i, 2)},
                {QStringLiteral("S"), numero(i, 5)},
                {QStringLiteral("D"), numero(i, 7)},
                {QStringLiteral("F"), numero(i, 4)},
                {QStringLiteral("V"), texto(i)},
                {QStringLiteral("C"), fixo(i)},
                {QStringLiteral("K"), platform::NumeralValue(i == 450 ? QStringLiteral("8") : QStringLiteral("7"))}};
            if (como.muitasFormas) {
                // N152, I, S and F named by the bits of the row's form.
                const int forma = (i * 7) % 16;
                int bit = 0;
                std::erase_if(valores, [&](const auto& v) {
                    const bool opcional = v.first == u"N152" || v.first == u"I" || v.first == u"S" || v.first == u"F";
                    return opcional && !(forma & (1 << bit++));
                });
            }
            if (i % 5 != 0)
                valores.emplace_back(QStringLiteral("DT"), platform::TextValue(QStringLiteral("%1.03.1980").arg(i % 28 + 1)));
            QStringList colunas, marcas;
            platform::BoundStatement linha;
            for (auto& [nome, valor] : valores) {
                colunas << nome;
                marcas << u':' + nome;
                linha.Add(nome, std::move(valor));
            }
            linha.sql = QStringLiteral("INSERT INTO MISTA (%1) VALUES (%2)").arg(colunas.join(u", "), marcas.join(u", "));
            linhas.ExecRow(std::move(linha));
            if (i % 3 == 0) {
                const QChar letra = utf8 ? QChar(u'ç') : QChar(u'a' + i % 26);
                linhas.ExecRow(platform::BoundStatement::Of(
                    detalhe, {{QStringLiteral("ID"), platform::NumeralValue(QString::number(i == como.detalheRepetido ? 0 : i))},
                              {QStringLiteral("NOTA"), platform::TextValue(QString(i % 7 == 0 ? 150 : 10, letra))},
                              {QStringLiteral("FIXA"), platform::TextValue(i == 501 ? QStringLiteral("não") : QStringLiteral("sim"))}}));
            }
        }
        atras.Drain();
    } catch (const platform::DeferredRowFailure& falha) {
        r.recusada = falha.row;
        try {
            std::rethrow_exception(falha.error);
        } catch (const std::exception& e) {
            r.erro = QString::fromUtf8(e.what());
        }
    }
    r.execucoes = q.db.StatementsExecuted() - antes;
    if (r.recusada)
        q.transaction.Rollback();
    else
        q.transaction.Commit();
    r.linhas = q.Committed(QStringLiteral("SELECT ID, N92, N152, I, S, D, F, V, DT, C, K, ORDEM FROM MISTA ORDER BY ID"));
    r.detalhes = q.Committed(QStringLiteral("SELECT ID, NOTA, FIXA, ORDEM FROM MISTA_DET ORDER BY ID"));
    return r;
}

// In blocks, rows whose values and statements vary are stored as one at a
// time stores them, in the same order, with few round trips, and so are
// values the same in row after row until one row holds another: in a Quavino
// of Windows-1252, in one of UTF-8 (their texts with letters of two bytes),
// and when their inserts come in 32 statements, more than a pattern of rows
// takes (fewer rows to a block then).
TEST(Blocos, RowsOfManyShapesAreStoredAsOneAtATimeInFewRoundTrips)
{
    const struct {
        ComoGravar como;
        int menos;  // at least so many times fewer round trips
    } casos[] = {
        {{}, 8},
        {{.conjunto = QStringLiteral("UTF8")}, 8},
        {{.muitasFormas = true}, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como.conjunto.toStdString() + (c.como.muitasFormas ? " in 32 statements" : ""));
        const MistasGravadas umAUm = GravaMistas(BlockMode::Never, c.como);
        const MistasGravadas emBlocos = GravaMistas(BlockMode::Always, c.como);
        ASSERT_EQ(umAUm.linhas.size(), 600u) << umAUm.erro.toStdString();
        ASSERT_EQ(umAUm.detalhes.size(), 200u);
        EXPECT_EQ(emBlocos.linhas, umAUm.linhas);
        EXPECT_EQ(emBlocos.detalhes, umAUm.detalhes);
        EXPECT_LT(emBlocos.execucoes * c.menos, umAUm.execucoes)
            << emBlocos.execucoes << " statements in blocks, " << umAUm.execucoes << " one at a time";
    }
}

// A detail Quavino refuses (an ID already taken), at the start of the run,
// within it and in its last row: the refusal names the same row in blocks
// as one at a time, with the same words.
TEST(Blocos, ARefusedStatementAPlaceOfABlockMaySkipIsNamedAsOneAtATime)
{
    for (const int repetido : {3, 297, 597}) {
        SCOPED_TRACE(repetido);
        const MistasGravadas umAUm = GravaMistas(BlockMode::Never, {.detalheRepetido = repetido});
        const MistasGravadas emBlocos = GravaMistas(BlockMode::Always, {.detalheRepetido = repetido});
        EXPECT_EQ(umAUm.recusada, repetido + 1);
        EXPECT_TRUE(umAUm.erro.contains(QStringLiteral("MISTA_DET"))) << umAUm.erro.toStdString();
        EXPECT_EQ(emBlocos.recusada, umAUm.recusada);
        EXPECT_EQ(emBlocos.erro, umAUm.erro);
        EXPECT_TRUE(emBlocos.linhas.empty());
    }
}

// The whole sample shop in blocks: every table as the embedded engine
// stores it (the products' blocks hold each product's stock movement, the
// product and its detail, in their order, and the triggers run for each).
TEST(Blocos, AWholeShopInBlocksWritesTheSameRowsAsEmbedded)
{
    TelmoraDb t;
    QuavinoDb direto;
    ASSERT_NO_FATAL_FAILURE(LojaConvertidaDoSqlite(t, direto));
    // The statements a whole run sends through the server, each table
    // compared with the embedded engine's.
    const auto viaServidor = [&](BlockMode modo) {
        ServidorFirebird servidor;
        QuavinoDb q;
        EntregaAoServidor(q, servidor);
        ErpAberto erp(servidor, q.path);
        q.db.Connect();
        q.db.SetRowBlocks(modo);
        RecordingUi ui(q.db);
        const long long antes = q.db.StatementsExecuted();
        EXPECT_TRUE(ConverteDe(t.connection, q, ui, Tudo())) << ui.Messages().join(u'\n').toStdString();
        const long long execucoes = q.db.StatementsExecuted() - antes;
        for (const char* tabela : kTabelasQuavino)
            EXPECT_EQ(Ordenadas(q, tabela), Ordenadas(direto, tabela)) << tabela;
        return execucoes;
    };
    const long long emBlocos = viaServidor(BlockMode::Always);
    const long long umAUm = viaServidor(BlockMode::Never);
    EXPECT_LT(emBlocos * 10, umAUm * 8) << emBlocos << " statements in blocks, " << umAUm << " one at a time";
}

// A customer Quavino refuses (a code already taken) wherever it falls in
// its block: the run stops with the words, and names the row, that it
// gives one row at a time, and the table is left empty.
TEST(Blocos, ARefusedCustomerAnywhereInABlockStopsTheRunAsOneAtATime)
{
    for (const int repetido : {2, 8, 9, 16, 17, 40}) {
        SCOPED_TRACE(repetido);
        TelmoraDb t;
        sample::AddCities(t.path, 30);
        sample::AddPartners(t.path, 60, 0, 30);
        t.Exec(QStringLiteral("UPDATE TBL_CLIENTE SET CLIENTE = (SELECT CLIENTE FROM TBL_CLIENTE ORDER BY rowid LIMIT 1) "
                              "WHERE rowid = (SELECT rowid FROM TBL_CLIENTE ORDER BY rowid LIMIT 1 OFFSET %1)")
                   .arg(repetido - 1));
        const ViaServidor umAUm = ConverteViaServidor(kClientes, t, BlockMode::Never);
        const ViaServidor emBlocos = ConverteViaServidor(kClientes, t, BlockMode::Always);
        ASSERT_EQ(umAUm.mensagens.size(), 1);
        EXPECT_TRUE(umAUm.mensagens[0].contains(QStringLiteral("registro %1 de 60").arg(repetido)))
            << umAUm.mensagens[0].toStdString();
        EXPECT_EQ(emBlocos.mensagens, umAUm.mensagens);
        EXPECT_TRUE(emBlocos.gravadas.empty());
    }
}

// Manufacturers pass a refused row over and go on. Through a server they go
// in blocks too. Rows Quavino refuses at the first, a middle and the last
// place of a block, two in a row, and the table's last row: each is shown
// in the same words with the label at its row, recorded in the report the
// same way, and passed over, as one at a time. The other rows are stored
// alike, and the check after the run finds them; with nothing refused,
// nearly every round trip is saved.
TEST(Blocos, RefusedManufacturersAnywhereInTheirBlocksArePassedOverAsOneAtATime)
{
    TabelaViaServidor recusa = kFabricantes;
    recusa.quavino =
        "CREATE EXCEPTION MARCA_RECUSADA 'marca recusada pela loja';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER CADFABR_RECUSA FOR CADFABR BEFORE INSERT AS BEGIN "
        "IF (NEW.DESCRICAO STARTING WITH 'RECUSE') THEN EXCEPTION MARCA_RECUSADA; END^\n"
        "SET TERM ; ^";
    const auto linhas = [](const std::vector<TLinhaRecusada>& recusadas) {
        std::vector<QStringList> r;
        for (const TLinhaRecusada& l : recusadas)
            r.push_back({l.Codigo, l.Motivo, QString::number(l.Linha), l.Descricao, l.Coluna, l.Explicacao, l.Original});
        return r;
    };
    const std::vector<std::vector<int>> casos{{}, {1, 8, 9, 32, 33, 40, 75}};
    for (const std::vector<int>& recusadas : casos) {
        SCOPED_TRACE(recusadas.size());
        TelmoraDb t;
        sample::AddCatalogue(t.path);
        sample::AddMoreCatalogue(t.path, 0, 70);
        for (const int r : recusadas)
            t.Exec(QStringLiteral("UPDATE TBL_MARCA SET DESCRICAO = 'RECUSE ' || DESCRICAO "
                                  "WHERE rowid = (SELECT rowid FROM TBL_MARCA ORDER BY rowid LIMIT 1 OFFSET %1)")
                       .arg(r - 1));
        const ViaServidor umAUm = ConverteViaServidor(recusa, t, BlockMode::Never);
        const ViaServidor emBlocos = ConverteViaServidor(recusa, t, BlockMode::Always);

        ASSERT_EQ(umAUm.relatorio.Recusadas.size(), recusadas.size()) << umAUm.mensagens.join(u'\n').toStdString();
        for (std::size_t i = 0; i < recusadas.size(); ++i) {
            EXPECT_EQ(umAUm.relatorio.Recusadas[i].Linha, recusadas[i]);
            EXPECT_TRUE(umAUm.legendas.value(static_cast<qsizetype>(i)).endsWith(QStringLiteral("Registro %1 de 75").arg(recusadas[i])))
                << umAUm.legendas.value(static_cast<qsizetype>(i)).toStdString();
        }
        EXPECT_EQ(umAUm.gravadas.size(), 75 - recusadas.size());
        EXPECT_EQ(emBlocos.mensagens, umAUm.mensagens);
        EXPECT_EQ(emBlocos.legendas, umAUm.legendas);
        EXPECT_EQ(linhas(emBlocos.relatorio.Recusadas), linhas(umAUm.relatorio.Recusadas));
        EXPECT_EQ(emBlocos.gravadas, umAUm.gravadas);
        EXPECT_EQ(emBlocos.relatorio.Gravadas, umAUm.relatorio.Gravadas);
        EXPECT_GT(emBlocos.relatorio.Conferidas, 0);
        EXPECT_EQ(emBlocos.relatorio.Conferidas, umAUm.relatorio.Conferidas);
        EXPECT_TRUE(emBlocos.relatorio.Diferencas.empty()) << emBlocos.relatorio.Diferencas.front().Texto.toStdString();
        if (recusadas.empty()) {
            EXPECT_GE(umAUm.execucoes - emBlocos.execucoes, 65) << emBlocos.execucoes << " against " << umAUm.execucoes;
        }
    }
}

// The server stops, or the operator stops the run, while manufacturers go
// in blocks: the run ends as one at a time ends it, with no refused row
// reported, and the manufacturers written are undone.
TEST(Blocos, AStopWhileManufacturersGoInBlocksEndsTheRunAsOneAtATime)
{
    TelmoraDb t;
    sample::AddCatalogue(t.path);
    sample::AddMoreCatalogue(t.path, 0, 95);
    for (const bool servidor : {true, false}) {
        SCOPED_TRACE(servidor ? "the server" : "the operator");
        std::function<void(ServidorFirebird&)> para;
        if (servidor)
            para = [](ServidorFirebird& s) { s.Para(); };
        const ViaServidor umAUm = ConverteViaServidor(kFabricantes, t, BlockMode::Never, para, servidor ? 0 : 60);
        const ViaServidor emBlocos = ConverteViaServidor(kFabricantes, t, BlockMode::Always, para, servidor ? 0 : 60);
        ASSERT_EQ(umAUm.mensagens.size(), 1) << umAUm.mensagens.join(u'\n').toStdString();
        ASSERT_EQ(emBlocos.mensagens.size(), 1) << emBlocos.mensagens.join(u'\n').toStdString();
        if (servidor) {
            ConexaoCaidaAte(emBlocos.mensagens[0], 100, 50);
            EXPECT_TRUE(umAUm.mensagens[0].contains(QStringLiteral("registro 50 de 100"))) << umAUm.mensagens[0].toStdString();
        } else {
            EXPECT_EQ(emBlocos.mensagens, QStringList{kErro + QStringLiteral("Conversão interrompida pelo operador.")});
            EXPECT_EQ(emBlocos.mensagens, umAUm.mensagens);
        }
        EXPECT_TRUE(emBlocos.relatorio.Recusadas.empty());
        EXPECT_TRUE(umAUm.gravadas.empty());
        EXPECT_TRUE(emBlocos.gravadas.empty());
    }
}

// The server stops while the customers go in blocks: the run ends with the
// lost connection's words, naming a row no later than the one being sent,
// and the cities committed before stay.
TEST(Blocos, TheServerStoppingDuringABlockEndsTheRunAndKeepsWhatWasCommitted)
{
    TelmoraDb t;
    sample::AddCities(t.path, 30);
    sample::AddPartners(t.path, 200, 0, 30);
    const ViaServidor r = ConverteViaServidor(kClientes, t, BlockMode::Always, [](ServidorFirebird& s) { s.Para(); });
    ASSERT_EQ(r.mensagens.size(), 1) << r.mensagens.join(u'\n').toStdString();
    ConexaoCaidaAte(r.mensagens[0], 200, 50);
    EXPECT_TRUE(r.gravadas.empty());
    EXPECT_EQ(r.cidades, (Linhas{{QStringLiteral("30")}}));
}

// The operator stops the run while customers go in blocks: the stop's own
// words, the customers' table left empty, the cities kept.
TEST(Blocos, TheOperatorsStopDuringTheBlocksRollsBackAsOneAtATime)
{
    TelmoraDb t;
    sample::AddCities(t.path, 30);
    sample::AddPartners(t.path, 200, 0, 30);
    const ViaServidor r = ConverteViaServidor(kClientes, t, BlockMode::Always, {}, 120);
    EXPECT_EQ(r.mensagens, QStringList{kErro + QStringLiteral("Conversão interrompida pelo operador.")});
    EXPECT_TRUE(r.gravadas.empty());
    EXPECT_EQ(r.cidades, (Linhas{{QStringLiteral("30")}}));
}
