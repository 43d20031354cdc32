// The Firebird layer on real database files: dialect 1, the transaction
// rules the converters rely on, parameters and text encoding.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ibase.h>

#include "core/Ui.h"
#include "platform/FbError.h"
#include "platform/FbQuery.h"
#include "platform/FbScript.h"
#include "platform/FbStatement.h"
#include "platform/NumberText.h"
#include "platform/RowStatement.h"
#include "platform/StatementColumns.h"
#include "platform/WriteBehind.h"
#include "support/Fixtures.h"

using namespace platform;
using testsupport::QuavinoDb;

namespace {

// The params list follows the question marks from left to right, in upper case, with a repeated
// name listed once per use, since each question mark needs its own value.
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

// The name of each case becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores. A colon counts as a parameter only when a name follows it, so 1 : 2
// stays as written; an unterminated literal runs to the end of the text and hides any colon in it.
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
    // Holds a terminator in places where it must not split: in both kinds of comment, inside a
    // literal, and inside a trigger body while ^ is the terminator.
    const QStringList statements = SplitScript(QStringLiteral(
        "CREATE TABLE A (X INTEGER); -- a comment; with a terminator\n"
        "INSERT INTO A VALUES (';');\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 1; END ^\n"
        "SET TERM ; ^\n"
        "/* done; */ COMMIT;"));
    // The two SET TERM lines steer the splitter and are not handed on, which leaves the table, the
    // row, the trigger and the COMMIT. Comments ahead of a statement are dropped with them.
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements[1], QStringLiteral("INSERT INTO A VALUES (';')"));
    EXPECT_EQ(statements[2], QStringLiteral("CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.X = 1; END"));
    EXPECT_EQ(statements[3], QStringLiteral("COMMIT"));
}

TEST(Script, StatementsCommitOneByOneAndAnOwnCommitIsFine)
{
    QuavinoDb q;
    // The COMMIT written in the script must neither raise nor keep the statement after it from
    // running.
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE) VALUES ('00001'); COMMIT;"
                           "INSERT INTO CIDADES (CODCIDADE) VALUES ('00002');"));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES ORDER BY CODCIDADE")),
              (std::vector<QStringList>{{"00001"}, {"00002"}}));
}

TEST(Password, FromTheClientVariableOrFirebirdsDefault)
{
    // The variable belongs to the whole process, so its value is kept and put back at the end. A
    // null value means it was not set, and then it stays unset.
    const QByteArray saved = qgetenv("ISC_PASSWORD");
    qputenv("ISC_PASSWORD", "s3nha");
    EXPECT_EQ(FbDatabase::DefaultPassword(), QStringLiteral("s3nha"));
    qunsetenv("ISC_PASSWORD");
    EXPECT_EQ(FbDatabase::DefaultPassword(), QStringLiteral("masterkey"));
    if (!saved.isNull())
        qputenv("ISC_PASSWORD", saved);
}

// A file of another Firebird version (its header's structure version
// changed to 11 and to 13) is refused with the version found and the way
// forward, before anything else is asked of it.
TEST(Attach, AFileOfAnotherStructureVersionSaysWhichAndHowToProceed)
{
    for (const unsigned maior : {11u, 13u}) {
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("ANTIGO.FB"));
        FbDatabase::CreateDatabase(arquivo, QStringLiteral("WIN1252"));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(0x12));  // the header page's structure version
        const QByteArray atual = f.read(2);
        ASSERT_EQ(static_cast<unsigned char>(atual[0]), 12u) << "a structure 12 file to begin with";
        ASSERT_TRUE(f.seek(0x12));
        f.write(QByteArray(1, static_cast<char>(maior)) + atual.mid(1));
        f.close();

        FbDatabase db;
        db.SetDatabaseName(arquivo);
        try {
            db.Connect();
            FAIL() << "a structure " << maior << " file was opened";
        } catch (const FbError& e) {
            EXPECT_EQ(e.Code(), isc_wrong_ods);
            const QString texto = ui::ErrorText(e);
            EXPECT_TRUE(texto.startsWith(QStringLiteral("O arquivo %1 tem a estrutura em disco (ODS) %2.0")
                                             .arg(arquivo)
                                             .arg(maior)))
                << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("gbak -b"))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("unsupported on-disk structure"))) << "the database's own words";
        }
        EXPECT_FALSE(db.Connected());
    }
}

TEST(Copia, WhereTheFileLives)
{
    // A single letter before the colon is a Windows drive and not a server. Where there is a
    // server, its part keeps the colon, so server and path joined give the original name:
    // servidor/3051: and C:\Quavino\Q.FB.
    const struct {
        const char* nome;
        const char* servidor;
        const char* caminho;
    } casos[] = {
        {"/dados/QUAVINO.FB", "", "/dados/QUAVINO.FB"},
        {"servidor:/dados/QUAVINO.FB", "servidor:", "/dados/QUAVINO.FB"},
        {"servidor/3051:C:\\Quavino\\Q.FB", "servidor/3051:", "C:\\Quavino\\Q.FB"},
        {"C:\\Quavino\\Q.FB", "", "C:\\Quavino\\Q.FB"},
        {"C:/Quavino/Q.FB", "", "C:/Quavino/Q.FB"},
    };
    for (const auto& c : casos) {
        const FbDatabase::Location l = FbDatabase::Locate(QString::fromUtf8(c.nome));
        EXPECT_EQ(l.server, QString::fromUtf8(c.servidor)) << c.nome;
        EXPECT_EQ(l.path, QString::fromUtf8(c.caminho)) << c.nome;
    }
}

