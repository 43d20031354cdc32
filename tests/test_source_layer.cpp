// The Telmora side: the text form of every kind of value, and a real SQLite
// source read through the ODBC driver.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <sqlext.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <optional>
#include <thread>

#include "SampleData.h"
#include "platform/FbError.h"
#include "platform/SourceQuery.h"
#include "platform/SourceText.h"
#include "support/Fixtures.h"
#include "tds-server/TdsServer.h"

using namespace platform;
// The source layer raises the stop as the platform's own exception.
using RunStopped = platform::Stopped;
using testsupport::TelmoraDb;

namespace {

struct TextCase {
    const char* name;
    QVariant value;
    int odbcType;
    const char* expected;
};

class SourceTextForms : public testing::TestWithParam<TextCase> {};

TEST_P(SourceTextForms, AsTheBackOfficeShowsThem)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(SourceValueText(c.value, c.odbcType), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceTextForms,
    testing::Values(
        TextCase{"null_integer", QVariant(QMetaType(QMetaType::Int)), SQL_INTEGER, ""},
        TextCase{"null_double", QVariant(QMetaType(QMetaType::Double)), SQL_DOUBLE, ""},
        TextCase{"invalid", QVariant(), SQL_DECIMAL, ""},
        TextCase{"midnight", QVariant(QDateTime(QDate(2010, 12, 25), QTime(0, 0))), SQL_TIMESTAMP, "25/12/2010"},
        TextCase{"with_time", QVariant(QDateTime(QDate(2010, 12, 5), QTime(9, 5, 7))), SQL_TIMESTAMP,
                 "05/12/2010 09:05:07"},
        TextCase{"date_only", QVariant(QDate(1999, 1, 2)), SQL_TYPE_DATE, "02/01/1999"},
        TextCase{"double_fraction", QVariant(12.5), SQL_DOUBLE, "12.5"},
        TextCase{"double_tenth", QVariant(0.1), SQL_DOUBLE, "0.1"},
        TextCase{"double_large", QVariant(1e20), SQL_DOUBLE, "100000000000000000000"},
        TextCase{"double_small", QVariant(0.000001), SQL_DOUBLE, "0.000001"},
        TextCase{"double_negative_zero", QVariant(-0.0), SQL_DOUBLE, "0"},
        TextCase{"double_as_text", QVariant(QStringLiteral("1.5E+2")), SQL_FLOAT, "150"},
        TextCase{"decimal_trailing_zeros", QVariant(QStringLiteral("12.50")), SQL_DECIMAL, "12.5"},
        TextCase{"decimal_whole", QVariant(QStringLiteral("1500.00")), SQL_NUMERIC, "1500"},
        TextCase{"decimal_leading_point", QVariant(QStringLiteral("-.5")), SQL_DECIMAL, "-0.5"},
        TextCase{"decimal_zero", QVariant(QStringLiteral("-0.00")), SQL_DECIMAL, "0"},
        TextCase{"integer", QVariant(-1234), SQL_INTEGER, "-1234"},
        TextCase{"bit_true", QVariant(true), SQL_BIT, "1"},
        TextCase{"bit_false", QVariant(false), SQL_BIT, "0"},
        TextCase{"text_kept", QVariant(QStringLiteral("  São 007 ")), SQL_VARCHAR, "  São 007 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SourceNumbers, NullIsZeroTextIsParsedGarbageIsAnError)
{
    EXPECT_EQ(SourceValueNumber(QVariant(QMetaType(QMetaType::Double)), QStringLiteral("X")), 0.0);
    EXPECT_EQ(SourceValueNumber(QVariant(QStringLiteral("1500.50")), QStringLiteral("X"), SQL_DECIMAL), 1500.5);
    EXPECT_EQ(SourceValueNumber(QVariant(QStringLiteral("2,5")), QStringLiteral("X"), SQL_VARCHAR), 2.5);
    EXPECT_EQ(SourceValueNumber(QVariant(QStringLiteral("  ")), QStringLiteral("X"), SQL_VARCHAR), 0.0);
    try {
        SourceValueNumber(QVariant(QStringLiteral("abc")), QStringLiteral("LIMITE_CREDITO"), SQL_VARCHAR);
        FAIL() << "text read as a number";
    } catch (const SourceError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("LIMITE_CREDITO")));
    }
}

TEST(SourceQueryOdbc, ReadsEveryKindThroughTheDriver)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_TIPOS"), {"ID", "TEXTO", "INTEIRO", "DECIMAL_V", "REAL_V", "DATA", "ATIVO"},
             {{1, QStringLiteral("Conceição"), 42, 12.5, 0.1, QStringLiteral("2010-12-25 00:00:00"), 1},
              {2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
              {3, QStringLiteral("x"), -7, 1500.0, 3.0, QStringLiteral("2010-12-25 13:45:10"), 0}});
    SourceQuery q(&t.connection);
    q.SetSQL(QStringLiteral("SELECT ID, TEXTO, INTEIRO, DECIMAL_V, REAL_V, DATA, ATIVO FROM TBL_TIPOS ORDER BY ID"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 3);
    auto row = [&] {
        QStringList out;
        for (const char* c : {"TEXTO", "INTEIRO", "DECIMAL_V", "REAL_V", "DATA", "ATIVO"})
            out << q.FieldText(QString::fromLatin1(c));
        return out;
    };
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(row(), (QStringList{"Conceição", "42", "12.5", "0.1", "25/12/2010", "1"}));
    q.Next();
    EXPECT_EQ(row(), (QStringList{"", "", "", "", "", ""}));
    EXPECT_EQ(q.FieldNumber(QStringLiteral("DECIMAL_V")), 0.0);
    q.Next();
    EXPECT_EQ(row(), (QStringList{"x", "-7", "1500", "3", "25/12/2010 13:45:10", "0"}));
    EXPECT_EQ(q.FieldNumber(QStringLiteral("decimal_v")), 1500.0);
    q.Next();
    EXPECT_TRUE(q.Eof());

    q.First();  // back to the start after the rows were passed
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldText(QStringLiteral("ID")), QStringLiteral("1"));
}

// A number is read at the width it is stored; one that is no number is an
// error when asked for as a number, never a different one.
TEST(SourceQueryOdbc, IntegersAtFullWidthAndNoNumberNeverANumber)
{
    TelmoraDb t;
    t.Exec(QStringLiteral("INSERT INTO TBL_TIPOS (ID, INTEIRO) VALUES (1, 99999999999), (2, -99999999999), "
                          "(3, 9223372036854775807), (4, 'abc'), (5, NULL)"));
    SourceQuery q(&t.connection);
    q.SetSQL(QStringLiteral("SELECT ID, INTEIRO FROM TBL_TIPOS ORDER BY ID"));
    q.Open();
    EXPECT_EQ(q.FieldText(QStringLiteral("INTEIRO")), "99999999999");
    EXPECT_EQ(q.FieldNumber(QStringLiteral("INTEIRO")), 99999999999.0);
    q.Next();
    EXPECT_EQ(q.FieldText(QStringLiteral("INTEIRO")), "-99999999999");
    q.Next();
    EXPECT_EQ(q.FieldText(QStringLiteral("INTEIRO")), "9223372036854775807");
    q.Next();
    EXPECT_EQ(q.FieldText(QStringLiteral("INTEIRO")), "abc") << "stored as text: read as it is stored";
    EXPECT_THROW(q.FieldNumber(QStringLiteral("INTEIRO")), SourceError);
    q.Next();
    EXPECT_EQ(q.FieldText(QStringLiteral("INTEIRO")), "");
    EXPECT_EQ(q.FieldNumber(QStringLiteral("INTEIRO")), 0.0);
}

// A value longer than one read of the driver comes whole, characters outside
// the basic plane included.
// Whatever fraction of a second the driver writes, a date reads in whole seconds.
TEST(SourceQueryOdbc, DatesWithFractionsOfASecond)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_TIPOS"), {"ID", "DATA"},
             {{1, QStringLiteral("2010-12-25 13:45:10.1234567")}, {2, QStringLiteral("2010-12-25 00:00:00.000")},
              {3, QStringLiteral("2010-12-25")}});
    SourceQuery q(&t.connection);
    q.SetSQL(QStringLiteral("SELECT ID, DATA FROM TBL_TIPOS ORDER BY ID"));
    q.Open();
    QStringList datas;
    for (; !q.Eof(); q.Next())
        datas << q.FieldText(QStringLiteral("DATA"));
    EXPECT_EQ(datas, (QStringList{"25/12/2010 13:45:10", "25/12/2010", "25/12/2010"}));
}

