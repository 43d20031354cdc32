// Reference look-ups and the stock movement writer on a real Quavino file.
#include <gtest/gtest.h>

#include <functional>

#include "core/classConversao.h"
#include "platform/FbError.h"
#include "support/Fixtures.h"

using namespace platform;
using testsupport::QuavinoDb;
using testsupport::RecordingUi;
using testsupport::RegionalScope;
using Linhas = std::vector<QStringList>;

namespace {

// Drives TConversao's look-ups, which answer the code of a row that matches or create the row
// under a new code, and its writer of stock movements. Most tests seed rows with Apply, call the
// converter, end the run with PConfirmaTransacao and compare what Committed reads back. The
// converter works in q.transaction, so its rows stay out of Committed's sight until that commit;
// FFabricante and FFamilia differ by committing on their own. Failures surface in two ways: some
// calls raise, while FUnidade, FFabricante and FFamilia leave a message in RecordingUi and still
// answer.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A fresh file, a converter on it and the window's recorder.
struct Ambiente {
    // Declared first because the recorder and the converter are both built on q.db: members are
    // constructed in this order and destroyed in reverse, so the database outlives its users. The
    // tests that unpack an Ambiente as [q, ui, c] also depend on this order.
    QuavinoDb q;
    RecordingUi ui{q.db};
    TConversao c{&q.db};
};

// GoogleTest builds a new fixture object for each TEST_F, so each test starts with its own file
// and its own converter, and no remembered answer passes from one test to the next.
class Referencias : public ::testing::Test, protected Ambiente {
protected:

