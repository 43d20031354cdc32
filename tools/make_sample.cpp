// telmora-sample: writes a sample Telmora source (SQLite) and an empty
// Quavino file (Firebird) for a first run of the converter.
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "SampleData.h"
#include "core/Ui.h"

namespace {

// A small shop's customers and suppliers, over the sample's cities.
constexpr int kClientes = 40;
constexpr int kFornecedores = 8;
// Its products and the tables their look-ups read.
constexpr int kProdutos = 60;
constexpr int kGrades = 10;
constexpr int kCores = 12;
constexpr int kCodigosTributarios = 10;

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 5) {
        std::fprintf(stderr,
                     "usage: telmora-sample <schema folder> <QUAVINO.FB> <telmora.db> <cities> [WIN1252|NONE]\n");
        return 2;
    }
    const QString schemas = a[1];
    const QString quavino = a[2];
    const QString telmora = a[3];
    const int cities = a[4].toInt();
    const QString characterSet = a.size() > 5 ? a[5] : QStringLiteral("WIN1252");
    try {
        QFile::remove(quavino);
        QFile::remove(telmora);
        sample::CreateQuavino(quavino, schemas + QStringLiteral("/quavino.sql"), characterSet);
        sample::CreateTelmora(telmora, schemas + QStringLiteral("/telmora.sql"));
        sample::AddCities(telmora, cities);
        sample::AddCatalogue(telmora);
        sample::AddPartners(telmora, kClientes, kFornecedores, cities);
        sample::AddProducts(telmora, kProdutos, kGrades, kCores, kCodigosTributarios);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "telmora-sample: %s\n", ui::ErrorText(e).toUtf8().constData());
        return 1;
    }
    std::printf("Amostra TELMORA: %s (%d cidades, %d clientes, %d fornecedores, %d produtos com estoque, grupos, "
                "fabricantes, famílias, classificações fiscais)\nBanco Quavino vazio: %s\n",
                telmora.toUtf8().constData(), cities, kClientes, kFornecedores, kProdutos, quavino.toUtf8().constData());
    return 0;
}
