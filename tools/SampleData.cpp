/*
 * Builds the databases of an invented shop: a Firebird one made by running a schema script, and a
 * SQLite one that is given its tables first and then filled with cities, catalogue, partners and
 * products. Each Add function opens its own connection and writes inside one transaction, so a
 * failure throws std::runtime_error and closing the connection rolls back what that call had
 * inserted. Nothing is kept in memory between calls; rows refer to each other only through codes
 * and names that the functions compute in the same way. Random-looking values come from a
 * generator with a fixed seed per function, so the order of the draws is part of the result.
 */
#include "SampleData.h"

#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

#include "platform/FbDatabase.h"
#include "platform/FbScript.h"
#include "platform/FbTransaction.h"

namespace sample {
namespace {

// Reads the whole file as UTF-8, with line endings untouched. An empty file gives an empty string,
// not an error; only a file that cannot be opened throws.
QString ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return QString::fromUtf8(f.readAll());
}

// Lets the three non-error codes through, so one helper serves exec, prepare and step. The message
// is the connection's latest error, so call this before another SQLite call on db can replace it.
void Check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Each code is the row's position plus one, and generated cities carry on from there: with these
// 16 rows the next code is 17. A row added here must keep that numbering, or its code would clash
// with a generated one or leave a gap.
const char* const kCities[][2] = {
    {"1", "Belo Horizonte"}, {"2", "São Paulo"},      {"3", "Rio de Janeiro"}, {"4", "Juiz de Fora"},
    {"5", "São João del-Rei"}, {"6", "Conceição do Mato Dentro"}, {"7", "Uberlândia"}, {"8", "Contagem"},
    {"9", "Governador Valadares"}, {"10", "Poços de Caldas"}, {"11", "Ipatinga"}, {"12", "Sete Lagoas"},
    {"13", "Divinópolis"}, {"14", "Montes Claros"}, {"15", "Teófilo Otoni"}, {"16", "Araxá"},
};

}  // namespace

// The file is created first and only then opened through a second object to run the schema. The
// transaction holds a pointer to db and is declared after it, so it is destroyed first, also when
// the script throws.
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

// The SQLite file needs no creation step: sqlite3_open makes it when it is missing. On an existing
// file the script simply runs against what is there.
void CreateTelmora(const QString& path, const QString& schemaFile) { RunOnTelmora(path, ReadFile(schemaFile)); }

// The text may hold several statements; sqlite3_exec runs them in order and stops at the first
// that fails. What ran before it stays, unless the script opens a transaction of its own.
void RunOnTelmora(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString());
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The error text belongs to SQLite, so it is copied before being freed, and the connection is
    // closed before the throw so that it does not leak. Freeing null, the case without an error,
    // does nothing.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(message);
}

