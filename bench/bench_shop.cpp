// A whole shop converted table by table, in the run's order, with the opening
// stock, against a raw floor measured in the same process: the same rows the
// conversion wrote, copied into a fresh file with the Firebird OO API alone
// (one prepared insert per table run on the engine's own message buffers,
// one commit), no cleaning, no look-ups, triggers off. Prints per
// table the rows, seconds, rows per second, the ratio to its floor and the
// processor seconds the conversion took (a steadier figure than the seconds
// on a shared machine), and of those the writer thread's, which only runs the
// rows' statements in the engine, against the floor (the conversion can be
// no faster than its writer), and the seconds the cleaning thread waited for
// the writer and the writer for the cleaning thread (which side set the
// pace), and the ratio no run on two processors could beat with those
// processor seconds (half of them, and of a TDS server's sharing the
// processors, against the floor), then the total; the
// Telmora statements and the Quavino preparations per product; and the peak
// memory of the conversion at 10% of the size and at the size asked, each
// size run in a process of its own.
//
//   bench_shop <schema folder> [--tds [--server-cpus LIST]] [--server [--delay MS]] [--repeat N] [--rows F]
//   bench_shop <schema folder> [--tds [--server-cpus LIST]] [--server [--delay MS]] [--repeat N] --one F
//                                                (size F only, as each size's process runs)
//
// --repeat N converts each size N times in turn, each time into fresh files
// and each followed by its floor, and prints the medians (the peak memory is
// the first time's): on a machine whose cores are shared, one time's ratio
// moves with whatever else ran then.
//
// --tds reads the generated Telmora through FreeTDS from the tests' TDS
// server, which serves the SQLite file on the loopback, as a shop reads its
// SQL Server over the network. The server runs in the benchmark's process;
// its processor seconds are left out of the conversion's and printed apart.
// --server-cpus 2,3 keeps its threads on those processors: with the
// benchmark started on two others (taskset -c 0,1), the converter has its
// two processors to itself, as beside a SQL Server on a machine of its own.
//
// --server writes Quavino through the tests' Firebird server on the
// loopback, which holds the file with an attachment of its own open as a
// shop's ERP keeps it: the run goes through the server, as in a shop. With
// --delay MS a relay of the benchmark's own sits between the tool and that
// server and holds each packet MS milliseconds each way, as a shop's network
// does. The floor stays the embedded one, copied after the server has let
// the file go: every ratio is the path's against the same embedded floor.
// Each table's round trips to Quavino per row written (the statements run
// or opened on it, each a round trip through a server) are printed too.
//
// F = 1 (the default) is 5,000 cities, 50,000 customers, 5,000 suppliers,
// about 10,000 fiscal classifications, 2,000 manufacturers and 100,000
// products with bar codes, grades, colours and tax codes; every count scales
// with F but the cities' (at most 5,000) and the products' (at most 999,999,
// what six-digit codes hold).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <functional>
#include <memory>
#include <sched.h>
#include <vector>

#include "MedidasBench.h"
#include "PisoBruto.h"
#ifdef BENCH_COM_TDS
#include "tds-server/TdsServer.h"
#endif
#include "SampleData.h"
#ifdef BENCH_COM_TDS
#include "ReleAtrasado.h"
#include "fb-server/ServidorFirebird.h"
#endif
#include "platform/FbError.h"
#include "platform/FbQuery.h"
#include "platform/FbScript.h"
#include "platform/WriteBehind.h"

namespace {

constexpr int kCidades = 5000;
constexpr int kClientes = 50000;
constexpr int kFornecedores = 5000;
constexpr int kClassificacoes = 9900;  // the converter keeps four characters of the code
constexpr int kFabricantes = 2000;
constexpr int kProdutos = 100000;

// How a size's process hands its peak memory to the one that started it.
constexpr const char* kMarcaPico = "peak-mb ";

// Forgets the process's peak memory so far (Linux: clear_refs 5).
void ZeraPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

QStringList Colunas(platform::FbDatabase& db, const char* tabela)
{
    platform::FbQuery q(&db);
    q.SetSQL(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS C FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' "
                            "ORDER BY RDB$FIELD_POSITION")
                 .arg(QString::fromLatin1(tabela)));
    q.Open();
    QStringList c;
    for (; !q.Eof(); q.Next())
        c << q.FieldText(QStringLiteral("C"));
    return c;
}