    // Ordered by code, so the expected lists below must be written in code order and not in order
    // of creation.
    Linhas Cidades() { return q.Committed(QStringLiteral("SELECT CODCIDADE, CIDADE, ESTADO FROM CIDADES ORDER BY 1")); }
    // Ends the run through the converter rather than on the transaction directly, the same way a
    // real run is confirmed.
    void Confirma() { c.PConfirmaTransacao(q.transaction); }
};

TEST_F(Referencias, CidadeFoundByUpperCasedArgumentsOnly)
{
    // 00004 is in mixed case on purpose: it cannot match the upper-cased CONTAGEM, yet it still
    // counts as the highest code, so the city created below gets 00005.
    q.Apply(QStringLiteral("INSERT INTO CIDADES VALUES ('00003', 'BELO HORIZONTE', 'MG', NULL);"
                           "INSERT INTO CIDADES VALUES ('00004', 'Contagem', 'MG', NULL);"));
    EXPECT_EQ(c.FCidade(QStringLiteral("Belo Horizonte"), QStringLiteral("mg")), "00003");
    // Only the arguments are upper-cased: a row stored in mixed case is not found.
    EXPECT_EQ(c.FCidade(QStringLiteral("Contagem"), QStringLiteral("MG")), "00005");
    Confirma();
    EXPECT_EQ(Cidades(), (Linhas{{"00003", "BELO HORIZONTE", "MG"},
                                 {"00004", "Contagem", "MG"},
                                 {"00005", "CONTAGEM", "MG"}}));
}

TEST_F(Referencias, CidadeCreatesUnderTheNextCodeInTheRunsTransaction)
{
    EXPECT_EQ(c.FCidade(U("Sete Lagoas"), QStringLiteral("mg")), "00001") << "empty table: first code";
    EXPECT_TRUE(Cidades().empty()) << "created in the run's transaction, not committed by the look-up";
    Confirma();
    // Adds a row between two look-ups of the same converter. The next code must follow it, 00007 +
    // 1 = 00008; a highest code kept from before the commit would give 00002.
    q.Apply(QStringLiteral("INSERT INTO CIDADES VALUES ('00007', 'BETIM', 'MG', NULL);"));
    EXPECT_EQ(c.FCidade(QStringLiteral("Ouro Preto"), QStringLiteral("MG")), "00008");
    EXPECT_EQ(c.FCidade(QStringLiteral("OURO PRETO"), QStringLiteral("Mg")), "00008") << "found the second time";
    Confirma();
    EXPECT_EQ(Cidades().back(), (QStringList{"00008", "OURO PRETO", "MG"}));
    // 00001, 00007 and 00008: the second spelling of Ouro Preto added no row.
    EXPECT_EQ(Cidades().size(), 3u);
}

// A table whose highest code is the largest its column holds: the next
// codes are the free ones lower down, and only a full table is an error.
TEST_F(Referencias, ANewCodeThatWouldNotFitTakesTheLowestFreeOne)
{
    // 99999 + 1 needs six digits and the column holds five, so the search goes to the gaps: 00001
    // is taken, which leaves 00002 and then 00003.
    q.Apply(QStringLiteral("INSERT INTO CIDADES VALUES ('99999', 'ULTIMA', 'MG', NULL);"
                           "INSERT INTO CIDADES VALUES ('00001', 'PRIMEIRA', 'MG', NULL);"));
    EXPECT_EQ(c.FCidade(QStringLiteral("Nova"), QStringLiteral("MG")), "00002");
    EXPECT_EQ(c.FCidade(QStringLiteral("Outra"), QStringLiteral("MG")), "00003");
    Confirma();
    EXPECT_EQ(Cidades(), (Linhas{{"00001", "PRIMEIRA", "MG"},
                                 {"00002", "NOVA", "MG"},
                                 {"00003", "OUTRA", "MG"},
                                 {"99999", "ULTIMA", "MG"}}));

    // A three-digit code with every one of 001 to 999 taken.
    QString todos;
    // Both %1 marks take the same padded number, so i = 7 gives code 007 with description C007.
    // With 001 to 999 all present there is neither a next code nor a gap.
    for (int i = 1; i <= 999; ++i)
        todos += QStringLiteral("INSERT INTO CLASCLI (CODCLASCLI, DESCRICAO) VALUES ('%1', 'C%1');")
                     .arg(i, 3, 10, QChar(u'0'));
    q.Apply(todos);
    try {
        c.FClasCli(QStringLiteral("mais uma"));
        // Reached only if no exception was thrown; without it a look-up that quietly answered
        // something would pass the test.
        ADD_FAILURE() << "a full code column must refuse";
    } catch (const std::exception& e) {
        EXPECT_TRUE(platform::ErrorText(e).contains(QStringLiteral("Não há código livre em CLASCLI")))
            << platform::ErrorText(e).toStdString();
    }
}

TEST_F(Referencias, CidadeWithQuotesIsStoredAsTypedAndFoundAgain)
{
    // Each name would change the meaning of a statement if it were pasted into the SQL text. The
    // second would then match the seeded city X and answer 00001; the codes 00002 to 00004 show
    // that all three were taken as plain values, with the doubled quote in the third kept as two
    // characters.
    const QString nomes[] = {U("Pingo d'Água"), QStringLiteral("X' OR '1'='1"), QStringLiteral("A'';--")};
    q.Apply(QStringLiteral("INSERT INTO CIDADES VALUES ('00001', 'X', 'MG', NULL);"));
    for (const QString& nome : nomes) {
        const QString codigo = c.FCidade(nome, QStringLiteral("MG"));
        EXPECT_EQ(c.FCidade(nome, QStringLiteral("MG")), codigo) << nome.toStdString();
    }
    Confirma();
    EXPECT_EQ(Cidades(), (Linhas{{"00001", "X", "MG"},
                                 {"00002", U("PINGO D'ÁGUA"), "MG"},
                                 {"00003", "X' OR '1'='1", "MG"},
                                 {"00004", "A'';--", "MG"}}));
}

TEST_F(Referencias, CidadeBhteFallsBackToBeloHorizonteOnlyAsWritten)
{
    // The state is SP while the look-ups ask for MG, so an answer of 00002 can only come from a
    // fallback that ignores the state.
    q.Apply(QStringLiteral("INSERT INTO CIDADES VALUES ('00002', 'BELO HORIZONTE', 'SP', NULL);"));
    EXPECT_EQ(c.FCidade(QStringLiteral("BHTE"), QStringLiteral("MG")), "00002") << "any state";
    // The rule tests the argument before upper-casing. Here it does not apply, so a city is
    // created, and its stored name is the upper-cased BHTE that the next call finds.
    EXPECT_EQ(c.FCidade(QStringLiteral("bhte"), QStringLiteral("MG")), "00003") << "lower case: no fallback";
    EXPECT_EQ(c.FCidade(QStringLiteral("BHTE"), QStringLiteral("mg")), "00003")
        << "a stored BHTE / MG is found before the fallback";
    EXPECT_EQ(c.FCidade(QStringLiteral(" BHTE"), QStringLiteral("RJ")), "00004") << "no trimming before the rule";
    Confirma();
    EXPECT_EQ(Cidades(), (Linhas{{"00002", "BELO HORIZONTE", "SP"}, {"00003", "BHTE", "MG"}, {"00004", " BHTE", "RJ"}}));
}

TEST_F(Referencias, CidadeWithEmptyStateMatchesOnlyEmptyStates)
{
    q.Apply(QStringLiteral("INSERT INTO CIDADES VALUES ('00001', 'CONTAGEM', 'MG', NULL);"
                           "INSERT INTO CIDADES VALUES ('00002', 'CONTAGEM', NULL, NULL);"
                           "INSERT INTO CIDADES VALUES ('00003', 'CONTAGEM', '', NULL);"));
    // A null QString is compared as an empty text. It equals the '' of 00003 but not the NULL of
    // 00002, since in SQL NULL equals nothing, and it does not act as a wildcard that would find
    // 00001.
    EXPECT_EQ(c.FCidade(QStringLiteral("Contagem"), QString()), "00003");
}

TEST_F(Referencias, CidadeRaisesWhatItCannotDo)
{
    // A state longer than its column (a name is cut to it, see below).
    EXPECT_THROW(c.FCidade(QStringLiteral("Nova"), QStringLiteral("MGX")), FbError);
    // Undoes what the refused creation left of the run, so the second half starts from a clean
    // transaction.
    c.PCancelaTransacao(q.transaction);
    // A highest code that is no number.
    q.Apply(QStringLiteral("INSERT INTO CIDADES VALUES ('ABCDE', 'X', 'MG', NULL);"));
    // ABCDE is the text maximum of the column and cannot be counted up. The look-up raises and
    // quotes the offending code instead of starting again at 00001.
    try {
        c.FCidade(QStringLiteral("Nova"), QStringLiteral("MG"));
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("'ABCDE'"))) << e.what();
    }
}