// Writes cities 1 to count, taking the real names first and then numbered ones. With count 20,
// rows 17 to 20 are "Cidade Gerada Número 17" to "Cidade Gerada Número 20"; Cidade() builds the
// same names to refer to them.
void AddCities(const QString& path, int count)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString());
    sqlite3_stmt* insert = nullptr;
    try {
        // One transaction for the whole loop spares a disk sync per row, which decides the running
        // time at large counts, and makes the call all or nothing.
        Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        Check(db, sqlite3_prepare_v2(db, "INSERT INTO TBL_CIDADE (CIDADE, DESCRICAO) VALUES (?, ?)", -1, &insert,
                                     nullptr));
        const int known = static_cast<int>(std::size(kCities));
        for (int i = 0; i < count; ++i) {
            // The count, not the row, chooses the numbering. With count 99999 the last code is
            // "99999", five characters; from 100000 on, row 17 gets 17 + 46656 in base 36, "100H".
            // The added 36 cubed makes those codes at least four characters long, so none equals
            // the one- or two-digit codes of the real cities.
            QByteArray code, name;
            if (i < known) {
                code = kCities[i][0];
                name = kCities[i][1];
            } else {
                // Decimal codes, as Telmora numbers its cities, while they fit
                // in the five characters a Quavino city code holds; base 36
                // beyond, for the million-row benchmarks.
                code = count < 100000 ? QByteArray::number(i + 1)
                                      : QByteArray::number(i + 1 + 36 * 36 * 36, 36).toUpper();
                name = QStringLiteral("Cidade Gerada Número %1").arg(i + 1).toUtf8();
            }
            // A statement that has been stepped must be reset before it takes new values.
            // SQLITE_TRANSIENT makes SQLite copy the text, since code and name die at the end of
            // each turn.
            sqlite3_reset(insert);
            sqlite3_bind_text(insert, 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, name.constData(), -1, SQLITE_TRANSIENT);
            Check(db, sqlite3_step(insert));
        }
        Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    } catch (...) {
        // The statement goes before the connection: sqlite3_close refuses to close while a
        // statement is still alive. Finalizing null is harmless, so this also serves when the
        // prepare failed.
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
    // The statement is owned here and finalized on each way out, so callers have only the
    // connection to close. Both columns are bound without a copy (SQLITE_STATIC), which needs rows
    // that outlive the statement, as the constant tables do.
    sqlite3_stmt* insert = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql, -1, &insert, nullptr));
    for (std::size_t i = 0; i < count; ++i) {
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, rows[i][0], -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, rows[i][1], -1, SQLITE_STATIC);
        const int rc = sqlite3_step(insert);
        // Check throws for a failed insert, so the statement is finalized first. Finalizing keeps
        // the error of the failed step on the connection, and Check still reports the right
        // message.
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(insert);
            Check(db, rc);
        }
    }
    sqlite3_finalize(insert);
}

// Codes are neither consecutive nor in order, and one name carries outer spaces, stored as
// written. kSecoes repeats these codes for the products, so a change here belongs there too.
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
// Code 5 has an empty text, which is stored as an empty string and not as NULL. AddProducts draws
// classifications 1 to 5, and AddMoreCatalogue numbers its own from the size of this table plus
// one.
const char* const kClassifications[][2] = {
    {"1", "2202.10.00"}, {"2", "1905.90.90"}, {"3", "3402.20.00"}, {"4", "3305.10.00"}, {"5", ""},
};

}  // namespace

// Writes the four small constant tables into tables that must already exist. The catch block only
// closes the connection, as InsertPairs has already finalized its statement; the open transaction
// is rolled back with it.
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