// A copy the engine cannot make raises with its words and leaves nothing
// half-made behind.
TEST(Copia, ACopyThatCannotBeMadeRaisesAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    FbDatabase db;
    // The copy is asked for without connecting first; the database name is all CopyTo gets to work
    // from.
    db.SetDatabaseName(dir.filePath(QStringLiteral("NAO-EXISTE.FB")));
    try {
        db.CopyTo(dir.filePath(QStringLiteral("COPIA.FB")));
        FAIL() << "a missing file was copied";
    } catch (const FbError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    // Listing the whole folder catches a leftover under another name as well, not just an
    // unfinished COPIA.FB.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// Inserts a city through named parameters in the default transaction and leaves that transaction
// open. Tests that need the row to last must commit it themselves.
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
    // The text is recognised whatever its case and with or without a final semicolon. It has to go
    // through the transaction object, or that object would still say it is active after the
    // database had ended it.
    for (const QString& text : {QStringLiteral("COMMIT"), QStringLiteral("Commit;")}) {
        QuavinoDb q;
        InsertCity(q.db, QStringLiteral("00001"), QStringLiteral("KEPT"));
        FbQuery commit(&q.db);
        commit.SetSQL(text);
        commit.ExecSQL();
        EXPECT_FALSE(q.transaction.Active()) << text.toStdString();

        // This second city needs a transaction of its own. Had the commit not really ended the
        // first one, the rollback below would take city 00001 away as well.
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
    // From here on the fixture serves for its file and for the committed read at the end; the work
    // is done by a second set of objects that goes out of scope with its transaction open.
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
    // With no transaction begun there is nothing to confirm, and running the COMMIT must not start
    // one either, as the next line checks.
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
        // Repeats the primary key on purpose. Only this statement is undone: the first city stays
        // in the open transaction and is committed later along with 00002.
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
    // Setting the text is enough to close the old result, before the new statement runs. A field
    // read after that raises instead of returning a value from the result that was closed.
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
    // The two queries share their text but must not share a position: the first has moved on to
    // 00002 when the second opens at 00001.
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
    // In dialect 1 a DATE column holds the time of day too, which is why 13:45:10 comes back with
    // the first row.
    q.Apply(QStringLiteral("CREATE TABLE KINDS (T VARCHAR(20), I INTEGER, N NUMERIC(15,2), D DATE);"));
    FbQuery insert(&q.db);
    insert.SetSQL(QStringLiteral("INSERT INTO KINDS (T, I, N, D) VALUES (:T, :I, :N, :D)"));
    insert.SetParamText(QStringLiteral("T"), QStringLiteral("texto"));
    insert.SetParamInteger(QStringLiteral("I"), -42);
    insert.SetParamNumber(QStringLiteral("N"), 12.5);
    insert.SetParamDate(QStringLiteral("D"), QDateTime(QDate(2010, 12, 25), QTime(13, 45, 10)));
    insert.ExecSQL();
    // The statement is run again with other kinds of values: a null where a text was, and texts
    // where a number or a date was. The database converts the texts to the columns' types.
    insert.SetParamNull(QStringLiteral("T"));
    insert.SetParamText(QStringLiteral("I"), QStringLiteral("7"));
    insert.SetParamText(QStringLiteral("N"), QStringLiteral("2.25"));
    insert.SetParamText(QStringLiteral("D"), QStringLiteral("01.02.2003"));  // day.month.year text
    insert.ExecSQL();
    // Setting a value under an unknown name is accepted at first, because names are checked
    // against the statement when it runs.
    insert.SetSQL(QStringLiteral("INSERT INTO KINDS (T) VALUES (:T)"));
    insert.SetParamText(QStringLiteral("NOPE"), QStringLiteral("x"));
    EXPECT_THROW(insert.ExecSQL(), FbError);  // a name the statement does not have
    q.transaction.Commit();

    const auto rows = q.Committed(QStringLiteral("SELECT T, I, N, D FROM KINDS ORDER BY I"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{"texto", "-42", "12.5", "25.12.2010 13:45:10"}));
    // A date whose time is midnight is shown without a time, so the second row ends with the day
    // alone.
    EXPECT_EQ(rows[1], (QStringList{"<null>", "7", "2.25", "01.02.2003"}));
}

// --- Rows written with bound values -------------------------------------------------

// A value of a row written two ways: "T:..." a text, "N:..." a number in
// digits, "" NULL. As a literal it is what a statement with its values
// written in would hold; bound, it is the typed value the writers bind.
QString Literal(const QString& v)
{
    if (v.isEmpty())
        return QStringLiteral("NULL");
    // Drops the two-character mark and doubles the quotes, so T:O'Neil becomes 'O''Neil'. A bare
    // T: gives '', an empty text, which is not the same as the NULL of an empty string.
    if (v.startsWith(u"T:"))
        return u'\'' + v.mid(2).replace(u'\'', QStringLiteral("''")) + u'\'';
    return v.mid(2);
}

// Chooses between null, text and number by the same tests as Literal. The two must change
// together, or the comparison would be between different values.
ParamValue Bound(const QString& v)
{
    if (v.isEmpty())
        return NullValue();
    return v.startsWith(u"T:") ? TextValue(v.mid(2)) : NumeralValue(v.mid(2));
}

// A value's position in a row picks its column here, so this order must agree with the rows built
// by the test. Both ways of writing take their column names from it.
const QStringList kColunasTipos = {"ID", "T", "F", "D", "N", "P", "I", "R"};

// Runs each row on a fresh file, as a literal text or with bound values, and
// gives back what was stored, or the database's words when it was refused.
std::vector<QString> GravaCada(const std::vector<QStringList>& linhas, bool vinculados)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("CREATE TABLE TIPOS (ID INTEGER, T VARCHAR(6), F VARCHAR(1), D DATE, N NUMERIC(15,4), "
                           "P NUMERIC(9,2), I INTEGER, R DOUBLE PRECISION);"));
    std::vector<QString> resultado;
    FbQuery query(&q.db);
    for (const QStringList& linha : linhas) {
        // Errors are caught row by row, so a refused row leaves its message in the result and the
        // next row still runs. The result has one entry per row given, followed by one per row
        // stored.
        try {
            if (vinculados) {
                RowValues valores;
                for (qsizetype i = 0; i < linha.size(); ++i)
                    valores.Add(kColunasTipos[i], Bound(linha[i]));
                query.SetStatement(valores.Insert(QStringLiteral("TIPOS")));
            } else {
                QStringList literais;
                for (const QString& v : linha)
                    literais << Literal(v);
                query.SetSQL(QStringLiteral("INSERT INTO TIPOS (%1) VALUES (%2)")
                                 .arg(kColunasTipos.mid(0, linha.size()).join(u", "), literais.join(u", ")));
            }
            query.ExecSQL();
            resultado.push_back(QStringLiteral("ok"));
        } catch (const std::exception& e) {
            resultado.push_back(ErrorText(e));
        }
    }
    // The rows are read back through a committed read, so the transaction has to be confirmed
    // first.
    q.transaction.Commit();
    for (const QStringList& linha : q.Committed(QStringLiteral("SELECT ID, T, F, D, N, P, I, R FROM TIPOS ORDER BY ID")))
        resultado.push_back(linha.join(u'|'));
    return resultado;
}