TEST_F(Referencias, CidadeLongerThanTheColumnIsCreatedCutAndFoundByItsCutName)
{
    const QString longo = QStringLiteral("Vila Bela da Santíssima Trindade");  // 32 characters
    EXPECT_EQ(c.FCidade(longo, QStringLiteral("MT")), "00001");
    // The name is cut before the comparison, not only before the insert. Comparing the full 46
    // characters would never match the stored 30, and each call would create another row.
    EXPECT_EQ(c.FCidade(longo + QStringLiteral(" de Mato Grosso"), QStringLiteral("MT")), "00001")
        << "the same first 30 characters";
    // One character short of the cut, so it is a different name: a match needs the whole stored
    // text and not just a common beginning.
    EXPECT_EQ(c.FCidade(longo.left(29), QStringLiteral("MT")), "00002");
    Confirma();
    // The í stays in lower case in the expected rows: the upper-casing used for the look-up leaves
    // this accented letter alone. Changing that would stop names already stored this way from
    // being found.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE, CIDADE FROM CIDADES ORDER BY 1")),
              (Linhas{{"00001", QStringLiteral("VILA BELA DA SANTíSSIMA TRINDA")},
                      {"00002", QStringLiteral("VILA BELA DA SANTíSSIMA TRIND")}}));
}

TEST_F(Referencias, UnidadeIsCutUpperCasedAndCreatedOnce)
{
    EXPECT_EQ(c.FUnidade(QStringLiteral("unidade")), "UNIDAD");
    EXPECT_EQ(c.FUnidade(QStringLiteral("UNIDADES")), "UNIDAD");
    // An empty unit is handled like any other: it is answered as empty and also gets a row of its
    // own, the {""} expected below.
    EXPECT_EQ(c.FUnidade(QString()), "");
    EXPECT_EQ(c.FUnidade(U("kg")), "KG");
    Confirma();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT UNIDADE FROM UNIDADES ORDER BY 1")),
              (Linhas{{""}, {"KG"}, {"UNIDAD"}}));
    EXPECT_TRUE(ui.Messages().isEmpty());
}