struct Medida {
    double segundos = 0, piso = 0;
    // Processor seconds of the whole process (the embedded engine runs in it),
    // the TDS server's left out.
    double cpu = 0;
    double servidor = 0;  // the TDS server's processor seconds
    double escritor = 0;  // of those, the writer thread's: what the engine alone took to run the rows
    // Seconds the cleaning thread stood waiting for room in the writer's
    // queue (the writer behind), and the writer for rows (the cleaning behind).
    double esperaLimpeza = 0, esperaEscritor = 0;
    int linhas = 0;
    double pico = 0;  // the conversion's peak memory so far, in MB, when this table ended
    long long execucoes = 0;  // statements run or opened on Quavino
};

// The way to Quavino: the file itself (embedded), or a Firebird server that
// holds it (`servidor` "host/port", maybe a relay's), whose file
// `liberaArquivo` lets go once the run is over.
struct Caminho {
    QString servidor, senha;
    std::function<void()> liberaArquivo = [] {};
};

// The median of a few figures (of an even count, the mean of the middle two).
double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// One conversion of the generated Telmora into the fresh file `quavino`, step
// by step, then its floor into the fresh file `floorFile`: each step's
// figures. Adds the Telmora statements and Quavino preparations of the
// products to `fonte` and `preparos`.
std::vector<Medida> ConverteEMedePiso(const QString& telmora, const QString& conexao, const QString& quavino,
                                      const QString& floorFile, long long& fonte, long long& preparos,
                                      const std::function<double()>& segundosServidor, const Caminho& caminho,
                                      bench::QuietUi& ui)
{
    bench::Bancos bancos(telmora, quavino, conexao, caminho.servidor, caminho.senha);
    // The run's own steps, in its order.
    const std::vector<TTabelaConversao>& etapas = TabelasConversao();
    std::vector<Medida> medidas(etapas.size());
    ZeraPico();
    for (std::size_t e = 0; e < etapas.size(); ++e) {
        TSelecaoTabelas selecao;
        selecao.Marca(etapas[e].Chave);
        selecao.ConverteEstoque = true;
        const long long fonteAntes = bancos.source.StatementsRun();
        const long long preparosAntes = bancos.target.StatementsPrepared();
        const std::clock_t cpuAntes = std::clock();
        const double servidorAntes = segundosServidor();
        const double escritorAntes = platform::WriteBehind::WriterSeconds(bancos.target);
        const double esperaLimpezaAntes = platform::WriteBehind::CallerWaitSeconds(bancos.target);
        const double esperaEscritorAntes = platform::WriteBehind::WriterWaitSeconds(bancos.target);
        const long long execucoesAntes = bancos.target.StatementsExecuted();
        medidas[e].segundos = bench::Converte(bancos, selecao, ui);
        medidas[e].execucoes = bancos.target.StatementsExecuted() - execucoesAntes;
        medidas[e].servidor = segundosServidor() - servidorAntes;
        medidas[e].cpu = double(std::clock() - cpuAntes) / CLOCKS_PER_SEC - medidas[e].servidor;
        medidas[e].escritor = platform::WriteBehind::WriterSeconds(bancos.target) - escritorAntes;
        medidas[e].esperaLimpeza = platform::WriteBehind::CallerWaitSeconds(bancos.target) - esperaLimpezaAntes;
        medidas[e].esperaEscritor = platform::WriteBehind::WriterWaitSeconds(bancos.target) - esperaEscritorAntes;
        medidas[e].pico = bench::PeakKilobytes() / 1024.0;
        if (etapas[e].Chave == Parametro::Produtos) {
            fonte += bancos.source.StatementsRun() - fonteAntes;
            preparos += bancos.target.StatementsPrepared() - preparosAntes;
        }
    }

    // What was written, read through the run's own way; then the file is
    // let go, for the floor to read it embedded.
    std::vector<std::vector<std::pair<const char*, QStringList>>> tabelas(etapas.size());
    for (std::size_t e = 0; e < etapas.size(); ++e)
        for (const char* tabela : etapas[e].Grava) {
            medidas[e].linhas += bench::Conta(bancos.target, tabela);
            tabelas[e].push_back({tabela, Colunas(bancos.target, tabela)});
        }
    const bool win1252 = bancos.target.Encoding() == platform::TextEncoding::Win1252;
    bancos.transaction.Commit();
    bancos.target.Disconnect();
    caminho.liberaArquivo();

    // The floor: the rows just written, copied as they are through the
    // Firebird OO API alone, into a file whose triggers are off.
    {
        platform::FbDatabase piso;
        platform::FbTransaction transacao(&piso);
        piso.SetDefaultTransaction(&transacao);
        piso.SetDatabaseName(floorFile);
        piso.Connect();
        platform::RunScript(piso, QStringLiteral("ALTER TRIGGER PRODUTO_BI0 INACTIVE; ALTER TRIGGER MVGERAL_BI0 "
                                                 "INACTIVE; ALTER TRIGGER MVGERAL_AI0 INACTIVE;"));
        piso.Disconnect();
    }
    bench::PisoBruto bruto(win1252 ? "WIN1252" : "UTF8");
    for (std::size_t e = 0; e < etapas.size(); ++e)
        for (const auto& [tabela, colunas] : tabelas[e])
            medidas[e].piso += bruto.Copia(quavino, floorFile, tabela, colunas);
    return medidas;
}