TEST(BoundValues, StoreWhatTheirLiteralsStoreAndFailTheSameWay)
{
    const auto linha = [](int id, QStringList valores) { return QStringList{QStringLiteral("N:%1").arg(id)} + valores; };
    std::vector<QStringList> linhas;
    linhas.push_back(linha(1, {"T:O'Neil", "T:N", "T:05.03.2014", "N:" + platform::FormatGeneral(12.5, u'.'),
                               "N:" + platform::FormatGeneral(-1234.567, u'.'), "N:7",
                               "N:" + platform::FormatGeneral(1.5e-7, u'.')}));
    linhas.push_back(linha(2, {"T:\"x\"", "T:", "T:29.02.2016", "N:0.1", "N:0.005", "N:-2147483648", "N:1E20"}));
    linhas.push_back(linha(3, {"", "", "", "", "", "", ""}));
    linhas.push_back(linha(4, {"T:seven!", "T:S", "T:31.12.9999", "N:99999999999.9999", "N:9999999.99", "N:2147483647",
                               "N:-0.5"}));
    linhas.push_back(linha(5, {"T:overlong", "T:S", "T:01.01.2000", "N:1", "N:1", "N:1", "N:1"}));
    linhas.push_back(linha(6, {"T:x", "T:SIM", "T:01.01.2000", "N:1", "N:1", "N:1", "N:1"}));
    linhas.push_back(linha(7, {"T:x", "T:S", "T:31.02.2000", "N:1", "N:1", "N:1", "N:1"}));
    linhas.push_back(linha(8, {"T:x", "T:S", "T:amanha", "N:1", "N:1", "N:1", "N:1"}));
    linhas.push_back(linha(9, {"T:x", "T:S", "T:01.01.2000", "N:1", "N:1", "N:1.5", "N:1"}));
    linhas.push_back(linha(10, {"T:x", "T:S", "T:01.01.2000", "N:1", "N:123456789.5", "N:1", "N:1"}));
    linhas.push_back(linha(11, {"T:x", "T:S", "T:01.01.2000", "N:1", "N:1", "N:2147483648", "N:1"}));
    linhas.push_back(linha(12, {"T:x'); DELETE FROM TIPOS; --", "T:S", "T:1.1.1900", "N:-0.0001", "N:1", "N:1", "N:-3"}));
    linhas.push_back(linha(13, {"T::V1 ?", "T:'", "T:01.01.2000", "N:1", "N:1", "N:1", "N:1"}));

    const std::vector<QString> literais = GravaCada(linhas, false);
    const std::vector<QString> vinculados = GravaCada(linhas, true);
    EXPECT_EQ(vinculados, literais);
    EXPECT_EQ(literais[0], QStringLiteral("ok"));
    EXPECT_NE(literais[4], QStringLiteral("ok")) << "the overlong text must be refused";
    EXPECT_NE(literais[11], QStringLiteral("ok")) << "too long for T: refused, not run as two statements";
}

// Each database counts what it prepares: a benchmark of one run reads its own.
TEST(BoundValues, EachDatabaseCountsItsOwnPreparations)
{
    QuavinoDb q, outro;
    const long long antes = q.db.StatementsPrepared(), doOutro = outro.db.StatementsPrepared();
    const long long executadas = q.db.StatementsExecuted(), doOutroExecutadas = outro.db.StatementsExecuted();
    FbQuery query(&q.db);
    query.SetSQL(QStringLiteral("SELECT COUNT(*) FROM CIDADES"));
    query.Open();
    query.Close();
    EXPECT_EQ(q.db.StatementsPrepared() - antes, 1);
    EXPECT_EQ(outro.db.StatementsPrepared(), doOutro);
    EXPECT_EQ(q.db.StatementsExecuted() - executadas, 1) << "the select opened once";
    EXPECT_EQ(outro.db.StatementsExecuted(), doOutroExecutadas);
}

TEST(BoundValues, RowsWithTheSameColumnsArePreparedOnce)
{
    QuavinoDb q;
    FbQuery query(&q.db);
    const long long antes = q.db.StatementsPrepared(), executadas = q.db.StatementsExecuted();
    for (int i = 0; i < 50; ++i) {
        RowValues linha;
        linha.Add(QStringLiteral("CIDADES.CODCIDADE"), TextValue(QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'))));
        linha.Add(QStringLiteral("CIDADES.CIDADE"), TextValue(QStringLiteral("C'%1").arg(i)));
        const BoundStatement comando = linha.Insert(QStringLiteral("CIDADES"));
        EXPECT_FALSE(comando.sql.contains(u'\'')) << "no value in the text: " << comando.sql.toStdString();
        query.SetStatement(comando);
        query.ExecSQL();
    }
    EXPECT_EQ(q.db.StatementsPrepared() - antes, 1);
    EXPECT_EQ(q.db.StatementsExecuted() - executadas, 50) << "each row one execute: one round trip through a server";
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CIDADE FROM CIDADES WHERE CODCIDADE = '00042'")),
              (std::vector<QStringList>{{"C'42"}}));
}

// One statement whose rows change their values' types and lengths row by
// row (a whole number, then one with a fraction; a short text, then one
// longer than any before, then short again; accented, then plain; NULL)
// stores each row exactly.
TEST(BoundValues, RowsThatChangeTheirValuesKindsOnOneStatementStoreEachExactly)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("CREATE TABLE VARIA (ID INTEGER, T VARCHAR(300), N DOUBLE PRECISION, U VARCHAR(10))"));
    FbQuery query(&q.db);
    const QString longo = QString(250, u'x') + QStringLiteral("fim");
    const std::vector<std::tuple<QString, QString, QString>> linhas = {
        {"curto", "7", "a"},   {longo, "7.25", "bb"}, {"c", "-3", ""},     {"", "2147483648", "ccc"},
        {longo, "8", "d"},     {"e", "0.5", "eeee"},  {"f", "9", "ffffff"}, {QString(70, u'g'), "1E3", "g"},
        {"AÇÃO à vista €", "1", "é"}, {"h", "2", "hh"}};
    const long long antes = q.db.StatementsPrepared();
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const auto& [t, n, u] = linhas[i];
        RowValues linha;
        linha.Add(QStringLiteral("ID"), NumeralValue(QString::number(i)));
        linha.Add(QStringLiteral("T"), TextValue(t));
        linha.Add(QStringLiteral("N"), NumeralValue(n));
        linha.Add(QStringLiteral("U"), u.isEmpty() ? NullValue() : TextValue(u));
        query.SetStatement(linha.Insert(QStringLiteral("VARIA")));
        query.ExecSQL();
    }
    EXPECT_EQ(q.db.StatementsPrepared() - antes, 1);
    q.transaction.Commit();
    std::vector<QStringList> esperado;
    for (const auto& [t, n, u] : linhas)
        esperado.push_back({t, QString::number(n.toDouble(), 'g', 17), u.isEmpty() ? QStringLiteral("<null>") : u});
    auto gravado = q.Committed(QStringLiteral("SELECT T, N, U FROM VARIA ORDER BY ID"));
    for (QStringList& l : gravado)
        l[1] = QString::number(l[1].toDouble(), 'g', 17);
    EXPECT_EQ(gravado, esperado);
}