// A date is the wall clock's reading as the shop stored it: a midnight that
// the machine's time zone skips (the start of daylight saving in Brazil, 2018)
// is still that day at midnight, and a text that is no date comes as stored.
TEST(SourceQueryOdbc, DatesAreReadAsWrittenWhateverTheTimeZone)
{
    const QByteArray zona = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_TIPOS"), {"ID", "DATA"},
             {{1, QStringLiteral("2018-11-04 00:00:00")}, {2, QStringLiteral("2018-11-04 00:30:15.5")},
              {3, QStringLiteral(" 1999-01-02 ")}, {4, QStringLiteral("0000-01-01")},
              {5, QStringLiteral("2010-02-30 10:00:00")}, {6, QStringLiteral("2010-12-25T13:45:10")}});
    SourceQuery q(&t.connection);
    q.SetSQL(QStringLiteral("SELECT ID, DATA FROM TBL_TIPOS ORDER BY ID"));
    q.Open();
    QStringList datas;
    for (; !q.Eof(); q.Next())
        datas << q.FieldText(QStringLiteral("DATA"));
    if (zona.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zona);
    tzset();
    EXPECT_EQ(datas, (QStringList{"04/11/2018", "04/11/2018 00:30:15", "02/01/1999", "0000-01-01",
                                  "2010-02-30 10:00:00", "2010-12-25T13:45:10"}));
}