namespace {

// A small deterministic generator: the same shop every time.
class Sorteio {
public:
    // The seed fixes the whole sequence. One extra draw anywhere shifts every value drawn after
    // it, so inserting a call in the middle of a row changes the rest of the shop.
    explicit Sorteio(quint32 semente) : estado_(semente) {}
    // Gives 0 to n - 1 and needs n above zero, as a modulo by zero is undefined. The result fits
    // an int because Proximo returns 24 bits.
    int Ate(int n) { return static_cast<int>(Proximo() % static_cast<quint32>(n)); }
    // True for porCento of the 100 possible values: 0 is never true, 100 always. It costs one draw
    // either way.
    bool Chance(int porCento) { return Ate(100) < porCento; }
    template <std::size_t N>
    const char* De(const char* const (&lista)[N]) { return lista[Ate(static_cast<int>(N))]; }

private:
    // A linear congruential step, wrapping modulo 2 to the 32nd. The low bits of such a generator
    // repeat quickly (the lowest one merely alternates here, as both constants are odd), so the
    // low eight are dropped before Ate takes its remainder.
    quint32 Proximo()
    {
        estado_ = estado_ * 1664525u + 1013904223u;
        return estado_ >> 8;
    }
    quint32 estado_;
};

const char* const kPrenomes[] = {"João", "Maria", "José", "Ana", "Antônio", "Conceição", "Luís", "Fátima",
                                 "Sebastião", "Luíza", "Raimundo", "Cecília", "Paulo", "Mônica", "André"};
const char* const kSobrenomes[] = {"da Silva", "Souza", "D'Ávila", "Gonçalves", "Araújo", "O'Neill", "Simões",
                                   "Magalhães", "Conceição", "Brandão", "Lopes", "Ribeiro", "Guimarães"};
const char* const kRamos[] = {"Comércio de Peças", "Padaria", "Distribuidora", "Açougue", "Mercearia", "Farmácia",
                              "Papelaria", "Materiais de Construção", "Bebidas", "Laticínios"};
const char* const kBairros[] = {"Centro", "Savassi", "Funcionários", "Barro Preto", "Santa Efigênia", "Lourdes",
                                "São Pedro", "Floresta", "Padre Eustáquio", "Cidade Nova"};
// Indexed by city number in Cidade(), not drawn, so the repeated MG gives that state to three
// cities in each run of eight: indexes 0, 1, 2, then 8, 9, 10.
const char* const kUfs[] = {"MG", "MG", "MG", "SP", "RJ", "ES", "BA", "GO"};
const char* const kEstadosCivis[] = {"Casado", "Solteiro", "Divorciado", "Viúvo"};

// Digits as text, so leading zeros stay: three digits may be "007".
QByteArray Digitos(Sorteio& s, int n)
{
    QByteArray d;
    for (int i = 0; i < n; ++i)
        d += char('0' + s.Ate(10));
    return d;
}

QByteArray Pessoa(Sorteio& s)
{
    return QByteArray(s.De(kPrenomes)) + ' ' + s.De(kSobrenomes) + ' ' + s.De(kSobrenomes);
}

QByteArray Empresa(Sorteio& s) { return QByteArray(s.De(kRamos)) + ' ' + s.De(kSobrenomes) + " Ltda"; }

// Only the punctuation follows a rule; the last two digits are drawn like the rest and not
// computed from them. Cnpj does the same, with a fixed 0001 in the middle.
QByteArray Cpf(Sorteio& s)
{
    return Digitos(s, 3) + '.' + Digitos(s, 3) + '.' + Digitos(s, 3) + '-' + Digitos(s, 2);
}

QByteArray Cnpj(Sorteio& s)
{
    return Digitos(s, 2) + '.' + Digitos(s, 3) + '.' + Digitos(s, 3) + "/0001-" + Digitos(s, 2);
}

QByteArray Cep(Sorteio& s) { return Digitos(s, 5) + '-' + Digitos(s, 3); }
QByteArray Telefone(Sorteio& s) { return "(31) " + Digitos(s, 4) + '-' + Digitos(s, 4); }
QByteArray Celular(Sorteio& s) { return "(31) 9" + Digitos(s, 4) + '-' + Digitos(s, 4); }
QByteArray Inscricao(Sorteio& s)
{
    return s.Chance(15) ? QByteArray("isento") : Digitos(s, 3) + '.' + Digitos(s, 3) + '.' + Digitos(s, 3) + '/' + Digitos(s, 4);
}
// Years run from primeiroAno to primeiroAno + anos - 1, so 1940 and 65 give 1940 to 2004. Days
// stop at 28, which exists in every month, so no month length is needed.
QByteArray Data(Sorteio& s, int primeiroAno, int anos)
{
    return QByteArray::number(primeiroAno + s.Ate(anos)) + '-' + QByteArray::number(1 + s.Ate(12)).rightJustified(2, '0') +
           '-' + QByteArray::number(1 + s.Ate(28)).rightJustified(2, '0') + " 00:00:00";
}

// City i of the pool: the real names of AddCities first, then generated ones;
// a few rows say "no city" the way Telmora does.
struct CidadeSorteada {
    // Both stay null in a default-made value, which Grava would store as NULL.
    QByteArray nome, uf;
};
// Draws a city by index from a pool of cidades, which must be above zero and match the count given
// to AddCities for the names to be found there. Index 16 gives "Cidade Gerada Número 17", the row
// AddCities stores under code 17. The state depends on the index alone, so a city keeps the same
// one wherever it is drawn.
CidadeSorteada Cidade(Sorteio& s, int cidades)
{
    // Three rows in a hundred have no city, half of them as zeros and half as blanks; neither is
    // NULL.
    if (s.Chance(3))
        return {s.Chance(50) ? QByteArray("00000") : QByteArray("  "), "MG"};
    const int i = s.Ate(cidades);
    const int conhecidas = static_cast<int>(std::size(kCities));
    const QByteArray nome = i < conhecidas ? QByteArray(kCities[i][1])
                                           : QStringLiteral("Cidade Gerada Número %1").arg(i + 1).toUtf8();
    return {nome, kUfs[i % std::size(kUfs)]};
}

// Binds one row of values (a null QByteArray is NULL) and runs the insert.
void Grava(sqlite3* db, sqlite3_stmt* insert, const std::vector<QByteArray>& valores)
{
    // Bindings survive a reset, so valores needs one entry per placeholder: a shorter list would
    // repeat the previous row's values in the columns left over.
    sqlite3_reset(insert);
    for (std::size_t i = 0; i < valores.size(); ++i) {
        // Null and empty differ here: QByteArray() becomes NULL, while an empty or blank text is
        // stored as text. Numbers are bound as text too, and the column's type affinity decides
        // how SQLite keeps them.
        if (valores[i].isNull())
            sqlite3_bind_null(insert, static_cast<int>(i + 1));
        else
            sqlite3_bind_text(insert, static_cast<int>(i + 1), valores[i].constData(), -1, SQLITE_TRANSIENT);
    }
    Check(db, sqlite3_step(insert));
}

}  // namespace