// Generates the shop at `escala`, converts it table by table and measures
// the floor, `vezes` times in turn (each time into fresh files); prints the
// table (with several times, each figure the median of its times, and each
// ratio the median of the times' own ratios) and returns the peak memory of
// the conversion in MB.
double Roda(const QString& esquemas, double escala, bool tds, const std::vector<int>& processadoresServidor,
            int atraso, int vezes, QTemporaryDir& dir, bench::QuietUi& ui)
{
    const auto n = [&](int quantos) { return std::max(1, static_cast<int>(quantos * escala)); };
    // A TDS server left on the converter's processors spends its seconds on
    // them too: they count in what two processors have to hold.
    const bool servidorAParte = !processadoresServidor.empty();
    const QString sufixo = QString::number(escala);
    const QString telmora = dir.filePath(QStringLiteral("t%1.db").arg(sufixo));
    sample::CreateTelmora(telmora, esquemas + QStringLiteral("/telmora.sql"));
    // A shop's customers live in a few thousand cities whatever its size:
    // beyond the whole shop's 5,000 the cities do not grow (Quavino's
    // five-digit city codes would run out at ten times as many).
    const int cidades = std::min(n(kCidades), kCidades);
    sample::AddCities(telmora, cidades);
    sample::AddCatalogue(telmora);
    sample::AddMoreCatalogue(telmora, n(kClassificacoes), n(kFabricantes));
    sample::AddPartners(telmora, n(kClientes), n(kFornecedores), cidades);
    // Quavino's product code has six digits: 999,999 products at most.
    const int produtos = std::min(n(kProdutos), 999999);
    sample::AddProducts(telmora, produtos, 200, 300, 50);

    std::unique_ptr<tdsserver::TdsServer> servidor;
    QString conexao;
    std::function<double()> segundosServidor = [] { return 0.0; };
    if (tds) {
#ifdef BENCH_COM_TDS
        tdsserver::Opcoes o;
        o.arquivoSqlite = telmora;
        o.processadores = processadoresServidor;
        segundosServidor = [contagem = o.contagem] { return contagem->SegundosDeProcessador(); };
        servidor = std::make_unique<tdsserver::TdsServer>(o);
        conexao = tdsserver::StringConexao(servidor->port, o.usuario, o.senha, QStringLiteral("7.4"));
#else
        (void)processadoresServidor;
        throw std::runtime_error("--tds needs the build with the tests (TELMORA_TESTS), which has the TDS server");
#endif
    }
    // atraso < 0: embedded; otherwise through the tests' Firebird server,
    // behind a relay when atraso > 0.
#ifdef BENCH_COM_TDS
    std::unique_ptr<fbserver::ServidorFirebird> firebird;
    std::unique_ptr<bench::ReleAtrasado> rele;
    if (atraso >= 0) {
        firebird = std::make_unique<fbserver::ServidorFirebird>();
        if (atraso > 0)
            rele = std::make_unique<bench::ReleAtrasado>(firebird->Porta(), atraso);
    }
#else
    if (atraso >= 0)
        throw std::runtime_error("--server needs the build with the tests (TELMORA_TESTS), which has the server");
#endif
    std::vector<std::vector<Medida>> vez;
    long long fonte = 0, preparos = 0;
    for (int v = 0; v < vezes; ++v) {
        const QString quavino = dir.filePath(QStringLiteral("Q%1-%2.FB").arg(sufixo).arg(v));
        const QString floorFile = dir.filePath(QStringLiteral("P%1-%2.FB").arg(sufixo).arg(v));
        sample::CreateQuavino(quavino, esquemas + QStringLiteral("/quavino.sql"), QStringLiteral("WIN1252"));
        sample::CreateQuavino(floorFile, esquemas + QStringLiteral("/quavino.sql"), QStringLiteral("WIN1252"));
        Caminho caminho;
#ifdef BENCH_COM_TDS
        // The ERP's attachment keeps the file the server's.
        std::optional<fbserver::ErpAberto> erp;
        if (firebird) {
            erp.emplace(*firebird, quavino);
            caminho.servidor =
                rele ? QStringLiteral("127.0.0.1/%1").arg(rele->Porta()) : firebird->Host();
            caminho.senha = firebird->Senha();
            caminho.liberaArquivo = [&erp] { erp.reset(); };
        }
#endif
        vez.push_back(
            ConverteEMedePiso(telmora, conexao, quavino, floorFile, fonte, preparos, segundosServidor, caminho, ui));
        QFile::remove(quavino);
        QFile::remove(floorFile);
    }
    fonte /= vezes;
    preparos /= vezes;

    const std::vector<TTabelaConversao>& etapas = TabelasConversao();
    // A step's figures over the times: each the median, the ratios of each time.
    const auto linha = [&](const char* nome, const std::function<Medida(const std::vector<Medida>&)>& de,
                           bool comPico) {
        std::vector<double> segundos, piso, razao, cpu, escritor, razaoEscritor, pico, esperaLimpeza, esperaEscritor,
            razaoDois, idas;
        for (const auto& medidas : vez) {
            const Medida m = de(medidas);
            segundos.push_back(m.segundos);
            piso.push_back(m.piso);
            razao.push_back(m.segundos / m.piso);
            cpu.push_back(m.cpu);
            escritor.push_back(m.escritor);
            razaoEscritor.push_back(m.escritor / m.piso);
            razaoDois.push_back((m.cpu + (servidorAParte ? 0 : m.servidor)) / 2 / m.piso);
            esperaLimpeza.push_back(m.esperaLimpeza);
            esperaEscritor.push_back(m.esperaEscritor);
            pico.push_back(m.pico);
            idas.push_back(m.linhas ? double(m.execucoes) / m.linhas : 0);
        }
        const int linhas = de(vez.front()).linhas;
        const QByteArray picoTexto = comPico ? QByteArray::number(pico.front(), 'f', 1) : QByteArray();
        std::printf("%6s %s %8d %9.2f %10.0f %9.2f %7.1fx %8s %8.2f %8.2f %7.1fx %8.2f %8.2f %7.2fx %9.3f\n",
                    sufixo.toUtf8().constData(),
                    QString::fromUtf8(nome).leftJustified(21).toUtf8().constData(), linhas, Mediana(segundos),
                    linhas / Mediana(segundos), Mediana(piso), Mediana(razao), picoTexto.constData(), Mediana(cpu),
                    Mediana(escritor), Mediana(razaoEscritor), Mediana(esperaLimpeza), Mediana(esperaEscritor),
                    Mediana(razaoDois), Mediana(idas));
        return razao;
    };
    std::vector<double> razoesClientes;
    for (std::size_t e = 0; e < etapas.size(); ++e) {
        const auto razoes = linha(etapas[e].Nome, [e](const std::vector<Medida>& m) { return m[e]; }, true);
        if (etapas[e].Chave == Parametro::Clientes)
            razoesClientes = razoes;
    }
    const auto lojaInteira = [](const std::vector<Medida>& medidas) {
        Medida total;
        for (const Medida& m : medidas) {
            total.segundos += m.segundos;
            total.cpu += m.cpu;
            total.servidor += m.servidor;
            total.escritor += m.escritor;
            total.esperaLimpeza += m.esperaLimpeza;
            total.esperaEscritor += m.esperaEscritor;
            total.piso += m.piso;
            total.linhas += m.linhas;
            total.execucoes += m.execucoes;
        }
        return total;
    };
    const std::vector<double> razoes = linha("whole shop", lojaInteira, false);
    if (vezes > 1)
        for (const auto& [nome, lista] : {std::pair<const char*, const std::vector<double>*>{"whole shop", &razoes},
                                          {"customers", &razoesClientes}}) {
            std::printf("%6s %s / floor, each time:", sufixo.toUtf8().constData(), nome);
            for (double r : *lista)
                std::printf(" %.2f", r);
            std::printf("\n");
        }
    if (tds) {
        std::vector<double> servidor;
        for (const auto& medidas : vez)
            servidor.push_back(lojaInteira(medidas).servidor);
        std::printf("%6s the TDS server's processor seconds, left out of cpu s: %.2f\n", sufixo.toUtf8().constData(),
                    Mediana(servidor));
    }
    // The memory the first time took: what the process keeps after a time
    // (the engine's caches, the heap's free memory) would count in the next.
    double pico = 0;
    for (const Medida& m : vez.front())
        pico = std::max(pico, m.pico);
    std::printf("%6s per product: %.4f Telmora statements, %.4f Quavino preparations; conversion peak %.1f MB\n\n",
                sufixo.toUtf8().constData(), double(fonte) / produtos, double(preparos) / produtos, pico);
    std::fflush(stdout);
    return pico;
}

