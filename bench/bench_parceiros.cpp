// Converts a generated shop's cities, customers and suppliers and prints, per
// table, the rows, seconds, rows per second and the process's peak memory;
// then the same at a second size. Each customer costs up to two city
// look-ups and one insert built as text, each supplier one look-up and one
// insert: these are the figures to beat.
//
//   bench_parceiros <schema folder> [scale ...]
//
// A scale of 1 is 3,000 cities, 50,000 customers and 5,000 suppliers; the
// default runs 0.1 and then 1.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "MedidasBench.h"
#include "SampleData.h"
#include "platform/FbError.h"

namespace {

constexpr int kCidades = 3000;
constexpr int kClientes = 50000;
constexpr int kFornecedores = 5000;

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const auto argumentos = bench::LeEscalas("bench_parceiros");
    if (!argumentos)
        return 2;
    const QStringList& escalas = argumentos->escalas;
    QTemporaryDir dir;
    bench::QuietUi ui;
    std::printf("%6s %-13s %8s %9s %10s %10s %14s\n", "scale", "table", "rows", "seconds", "rows/s", "CIDADES",
                "peak RSS (MB)");
    for (int i = 0; i < escalas.size(); ++i) {
        const double escala = escalas[i].toDouble();
        const QString quavino = dir.filePath(QStringLiteral("Q%1.FB").arg(i));
        const QString telmora = dir.filePath(QStringLiteral("t%1.db").arg(i));
        try {
            const int cidades = std::max(1, static_cast<int>(kCidades * escala));
            sample::CreateQuavino(quavino, argumentos->esquemas + QStringLiteral("/quavino.sql"), QStringLiteral("WIN1252"));
            sample::CreateTelmora(telmora, argumentos->esquemas + QStringLiteral("/telmora.sql"));
            sample::AddCities(telmora, cidades);
            sample::AddPartners(telmora, static_cast<int>(kClientes * escala), static_cast<int>(kFornecedores * escala),
                                cidades);

            bench::Bancos bancos(telmora, quavino);

            // One run per table, in the run's order, so each gets its own time.
            const struct {
                const char* nome;
                const QString*tabela;
                const char* destino;
            } tabelas[] = {{"cities", &Parametro::Cidades, "CIDADES"},
                           {"customers", &Parametro::Clientes, "CLIENTE"},
                           {"suppliers", &Parametro::Fornecedores, "FORNECE"}};
            double total = 0;
            int linhas = 0;
            for (const auto& t : tabelas) {
                TSelecaoTabelas selecao;
                selecao.Marca(*t.tabela);
                const double seconds = bench::Converte(bancos, selecao, ui);
                const int rows = bench::Conta(bancos.target, t.destino);
                const int cidadesAgora = bench::Conta(bancos.target, "CIDADES");
                bancos.transaction.Commit();
                total += seconds;
                linhas += rows;
                std::printf("%6s %-13s %8d %9.2f %10.0f %10d %14.1f\n", escalas[i].toUtf8().constData(), t.nome, rows,
                            seconds, rows / seconds, cidadesAgora, bench::PeakKilobytes() / 1024.0);
                std::fflush(stdout);
            }
            std::printf("%6s %-13s %8d %9.2f %10.0f\n", escalas[i].toUtf8().constData(), "all three", linhas, total,
                        linhas / total);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench: %s\n", ui::ErrorText(e).toUtf8().constData());
            return 1;
        }
    }
    return 0;
}
