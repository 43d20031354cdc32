// Converts generated city tables of growing size and prints the speed and the
// process's peak memory after each: with rows streamed from the source and
// statements prepared once, the peak must not grow with the table.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "MedidasBench.h"
#include "SampleData.h"
#include "platform/FbError.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 3) {
        std::fprintf(stderr, "usage: bench_cidades <schema folder> <rows> [<rows> ...]\n");
        return 2;
    }
    QTemporaryDir dir;
    bench::QuietUi ui;
    std::printf("%10s %10s %12s %14s\n", "rows", "seconds", "rows/s", "peak RSS (MB)");
    for (int i = 2; i < a.size(); ++i) {
        const int rows = a[i].toInt();
        const QString quavino = dir.filePath(QStringLiteral("Q%1.FB").arg(i));
        const QString telmora = dir.filePath(QStringLiteral("t%1.db").arg(i));
        try {
            sample::CreateQuavino(quavino, a[1] + QStringLiteral("/quavino.sql"), QStringLiteral("WIN1252"));
            sample::CreateTelmora(telmora, a[1] + QStringLiteral("/telmora.sql"));
            sample::AddCities(telmora, rows);

            bench::Bancos bancos(telmora, quavino);
            TSelecaoTabelas selection;
            selection.Marca(Parametro::Cidades);
            const double seconds = bench::Converte(bancos, selection, ui);
            std::printf("%10d %10.2f %12.0f %14.1f\n", rows, seconds, rows / seconds, bench::PeakKilobytes() / 1024.0);
            std::fflush(stdout);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench: %s\n", ui::ErrorText(e).toUtf8().constData());
            return 1;
        }
    }
    return 0;
}
