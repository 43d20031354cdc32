// The Firebird layer on real database files: dialect 1, the transaction
// rules the converters rely on, parameters and text encoding.
#include <gtest/gtest.h>

#include "platform/FbError.h"
#include "platform/FbQuery.h"
#include "platform/FbScript.h"
#include "platform/FbStatement.h"
#include "support/Fixtures.h"

using namespace platform;
using testsupport::QuavinoDb;

namespace {

struct ParseCase {
    const char* name;
    const char* sql;
    const char* expected;
    std::vector<QString> params;
};

class NamedParameters : public testing::TestWithParam<ParseCase> {};

TEST_P(NamedParameters, ColonOutsideLiteralsOnly)
{
    const ParseCase& c = GetParam();
    const ParsedSql parsed = ParseNamedParameters(QString::fromUtf8(c.sql));
    EXPECT_EQ(parsed.text, QString::fromUtf8(c.expected));
    EXPECT_EQ(parsed.params, c.params);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NamedParameters,
    testing::Values(
        ParseCase{"plain", "INSERT INTO T (A, B) VALUES (:A, :b_2)", "INSERT INTO T (A, B) VALUES (?, ?)", {"A", "B_2"}},
        ParseCase{"repeated", "WHERE A = :X OR B = :X", "WHERE A = ? OR B = ?", {"X", "X"}},
        ParseCase{"single_quoted", "SELECT ':A' FROM T WHERE B = :B", "SELECT ':A' FROM T WHERE B = ?", {"B"}},
        ParseCase{"doubled_quote", "VALUES ('it''s :x', :Y)", "VALUES ('it''s :x', ?)", {"Y"}},
        ParseCase{"double_quoted", "VALUES (\"12:30\", :H)", "VALUES (\"12:30\", ?)", {"H"}},
        ParseCase{"line_comment", "-- :A\nSELECT :B", "-- :A\nSELECT ?", {"B"}},
        ParseCase{"block_comment", "/* :A */ SELECT :B", "/* :A */ SELECT ?", {"B"}},
        ParseCase{"unterminated", "SELECT ':A", "SELECT ':A", {}},
        ParseCase{"colon_no_name", "SELECT 1 : 2", "SELECT 1 : 2", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Script, SplitsOnTerminatorAndSetTerm)
{
    const QStringList statements = SplitScript(QStringLiteral(
        "CREATE TABLE A (X INTEGER); -- a comment; with a terminator\n"
        "INSERT INTO A VALUES (';');\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 1; END ^\n"
        "SET TERM ; ^\n"
        "/* done; */ COMMIT;"));
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements[1], QStringLiteral("INSERT INTO A VALUES (';')"));
    EXPECT_EQ(statements[2], QStringLiteral("CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 1; END"));
    EXPECT_EQ(statements[3], QStringLiteral("COMMIT"));
}

TEST(Script, StatementsCommitOneByOneAndAnOwnCommitIsFine)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE) VALUES ('00001'); COMMIT;"
                           "INSERT INTO CIDADES (CODCIDADE) VALUES ('00002');"));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES ORDER BY CODCIDADE")),
              (std::vector<QStringList>{{"00001"}, {"00002"}}));
}

TEST(Password, FromTheClientVariableOrFirebirdsDefault)
{
    const QByteArray saved = qgetenv("ISC_PASSWORD");
    qputenv("ISC_PASSWORD", "s3nha");
    EXPECT_EQ(FbDatabase::DefaultPassword(), QStringLiteral("s3nha"));
    qunsetenv("ISC_PASSWORD");
    EXPECT_EQ(FbDatabase::DefaultPassword(), QStringLiteral("masterkey"));
    if (!saved.isNull())
        qputenv("ISC_PASSWORD", saved);
}