// Rows of one table with different columns, in turns, each get the statement
// of their own columns (one text, and one preparation, per list).
TEST(BoundValues, RowsWithOtherColumnsGetTheirOwnStatement)
{
    QuavinoDb q;
    FbQuery query(&q.db);
    const long long antes = q.db.StatementsPrepared();
    for (int i = 1; i <= 6; ++i) {
        RowValues linha;
        linha.Add(QStringLiteral("CODCIDADE"), TextValue(QStringLiteral("%1").arg(i, 5, 10, QChar(u'0'))));
        if (i % 2 == 0)
            linha.Add(QStringLiteral("ESTADO"), TextValue(QStringLiteral("MG")));
        linha.Add(QStringLiteral("CIDADE"), TextValue(QStringLiteral("C%1").arg(i)));
        query.SetStatement(linha.Insert(QStringLiteral("CIDADES")));
        query.ExecSQL();
    }
    RowValues mudanca;
    mudanca.Add(QStringLiteral("CIDADE"), TextValue(QStringLiteral("Nova")));
    query.SetStatement(mudanca.Update(QStringLiteral("CIDADES"), QStringLiteral("CODCIDADE"),
                                      TextValue(QStringLiteral("00003"))));
    query.ExecSQL();
    EXPECT_EQ(q.db.StatementsPrepared() - antes, 3);
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE, CIDADE, ESTADO FROM CIDADES ORDER BY 1")),
              (std::vector<QStringList>{{"00001", "C1", "<null>"},
                                        {"00002", "C2", "MG"},
                                        {"00003", "Nova", "<null>"},
                                        {"00004", "C4", "MG"},
                                        {"00005", "C5", "<null>"},
                                        {"00006", "C6", "MG"}}));
}

// A statement's values normally come in its parameters' order and bind by
// position; given in another order, or with one more set by name, they bind
// by name; a value naming no parameter is refused.
TEST(BoundValues, OutOfOrderOrByNameStillBindToTheirParameters)
{
    QuavinoDb q;
    FbQuery query(&q.db);
    // The values come as E, C, N while the statement asks for C, N, E. Binding them by position
    // would put MG into the code.
    query.SetStatement(BoundStatement::Of(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES (:C, :N, :E)"),
                        {{QStringLiteral("E"), TextValue(QStringLiteral("MG"))},
                         {QStringLiteral("C"), TextValue(QStringLiteral("00001"))},
                         {QStringLiteral("N"), TextValue(QStringLiteral("Betim"))}}));
    query.ExecSQL();
    query.SetStatement(BoundStatement::Of(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES (:C, :N, :E)"),
                        {{QStringLiteral("C"), TextValue(QStringLiteral("00002"))},
                         {QStringLiteral("N"), TextValue(QStringLiteral("Contagem"))}}));
    // Fills the parameter that the statement's own values left open. The name is matched without
    // case, so e reaches :E.
    query.SetParamText(QStringLiteral("e"), QStringLiteral("SP"));
    query.ExecSQL();
    // Both parameters have their value, but Z belongs to neither. The whole statement is refused,
    // so city 00003 is missing from the rows read at the end.
    query.SetStatement(BoundStatement::Of(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES (:C, :N)"),
                        {{QStringLiteral("C"), TextValue(QStringLiteral("00003"))},
                         {QStringLiteral("N"), TextValue(QStringLiteral("X"))},
                         {QStringLiteral("Z"), TextValue(QStringLiteral("?"))}}));
    try {
        query.ExecSQL();
        ADD_FAILURE() << "a value naming no parameter was taken";
    } catch (const FbError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("O parâmetro Z não existe na instrução."))) << e.what();
    }
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE, CIDADE, ESTADO FROM CIDADES ORDER BY 1")),
              (std::vector<QStringList>{{"00001", "Betim", "MG"}, {"00002", "Contagem", "SP"}}));
}

TEST(Queries, ReadsIntegersAndNulls)
{
    QuavinoDb q;
    FbQuery query(&q.db);
    // MAX over an empty table still returns one row, holding NULL, so this reads a null field
    // without storing one.
    query.SetSQL(QStringLiteral("SELECT MAX(CODCIDADE) AS CODCIDADE FROM CIDADES"));
    query.Open();
    EXPECT_TRUE(query.FieldIsNull(QStringLiteral("CODCIDADE")));
    EXPECT_EQ(query.FieldText(QStringLiteral("CODCIDADE")), QString());
    InsertCity(q.db, QStringLiteral("00007"), QStringLiteral("A"));
    // Opening the query again runs it anew. It sees the city inserted a moment ago although
    // nothing was committed, because both share one transaction. The text 00007 then reads as the
    // integer 7.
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
    // Each of these 18 characters is one UTF-16 unit in Qt and one byte in Windows-1252, so
    // name.size() is also the expected byte count. In UTF-8 the same text would take 24 bytes.
    const QString name = QStringLiteral("SÃO JOÃO D'ÁGUA ç€");
    InsertCity(q.db, QStringLiteral("00001"), name);
    FbQuery literal(&q.db);
    // The literal travels inside the statement's text, so the text as a whole has to be encoded
    // for the connection, not just the bound values.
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
    // Attached in the columns' own character set, as the ERP attaches: the
    // engine has nothing to transliterate.
    EXPECT_EQ(q.db.Encoding(), platform::TextEncoding::Win1252);
}

// A value too long for any parameter is refused before the engine sees it;
// a letter Windows-1252 lacks, in that value or one before it, is told
// first, as each value is encoded in turn.
TEST_P(Encoding, ALetterOutsideWindows1252IsToldBeforeALaterValueTooLong)
{
    QuavinoDb q{QString::fromLatin1(GetParam())};
    const QString longo(40000, u'X');
    const struct {
        QString cidade, estado;
        const char* diz;
    } casos[] = {
        {QStringLiteral("ŁÓDŹ"), longo, "O caractere 'Ł' (U+0141) do valor da coluna CIDADES.CIDADE"},
        {QStringLiteral("LODZ"), longo, "Valor longo demais para o parâmetro E"},
        {longo, QStringLiteral("Ł"), "Valor longo demais para o parâmetro N"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.diz);
        FbQuery insert(&q.db);
        insert.SetSQL(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00001', :N, :E)"));
        insert.SetParamText(QStringLiteral("N"), c.cidade);
        insert.SetParamText(QStringLiteral("E"), c.estado);
        try {
            insert.ExecSQL();
            ADD_FAILURE() << "stored";
        } catch (const FbError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.diz))) << e.Message().toStdString();
        }
    }
    q.transaction.Commit();
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CIDADE FROM CIDADES")).empty());
}