TEST_F(Referencias, AnswersAreRememberedUntilTheRunIsUndone)
{
    EXPECT_EQ(c.FCidade(QStringLiteral("Betim"), QStringLiteral("MG")), "00001");
    EXPECT_EQ(c.FUnidade(QStringLiteral("cx")), "CX");
    // The answers after this line are the same as before it, so they alone prove nothing. If
    // remembered answers survived the rollback, 00001 and CX would be returned without any insert
    // and both tables would end up empty; the committed rows at the end are the real check.
    c.PCancelaTransacao(q.transaction);  // takes the city and the unit away
    EXPECT_EQ(c.FCidade(QStringLiteral("Betim"), QStringLiteral("MG")), "00001");
    EXPECT_EQ(c.FUnidade(QStringLiteral("cx")), "CX");
    EXPECT_EQ(c.FCidade(QStringLiteral("Betim"), QStringLiteral("MG")), "00001") << "asked again: the same answer";
    Confirma();
    EXPECT_EQ(Cidades(), (Linhas{{"00001", "BETIM", "MG"}})) << "created again after the rollback, once";
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT UNIDADE FROM UNIDADES")), (Linhas{{"CX"}}));
}

TEST_F(Referencias, CitiesReadOnceCompareAsTheDatabaseDoes)
{
    // Blanks at the end do not count in Firebird's "=", nor in the copy read once.
    q.Apply(QStringLiteral("INSERT INTO CIDADES VALUES ('00003', 'BETIM   ', 'MG', NULL);"
                           "INSERT INTO CIDADES VALUES ('00009', 'BETIM', 'MG', NULL);"
                           "INSERT INTO CIDADES VALUES ('00004', 'Contagem', 'MG', NULL);"));
    // Both 'BETIM   ' and 'BETIM' match, and the expected answer is the lower code, 00003.
    EXPECT_EQ(c.FCidade(QStringLiteral("Betim"), QStringLiteral("MG")), "00003");
    EXPECT_EQ(c.FCidade(QStringLiteral("Contagem"), QStringLiteral("MG")), "00010") << "case counts: created after the highest";
    EXPECT_EQ(c.FCidade(QStringLiteral("Sabara"), QStringLiteral("MG")), "00011");
    Confirma();
    // Three seeded rows plus CONTAGEM and SABARA; Betim created none.
    EXPECT_EQ(Cidades().size(), 5u);
}

TEST_F(Referencias, CitiesWithACollationOfTheirOwnAreAskedOfTheDatabase)
{
    // The table is rebuilt with a collation on CIDADE that ignores case. A comparison made in
    // memory on plain text would miss 'Betim' when asked for BETIM, so the match has to be left to
    // the database.
    q.Apply(QStringLiteral("DROP TABLE CIDADES;"
                           "CREATE TABLE CIDADES (CODCIDADE VARCHAR(5) NOT NULL PRIMARY KEY, "
                           "CIDADE VARCHAR(30) COLLATE WIN_PTBR, ESTADO VARCHAR(2), CODMUNICIPIO VARCHAR(7));"
                           "INSERT INTO CIDADES VALUES ('00003', 'Betim', 'MG', NULL);"));
    EXPECT_EQ(c.FCidade(QStringLiteral("Betim"), QStringLiteral("MG")), "00003")
        << "a case-blind collation finds what plain text would not";
    EXPECT_EQ(c.FCidade(QStringLiteral("Betim"), QStringLiteral("mg")), "00003");
    // The name matches but the state does not, so a new city follows 00003; both columns take part
    // in the look-up.
    EXPECT_EQ(c.FCidade(QStringLiteral("Betim"), QStringLiteral("SP")), "00004");
    Confirma();
    EXPECT_EQ(Cidades().size(), 2u);
    // A state longer than its column equals no row: the look-up finds
    // nothing, and the new city's insert is refused naming the column.
    try {
        c.FCidade(QStringLiteral("Betim"), QStringLiteral("MGX"));
        FAIL() << "no error";
    } catch (const FbError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("A coluna CIDADES.ESTADO guarda 2 caracteres"))) << e.what();
    }
}