// Writes customers 1 to customers, then suppliers 1 to suppliers, from one generator. The
// suppliers therefore depend on how many customers were drawn before them, while the first
// customers stay the same when more are asked for.
void AddPartners(const QString& path, int customers, int suppliers, int cities)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString());
    sqlite3_stmt* clientes = nullptr;
    sqlite3_stmt* fornecedores = nullptr;
    // Serves success and failure alike: both pointers start as null, and finalizing null does
    // nothing, so it does not matter which prepare was reached.
    const auto fecha = [&] {
        sqlite3_finalize(clientes);
        sqlite3_finalize(fornecedores);
        sqlite3_close(db);
    };
    try {
        Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        Check(db, sqlite3_prepare_v2(
                      db,
                      "INSERT INTO TBL_CLIENTE (CLIENTE, RAZAO_SOCIAL, NOME_FANTASIA, ENDERECO, BAIRRO, CIDADE, ESTADO, "
                      "CEP, ENDERECO_COBRANCA, BAIRRO_COBRANCA, CIDADE_COBRANCA, ESTADO_COBRANCA, CEP_COBRANCA, CGC, "
                      "INSCRICAO_ESTADUAL, TELEFONE, CONTATO, TIPO_CLIENTE, CPF, PAI, MAE, NASCIMENTO, ESTADO_CIVIL, "
                      "LIMITE_CREDITO, TELEFONE_2, IDENTIDADE, DATA_CADASTRO) VALUES "
                      "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                      -1, &clientes, nullptr));
        Sorteio s(20261215u);
        const QByteArray nulo;
        for (int i = 0; i < customers; ++i) {
            // One customer in four is a company. The flag then steers the whole row: a company
            // gets a CGC, a blank CPF and NULL parents and birth date, a person a CPF and a NULL
            // CGC.
            const bool juridica = s.Chance(25);
            const QByteArray razao = juridica ? Empresa(s) : Pessoa(s);
            const CidadeSorteada cidade = Cidade(s, cities);
            // Decided once per row, so the five billing columns are either all filled from draws
            // or all NULL. The city is drawn only when needed, and its blank forms can turn up
            // here as well.
            const bool cobranca = s.Chance(30);
            const CidadeSorteada cidadeCob = cobranca ? Cidade(s, cities) : CidadeSorteada{};
            // The 27 values follow the column list above by position. Conditions that stop early
            // skip their draws (a company makes none for its birth date), so the number of draws
            // varies from row to row. The credit limit is drawn in hundredths: 123456 becomes
            // "1234.56".
            Grava(db, clientes,
                  {QByteArray::number(i + 1), razao,
                   juridica && s.Chance(70) ? QByteArray(s.De(kRamos)) + ' ' + s.De(kSobrenomes) : QByteArray("  "),
                   "Rua " + QByteArray(s.De(kSobrenomes)) + ", " + QByteArray::number(1 + s.Ate(2000)),
                   s.De(kBairros), cidade.nome, cidade.uf, Cep(s),
                   cobranca ? "Av. " + QByteArray(s.De(kSobrenomes)) + ", " + QByteArray::number(s.Ate(900)) : nulo,
                   cobranca ? QByteArray(s.De(kBairros)) : nulo, cobranca ? cidadeCob.nome : nulo,
                   cobranca ? cidadeCob.uf : nulo, cobranca ? Cep(s) : nulo, juridica ? Cnpj(s) : nulo, Inscricao(s),
                   Telefone(s), Pessoa(s), juridica ? "J" : "F", juridica ? QByteArray("   ") : Cpf(s),
                   juridica ? nulo : Pessoa(s), juridica ? nulo : Pessoa(s),
                   juridica || s.Chance(20) ? nulo : Data(s, 1940, 65), s.De(kEstadosCivis),
                   s.Chance(20) ? nulo : QByteArray::number(s.Ate(1000000) / 100.0, 'f', 2), Celular(s),
                   "MG-" + Digitos(s, 2) + '.' + Digitos(s, 3) + '.' + Digitos(s, 3),
                   s.Chance(10) ? nulo : Data(s, 2000, 26)});
        }
        Check(db, sqlite3_prepare_v2(db,
                                     "INSERT INTO TBL_FORNECEDOR (FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, BAIRRO, "
                                     "ENDERECO, CIDADE, UF, CEP, FONE, CGC_CPF, FAX, TIPO_PESSOA, INSCRICAO) VALUES "
                                     "(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                     -1, &fornecedores, nullptr));
        for (int i = 0; i < suppliers; ++i) {
            const CidadeSorteada cidade = Cidade(s, cities);
            Grava(db, fornecedores,
                  {QByteArray::number(i + 1), Empresa(s), s.Chance(30) ? QByteArray() : QByteArray(s.De(kRamos)),
                   s.De(kBairros), "Rod. BR-" + QByteArray::number(40 + s.Ate(400)) + ", km " + QByteArray::number(s.Ate(900)),
                   cidade.nome, cidade.uf, Cep(s), Telefone(s), Cnpj(s), s.Chance(50) ? Telefone(s) : QByteArray(), "J",
                   Inscricao(s)});
        }
        Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    } catch (...) {
        fecha();
        throw;
    }
    fecha();
}

namespace {

const char* const kProdutos[] = {"Café Torrado e Moído", "Açúcar Cristal", "Arroz Agulhinha Tipo 1", "Feijão Carioca",
                                 "Óleo de Soja", "Sabão em Pó", "Detergente Líquido", "Biscoito Água e Sal",
                                 "Leite Integral", "Refrigerante Cola", "Água Sanitária", "Macarrão Espaguete",
                                 "Farinha de Trigo", "Creme Dental", "Papel Higiênico", "Molho de Tomate",
                                 "Pão de Forma", "Queijo Minas Padrão", "Doce de Leite", "Goiabada Cascão"};
const char* const kMedidas[] = {"500g", "1kg", "5kg", "1L", "2L", "200ml", "12un", "D'Ouro", "Extra", "Light"};
const char* const kUnidades[] = {"un", "cx", "pc", "kg", "lt", "m", "Caixa 12", "Fardo", "Dúzia", "Par"};
const char* const kCores[] = {"Azul", "Vermelho", "Verde", "Amarelo", "Branco", "Preto", "Cinza", "Marrom",
                              "Rosa", "Lilás", "Laranja", "Bege"};
const char* const kSituacoes[] = {"00", "20", "40", "60", "500"};
// The section codes of kSections, written out again for the products to draw from.
const char* const kSecoes[] = {"1", "2", "3", "1004", "5"};

QByteArray Decimal(double valor, int casas) { return QByteArray::number(valor, 'f', casas); }

}  // namespace

// Grades, colours and tax codes are numbered from 1, and products then draw codes from those same
// ranges, so all three counts must be above zero when there are products. Sections and
// classifications refer to the codes AddCatalogue writes.
void AddProducts(const QString& path, int products, int grades, int colours, int taxCodes)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString());
    sqlite3_stmt* insert = nullptr;
    const auto fecha = [&] {
        sqlite3_finalize(insert);
        sqlite3_close(db);
    };
    // One statement is alive at a time. The old one is finalized and the pointer cleared before
    // the new prepare, so fecha cannot finalize the same statement twice if that prepare throws.
    const auto prepara = [&](const char* sql) {
        sqlite3_finalize(insert);
        insert = nullptr;
        Check(db, sqlite3_prepare_v2(db, sql, -1, &insert, nullptr));
    };
    try {
        Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        Sorteio s(20261216u);
        const QByteArray nulo;
        prepara("INSERT INTO TBL_GRADE (GRADE, UNIDADE) VALUES (?, ?)");
        for (int i = 0; i < grades; ++i)
            Grava(db, insert, {QByteArray::number(i + 1), kUnidades[i % std::size(kUnidades)]});
        prepara("INSERT INTO TBL_COR (COR, DESCRICAO) VALUES (?, ?)");
        // The number counts the rounds through the 12 names, which keeps descriptions distinct:
        // index 0 is "Azul 1", index 12 is "Azul 2".
        for (int i = 0; i < colours; ++i)
            Grava(db, insert, {QByteArray::number(i + 1),
                               QByteArray(kCores[i % std::size(kCores)]) + ' ' + QByteArray::number(i / std::size(kCores) + 1)});
        prepara("INSERT INTO TBL_CT (CT, ALIQUOTA_ICMS, BASE_REDUCAO, ALIQUOTA_ICMS_PDV, SITUACAO_TRIBUTARIA) "
                "VALUES (?, ?, ?, ?, ?)");
        for (int i = 0; i < taxCodes; ++i) {
            // Situations go round by index, so CT5, CT10 and so on get "500", about half of them
            // with a space on each side. That draw is made only for these codes, because the
            // comparison comes first.
            const char* situacao = kSituacoes[i % std::size(kSituacoes)];
            // The braced list becomes a temporary array of four, but the pointer returned is to a
            // string literal, which outlives it. The rate is drawn once because two columns must
            // carry the same one.
            const QByteArray aliquota = s.De({"7", "12", "18", "25"});
            Grava(db, insert, {"CT" + QByteArray::number(i + 1), aliquota, s.Chance(30) ? QByteArray("41.67") : QByteArray("0"),
                               aliquota, qstrcmp(situacao, "500") == 0 && s.Chance(50) ? QByteArray(" 500 ") : QByteArray(situacao)});
        }
        prepara("INSERT INTO TBL_PRODUTO_ESTOCADO (PRODUTO_ESTOCADO, REFERENCIA_FABRICANTE, DESCRICAO, "
                "DESCRICAO_SIMPLES, GRUPO, COR, SECAO, PRECO_COMPRA, PRECO_VENDA, ESTOQUE_MAXIMO, ESTOQUE_MINIMO, "
                "COMISSAO, PERDAS, FORA_DE_USO, GRADE, SALDO, CUSTO_UNITARIO, CT, CLASSIFICACAO_FISCAL) "
                "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < products; ++i) {
            const QByteArray nome = QByteArray(s.De(kProdutos)) + ' ' + s.De(kMedidas);
            // Costs run from 0.50 to 200.49. The unit cost is this same figure, except that one
            // row in twenty has NULL and about three in a hundred of the others have it negative.
            const double custo = (50 + s.Ate(20000)) / 100.0;
            const QByteArray custoUnitario = s.Chance(5) ? nulo : s.Chance(3) ? Decimal(-custo, 4) : Decimal(custo, 4);
            // The 19 values follow the column list by position. Some references lead nowhere:
            // about two products in a hundred carry the tax code "CTX", which the loop above does
            // not write, and one in ten has a blank section. The sale price is the cost times 1.4,
            // so 10.00 sells at "14.00".
            Grava(db, insert,
                  {QByteArray::number(i + 1), s.Chance(40) ? nulo : " REF-" + Digitos(s, 5) + ' ', nome,
                   nome.left(20).toUpper(), s.Chance(20) ? nulo : QByteArray::number(1 + s.Ate(40)),
                   s.Chance(30) ? nulo : QByteArray::number(1 + s.Ate(colours)),
                   s.Chance(10) ? QByteArray("   ") : QByteArray(s.De(kSecoes)), Decimal(custo, 4),
                   Decimal(custo * 1.4, 2), QByteArray::number(50 + s.Ate(500)), QByteArray::number(s.Ate(20)),
                   Decimal(s.Ate(500) / 100.0, 2), Decimal(s.Ate(300) / 100.0, 2), s.Chance(5) ? "1" : "0",
                   QByteArray::number(1 + s.Ate(grades)),
                   s.Chance(5) ? nulo : s.Chance(10) ? Decimal(s.Ate(100000) / 1000.0, 3) : QByteArray::number(s.Ate(300)),
                   custoUnitario,
                   s.Chance(2) ? QByteArray("CTX") : "CT" + QByteArray::number(1 + s.Ate(taxCodes)),
                   s.Chance(15) ? nulo : QByteArray::number(1 + s.Ate(5))});
        }
        prepara("INSERT INTO TBL_PRODUTO_ESTOCADO_COD_BARRA (PRODUTO_ESTOCADO, COD_BARRA) VALUES (?, ?)");
        for (int i = 0; i < products; ++i) {
            // Eight products in a hundred get no bar code; of the others, one in ten gets two or
            // three and the rest one. The code joins 789, the product in eight digits, the counter
            // and a fixed 0: product 42 with c = 1 gives "7890000004210", 13 characters, distinct
            // for each pair.
            const int codigos = s.Chance(8) ? 0 : s.Chance(10) ? 2 + s.Ate(2) : 1;
            for (int c = 0; c < codigos; ++c)
                Grava(db, insert, {QByteArray::number(i + 1), "789" + QByteArray::number(i + 1).rightJustified(8, '0') +
                                                                 QByteArray::number(c) + '0'});
        }
        Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    } catch (...) {
        fecha();
        throw;
    }
    fecha();
}

// Continues the numbering of AddCatalogue's classifications and brands, both from 6, since each
// constant table has five rows. Each call starts at the same codes, so a second call on one file
// repeats them.
void AddMoreCatalogue(const QString& path, int classifications, int brands)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString());
    sqlite3_stmt* insert = nullptr;
    try {
        Sorteio s(20261217u);
        Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        Check(db, sqlite3_prepare_v2(db, "INSERT INTO TBL_CLASSIFICACAO_FISCAL (CLASSIFICACAO_FISCAL, NCM) VALUES (?, ?)",
                                     -1, &insert, nullptr));
        const int primeira = static_cast<int>(std::size(kClassifications)) + 1;
        // Codes stop at 9999 whatever count is asked for, so at most 9994 classifications are
        // added. One in twenty has a NULL NCM.
        for (int i = 0; i < classifications && primeira + i <= 9999; ++i)
            Grava(db, insert, {QByteArray::number(primeira + i),
                               s.Chance(5) ? QByteArray() : Digitos(s, 4) + '.' + Digitos(s, 2) + '.' + Digitos(s, 2)});
        // Cleared before the second prepare, so that the catch block does not finalize the first
        // statement again.
        sqlite3_finalize(insert);
        insert = nullptr;
        Check(db, sqlite3_prepare_v2(db, "INSERT INTO TBL_MARCA (MARCA, DESCRICAO) VALUES (?, ?)", -1, &insert, nullptr));
        // The closing number keeps brand names distinct even when the same words are drawn twice.
        for (int i = 0; i < brands; ++i)
            Grava(db, insert, {QByteArray::number(static_cast<int>(std::size(kBrands)) + 1 + i),
                               QByteArray(s.De(kSobrenomes)) + ' ' + s.De(kRamos) + ' ' + QByteArray::number(i + 1)});
        Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    } catch (...) {
        sqlite3_finalize(insert);
        sqlite3_close(db);
        throw;
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

}  // namespace sample