// A file of character set UTF8 gives back a U+FEFF at the start of a value
// as stored, not taken for a byte order mark.
TEST(Utf8File, AValueStartingWithAZeroWidthNoBreakSpaceComesBackWhole)
{
    QuavinoDb q{QStringLiteral("UTF8")};
    ASSERT_EQ(q.db.Encoding(), platform::TextEncoding::Utf8);
    // The mark is a character of the value: with the nine of the name, the database must count
    // ten. A decoder that treats it as a byte order mark would return nine.
    const QString name = QChar(0xFEFF) + QStringLiteral("SÃO PAULO");
    InsertCity(q.db, QStringLiteral("00001"), name);
    FbQuery query(&q.db);
    query.SetSQL(QStringLiteral("SELECT CIDADE, CHAR_LENGTH(CIDADE) AS N FROM CIDADES"));
    query.Open();
    EXPECT_EQ(query.FieldText(QStringLiteral("N")), QString::number(name.size()));  // stored whole
    EXPECT_EQ(query.FieldText(QStringLiteral("CIDADE")), name);
}

// A letter Windows-1252 cannot hold is refused with a message, never stored
// as something else.
TEST_P(Encoding, LetterOutsideWindows1252IsRefused)
{
    QuavinoDb q{QString::fromLatin1(GetParam())};
    // The same letters are sent once as a parameter and once as a literal, because the two take
    // different routes to the database and both have to be refused.
    for (const QString& sql : {QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES (:C, :N)"),
                               QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00001', 'ŁÓDŹ')")}) {
        SCOPED_TRACE(sql.toStdString());
        FbQuery insert(&q.db);
        insert.SetSQL(sql);
        // The colon tells the two statements apart: the second one has no parameters, and setting
        // them would raise for the wrong reason.
        if (sql.contains(u':')) {
            insert.SetParamText(QStringLiteral("C"), QStringLiteral("00001"));
            insert.SetParamText(QStringLiteral("N"), QStringLiteral("ŁÓDŹ"));
        }
        try {
            insert.ExecSQL();
            ADD_FAILURE() << "stored";
        } catch (const FbError& e) {
            // Which character, and which column, not only that one was refused.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("O caractere 'Ł' (U+0141) do valor da coluna CIDADES.CIDADE "
                                                            "não existe no conjunto de caracteres WIN1252 do Quavino: "
                                                            "'ŁÓDŹ'")))
                << e.Message().toStdString();
        }
    }
    // Commits whatever the attempts left, so a row that had been stored after all would show up in
    // the check below.
    q.transaction.Commit();
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CIDADE FROM CIDADES")).empty());
}

// Runs each Encoding test once per character set. NONE declares no encoding in the file, yet the
// texts and messages must be the same as with WIN1252.
INSTANTIATE_TEST_SUITE_P(CharacterSets, Encoding, testing::Values("WIN1252", "NONE"));

// A value longer than its column: the database says so for the row; the
// message also names the column, its width and the value's length, however
// the statement carried the value.
TEST(Queries, AValueTooLongNamesItsColumn)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00001', 'UM', 'MG');"));
    // The texts A, (B) and x=y hold the signs that separate columns and values. Taken for syntax,
    // they would shift the count and the message would blame the wrong column.
    const struct {
        const char* nome;
        const char* sql;
        const char* parametro;  // bound as text with the value "MGX", if any
    } casos[] = {
        {"literal in an insert", "INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00002', 'A, (B)', 'MGX')",
         nullptr},
        {"parameter in an insert", "INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00002', 'B', :UF)", "UF"},
        {"qualified column in an update",
         "UPDATE CIDADES SET cidades.CIDADE = 'x=y', cidades.ESTADO = 'MGX' WHERE CODCIDADE = '00001'", nullptr},
        {"dialect 1 double-quoted text", "UPDATE CIDADES SET ESTADO = \"MGX\" WHERE CODCIDADE = '00001'", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        FbQuery q1(&q.db);
        q1.SetSQL(QString::fromUtf8(c.sql));
        if (c.parametro)
            q1.SetParamText(QString::fromLatin1(c.parametro), QStringLiteral("MGX"));
        try {
            q1.ExecSQL();
            ADD_FAILURE() << "stored";
        } catch (const FbError& e) {
            // The database's own words must remain in the message; the line about the column is
            // added at its end. ESTADO holds 2 characters and MGX has 3.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("string right truncation"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().endsWith(
                QStringLiteral("\nA coluna CIDADES.ESTADO guarda 2 caracteres, e o valor tem 3: 'MGX'")))
                << e.Message().toStdString();
        }
    }
    q.transaction.Rollback();
}

// A row made from its columns names the column from them, whether or not
// its text is one the statement reader knows.
TEST(Queries, AValueTooLongNamesItsColumnFromTheColumnsTheRowWasMadeOf)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00001', 'UM', 'MG');"));
    RowValues nova, mudada;
    nova.Add(QStringLiteral("cidades.CODCIDADE"), TextValue(QStringLiteral("00002")));
    nova.Add(QStringLiteral("cidades.CIDADE"), TextValue(QStringLiteral("B")));
    nova.Add(QStringLiteral("cidades.ESTADO"), TextValue(QStringLiteral("MGX")));
    mudada.Add(QStringLiteral("CIDADE"), TextValue(QStringLiteral("x")));
    mudada.Add(QStringLiteral("ESTADO"), TextValue(QStringLiteral("MGX")));
    BoundStatement fundida = BoundStatement::Of(
        QStringLiteral("UPDATE OR INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES (:C, :N, :U) MATCHING (CODCIDADE)"),
        {{QStringLiteral("C"), TextValue(QStringLiteral("00003"))},
         {QStringLiteral("N"), TextValue(QStringLiteral("C"))},
         {QStringLiteral("U"), TextValue(QStringLiteral("MGX"))}});
    fundida.target = std::make_shared<const StatementTarget>(
        StatementTarget{QStringLiteral("CIDADES"), {QStringLiteral("CODCIDADE"), QStringLiteral("CIDADE"), QStringLiteral("ESTADO")}});
    for (BoundStatement s : {nova.Insert(QStringLiteral("CIDADES")),
                             mudada.Update(QStringLiteral("CIDADES"), QStringLiteral("CODCIDADE"), TextValue(QStringLiteral("00001"))),
                             fundida}) {
        SCOPED_TRACE(s.sql.toStdString());
        ASSERT_TRUE(s.target);
        FbQuery q1(&q.db);
        try {
            q1.ExecRow(std::move(s));
            ADD_FAILURE() << "stored";
        } catch (const FbError& e) {
            EXPECT_TRUE(e.Message().endsWith(
                QStringLiteral("\nA coluna CIDADES.ESTADO guarda 2 caracteres, e o valor tem 3: 'MGX'")))
                << e.Message().toStdString();
        }
    }
    q.transaction.Rollback();
}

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
    // Asking whether the connection works answers false here and does not raise, even though no
    // attachment was ever made.
    EXPECT_FALSE(db.TestConnected());
}