TEST_F(Referencias, UnidadeReportsItsOwnFailureAndTheRunGoesOn)
{
    // The constraint makes the insert of one chosen unit fail inside the database, while the
    // Cyrillic unit further down fails because its text cannot be stored.
    q.Apply(QStringLiteral("ALTER TABLE UNIDADES ADD CONSTRAINT CK_UNIDADE CHECK (UNIDADE <> 'PROIB');"));
    EXPECT_EQ(c.FUnidade(QStringLiteral("cx")), "CX");
    EXPECT_EQ(c.FUnidade(QStringLiteral("proib")), "PROIB") << "the code is answered anyway";
    EXPECT_EQ(c.FUnidade(U("\u043a\u0433")), U("\u043a\u0433")) << "a unit this database cannot hold";
    EXPECT_EQ(c.FUnidade(QStringLiteral("pc")), "PC") << "the transaction is still usable";
    Confirma();
    // One message for each refused unit, and none for CX and PC. CX was inserted before the first
    // failure and is still committed, so a failure takes back its own insert and not the run's
    // earlier work.
    EXPECT_EQ(ui.Messages(), (QStringList{"W: Erro ao converter Unidade.", "W: Erro ao converter Unidade."}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT UNIDADE FROM UNIDADES ORDER BY 1")), (Linhas{{"CX"}, {"PC"}}));
}

// The manufacturer and family look-ups differ only in table, width and words.
struct CasoCadastro {
    const char* nome;
    // A pointer to member, called as (c.*k.funcao)(name), which lets one loop run the same checks
    // on both look-ups.
    QString (TConversao::*funcao)(const QString&);
    const char* tabela;
    const char* coluna;
    const char* primeiro;
    const char* segundo;
    // Only the beginning of the message: the reason after it comes from the error and is checked
    // separately.
    const char* aviso;
};

const CasoCadastro kCadastros[] = {
    {"manufacturer", &TConversao::FFabricante, "CADFABR", "CODFABRIC", "00001", "00002",
     "W: Erro ao converter Fabricante. Motivo: \n"},
    {"family", &TConversao::FFamilia, "FAMILIA", "CODIGO", "01", "02", "W: Erro ao converter Família. Motivo: \n"},
};

Linhas Cadastro(QuavinoDb& q, const CasoCadastro& k)
{
    // Table and column names cannot be bound as SQL parameters, so they are put into the text;
    // they come from the constants in kCadastros.
    return q.Committed(QStringLiteral("SELECT %1, DESCRICAO FROM %2 ORDER BY 1")
                           .arg(QLatin1StringView(k.coluna), QLatin1StringView(k.tabela)));
}

TEST(FabricanteFamilia, CreateCommitAndFindByTheFirstThirtyCharacters)
{
    for (const auto& k : kCadastros) {
        SCOPED_TRACE(k.nome);
        Ambiente a;
        auto& [q, ui, c] = a;
        // This insert stays uncommitted on purpose. It stands for earlier work of the run, so that
        // the test can see whether the look-up's own commit carries it along.
        FbQuery cidade(&q.db);
        cidade.SetSQL(QStringLiteral("INSERT INTO CIDADES (CODCIDADE) VALUES ('00001')"));
        cidade.ExecSQL();

        // 13 characters plus 27 make 40, so the cut at 30 leaves the 13 and 17 of the x. The
        // apostrophe checks quoting in the same pass.
        const QString longo = QStringLiteral("Marca d'Ouro ") + QString(27, u'x');
        EXPECT_EQ((c.*k.funcao)(longo), k.primeiro) << "null maximum: first code";
        EXPECT_FALSE(q.transaction.Active()) << "the creation commits";
        EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")), (Linhas{{"00001"}}))
            << "and commits the run's work before it";
        EXPECT_EQ((c.*k.funcao)(longo), k.primeiro) << "found by its first 30 characters";
        // Unlike FCidade, these look-ups compare the name in the case given, so the upper-cased
        // text is another entry and gets the second code.
        EXPECT_EQ((c.*k.funcao)(longo.toUpper()), k.segundo) << "case is not changed";
        EXPECT_EQ((c.*k.funcao)(QString()), "") << "empty and not found: nothing created";
        EXPECT_EQ(Cadastro(q, k), (Linhas{{k.primeiro, longo.left(30)}, {k.segundo, longo.toUpper().left(30)}}));
        EXPECT_TRUE(ui.Messages().isEmpty());
    }
}

TEST(FabricanteFamilia, AFailureIsShownAndAnswersTheCodeSoFar)
{
    for (const auto& k : kCadastros) {
        SCOPED_TRACE(k.nome);
        Ambiente a;
        auto& [q, ui, c] = a;
        q.Apply(QStringLiteral("INSERT INTO %1 (%2, DESCRICAO) VALUES ('ZZ', 'Velha');")
                    .arg(QLatin1StringView(k.tabela), QLatin1StringView(k.coluna)));
        EXPECT_EQ((c.*k.funcao)(QStringLiteral("Velha")), "ZZ");
        // No code had been worked out when the failure came, so the answer is empty, and the
        // caller learns of the failure only through the message. FUnidade differs: its code is the
        // unit itself and is answered even then.
        EXPECT_EQ((c.*k.funcao)(QStringLiteral("Nova")), "") << "the next code cannot be made from ZZ";
        // Exactly one message: finding Velha, whose code is also ZZ, gave none, because a code is
        // only counted up when a row must be created.
        ASSERT_EQ(ui.Messages().size(), 1);
        EXPECT_TRUE(ui.Messages()[0].startsWith(QString::fromUtf8(k.aviso))) << ui.Messages()[0].toStdString();
        EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("'ZZ'")));
        EXPECT_EQ(Cadastro(q, k), (Linhas{{"ZZ", "Velha"}}));
    }
}