// Runs one size in a process of its own, so the peak memory it reports is
// that size's alone and not what an earlier size left mapped. Forwards the
// child's table; returns its peak in MB, or -1 when it failed.
double RodaSozinho(const QString& esquemas, double escala, bool tds, const QString& processadoresServidor, int atraso,
                   int vezes)
{
    QProcess filho;
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList argumentos{esquemas, QStringLiteral("--one"), QString::number(escala, 'g', 17)};
    if (tds)
        argumentos << QStringLiteral("--tds");
    if (!processadoresServidor.isEmpty())
        argumentos << QStringLiteral("--server-cpus") << processadoresServidor;
    if (atraso >= 0)
        argumentos << QStringLiteral("--server") << QStringLiteral("--delay") << QString::number(atraso);
    argumentos << QStringLiteral("--repeat") << QString::number(vezes);
    filho.start(QCoreApplication::applicationFilePath(), argumentos);
    double pico = -1;
    if (!filho.waitForStarted())
        return pico;
    QByteArray pendente;
    const auto repassa = [&](bool tudo) {
        pendente += filho.readAllStandardOutput();
        for (qsizetype fim; (fim = pendente.indexOf('\n')) >= 0 || (tudo && !pendente.isEmpty());) {
            const QByteArray linha = fim >= 0 ? pendente.left(fim) : pendente;
            pendente.remove(0, fim >= 0 ? fim + 1 : pendente.size());
            if (linha.startsWith(kMarcaPico))
                pico = linha.mid(qsizetype(std::strlen(kMarcaPico))).toDouble();
            else
                std::printf("%s\n", linha.constData());
        }
        std::fflush(stdout);
    };
    while (!filho.waitForFinished(1000))
        repassa(false);
    repassa(true);
    return filho.exitStatus() == QProcess::NormalExit && filho.exitCode() == 0 ? pico : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = QCoreApplication::arguments();
    const bool tds = a.removeAll(QStringLiteral("--tds")) > 0;
    // -1: embedded; 0: through the server; more: behind a relay of that many ms.
    int atraso = a.removeAll(QStringLiteral("--server")) > 0 ? 0 : -1;
    bool atrasoBom = true;
    if (const qsizetype r = a.indexOf(QStringLiteral("--delay")); r >= 0) {
        bool ok = false;
        const int ms = r + 1 < a.size() ? a[r + 1].toInt(&ok) : 0;
        atrasoBom = ok && ms >= 0 && atraso == 0;
        atraso = ms;
        a.remove(r, std::min<qsizetype>(2, a.size() - r));
    }
    int vezes = 1;
    if (const qsizetype r = a.indexOf(QStringLiteral("--repeat")); r >= 0) {
        vezes = r + 1 < a.size() ? a[r + 1].toInt() : 0;
        a.remove(r, std::min<qsizetype>(2, a.size() - r));
    }
    // The processors the TDS server's threads run on, as "2,3".
    QString textoProcessadores;
    std::vector<int> processadores;
    bool processadoresBons = true;
    if (const qsizetype r = a.indexOf(QStringLiteral("--server-cpus")); r >= 0) {
        textoProcessadores = r + 1 < a.size() ? a[r + 1] : QString();
        a.remove(r, std::min<qsizetype>(2, a.size() - r));
        for (const QString& parte : textoProcessadores.split(u',')) {
            bool ok = false;
            const int p = parte.toInt(&ok);
            processadoresBons = processadoresBons && ok && p >= 0 && p < CPU_SETSIZE;
            processadores.push_back(p);
        }
        processadoresBons = processadoresBons && tds;
    }
    const bool umSo = a.size() == 4 && a[2] == u"--one";
    if (vezes < 1 || !processadoresBons || !atrasoBom || a.size() < 2 ||
        (a.size() > 2 && (a.size() != 4 || (a[2] != u"--rows" && !umSo)))) {
        std::fprintf(stderr, "usage: bench_shop <schema folder> [--tds [--server-cpus LIST]] [--server [--delay MS]] "
                             "[--repeat N] [--rows F | --one F]\n");
        return 2;
    }
    const double escala = a.size() == 4 ? a[3].toDouble() : 1.0;
    if (umSo) {
        QTemporaryDir dir;
        bench::QuietUi ui;
        try {
            const double pico = Roda(a[1], escala, tds, processadores, atraso, vezes, dir, ui);
            std::printf("%s%.3f\n", kMarcaPico, pico);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench: %s\n", ui::ErrorText(e).toUtf8().constData());
            return 1;
        }
        return 0;
    }
    std::printf("%6s %-21s %8s %9s %10s %9s %8s %8s %8s %8s %8s %8s %8s %8s %9s\n", "rows", "table", "written", "seconds",
                "rows/s", "floor s", "ratio", "peak MB", "cpu s", "writer s", "w/floor", "c wait", "w wait", "2-core",
                "trips/row");
    std::fflush(stdout);
    if (tds)
        std::printf("Telmora read through FreeTDS from the TDS test server on the loopback%s%s\n",
                    processadores.empty() ? "" : ", its threads on processors ",
                    textoProcessadores.toUtf8().constData());
    if (atraso >= 0)
        std::printf("Quavino through the tests' Firebird server on the loopback, an ERP's attachment open%s; "
                    "the floor embedded\n",
                    atraso > 0 ? QStringLiteral(", behind a relay holding each packet %1 ms each way").arg(atraso)
                                     .toUtf8().constData()
                               : "");
    if (vezes > 1)
        std::printf("each size converted %d times in turn with its floor: medians, and each ratio the median of "
                    "the times' own\n",
                    vezes);
    const double pequeno = RodaSozinho(a[1], escala / 10, tds, textoProcessadores, atraso, vezes);
    const double cheio = pequeno < 0 ? -1 : RodaSozinho(a[1], escala, tds, textoProcessadores, atraso, vezes);
    if (pequeno < 0 || cheio < 0)
        return 1;
    std::printf("peak memory: %.1f MB at %g, %.1f MB at %g (%.2fx)\n", pequeno, escala / 10, cheio, escala,
                cheio / pequeno);
    return 0;
}