void InsertCity(FbDatabase& db, const QString& code, const QString& name)
{
    FbQuery q(&db);
    q.SetSQL(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES (:C, :N)"));
    q.SetParamText(QStringLiteral("C"), code);
    q.SetParamText(QStringLiteral("N"), name);
    q.ExecSQL();
}

TEST(Transactions, StatementStartsTheDefaultTransaction)
{
    QuavinoDb q;
    ASSERT_FALSE(q.transaction.Active());
    InsertCity(q.db, QStringLiteral("00001"), QStringLiteral("A"));
    EXPECT_TRUE(q.transaction.Active());
    // Nothing ends it by itself: another program does not see the row yet.
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")).empty());
}

TEST(Transactions, CommitStatementCommitsAndNextStatementStartsAgain)
{
    for (const QString& text : {QStringLiteral("COMMIT"), QStringLiteral("Commit;")}) {
        QuavinoDb q;
        InsertCity(q.db, QStringLiteral("00001"), QStringLiteral("KEPT"));
        FbQuery commit(&q.db);
        commit.SetSQL(text);
        commit.ExecSQL();
        EXPECT_FALSE(q.transaction.Active()) << text.toStdString();

        InsertCity(q.db, QStringLiteral("00002"), QStringLiteral("UNDONE"));
        EXPECT_TRUE(q.transaction.Active());
        q.transaction.Rollback();  // touches only the transaction started after the commit

        const auto rows = q.Committed(QStringLiteral("SELECT CODCIDADE, CIDADE FROM CIDADES"));
        ASSERT_EQ(rows.size(), 1u) << text.toStdString();
        EXPECT_EQ(rows[0], (QStringList{"00001", "KEPT"}));
    }
}

// Work nobody confirmed is not made permanent when the objects go away.
TEST(Transactions, ReleasedWhileActiveRollsBack)
{
    QuavinoDb q;
    q.db.Disconnect();
    {
        FbDatabase db;
        FbTransaction transaction(&db);
        db.SetDefaultTransaction(&transaction);
        db.SetDatabaseName(q.path);
        db.Connect();
        InsertCity(db, QStringLiteral("00001"), QStringLiteral("A"));
        ASSERT_TRUE(transaction.Active());
    }  // the transaction goes first, then the database
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")).empty());
}

TEST(Transactions, CommitStatementOnInactiveTransactionIsHarmless)
{
    QuavinoDb q;
    FbQuery commit(&q.db);
    commit.SetSQL(QStringLiteral("COMMIT"));
    commit.ExecSQL();
    EXPECT_FALSE(q.transaction.Active());
    InsertCity(q.db, QStringLiteral("00001"), QStringLiteral("A"));
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")).size(), 1u);
}

TEST(Transactions, FailedStatementCarriesDatabaseTextAndLeavesTransactionUsable)
{
    QuavinoDb q;
    InsertCity(q.db, QStringLiteral("00001"), QStringLiteral("A"));
    try {
        InsertCity(q.db, QStringLiteral("00001"), QStringLiteral("B"));
        FAIL() << "duplicate key accepted";
    } catch (const FbError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("PK_CIDADES"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY"))) << e.what();
    }
    EXPECT_TRUE(q.transaction.Active());
    InsertCity(q.db, QStringLiteral("00002"), QStringLiteral("C"));
    q.transaction.Commit();
    const auto rows = q.Committed(QStringLiteral("SELECT CODCIDADE, CIDADE FROM CIDADES ORDER BY CODCIDADE"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{"00001", "A"}));
    EXPECT_EQ(rows[1], (QStringList{"00002", "C"}));
}

TEST(Queries, NewStatementTextClosesTheOpenResult)
{
    QuavinoDb q;
    InsertCity(q.db, QStringLiteral("00001"), QStringLiteral("A"));
    FbQuery query(&q.db);
    query.SetSQL(QStringLiteral("SELECT CODCIDADE FROM CIDADES"));
    query.Open();
    ASSERT_TRUE(query.Active());
    EXPECT_FALSE(query.Eof());
    query.SetSQL(QStringLiteral("SELECT CIDADE FROM CIDADES"));
    EXPECT_FALSE(query.Active());
    EXPECT_THROW(query.FieldText(QStringLiteral("CODCIDADE")), FbError);
}

TEST(Queries, SameTextOpenTwiceReadsIndependently)
{
    QuavinoDb q;
    InsertCity(q.db, QStringLiteral("00001"), QStringLiteral("A"));
    InsertCity(q.db, QStringLiteral("00002"), QStringLiteral("B"));
    const QString sql = QStringLiteral("SELECT CODCIDADE FROM CIDADES ORDER BY CODCIDADE");
    FbQuery first(&q.db), second(&q.db);
    first.SetSQL(sql);
    second.SetSQL(sql);
    first.Open();
    first.Next();
    second.Open();
    EXPECT_EQ(first.FieldText(QStringLiteral("CODCIDADE")), QStringLiteral("00002"));
    EXPECT_EQ(second.FieldText(QStringLiteral("codcidade")), QStringLiteral("00001"));
}

TEST(Queries, ParametersOfEveryKindInDialectOne)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("CREATE TABLE KINDS (T VARCHAR(20), I INTEGER, N NUMERIC(15,2), D DATE);"));
    FbQuery insert(&q.db);
    insert.SetSQL(QStringLiteral("INSERT INTO KINDS (T, I, N, D) VALUES (:T, :I, :N, :D)"));
    insert.SetParamText(QStringLiteral("T"), QStringLiteral("texto"));
    insert.SetParamInteger(QStringLiteral("I"), -42);
    insert.SetParamNumber(QStringLiteral("N"), 12.5);
    insert.SetParamDate(QStringLiteral("D"), QDateTime(QDate(2010, 12, 25), QTime(13, 45, 10)));
    insert.ExecSQL();
    insert.SetParamNull(QStringLiteral("T"));
    insert.SetParamText(QStringLiteral("I"), QStringLiteral("7"));
    insert.SetParamText(QStringLiteral("N"), QStringLiteral("2.25"));
    insert.SetParamText(QStringLiteral("D"), QStringLiteral("01.02.2003"));  // day.month.year text
    insert.ExecSQL();
    insert.SetSQL(QStringLiteral("INSERT INTO KINDS (T) VALUES (:T)"));
    insert.SetParamText(QStringLiteral("NOPE"), QStringLiteral("x"));
    EXPECT_THROW(insert.ExecSQL(), FbError);  // a name the statement does not have
    q.transaction.Commit();

    const auto rows = q.Committed(QStringLiteral("SELECT T, I, N, D FROM KINDS ORDER BY I"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{"texto", "-42", "12.5", "25.12.2010 13:45:10"}));
    EXPECT_EQ(rows[1], (QStringList{"<null>", "7", "2.25", "01.02.2003"}));
}