// The look-ups found by one name column: each table's width, first code and cut.
struct CasoBusca {
    const char* nome;
    // Holds a pointer to member but is called as funcao(c, name), with the converter as the first
    // argument.
    std::function<QString(TConversao&, const QString&)> funcao;
    const char* tabela;
    const char* coluna;
    const char* colunaNome;
    const char* primeiro;
    const char* depoisDoMaior;  // the code made after a stored highest code
    int corte;                  // characters kept of the name, 0 when not cut
};

TEST(BuscaPorNome, FirstCodeFoundAgainNextAfterTheHighestAndCut)
{
    const CasoBusca casos[] = {
        {"country", &TConversao::FPais, "PAISES", "CODPAIS", "NOMEPAIS", "0001", "0010", 60},
        {"customer class", &TConversao::FClasCli, "CLASCLI", "CODCLASCLI", "DESCRICAO", "001", "010", 20},
        {"product place", &TConversao::FLocalProd, "LOCALPROD", "CODLOCAL", "DESCRICAO", "00000001", "00000010", 20},
        {"group", &TConversao::FGrupo, "GRUPROD", "CODGRUPO", "DESCRICAO", "001", "010", 0},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        Ambiente a;
        auto& [q, ui, c] = a;
        const QString tabela = QLatin1StringView(k.tabela), coluna = QLatin1StringView(k.coluna),
                      colunaNome = QLatin1StringView(k.colunaNome);
        // The prefix has 8 characters, so the name is 8 longer than the column keeps. For a cut of
        // 20 it is 28 long, and the stored text is the prefix plus 12 of the Z. With corte 0 the
        // short name is used and no cut is checked.
        const QString nome = k.corte ? U("d'Ávila ") + QString(k.corte, u'z') : U("d'Ávila");
        const QString gravado = k.corte ? U("D'ÁVILA ") + QString(k.corte - 8, u'Z') : U("D'ÁVILA");

        EXPECT_EQ(k.funcao(c, nome), k.primeiro);
        // The same long name again: it must be cut and upper-cased before the search, or the
        // stored form would not be found and a second row would appear.
        EXPECT_EQ(k.funcao(c, nome), k.primeiro);
        c.PConfirmaTransacao(q.transaction);
        // The highest code is the text maximum: 9 beats 00002.
        q.Apply(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('9', 'OUTRO');").arg(tabela, coluna, colunaNome));
        // The stored 9 is unpadded, but the code made from it has the column's full width: 9 + 1
        // gives 0010, 010 or 00000010.
        EXPECT_EQ(k.funcao(c, QStringLiteral("novo")), k.depoisDoMaior);
        c.PConfirmaTransacao(q.transaction);
        const Linhas linhas =
            q.Committed(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY 2").arg(coluna, colunaNome, tabela));
        EXPECT_EQ(linhas, (Linhas{{k.primeiro, gravado}, {k.depoisDoMaior, "NOVO"}, {"9", "OUTRO"}}));
    }
}

TEST(BuscaPorNome, FiscalClassificationByNcmAsPassed)
{
    QuavinoDb q;
    RecordingUi ui(q.db);
    TConversao c(&q.db);
    // Blanks are removed before the cut to 8: " 1234567890 " becomes 1234567890 and then 12345678.
    // Cutting first would keep the leading blank and only seven digits. The same value goes into
    // CODIGONCM and CODNBM.
    EXPECT_EQ(c.FRetornaCodClasFis(QStringLiteral(" 1234567890 ")), "0001");
    EXPECT_EQ(c.FRetornaCodClasFis(QStringLiteral("12345678")), "0001") << "found by the NCM stored";
    EXPECT_EQ(c.FRetornaCodClasFis(QStringLiteral("0'1")), "0002");
    c.PConfirmaTransacao(q.transaction);
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCLASFIS, CODIGONCM, CODNBM, CODNATRECEITA FROM CLASFISC ORDER BY 1")),
              (Linhas{{"0001", "12345678", "12345678", "999"}, {"0002", "0'1", "0'1", "999"}}));
}

TEST(BuscaPorNome, GroupsAndSubgroupsWithTheirOwnCodes)
{
    QuavinoDb q;
    RecordingUi ui(q.db);
    TConversao c(&q.db);
    // The caller gets its code back as passed, 7, while the row is stored under 007. The
    // description is upper-cased and cut to 30, the 8 characters of the prefix plus 22 of the X.
    EXPECT_EQ(c.FGrupoComCodigoPredefinido(QStringLiteral("7"), U("bebidas ") + QString(30, u'x')), "7");
    EXPECT_EQ(c.FGrupoComCodigoPredefinido(QStringLiteral("007"), QStringLiteral("outra")), "007")
        << "found: nothing written";
    EXPECT_EQ(c.FSubGrupoComCodigoPredefinido(QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("sucos")),
              "12");
    // Both codes are padded to three digits before the search, so 007 and 012 meet the row made
    // from 7 and 12, and the description x is ignored.
    EXPECT_EQ(c.FSubGrupoComCodigoPredefinido(QStringLiteral("007"), QStringLiteral("012"), QStringLiteral("x")),
              "012");
    c.PConfirmaTransacao(q.transaction);
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODGRUPO, DESCRICAO FROM GRUPROD")),
              (Linhas{{"007", "BEBIDAS " + QString(22, u'X')}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODGRUPO, CODSUBGRUPO, DESCRICAO FROM SUBGRUP")),
              (Linhas{{"007", "012", "SUCOS"}}));
}

// Today as day.month.year and as the document's digits; the test is skipped
// if midnight passes while it runs.
struct Hoje {
    // Taken when the object is built, so a test must create it before the first movement is
    // written; Mudou then compares it with the day at the end.
    QDate dia = QDate::currentDate();
    // Capital MM is the month in Qt's date formats; mm would give minutes.
    QString Movimento() const { return dia.toString(QStringLiteral("dd.MM.yyyy")); }
    QString Documento() const { return dia.toString(QStringLiteral("ddMMyyyy")); }
    bool Mudou() const { return QDate::currentDate() != dia; }
};

const QString kMovimentos = QStringLiteral(
    "SELECT CODEMPRESA, TIPOAGENTE, CODIGOAGENTE, DOCUMENTO, CODPROD, CODGRADE, DT_MOVIMENTO, TIPOMOV, "
    "QUANTIDADE, PRECOCUSTO, PRECOMEDIO, SEQUENCIA FROM MVGERAL ORDER BY SEQUENCIA");

TEST(EstoqueProduto, WritesTheFixedMovementRow)
{
    QuavinoDb q;
    RecordingUi ui(q.db);
    // A decimal comma is in force during the writes. The stored 2.5 and 1234.5678 below show that
    // the operator's format does not distort the numbers.
    RegionalScope virgula(q.db, {QStringLiteral("dd/mm/yyyy"), u'/', u','});
    q.Apply(QStringLiteral("INSERT INTO PRODUTO (CODPROD, ESTOQUE) VALUES ('000001', 0);"));
    const Hoje hoje;
    TConversao c(&q.db);
    c.PGravaEstoqueProduto(&q.db, QStringLiteral("000001"), 12, 2.5, 2.5);
    c.PGravaEstoqueProduto(&q.db, QStringLiteral("000001"), 0, 0, 0);
    // Three different values, which pin the argument order to QUANTIDADE, PRECOCUSTO and
    // PRECOMEDIO; the first call could not tell the two prices apart. The product has no row in
    // PRODUTO and the movement is accepted all the same.
    c.PGravaEstoqueProduto(&q.db, QStringLiteral("O'1"), -3.25, 1234.5678, 0.1);
    EXPECT_TRUE(q.Committed(kMovimentos).empty()) << "written in the run's transaction";
    c.PConfirmaTransacao(q.transaction);
    if (hoje.Mudou())
        GTEST_SKIP() << "the day changed during the test";
    const QString d = hoje.Documento(), m = hoje.Movimento();
    EXPECT_EQ(q.Committed(kMovimentos),
              (Linhas{{"00", "F", "000000", d, "000001", "0000", m, "04", "12", "2.5", "2.5", "1"},
                      {"00", "F", "000000", d, "000001", "0000", m, "04", "0", "0", "0", "2"},
                      {"00", "F", "000000", d, "O'1", "0000", m, "04", "-3.25", "1234.5678", "0.1", "3"}}));
    // The movement triggers fired as for any insert.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT ESTOQUE FROM PRODUTO")), (Linhas{{"12"}}));
}

TEST(EstoqueProduto, DatesFollowTheOperatorsSeparatorAndStayReadable)
{
    QuavinoDb q;
    RecordingUi ui(q.db);
    // A hyphen as date separator must not reach the document number, which is digits only, nor
    // turn the movement date into something the database reads differently.
    RegionalScope hifen(q.db, {QStringLiteral("dd/mm/yyyy"), u'-', u'.'});
    const Hoje hoje;
    TConversao c(&q.db);
    c.PGravaEstoqueProduto(&q.db, QStringLiteral("000002"), 1, 1, 1);
    c.PConfirmaTransacao(q.transaction);
    if (hoje.Mudou())
        GTEST_SKIP() << "the day changed during the test";
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT DOCUMENTO, DT_MOVIMENTO FROM MVGERAL")),
              (Linhas{{hoje.Documento(), hoje.Movimento()}}));
}

TEST(EstoqueProduto, ARefusedMovementRaises)
{
    QuavinoDb q;
    RecordingUi ui(q.db);
    TConversao c(&q.db);
    // Seven characters where six fit, as the next call shows. The code is refused and not cut,
    // unlike the names in the look-ups, since a cut code could point to another product.
    EXPECT_THROW(c.PGravaEstoqueProduto(&q.db, QStringLiteral("1234567"), 1, 1, 1), FbError) << "code too long";
    c.PGravaEstoqueProduto(&q.db, QStringLiteral("123456"), 1, 1, 1);
    c.PConfirmaTransacao(q.transaction);
    // Only the accepted movement is there: the refused one left no row, and the run could go on
    // and commit without a rollback.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD FROM MVGERAL")), (Linhas{{"123456"}}));
}

}  // namespace
