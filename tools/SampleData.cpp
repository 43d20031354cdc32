#include "SampleData.h"

#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

#include "platform/FbDatabase.h"
#include "platform/FbScript.h"
#include "platform/FbTransaction.h"

namespace sample {
namespace {

QString ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

void Check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

const char* const kCities[][2] = {
    {"1", "Belo Horizonte"}, {"2", "São Paulo"},      {"3", "Rio de Janeiro"}, {"4", "Juiz de Fora"},
    {"5", "São João del-Rei"}, {"6", "Conceição do Mato Dentro"}, {"7", "Uberlândia"}, {"8", "Contagem"},
    {"9", "Governador Valadares"}, {"10", "Poços de Caldas"}, {"11", "Ipatinga"}, {"12", "Sete Lagoas"},
    {"13", "Divinópolis"}, {"14", "Montes Claros"}, {"15", "Teófilo Otoni"}, {"16", "Araxá"},
};

}  // namespace

void CreateQuavino(const QString& path, const QString& schemaFile, const QString& characterSet)
{
    platform::FbDatabase::CreateDatabase(path, characterSet);
    platform::FbDatabase db;
    platform::FbTransaction transaction(&db);
    db.SetDefaultTransaction(&transaction);
    db.SetDatabaseName(path);
    db.Connect();
    platform::RunScript(db, ReadFile(schemaFile));
    db.Disconnect();
}

void CreateTelmora(const QString& path, const QString& schemaFile)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create " + path.toStdString());
    char* error = nullptr;
    const int rc = sqlite3_exec(db, ReadFile(schemaFile).toUtf8().constData(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(message);
}

void AddCities(const QString& path, int count)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString());
    sqlite3_stmt* insert = nullptr;
    try {
        Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        Check(db, sqlite3_prepare_v2(db, "INSERT INTO TBL_CIDADE (CIDADE, DESCRICAO) VALUES (?, ?)", -1, &insert,
                                     nullptr));
        const int known = static_cast<int>(std::size(kCities));
        for (int i = 0; i < count; ++i) {
            QByteArray code, name;
            if (i < known) {
                code = kCities[i][0];
                name = kCities[i][1];
            } else {
                // Base 36 keeps a million codes within the five characters a
                // Quavino city code holds.
                code = QByteArray::number(i + 1 + 36 * 36 * 36, 36).toUpper();
                name = QStringLiteral("Cidade Gerada Número %1").arg(i + 1).toUtf8();
            }
            sqlite3_reset(insert);
            sqlite3_bind_text(insert, 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, name.constData(), -1, SQLITE_TRANSIENT);
            Check(db, sqlite3_step(insert));
        }
        Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    } catch (...) {
        sqlite3_finalize(insert);
        sqlite3_close(db);
        throw;
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

namespace {

// Two-column rows for one table, in one SQLite transaction.
void InsertPairs(sqlite3* db, const char* sql, const char* const (*rows)[2], std::size_t count)
{
    sqlite3_stmt* insert = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql, -1, &insert, nullptr));
    for (std::size_t i = 0; i < count; ++i) {
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, rows[i][0], -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, rows[i][1], -1, SQLITE_STATIC);
        const int rc = sqlite3_step(insert);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(insert);
            Check(db, rc);
        }
    }
    sqlite3_finalize(insert);
}

const char* const kSections[][2] = {
    {"1", "Bebidas"}, {"2", "Mercearia"}, {"3", "  Limpeza  "}, {"1004", "Higiene e Perfumaria"},
    {"5", "Hortifrúti"},
};
const char* const kBrands[][2] = {
    {"1", "Coca-Cola"}, {"2", "Nestlé"}, {"3", "Ypê"}, {"4", "Pão de Açúcar"}, {"5", "L'Oréal"},
};
const char* const kTypes[][2] = {
    {"1", "Revenda"}, {"2", "Consumo próprio"}, {"3", "Matéria-prima"},
};
const char* const kClassifications[][2] = {
    {"1", "2202.10.00"}, {"2", "1905.90.90"}, {"3", "3402.20.00"}, {"4", "3305.10.00"}, {"5", ""},
};

}  // namespace

void AddCatalogue(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString());
    try {
        Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        InsertPairs(db, "INSERT INTO TBL_SECAO (SECAO, DESCRICAO) VALUES (?, ?)", kSections, std::size(kSections));
        InsertPairs(db, "INSERT INTO TBL_MARCA (MARCA, DESCRICAO) VALUES (?, ?)", kBrands, std::size(kBrands));
        InsertPairs(db, "INSERT INTO TBL_TIPO_PRODUTO (TIPO_PRODUTO, DESCRICAO) VALUES (?, ?)", kTypes,
                    std::size(kTypes));
        InsertPairs(db, "INSERT INTO TBL_CLASSIFICACAO_FISCAL (CLASSIFICACAO_FISCAL, NCM) VALUES (?, ?)",
                    kClassifications, std::size(kClassifications));
        Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

}  // namespace sample