TEST(Connection, DisconnectRollsBackAndTransactionCanStartAgain)
{
    QuavinoDb q;
    EXPECT_TRUE(q.db.TestConnected());
    InsertCity(q.db, QStringLiteral("00001"), QStringLiteral("A"));
    // Disconnecting while the transaction is open undoes the pending city. That is why the same
    // code can be inserted again below without breaking the key, using the same transaction
    // object.
    q.db.Disconnect();
    EXPECT_FALSE(q.transaction.Active());
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")).empty());
    q.db.Connect();
    InsertCity(q.db, QStringLiteral("00001"), QStringLiteral("A"));
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")).size(), 1u);
}

}  // namespace

// Which parameter fills each column of a statement the run wrote: quoted
// commas and parentheses, expressions and the WHERE of an UPDATE take no
// column.
TEST(StatementShape, EachColumnWithTheParameterThatFillsIt)
{
    using Pares = std::vector<std::pair<QString, QString>>;
    // Table and column names come back in upper case and without their qualifier. In the second
    // case the literal and UPPER(:E) give no pair but still take up their places, so :M is matched
    // to the fourth column.
    const struct {
        const char* sql;
        platform::StatementShape::Kind kind;
        const char* table;
        Pares params;
    } casos[] = {
        {"INSERT INTO Cliente (cliente.Nome, cliente.CodCliente) VALUES (:NOME, :codcliente)",
         platform::StatementShape::Kind::Insert, "CLIENTE", {{"NOME", "NOME"}, {"CODCLIENTE", "CODCLIENTE"}}},
        {"INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO, CODMUNICIPIO) VALUES (:C, 'a, b''(', UPPER(:E), :M)",
         platform::StatementShape::Kind::Insert, "CIDADES", {{"CODCIDADE", "C"}, {"CODMUNICIPIO", "M"}}},
        {"UPDATE Produto SET Produto.PRECO = :PRECO, Produto.DESCRICAO = 'x' WHERE Produto.CODPROD = :CHAVE_CODPROD",
         platform::StatementShape::Kind::Update, "PRODUTO", {{"PRECO", "PRECO"}}},
    };
    for (const auto& c : casos) {
        const auto forma = platform::ShapeOf(QString::fromLatin1(c.sql));
        // The shape is optional, and it has to be present before the lines below look into it.
        ASSERT_TRUE(forma) << c.sql;
        EXPECT_EQ(forma->kind, c.kind) << c.sql;
        EXPECT_EQ(forma->table, QString::fromLatin1(c.table)) << c.sql;
        EXPECT_EQ(forma->params, c.params) << c.sql;
    }
    EXPECT_FALSE(platform::ShapeOf(QStringLiteral("SELECT CODCIDADE FROM CIDADES")));
    // Two columns with one value cannot be paired reliably, so no shape is given instead of a
    // partial one.
    EXPECT_FALSE(platform::ShapeOf(QStringLiteral("INSERT INTO T (A, B) VALUES (:A)"))) << "a value short";
}

// --- Writing behind -------------------------------------------------------------

namespace {

// Pads the number to five digits, so city 150 has the code 00150 and the name C150. The values are
// in the statement's parameter order, which lets the row be laid out ahead and wait behind.
BoundStatement Cidade(int i)
{
    return BoundStatement::Of(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES (:CODCIDADE, :CIDADE)"),
                              {{QStringLiteral("CODCIDADE"), TextValue(QStringLiteral("%1").arg(i, 5, 10, QChar(u'0')))},
                               {QStringLiteral("CIDADE"), TextValue(QStringLiteral("C%1").arg(i))}});
}

// "INSERT INTO tabela (A, B) VALUES (:A, :B)" and its parameters' names, as
// a writer hands them over row after row.
struct Insercao {
    QString sql;
    std::shared_ptr<const std::vector<QString>> nomes;
};

Insercao InsercaoEm(const QString& tabela, const QStringList& colunas)
{
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES (:%3)")
                .arg(tabela, colunas.join(QStringLiteral(", ")), colunas.join(QStringLiteral(", :"))),
            std::make_shared<const std::vector<QString>>(colunas.begin(), colunas.end())};
}

ParamValue Inteiro(qint64 n)
{
    ParamValue v;
    v.kind = ParamKind::Integer;
    v.integer = n;
    return v;
}

// Reads through the connection it is given, so it also counts rows not yet committed. The query
// passed in must call its result N.
QString Conta(FbDatabase& db, const QString& sql = QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES"))
{
    FbQuery q(&db);
    q.SetSQL(sql);
    q.Open();
    return q.FieldText(QStringLiteral("N"));
}

}  // namespace

// Rows handed to the writer run in the order given, and whatever the caller
// asks next sees every one of them: as if each had run when handed over.
TEST(WriteBehind, RowsRunInTheirOrderAndWhatFollowsSeesThemAll)
{
    QuavinoDb q;
    // The trigger numbers the rows in the order in which the database runs them and keeps that
    // number in CODMUNICIPIO. City i is handed over as row i, so code and number agree only if the
    // order was kept.
    q.Apply(QStringLiteral("CREATE GENERATOR ORDEM_G;\n"
                           "SET TERM ^ ;\n"
                           "CREATE TRIGGER ORDEM FOR CIDADES BEFORE INSERT AS BEGIN "
                           "NEW.CODMUNICIPIO = GEN_ID(ORDEM_G, 1); END^\n"
                           "SET TERM ; ^"));
    constexpr int kLinhas = 2000;
    {
        WriteBehind atras(q.db);
        // The writer attaches itself to the connection when it is created and detaches when it
        // goes, as the check after the block shows. Queries on that connection find it there and
        // need no reference to it.
        ASSERT_EQ(q.db.Behind(), &atras);
        FbQuery linhas(&q.db);
        for (int i = 1; i <= kLinhas; ++i) {
            BoundStatement linha = Cidade(i);
            if (i % 100 == 0) {
                // Its values named in another order than the statement's: it
                // cannot be laid out ahead, and runs at once, in its turn.
                linha = BoundStatement::Of(linha.sql, {{QStringLiteral("CIDADE"), linha.values[1]},
                                                       {QStringLiteral("CODCIDADE"), linha.values[0]}});
            }
            linhas.ExecRow(std::move(linha));
        }
        // No wait asked for: the look-up itself waits for the rows before it.
        EXPECT_EQ(Conta(q.db), QString::number(kLinhas));
        // Counts the cities whose code differs from their place in the sequence. One of the
        // reordered rows running ahead of those still waiting would already make this more than
        // zero.
        EXPECT_EQ(Conta(q.db, QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES WHERE CAST(CODCIDADE AS INTEGER) "
                                             "<> CAST(CODMUNICIPIO AS INTEGER)")),
                  QStringLiteral("0"))
            << "each row ran in its turn";
        // Makes sure that no row is still waiting when the writer goes out of scope, before the
        // commit that follows.
        atras.Drain();
    }
    EXPECT_EQ(q.db.Behind(), nullptr);
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES")), (std::vector<QStringList>{{"2000"}}));
}