TEST(Queries, ReadsIntegersAndNulls)
{
    QuavinoDb q;
    FbQuery query(&q.db);
    query.SetSQL(QStringLiteral("SELECT MAX(CODCIDADE) AS CODCIDADE FROM CIDADES"));
    query.Open();
    EXPECT_TRUE(query.FieldIsNull(QStringLiteral("CODCIDADE")));
    EXPECT_EQ(query.FieldText(QStringLiteral("CODCIDADE")), QString());
    InsertCity(q.db, QStringLiteral("00007"), QStringLiteral("A"));
    query.Open();
    EXPECT_EQ(query.FieldInteger(QStringLiteral("CODCIDADE")), 7);
    EXPECT_THROW(query.FieldText(QStringLiteral("NOT_THERE")), FbError);
}

class Encoding : public testing::TestWithParam<const char*> {};

// Accented text goes in and comes out whole, both as a bound parameter and as
// a literal inside the statement text, and is stored one byte per letter as a
// Windows program reading the file expects.
TEST_P(Encoding, AccentedTextRoundTrips)
{
    QuavinoDb q{QString::fromLatin1(GetParam())};
    const QString name = QStringLiteral("SÃO JOÃO D'ÁGUA ç€");
    InsertCity(q.db, QStringLiteral("00001"), name);
    FbQuery literal(&q.db);
    literal.SetSQL(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00002', 'SÃO JOÃO D''ÁGUA ç€')"));
    literal.ExecSQL();
    q.transaction.Commit();

    const auto rows =
        q.Committed(QStringLiteral("SELECT CIDADE, OCTET_LENGTH(CIDADE) AS BYTES FROM CIDADES ORDER BY CODCIDADE"));
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_EQ(row[0], name);
        EXPECT_EQ(row[1], QString::number(name.size()));
    }
    EXPECT_EQ(q.db.CharacterSet(), QString::fromLatin1(GetParam()));
}

// A letter Windows-1252 cannot hold is refused with a message, never stored
// as something else.
TEST_P(Encoding, LetterOutsideWindows1252IsRefused)
{
    QuavinoDb q{QString::fromLatin1(GetParam())};
    EXPECT_THROW(InsertCity(q.db, QStringLiteral("00001"), QStringLiteral("ŁÓDŹ")), FbError);
    q.transaction.Commit();
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CIDADE FROM CIDADES")).empty());
}

INSTANTIATE_TEST_SUITE_P(CharacterSets, Encoding, testing::Values("WIN1252", "NONE"));

TEST(Connection, MissingFileRaisesTheDatabaseMessage)
{
    FbDatabase db;
    db.SetDatabaseName(QStringLiteral("/nonexistent/folder/QUAVINO.FB"));
    try {
        db.Connect();
        FAIL() << "connected to a missing file";
    } catch (const FbError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("/nonexistent/folder/QUAVINO.FB"))) << e.what();
    }
    EXPECT_FALSE(db.Connected());
    EXPECT_FALSE(db.TestConnected());
}

TEST(Connection, DisconnectRollsBackAndTransactionCanStartAgain)
{
    QuavinoDb q;
    EXPECT_TRUE(q.db.TestConnected());
    InsertCity(q.db, QStringLiteral("00001"), QStringLiteral("A"));
    q.db.Disconnect();
    EXPECT_FALSE(q.transaction.Active());
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")).empty());
    q.db.Connect();
    InsertCity(q.db, QStringLiteral("00001"), QStringLiteral("A"));
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")).size(), 1u);
}

}  // namespace