// A column named by the caller's own text is found again by the text's
// address; the same address holding another name, or another statement's
// columns, never reads the wrong column.
TEST(SourceQueryOdbc, ColumnsNamedByTheCallersTextAreFoundAgainSafely)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"1", "Betim"}, {"2", "Contagem"}});
    SourceQuery q(&t.connection);
    q.SetSQL(QStringLiteral("SELECT CIDADE, DESCRICAO FROM TBL_CIDADE ORDER BY CIDADE"));
    q.Open();
    char nome[16] = "DESCRICAO";
    EXPECT_EQ(q.FieldText(nome), QStringLiteral("Betim"));
    std::strcpy(nome, "cidade");
    EXPECT_EQ(q.FieldText(nome), QStringLiteral("1"));
    q.Next();
    EXPECT_EQ(q.FieldText(nome), QStringLiteral("2"));
    EXPECT_EQ(q.FieldNumber(nome), 2.0);
    q.SetSQL(QStringLiteral("SELECT DESCRICAO, CIDADE FROM TBL_CIDADE ORDER BY CIDADE"));
    q.Open();
    EXPECT_EQ(q.FieldText(nome), QStringLiteral("1"));
    EXPECT_THROW(q.FieldText("NADA"), SourceError);
    q.Next();
    q.Next();
    EXPECT_THROW(q.FieldText(nome), SourceError) << "past the last row";
}

// A table read ahead by its own thread, while look-ups run on the same
// connection (as a source that allows more than one pending result lets a
// reader do): every row comes, in order, and every look-up finds its row.
TEST(SourceQueryOdbc, LookUpsOnTheConnectionOfATableBeingReadAhead)
{
    TelmoraDb t;
    sample::AddCities(t.path, 6000);
    t.connection.SetStrict(false);
    SourceQuery tabela(&t.connection);
    tabela.SetSQL(QStringLiteral("SELECT CIDADE, DESCRICAO FROM TBL_CIDADE ORDER BY ROWID"));
    tabela.Open();
    SourceQuery busca(&t.connection);
    busca.SetSQL(QStringLiteral("SELECT DESCRICAO FROM TBL_CIDADE WHERE CIDADE = :C"));
    int linhas = 0, buscas = 0;
    for (; !tabela.Eof(); tabela.Next(), ++linhas) {
        if (linhas % 7 != 0)
            continue;
        busca.SetParam(QStringLiteral("C"), tabela.FieldText("CIDADE"));
        busca.OpenUncounted();
        ASSERT_FALSE(busca.Eof()) << linhas;
        EXPECT_EQ(busca.FieldText("DESCRICAO"), tabela.FieldText("DESCRICAO")) << linhas;
        busca.Close();
        ++buscas;
    }
    EXPECT_EQ(linhas, 6000);
    EXPECT_EQ(buscas, 858);
}

TEST(SourceQueryOdbc, LongTextComesWhole)
{
    TelmoraDb t;
    QString longo;
    for (int i = 0; i < 3000; ++i)
        longo += QStringLiteral("ação\U0001F600");
    t.Insert(QStringLiteral("TBL_TIPOS"), {"ID", "TEXTO"}, {{1, longo}});
    SourceQuery q(&t.connection);
    q.SetSQL(QStringLiteral("SELECT TEXTO FROM TBL_TIPOS"));
    q.Open();
    EXPECT_EQ(q.FieldText(QStringLiteral("TEXTO")), longo);
}