// A row the database refuses is not passed over: its error comes back with
// the row it came from, the rows before it stand, those after it never run,
// and the transaction goes on as after any refused statement.
TEST(WriteBehind, ARefusedRowIsRaisedWithItsOwnRowAndNothingAfterItRuns)
{
    QuavinoDb q;
    // Declared outside the block so that the failure can be examined after the writer has gone.
    std::optional<DeferredRowFailure> falha;
    {
        WriteBehind atras(q.db);
        FbQuery linhas(&q.db);
        try {
            // The loop is inside the try as well, because the refusal of row 150 can surface while
            // a later row is being handed over, and not just at the final drain.
            for (int i = 1; i <= 600; ++i) {
                // Labels the row about to be handed over. The failure carries this label back,
                // since by the time it is raised the loop may be well past that row.
                atras.SetRow(i, QStringLiteral("K%1").arg(i));
                linhas.ExecRow(Cidade(i == 150 ? 10 : i));  // row 150 repeats row 10's code
            }
            atras.Drain();
        } catch (const DeferredRowFailure& f) {
            falha = f;
        }
    }
    ASSERT_TRUE(falha);
    EXPECT_EQ(falha->row, 150);
    EXPECT_EQ(falha->key, QStringLiteral("K150"));
    try {
        // The failure wraps the original exception, and rethrowing it gives back the database
        // error with its own type and message.
        std::rethrow_exception(falha->error);
    } catch (const FbError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY"))) << e.what();
    }
    // Rows 1 to 149 ran, 150 was refused, and 151 to 600 were dropped. The last code, 00149, is
    // checked again after the commit.
    EXPECT_EQ(Conta(q.db), QStringLiteral("149"));
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT MIN(CODCIDADE) AS A, MAX(CODCIDADE) AS B, COUNT(*) AS N FROM CIDADES")),
              (std::vector<QStringList>{{"00001", "00149", "149"}}));
}

// The writer waits a second for a row another program holds, then gives the
// row back; the caller runs it again with the whole wait. Once the other
// program lets go, every row has run exactly once.
TEST(WriteBehind, ARowThatWaitedInVainOnTheWriterRunsOnceWhenTheLockGoes)
{
    QuavinoDb q;
    QString cidades;
    for (int i = 1; i <= 10; ++i)
        cidades += QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CODMUNICIPIO) VALUES ('%1', '0');\n")
                       .arg(i, 5, 10, QChar(u'0'));
    q.Apply(cidades);
    // A second connection with its own transaction plays the other program, so its lock on row 5
    // is a real conflict for the run.
    FbDatabase erp;
    FbTransaction erpTransacao(&erp);
    erp.SetDefaultTransaction(&erpTransacao);
    erp.SetDatabaseName(q.path);
    erp.Connect();
    {
        FbQuery prende(&erp);
        prende.SetSQL(QStringLiteral("UPDATE CIDADES SET CIDADE = 'ERP' WHERE CODCIDADE = '00005'"));
        prende.ExecSQL();  // uncommitted: row 5 of the run waits for it
    }
    // Must be set before the writer is created. The lock is held for 2.5 seconds, longer than the
    // writer's own wait and well within this one, so the first attempt fails and the second
    // succeeds.
    q.db.SetLockTimeout(20);
    // The other program's transaction is released from a second thread because this one is blocked
    // waiting for the row. Nothing here touches that connection until the thread is joined.
    std::thread solta([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        erpTransacao.Rollback();
    });
    {
        WriteBehind atras(q.db);
        FbQuery linhas(&q.db);
        for (int i = 1; i <= 10; ++i) {
            atras.SetRow(i, QString::number(i));
            linhas.ExecRow(BoundStatement::Of(
                QStringLiteral("UPDATE CIDADES SET CODMUNICIPIO = CODMUNICIPIO + 1 WHERE CODCIDADE = :CODCIDADE"),
                {{QStringLiteral("CODCIDADE"), TextValue(QStringLiteral("%1").arg(i, 5, 10, QChar(u'0')))}}));
        }
        // A failure here is reported with its row and its original reason, and the test goes on,
        // so that the thread is still joined.
        try {
            atras.Drain();
        } catch (const DeferredRowFailure& f) {
            try {
                std::rethrow_exception(f.error);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "row " << f.row << ": " << e.what();
            }
        }
    }
    // A std::thread destroyed before it is joined ends the process. Joining also makes sure the
    // other program's rollback is over.
    solta.join();
    q.transaction.Commit();
    // Each update adds 1 to a value that started at 0, so a skipped row would leave 0 and a
    // repeated one 2. A minimum and maximum of 1 over ten rows rule out both.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N, MIN(CAST(CODMUNICIPIO AS INTEGER)) AS A, "
                                         "MAX(CAST(CODMUNICIPIO AS INTEGER)) AS B FROM CIDADES")),
              (std::vector<QStringList>{{"10", "1", "1"}}));
}

