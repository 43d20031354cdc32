// Converts a generated shop's products and prints, per run, the rows read,
// the products written, seconds, rows per second, the Telmora statements sent
// per row and the process's peak memory: once without and once with the
// opening stock, at each size given. Each row costs four Telmora look-ups
// (unit, colour, bar code, tax code), the unit's find-or-create in Quavino,
// and up to three Quavino inserts built as text (stock movement, product,
// tax detail): these are the figures to beat.
//
//   bench_produtos <schema folder> [scale ...]
//
// A scale of 1 is 100,000 products with 200 grades, 300 colours and 50 tax
// codes; the default runs 0.1 and then 1.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "MedidasBench.h"
#include "SampleData.h"
#include "platform/FbError.h"

namespace {

constexpr int kProdutos = 100000;
constexpr int kGrades = 200;
constexpr int kCores = 300;
constexpr int kCodigosTributarios = 50;

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto argumentos = bench::LeEscalas("bench_produtos");
    if (!argumentos)
        return 2;
    const QStringList& escalas = argumentos->escalas;
    QTemporaryDir dir;
    bench::QuietUi ui;
    std::printf("%6s %-8s %8s %9s %9s %10s %13s %10s %14s\n", "scale", "stock", "rows", "written", "seconds", "rows/s",
                "source stmts", "MVGERAL", "peak RSS (MB)");
    for (int i = 0; i < escalas.size(); ++i) {
        const double escala = escalas[i].toDouble();
        const QString quavino = dir.filePath(QStringLiteral("Q%1.FB").arg(i));
        const QString telmora = dir.filePath(QStringLiteral("t%1.db").arg(i));
        try {
            const int produtos = std::max(1, static_cast<int>(kProdutos * escala));
            sample::CreateQuavino(quavino, argumentos->esquemas + QStringLiteral("/quavino.sql"), QStringLiteral("WIN1252"));
            sample::CreateTelmora(telmora, argumentos->esquemas + QStringLiteral("/telmora.sql"));
            sample::AddProducts(telmora, produtos, kGrades, kCores, kCodigosTributarios);

            bench::Bancos bancos(telmora, quavino);
            for (const bool estoque : {false, true}) {
                TSelecaoTabelas selecao;
                selecao.Marca(Parametro::Produtos);
                selecao.ConverteEstoque = estoque;
                const long long antes = bancos.source.StatementsRun();
                const double seconds = bench::Converte(bancos, selecao, ui);
                const long long comandos = bancos.source.StatementsRun() - antes;
                const int escritos = bench::Conta(bancos.target, "PRODUTO");
                const int movimentos = bench::Conta(bancos.target, "MVGERAL");
                bancos.transaction.Commit();
                std::printf("%6s %-8s %8d %9d %9.2f %10.0f %13.2f %10d %14.1f\n", escalas[i].toUtf8().constData(),
                            estoque ? "yes" : "no", produtos, escritos, seconds, produtos / seconds,
                            static_cast<double>(comandos) / produtos, movimentos, bench::PeakKilobytes() / 1024.0);
                std::fflush(stdout);
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench: %s\n", ui::ErrorText(e).toUtf8().constData());
            return 1;
        }
    }
    return 0;
}