// A value of megabytes comes whole, its letters outside the BMP across the
// pieces it comes in too, and in time in proportion to its length: read in
// pieces of one size, SQLite's driver made an 8 MB text take tens of seconds,
// as it goes over the whole rest of the value for every piece.
TEST(SourceQueryOdbc, AValueOfMegabytesComesWholeInAFewSeconds)
{
    TelmoraDb t;
    QString longo;
    while (longo.size() < 4'000'000)
        longo += QStringLiteral("ação \U0001F600 Ávila");
    t.Insert(QStringLiteral("TBL_TIPOS"), {"ID", "TEXTO"}, {{1, longo}});
    SourceQuery q(&t.connection);
    q.SetSQL(QStringLiteral("SELECT TEXTO FROM TBL_TIPOS"));
    QElapsedTimer relogio;
    relogio.start();
    q.Open();
    const QString lido = q.FieldText(QStringLiteral("TEXTO"));
    const qint64 ms = relogio.elapsed();
    EXPECT_EQ(lido.size(), longo.size());
    EXPECT_TRUE(lido == longo);
    EXPECT_LT(ms, 5000) << "4 million characters read in " << ms << " ms";
}

// U+FEFF is a character like any other inside a value: not taken for a byte
// order mark at the start of the value, nor at the start of any piece a long
// value comes in, nor at the start of a parameter; read from SQLite and
// through FreeTDS alike.
TEST(SourceQueryOdbc, AZeroWidthNoBreakSpaceIsKeptWhereverItStands)
{
    TelmoraDb t;
    // A column SQL Server could hold the letter in (an nvarchar).
    t.Exec(QStringLiteral("CREATE TABLE TBL_UNICODE (ID INTEGER, TEXTO NVARCHAR(4000))"));
    const QString curto = QChar(0xFEFF) + QStringLiteral("Conceição");
    const QString longo = QString(3000, QChar(0xFEFF)) + u'x';  // two pieces, each starting with one
    t.Insert(QStringLiteral("TBL_UNICODE"), {"ID", "TEXTO"}, {{1, curto}, {2, longo}});
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);
    SourceConnection viaTds;
    viaTds.SetLoginTimeout(5);
    viaTds.SetConnectionString(tdsserver::StringConexao(servidor.port, o.usuario, o.senha, QStringLiteral("7.4")));
    viaTds.Open();
    for (SourceConnection* origem : {&t.connection, &viaTds}) {
        const char* qual = origem == &viaTds ? "FreeTDS" : "SQLite";
        SourceQuery q(origem);
        q.SetSQL(QStringLiteral("SELECT TEXTO FROM TBL_UNICODE ORDER BY ID"));
        q.Open();
        EXPECT_EQ(q.FieldText(QStringLiteral("TEXTO")), curto) << qual;
        q.Next();
        const QString lido = q.FieldText(QStringLiteral("TEXTO"));
        EXPECT_EQ(lido.size(), longo.size()) << qual;
        EXPECT_TRUE(lido == longo) << qual;
        q.Close();
        q.SetSQL(QStringLiteral("SELECT ID FROM TBL_UNICODE WHERE TEXTO = :T"));
        q.SetParam(QStringLiteral("T"), curto);
        q.Open();
        ASSERT_FALSE(q.Eof()) << qual << ": the parameter lost its first character";
        EXPECT_EQ(q.FieldText(QStringLiteral("ID")), QStringLiteral("1")) << qual;
    }
}

// The tests' source refuses what the real server refuses: a statement while
// another query on the same connection still has rows to read.
TEST(SourceQueryOdbc, StrictConnectionsAllowOnePendingResult)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"1", "A"}, {"2", "B"}});
    SourceQuery cidades(&t.connection);
    cidades.SetSQL(QStringLiteral("SELECT CIDADE FROM TBL_CIDADE"));
    cidades.Open();
    SourceQuery busca(&t.connection);
    busca.SetSQL(QStringLiteral("SELECT DESCRICAO FROM TBL_CIDADE WHERE CIDADE = :C"));
    busca.SetParam(QStringLiteral("C"), QStringLiteral("1"));
    try {
        busca.Open();
        ADD_FAILURE() << "a second result while the first is pending";
    } catch (const SourceError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("um só resultado pendente"))) << e.what();
    }

    // Read to the end, the first result no longer holds the connection.
    for (; !cidades.Eof(); cidades.Next()) {
    }
    busca.Open();
    EXPECT_EQ(busca.FieldText(QStringLiteral("DESCRICAO")), "A");

    // A connection of its own, or a lenient one, may read beside it.
    t.connection.SetStrict(false);
    cidades.First();
    cidades.Open();
    EXPECT_NO_THROW(busca.Open());
}