// Rows wait behind laid out in the layout their values needed, while the
// statement makes new layouts for the rows after them and lets its oldest go:
// a row still runs in the layout it was laid out in. Each row's three values
// take one of 27 mixes of whole numbers, fractions and texts, many more than
// a statement keeps.
TEST(WriteBehind, ARowRunsInItsOwnLayoutAfterTheStatementHasDroppedIt)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("CREATE TABLE MISTURA (ID INTEGER NOT NULL PRIMARY KEY, A DOUBLE PRECISION, "
                           "B DOUBLE PRECISION, C DOUBLE PRECISION);"));
    const auto [sql, nomes] = InsercaoEm(QStringLiteral("MISTURA"), {"ID", "A", "B", "C"});
    // Column p of row i: i + 0 as a whole number, i + 0.5 as a fraction or
    // i + 0.25 in digits, by the row's mix.
    const auto valor = [](int i, int p) {
        ParamValue v;
        switch ((i / (p == 0 ? 1 : p == 1 ? 3 : 9)) % 3) {
        case 0:
            v = Inteiro(i);
            break;
        case 1:
            v.kind = ParamKind::Number;
            v.number = i + 0.5;
            break;
        default:
            v = TextValue(QString::number(i) + QStringLiteral(".25"));
        }
        return v;
    };
    constexpr int kLinhas = 3000;
    {
        WriteBehind atras(q.db);
        FbQuery linhas(&q.db);
        for (int i = 0; i < kLinhas; ++i) {
            linhas.ExecRow(BoundStatement{sql, nomes, {Inteiro(i), valor(i, 0), valor(i, 1), valor(i, 2)}});
        }
        atras.Drain();
    }
    q.transaction.Commit();
    const auto esperado = [&](int i, int p) {
        switch ((i / (p == 0 ? 1 : p == 1 ? 3 : 9)) % 3) {
        case 0:
            return double(i);
        case 1:
            return i + 0.5;
        default:
            return i + 0.25;
        }
    };
    const auto linhas = q.Committed(QStringLiteral("SELECT ID, A, B, C FROM MISTURA ORDER BY ID"));
    ASSERT_EQ(linhas.size(), std::size_t(kLinhas));
    int erradas = 0;
    for (int i = 0; i < kLinhas; ++i)
        for (int p = 0; p < 3; ++p)
            if (linhas[i][0].toInt() != i || linhas[i][p + 1].toDouble() != esperado(i, p))
                if (++erradas <= 5)
                    ADD_FAILURE() << "row " << i << " column " << p << ": " << linhas[i].join(u',').toStdString();
    EXPECT_EQ(erradas, 0);
}

// The writer's messages keep their room from one row to the next: a short
// text, an empty one or a NULL after a long one is stored as it is, with
// nothing of the row that used the room before.
TEST(WriteBehind, ARowInARoomKeptFromALongerRowIsStoredAsItIs)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("CREATE TABLE TEXTOS (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(300), "
                           "B VARCHAR(10), N INTEGER);"));
    const auto [sql, nomes] = InsercaoEm(QStringLiteral("TEXTOS"), {"ID", "A", "B", "N"});
    // Row i's texts by i % 4: long, short, empty, NULL (B and N out of step
    // with A, so every mix comes after every other).
    const auto texto = [](int i, int largura) -> std::optional<QString> {
        switch (i % 4) {
        case 0:
            return QString(largura, QChar(u'A' + i % 26));
        case 1:
            return QStringLiteral("ÉÇ");
        case 2:
            return QString();
        default:
            return std::nullopt;
        }
    };
    const auto valor = [](const std::optional<QString>& t) { return t ? TextValue(*t) : NullValue(); };
    constexpr int kLinhas = 1200;
    {
        WriteBehind atras(q.db);
        FbQuery linhas(&q.db);
        for (int i = 0; i < kLinhas; ++i) {
            const ParamValue n = i % 3 != 0 ? Inteiro(1000000 + i) : NullValue();
            linhas.ExecRow(
                BoundStatement{sql, nomes, {Inteiro(i), valor(texto(i, 300)), valor(texto(i / 4 + 1, 10)), n}});
        }
        atras.Drain();
    }
    q.transaction.Commit();
    const auto linhas = q.Committed(QStringLiteral("SELECT ID, A, B, N FROM TEXTOS ORDER BY ID"));
    ASSERT_EQ(linhas.size(), std::size_t(kLinhas));
    int erradas = 0;
    for (int i = 0; i < kLinhas; ++i) {
        const QString nulo = QStringLiteral("<null>");
        const QStringList esperada{QString::number(i), texto(i, 300).value_or(nulo), texto(i / 4 + 1, 10).value_or(nulo),
                                   i % 3 != 0 ? QString::number(1000000 + i) : nulo};
        if (linhas[i] != esperada && ++erradas <= 5)
            ADD_FAILURE() << "row " << i << ": " << linhas[i].join(u'|').toStdString();
    }
    EXPECT_EQ(erradas, 0);
}

// A rollback undoes what ran and drops what had not: nothing of it runs in
// the next transaction.
TEST(WriteBehind, ARollbackDropsWhatWasNotYetRun)
{
    QuavinoDb q;
    // The writer stays alive across the rollback, so rows still queued at that moment would have
    // the chance to run later if they were not dropped.
    WriteBehind atras(q.db);
    FbQuery linhas(&q.db);
    for (int i = 1; i <= 1000; ++i)
        linhas.ExecRow(Cidade(i));
    // No drain comes before it, so some of the thousand rows may have run and others not. Both
    // kinds must be gone afterwards.
    q.transaction.Rollback();
    // Starts the next transaction through the same query and writer, which must still work. The
    // committed read then has to find this city alone; any leftover from the first thousand would
    // appear beside it.
    linhas.ExecRow(Cidade(5000));
    atras.Drain();
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")), (std::vector<QStringList>{{"05000"}}));
}

// A statement the caller runs itself, and a commit, come after the rows
// handed over before them: the statement sees every one of those and none
// handed over after it, and the commit takes them all, leaving nothing to
// run in a transaction after it.
TEST(WriteBehind, TheCallersOwnStatementAndCommitComeAfterTheRowsHandedOverBefore)
{
    QuavinoDb q;
    {
        WriteBehind atras(q.db);
        FbQuery linhas(&q.db);
        for (int i = 1; i <= 1000; ++i)
            linhas.ExecRow(Cidade(i));
        FbQuery marca(&q.db);
        marca.SetSQL(QStringLiteral("UPDATE CIDADES SET CIDADE = 'ANTES'"));
        marca.ExecSQL();
        for (int i = 1001; i <= 1500; ++i)
            linhas.ExecRow(Cidade(i));
        q.transaction.Commit();
        EXPECT_FALSE(q.transaction.Active());
    }
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES")), (std::vector<QStringList>{{"1500"}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N, MAX(CODCIDADE) AS U FROM CIDADES "
                                         "WHERE CIDADE = 'ANTES'")),
              (std::vector<QStringList>{{"1000", "01000"}}));
}

// After a commit, rows whose statement is prepared already start the next
// transaction on the writer's thread, and too few of them to wake it on
// their own: the caller still finds the transaction active, with the rows in
// it, and rolling it back undoes them.
TEST(WriteBehind, ATransactionTheWriterStartsIsTheCallersToo)
{
    QuavinoDb q;
    WriteBehind atras(q.db);
    FbQuery linhas(&q.db);
    linhas.ExecRow(Cidade(1));
    q.transaction.Commit();
    ASSERT_FALSE(q.transaction.Active());
    for (int i = 2; i <= 5; ++i)
        linhas.ExecRow(Cidade(i));
    EXPECT_TRUE(q.transaction.Active());
    EXPECT_EQ(Conta(q.db), QStringLiteral("5"));
    q.transaction.Rollback();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")), (std::vector<QStringList>{{"00001"}}));
}