TEST(SourceQueryOdbc, NamedParameterAndCount)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"},
             {{QStringLiteral("1"), QStringLiteral("A")}, {QStringLiteral("2"), QStringLiteral("B")},
              {QStringLiteral("3"), QStringLiteral("B")}});
    SourceQuery q(&t.connection);
    q.SetSQL(QStringLiteral("SELECT CIDADE FROM TBL_CIDADE WHERE DESCRICAO = :NOME AND CIDADE <> ':X' AND CIDADE <> :outra"));
    q.SetParam(QStringLiteral("NOME"), QStringLiteral("B"));
    q.SetParam(QStringLiteral(":OUTRA"), QStringLiteral("9"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    QStringList codes;
    for (; !q.Eof(); q.Next())
        codes << q.FieldText(QStringLiteral("CIDADE"));
    EXPECT_EQ(codes, (QStringList{"2", "3"}));
}

TEST(SourceQueryOdbc, ErrorsCarryTheDriverText)
{
    TelmoraDb t;
    SourceQuery q(&t.connection);
    q.SetSQL(QStringLiteral("SELECT X FROM TBL_MISSING"));
    try {
        q.Open();
        FAIL() << "opened a missing table";
    } catch (const SourceError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TBL_MISSING"))) << e.what();
    }
    q.SetSQL(QStringLiteral("SELECT CIDADE FROM TBL_CIDADE"));
    q.Open();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.RecordCount(), 0);
    EXPECT_THROW(q.FieldText(QStringLiteral("CIDADE")), SourceError);  // no current row
}

TEST(SourceConnectionOdbc, UnknownDriverFailsWithDriverManagerText)
{
    SourceConnection c;
    c.SetConnectionString(QStringLiteral("Driver=NoSuchDriver;Server=x;PWD={s3cr3t;x};"));
    try {
        c.Open();
        FAIL() << "connected without a driver";
    } catch (const SourceError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
        EXPECT_FALSE(e.Message().contains(QStringLiteral("s3cr3t")));  // the password never shows
    }
    EXPECT_FALSE(c.Connected());
}

// A server that falls silent in the middle of a result ends the read after
// the read timeout, with the driver's words; without it FreeTDS waits for ever.
TEST(SourceConnectionOdbc, AServerSilentMidTableEndsTheReadAfterTheReadTimeout)
{
    testsupport::TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"},
             {{"1", "Cidade 1"}, {"2", "Cidade 2"}, {"3", "Cidade 3"}, {"4", "Cidade 4"}, {"5", "Cidade 5"}});
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    o.paraAposLinhas = 3;
    o.silencia = true;
    tdsserver::TdsServer server(o);
    SourceConnection c;
    c.SetLoginTimeout(5);
    c.SetReadTimeout(2);
    c.SetConnectionString(tdsserver::StringConexao(server.port, o.usuario, o.senha, QStringLiteral("7.1")));
    c.Open();
    SourceQuery q(&c);
    q.SetSQL(QStringLiteral("SELECT CIDADE, DESCRICAO FROM TBL_CIDADE"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 5);
    QStringList lidas;
    QElapsedTimer relogio;
    relogio.start();
    try {
        for (; !q.Eof(); q.Next())
            lidas << q.FieldText(QStringLiteral("DESCRICAO"));
        ADD_FAILURE() << "the result ended";
    } catch (const SourceError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("timeout"), Qt::CaseInsensitive)) << e.what();
    }
    EXPECT_EQ(lidas, (QStringList{"Cidade 1", "Cidade 2", "Cidade 3"}));
    EXPECT_LT(relogio.elapsed(), 30000);
}

// Waits up to `milissegundos` for `feito`; whether it came.
template <class Condicao>
bool Espera(Condicao feito, int milissegundos)
{
    QElapsedTimer relogio;
    relogio.start();
    while (!feito()) {
        if (relogio.elapsed() > milissegundos)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The same silent server, and a stop from another thread: the read waiting
// for the fourth row ends at once as the operator's stop, with the driver's
// minute of read timeout still to come. The reader is left in the driver
// (the server never answers the cancel) and the query closes without
// waiting for it; nothing else runs on the connection meanwhile. Once the
// server goes, the reader comes out and frees its statement.
TEST(SourceConnectionOdbc, AStopEndsAReadWaitingOnASilentServerAtOnce)
{
    testsupport::TelmoraDb t;
    sample::AddCities(t.path, 10);
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    o.paraAposLinhas = 3;
    o.silencia = true;
    std::optional<tdsserver::TdsServer> server(std::in_place, o);
    SourceConnection c;
    c.SetLoginTimeout(5);
    c.SetReadTimeout(60);
    c.SetConnectionString(tdsserver::StringConexao(server->port, o.usuario, o.senha, QStringLiteral("7.4")));
    c.Open();
    SourceQuery q(&c);
    q.SetSQL(QStringLiteral("SELECT CIDADE, DESCRICAO FROM TBL_CIDADE ORDER BY CIDADE"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 10);
    int lidas = 0;
    QElapsedTimer relogio;
    std::thread operador([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        relogio.start();
        c.CancelStatements();
    });
    try {
        for (; !q.Eof(); q.Next())
            ++lidas;
        ADD_FAILURE() << "the result ended";
    } catch (const RunStopped&) {
        EXPECT_LT(relogio.elapsed(), 1000);
    }
    operador.join();
    EXPECT_EQ(lidas, 3);
    relogio.restart();
    q.Close();
    EXPECT_LT(relogio.elapsed(), 1000) << "the query closed without waiting for the driver";
    EXPECT_TRUE(c.ReaderLeftInDriver());
    SourceQuery outra(&c);
    outra.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM TBL_CIDADE"));
    EXPECT_THROW(outra.OpenUncounted(), RunStopped) << "nothing runs on a stopped connection";

    server.reset();  // the connection to it ends, and the driver lets go
    EXPECT_TRUE(Espera([&] { return !c.ReaderLeftInDriver(); }, 10000));
}

// A server slow in the middle of a result but there (a query waiting on a
// lock): the stop cancels the statement the reader waits on, the server
// answers the cancel, and the driver lets go of the reader within a second,
// not at the read timeout; the same connection then runs the next statement.
TEST(SourceConnectionOdbc, AStopCancelsTheStatementASlowServerIsStillWorkingOn)
{
    testsupport::TelmoraDb t;
    sample::AddCities(t.path, 10);
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    o.paraAposLinhas = 3;
    o.silencia = true;
    o.ouveCancelamento = true;
    tdsserver::TdsServer server(o);
    SourceConnection c;
    c.SetLoginTimeout(5);
    c.SetReadTimeout(60);
    c.SetConnectionString(tdsserver::StringConexao(server.port, o.usuario, o.senha, QStringLiteral("7.4")));
    c.Open();
    SourceQuery q(&c);
    q.SetSQL(QStringLiteral("SELECT CIDADE, DESCRICAO FROM TBL_CIDADE ORDER BY CIDADE"));
    q.Open();
    std::thread operador([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        c.CancelStatements();
    });
    int lidas = 0;
    EXPECT_THROW(
        for (; !q.Eof(); q.Next()) ++lidas, RunStopped);
    operador.join();
    EXPECT_EQ(lidas, 3);
    q.Close();
    EXPECT_TRUE(Espera([&] { return !c.ReaderLeftInDriver(); }, 1000)) << "the driver let go of the reader";

    c.ResumeStatements();
    SourceQuery contagem(&c);
    contagem.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM TBL_CIDADE"));
    contagem.OpenUncounted();
    EXPECT_EQ(contagem.FieldText(QStringLiteral("N")), QStringLiteral("10"));
}

// A stop while rows of a long result still come, the server answering: the
// read ends as the operator's stop, the server's answer to the cancel frees
// the connection, and once the stop is over the same connection reads the
// whole table again, every row in order.
TEST(SourceConnectionOdbc, AStopTheServerAnswersLeavesTheConnectionToTheNextRun)
{
    testsupport::TelmoraDb t;
    sample::AddCities(t.path, 5000);
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer server(o);
    SourceConnection c;
    c.SetStrict(true);
    c.SetLoginTimeout(5);
    c.SetReadTimeout(60);
    c.SetConnectionString(tdsserver::StringConexao(server.port, o.usuario, o.senha, QStringLiteral("7.4")));
    c.Open();
    SourceQuery q(&c);
    q.SetSQL(QStringLiteral("SELECT CIDADE, DESCRICAO FROM TBL_CIDADE ORDER BY CIDADE"));
    q.Open();
    int lidas = 0;
    EXPECT_THROW(
        for (; !q.Eof(); q.Next()) {
            if (++lidas == 100)
                std::thread([&] { c.CancelStatements(); }).join();
        },
        RunStopped);
    EXPECT_GE(lidas, 100);
    EXPECT_LT(lidas, 5000);
    q.Close();
    EXPECT_TRUE(Espera([&] { return !c.ReaderLeftInDriver(); }, 5000));

    c.ResumeStatements();
    QStringList cidades;
    q.Open();
    for (; !q.Eof(); q.Next())
        cidades << q.FieldText(QStringLiteral("CIDADE"));
    ASSERT_EQ(cidades.size(), 5000);
    SourceQuery direto(&t.connection);
    direto.SetSQL(q.SQL());
    direto.Open();
    for (const QString& cidade : cidades) {
        ASSERT_FALSE(direto.Eof());
        EXPECT_EQ(cidade, direto.FieldText(QStringLiteral("CIDADE")));
        direto.Next();
    }
}

// A run's statements are counted on its own connection, with those of the
// connection its look-ups open alongside it; another run's are not.
TEST(SourceConnectionOdbc, StatementsAreCountedPerConnectionWithThoseOpenedAlongside)
{
    testsupport::TelmoraDb t, outra;
    sample::AddCities(t.path, 3);
    SourceConnection consultas;
    consultas.OpenAlongside(t.connection);
    const long long antes = t.connection.StatementsRun(), daOutra = outra.connection.StatementsRun();
    for (SourceConnection* c : {&t.connection, &consultas, &outra.connection}) {
        SourceQuery busca(c);
        busca.SetSQL(QStringLiteral("SELECT DESCRICAO FROM TBL_CIDADE"));
        busca.OpenUncounted();
        busca.Close();
    }
    EXPECT_EQ(t.connection.StatementsRun() - antes, 2);
    EXPECT_EQ(consultas.StatementsRun(), t.connection.StatementsRun());
    EXPECT_EQ(outra.connection.StatementsRun() - daOutra, 1);
}

// The look-ups of a run go through a connection opened alongside its own:
// a stop of the run's connection stops them too, and its end lets them run.
TEST(SourceConnectionOdbc, AStopReachesTheConnectionOpenedAlongside)
{
    testsupport::TelmoraDb t;
    sample::AddCities(t.path, 3);
    SourceConnection consultas;
    consultas.OpenAlongside(t.connection);
    SourceQuery busca(&consultas);
    busca.SetSQL(QStringLiteral("SELECT DESCRICAO FROM TBL_CIDADE"));
    busca.OpenUncounted();
    ASSERT_FALSE(busca.Eof());

    t.connection.CancelStatements();
    EXPECT_THROW(busca.Next(), RunStopped);
    EXPECT_THROW(busca.OpenUncounted(), RunStopped);

    t.connection.ResumeStatements();
    busca.OpenUncounted();
    EXPECT_FALSE(busca.Eof());
    busca.Close();
    // Closed, it is no longer reached.
    consultas.Close();
    t.connection.CancelStatements();
    EXPECT_FALSE(consultas.StatementsCancelled());
    t.connection.ResumeStatements();
}

// FreeTDS waits forever for a server that accepts and never answers unless
// the login timeout reaches it; ctest's own timeout catches a hang here.
TEST(SourceConnectionOdbc, LoginTimeoutEndsAHangingConnect)
{
    testsupport::SilentServer server;
    SourceConnection c;
    c.SetLoginTimeout(2);
    c.SetConnectionString(QStringLiteral("Driver=FreeTDS;Server=127.0.0.1;Port=%1;Database=TELMORA;UID=u;PWD={p};"
                                         "TDS_Version=7.3;")
                              .arg(server.port));
    try {
        c.Open();
        FAIL() << "connected to a server that never answers";
    } catch (const SourceError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Timeout"), Qt::CaseInsensitive)) << e.what();
    }
    EXPECT_FALSE(c.Connected());
}

}  // namespace
