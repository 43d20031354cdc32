// The engine that moves a described table: a table of its own (a shop's
// branches, with a city each) described here, read from a Telmora file
// through ODBC and written into a real Quavino file, with each kind of
// source a column may have and each answer to a refused row.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "catalogue/Cidade.h"
#include "catalogue/ClassificacaoFiscal.h"
#include "catalogue/Fabricante.h"
#include "catalogue/Familia.h"
#include "catalogue/GrupoProduto.h"
#include "core/MotorLinhas.h"
#include "platform/FbError.h"
#include "shell/execucao/TabelasConversao.h"
#include "support/Fixtures.h"

using namespace testsupport;
using namespace regras;
using Linhas = std::vector<QStringList>;

namespace {

// The tests vary only the answer to a refused row, so it is a parameter; the fixed TRecusa::Para
// belongs to the emptying of the table. The closing condition passes over a row whose name is
// empty once trimmed.
TDescricaoLinhas Lojas(TRecusa Recusa)
{
    // The cleaning steps run in the order listed, and that order matters. "12345" is cut to
    // "1234", while "1" is cut to itself and then filled to "0001". The name "  Centro d'Água  "
    // is trimmed before it is cut to ten letters, giving "CENTRO D'Á"; cut first, the two leading
    // blanks would use up two of the ten.
    return {"Lojas", "Lojas", "TBL_LOJA", "LOJA",
            {
                {"CODLOJA", Lida("LOJA"), {Corta(4), Zeros(4)}},
                {"NOME", Lida("NOME"), {Apara, Corta(10), Maiusculo}},
                {"CODCIDADE", CidadeDe("CIDADE", "UF")},
                {"TIPO", Constante("L")},
                {"NIVEL", ConstanteInteira(3), {}, TTipoColuna::Inteiro},
            },
            {TRecusa::Para},
            Recusa,
            TCondicao{Lida("NOME"), {Apara}}};
}

struct Lojas_ {
    TelmoraDb t;
    QuavinoDb q;
    // Leaves a transaction open on the Quavino file, so a test has to commit before it reads back
    // what the engine wrote.
    Lojas_()
    {
        t.Exec(QStringLiteral("CREATE TABLE TBL_LOJA (LOJA VARCHAR(10), NOME VARCHAR(40), CIDADE VARCHAR(40), UF VARCHAR(2))"));
        // Each row has its purpose: a plain one whose city exists, one whose city "00000" stands
        // for none, one with a blank name, one whose code "0001" equals the first row's "1" after
        // zero filling, and one with a code too long and a city not yet in Quavino.
        t.Insert(QStringLiteral("TBL_LOJA"), {"LOJA", "NOME", "CIDADE", "UF"},
                 {{"1", QStringLiteral("  Centro d'Água  "), QStringLiteral("Betim"), "MG"},
                  {"2", QStringLiteral("Sem nome?"), QStringLiteral("00000"), "MG"},
                  {"3", QStringLiteral("   "), QStringLiteral("Contagem"), "MG"},
                  {"0001", QStringLiteral("Repetida"), QStringLiteral("Betim"), "MG"},
                  {"12345", QStringLiteral("Nova"), QStringLiteral("Sabará"), "MG"}});
        // The primary key is what refuses the fourth row. Branch 9999 shows whether the table is
        // emptied first, and city 00007 fixes the number a new city gets, 00008.
        q.Apply(QStringLiteral(
            "CREATE TABLE LOJA (CODLOJA CHAR(4) NOT NULL PRIMARY KEY, NOME VARCHAR(10), CODCIDADE CHAR(5), "
            "TIPO CHAR(1), NIVEL INTEGER);"
            "INSERT INTO LOJA (CODLOJA, NOME) VALUES ('9999', 'ANTIGA');"
            "INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00007', 'BETIM', 'MG');"));
        q.transaction.StartTransaction();
    }
};

const QString kLojas = QStringLiteral("SELECT CODLOJA, NOME, CODCIDADE, TIPO, NIVEL FROM LOJA ORDER BY 1");

TEST(Motor, EachColumnComesFromItsSourceCleanedAndARefusedRowIsPassedOverWhenTheTableSaysSo)
{
    Lojas_ l;
    RecordingUi ui(l.q.db);
    const TDescricaoLinhas d = Lojas(TRecusa::Passa);

    motor::ConverteLinhas(d, l.t.connection, l.q.db, ui, ui);
    l.q.transaction.Commit();

    // Five rows are read and three stored: the blank name is passed over, and the repeated 0001 is
    // refused without disturbing the row already written under that code.
    EXPECT_EQ(l.q.Committed(kLojas), (Linhas{{"0001", QStringLiteral("CENTRO D'ÁGUA").left(10), "00007", "L", "3"},
                                             {"0002", "SEM NOME?", "", "L", "3"},
                                             {"1234", "NOVA", "00008", "L", "3"}}))
        << "emptied first; a blank name passed over; a city found, none for 00000, one made";
    // The new city is stored in capitals except for its accented letter, which stays small:
    // "Sabará" becomes "SABARá".
    EXPECT_EQ(l.q.Committed(QStringLiteral("SELECT CODCIDADE, CIDADE FROM CIDADES ORDER BY 1")),
              (Linhas{{"00007", "BETIM"}, {"00008", QStringLiteral("SABARá")}}));
    const QStringList mensagens = ui.Messages();
    // Only the refused row is reported; the row passed over for its blank name leaves no message.
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("E: Ocorreu um erro durante a conversão de Lojas. Motivo: ") +
                                        QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
        << mensagens[0].toStdString();
    EXPECT_EQ(ui.Captions().value(0), QStringLiteral("Convertendo Lojas - Registro 1 de 5"));
    EXPECT_EQ(ui.caption, QString());
}

// With this answer the exception leaves ConverteLinhas, so the test catches it and reads the text
// the operator would be shown.
TEST(Motor, ARefusedRowStopsTheRunNamingItsTelmoraRowWhenTheTableSaysSo)
{
    Lojas_ l;
    RecordingUi ui(l.q.db);
    const TDescricaoLinhas d = Lojas(TRecusa::Para);

    try {
        motor::ConverteLinhas(d, l.t.connection, l.q.db, ui, ui);
        FAIL() << "the repeated code went through";
    } catch (const platform::FbError& e) {
        const QString texto = platform::ErrorText(e);
        EXPECT_TRUE(texto.contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY"))) << texto.toStdString();
        // The position counts rows read, including the blank third one, so the repeated code is
        // row 4 and not 3. The key is quoted as the source holds it, not as cleaned for Quavino.
        EXPECT_TRUE(texto.contains(QStringLiteral("Tabela de origem TBL_LOJA, registro 4 de 5, LOJA = '0001'.")))
            << texto.toStdString();
    }
    EXPECT_TRUE(ui.Messages().isEmpty());
    // The caption is not cleared when the exception leaves the loop, so it still names the row
    // that stopped the run.
    EXPECT_EQ(ui.caption, QStringLiteral("Convertendo Lojas - Registro 4 de 5"));
}

// A shop's branches with what their state's row in another Telmora table
// says: its region and the unit it is sold in (made in Quavino when new), a
// column repeating another, a row of a second table for the branches of
// one region, and a branch with no name cleaned (its unit made) but not written.
const TConsulta kUf{"TBL_UF", "UF", "UF", {"REGIAO", "UNIDADE"}};

// Static because LojasComRegiao keeps its address in the linked rows; a local object would be gone
// by the time the engine reads it. IgualA takes the code from the branch's own row, already
// cleaned, hence "0003" and not "3".
const TDescricaoLinhas& Marcas()
{
    static const TDescricaoLinhas d{"Lojas", "Lojas", "TBL_LOJA", "LOJAMARCA",
                                    {{"CODLOJA", IgualA("CODLOJA")}, {"MARCA", Constante("S")}}, {}, TRecusa::Para};
    return d;
}

TDescricaoLinhas LojasComRegiao(bool ComConsultas)
{
    // DE_NOVO repeats UNIDADE after cleaning, so "un" gives "UN" and then "U". There is no
    // condition for passing rows over; the one on NOME only decides the writing, after the columns
    // have been worked out. The linked condition does its own look-up and trims, but does not
    // change to capitals, so it compares with "Sudeste" and not with the stored "SUDESTE".
    TDescricaoLinhas d{"Lojas", "Lojas", "TBL_LOJA", "LOJAREGIAO",
                       {
                           {"CODLOJA", Lida("LOJA"), {Corta(4), Zeros(4)}},
                           {"REGIAO", Consultada(kUf, "REGIAO"), {Apara, Maiusculo}},
                           {"UNIDADE", UnidadeDe(kUf, "UNIDADE")},
                           {"DE_NOVO", IgualA("UNIDADE"), {Corta(1)}},
                       },
                       {TRecusa::Para, nullptr, nullptr, {"LOJAMARCA"}},
                       TRecusa::Para,
                       std::nullopt,
                       nullptr,
                       nullptr,
                       false,
                       TCondicao{Lida("NOME"), {Apara}},
                       {{&Marcas(), TCondicao{Consultada(kUf, "REGIAO"), {Apara}, "Sudeste"}}}};
    // Columns 1 and 2 are reached by position, so a column added before them must move these
    // indexes. The linked rows go too, because their condition asks the same look-up.
    if (!ComConsultas) {
        d.Colunas[1].Fonte = Lida("UF");
        d.Colunas[2].Fonte = Lida("UF");
        d.Ligadas.clear();
    }
    return d;
}

TEST(Motor, LookUpsRepeatsLinkedRowsAndARowWrittenOnlyIfAreTheDescriptionsToo)
{
    TelmoraDb t;
    t.Exec(QStringLiteral("CREATE TABLE TBL_LOJA (LOJA VARCHAR(10), NOME VARCHAR(40), UF VARCHAR(2))"));
    t.Exec(QStringLiteral("CREATE TABLE TBL_UF (UF VARCHAR(2), REGIAO VARCHAR(20), UNIDADE VARCHAR(10))"));
    // Two branches share MG, to show that its answer is reused, and XX has no row in TBL_UF, to
    // show what a failed look-up leaves.
    t.Insert(QStringLiteral("TBL_LOJA"), {"LOJA", "NOME", "UF"},
             {{"1", "Centro", "BA"}, {"2", "   ", "MG"}, {"3", "Sul", "MG"}, {"4", "Sem estado", "XX"}});
    t.Insert(QStringLiteral("TBL_UF"), {"UF", "REGIAO", "UNIDADE"}, {{"BA", "Nordeste", "un"}, {"MG", " Sudeste ", "cx"}});
    QuavinoDb q;
    q.Apply(QStringLiteral("CREATE TABLE LOJAREGIAO (CODLOJA CHAR(4), REGIAO VARCHAR(20), UNIDADE VARCHAR(6), "
                           "DE_NOVO VARCHAR(6));"
                           "CREATE TABLE LOJAMARCA (CODLOJA CHAR(4), MARCA CHAR(1));"
                           "INSERT INTO LOJAMARCA (CODLOJA, MARCA) VALUES ('9999', 'N');"));
    q.transaction.StartTransaction();
    RecordingUi ui(q.db);

    // The same rows read without the look-ups: what the look-ups add is one question per state.
    long long antes = t.connection.StatementsRun();
    motor::ConverteLinhas(LojasComRegiao(false), t.connection, q.db, ui, ui);
    const long long semConsultas = t.connection.StatementsRun() - antes;
    antes = t.connection.StatementsRun();
    motor::ConverteLinhas(LojasComRegiao(true), t.connection, q.db, ui, ui);
    // Three columns or conditions use the look-up and four rows pass through it, yet only the
    // distinct states cost a statement; even XX, which finds nothing, is remembered.
    EXPECT_EQ(t.connection.StatementsRun() - antes, semConsultas + 3) << "BA, MG and XX asked once each";
    q.transaction.Commit();

    // LOJAREGIAO has no key, so rows left from the first run would show here as extra rows rather
    // than as an error.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODLOJA, REGIAO, UNIDADE, DE_NOVO FROM LOJAREGIAO ORDER BY 1")),
              (Linhas{{"0001", "NORDESTE", "UN", "U"}, {"0003", "SUDESTE", "CX", "C"}, {"0004", "", "", ""}}))
        << "emptied first (the rows of the run without look-ups are gone); branch 2 has no name";
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODLOJA, MARCA FROM LOJAMARCA ORDER BY 1")), (Linhas{{"0003", "S"}}))
        << "emptied with it; only the branch of the south-east, whose region is read with blanks";
    // The empty unit comes from branch 4, whose state XX has no row to take a unit from.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT UNIDADE FROM UNIDADES WHERE UNIDADE IN ('', 'UN', 'CX') ORDER BY 1")),
              (Linhas{{""}, {"CX"}, {"UN"}}))
        << "branch 2's unit is made though the branch is not written";
    EXPECT_TRUE(ui.Messages().isEmpty()) << ui.Messages().join(u'\n').toStdString();

    const TNecessidades n = NecessidadesDe(LojasComRegiao(true));
    ASSERT_EQ(n.Origem.size(), 2u);
    // Columns are listed once, in the order they are first needed: the code, the look-up's key,
    // then the name that only the condition reads. Constants and repeated columns ask nothing of
    // the source.
    EXPECT_EQ(n.Origem[0].Colunas, QStringLiteral("LOJA UF NOME"));
    EXPECT_EQ(n.Origem[1].Tabela, QStringLiteral("TBL_UF"));
    EXPECT_EQ(n.Origem[1].Colunas, QStringLiteral("UF REGIAO UNIDADE"));
    QStringList destinos;
    for (const auto& d : n.Destino)
        destinos << d.Tabela + u':' + d.Colunas;
    EXPECT_EQ(destinos, (QStringList{"LOJAREGIAO:CODLOJA REGIAO UNIDADE DE_NOVO", "LOJAMARCA:CODLOJA MARCA",
                                     "UNIDADES:UNIDADE"}));
}

// What the list of tables and the check before the run read of a
// description; and a description whose own insert text names its
// parameters in another order than its columns would bind each value to
// the wrong column.
TEST(Motor, EveryDescribedTableBindsItsColumnsInTheOrderItsStatementNamesThem)
{
    int descritas = 0;
    for (const TTabelaConversao& t : TabelasConversao()) {
        if (!t.Linhas)
            continue;
        ++descritas;
        SCOPED_TRACE(t.Nome);
        // No values are needed: the statement's text and its list of names are enough to check the
        // binding.
        const platform::BoundStatement s = motor::Insere(*t.Linhas, {});
        QStringList noTexto;
        for (const auto& m : QRegularExpression(QStringLiteral(":(\\w+)")).globalMatch(s.sql))
            noTexto << m.captured(1).toUpper();
        EXPECT_EQ(noTexto, QStringList(s.names->begin(), s.names->end())) << s.sql.toStdString();
        EXPECT_EQ(s.names->size(), t.Linhas->Colunas.size());
        // The select reads exactly the columns the description takes, from its table.
        const QStringList lidas = motor::ColunasLidas(*t.Linhas);
        const auto partes = QRegularExpression(QStringLiteral("^\\s*SELECT (.*) FROM (\\w+)\\s*$"))
                                .match(motor::SelectDe(*t.Linhas));
        ASSERT_TRUE(partes.hasMatch()) << motor::SelectDe(*t.Linhas).toStdString();
        // Both lists are sorted because the select may name its columns in an order of its own, as
        // long as the set is the same.
        QStringList selecionadas = partes.captured(1).split(QRegularExpression(QStringLiteral("\\s*,\\s*"))),
                    esperadas = lidas;
        selecionadas.sort();
        esperadas.sort();
        EXPECT_EQ(selecionadas, esperadas);
        EXPECT_EQ(partes.captured(2), QString::fromLatin1(t.Linhas->Origem));
        EXPECT_EQ(t.Precisa.Origem.at(0).Colunas.split(u' '), lidas);
    }
    // Tables without a description are skipped above, so this count is what makes the test fail
    // when one appears in the list.
    EXPECT_EQ(descritas, static_cast<int>(TabelasConversao().size()));
}

TEST(Motor, TheNeedsOfADescribedTableAreItsColumnsItsLookUpsAndItsZeroFilledCodes)
{
    const TNecessidades n = NecessidadesDe(Lojas(TRecusa::Passa));
    ASSERT_EQ(n.Origem.size(), 1u);
    EXPECT_EQ(n.Origem[0].Tabela, QStringLiteral("TBL_LOJA"));
    EXPECT_EQ(n.Origem[0].Colunas, QStringLiteral("LOJA NOME CIDADE UF"));
    ASSERT_EQ(n.Destino.size(), 2u);
    EXPECT_EQ(n.Destino[0].Colunas, QStringLiteral("CODLOJA NOME CODCIDADE TIPO NIVEL"));
    EXPECT_EQ(n.Destino[1].Tabela, QStringLiteral("CIDADES"));
    // Only zero-filled codes carry a width to check. The name is cut to ten too, but gives no
    // entry; the city's code does, although its description names no step.
    ASSERT_EQ(n.Larguras.size(), 2u);
    EXPECT_EQ(n.Larguras[0].Coluna, QStringLiteral("CODLOJA"));
    EXPECT_EQ(n.Larguras[0].Largura, 4);
    EXPECT_EQ(n.Larguras[1].Coluna, QStringLiteral("CODCIDADE"));
}

// The catalogue's records keep their own setters and writers for the callers
// they were made for; no run calls them now that the engine moves these
// tables, and they clean and write by the same descriptions.
TEST(RegistrosDoCatalogo, EachRecordCleansAndWritesAsItsTableIsDescribed)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO GRUPROD (CODGRUPO, DESCRICAO) VALUES ('999', 'ANTIGO');"));
    RecordingUi ui(q.db);
    q.transaction.StartTransaction();

    TConverteGruposProd grupo(&q.db);
    grupo.LimpaTabela();
    // Group codes keep their last three characters, so "1234" is stored as "234", while city and
    // family codes below keep their first ones.
    grupo.SetCodigo(QStringLiteral("1234"));
    grupo.SetDescricao(QStringLiteral("  Bebidas  "));
    grupo.SetDiasEstoqueMaximo(30);
    EXPECT_TRUE(grupo.ExecutaSql());
    EXPECT_EQ(grupo.Codigo(), QString()) << "cleared for the next group";

    TConverteCidades cidade(&q.db);
    cidade.SetCodCidade(QStringLiteral("123456"));
    // The cut at thirty letters falls just after a blank, and the stored name keeps it: nothing
    // trims after the cut.
    cidade.SetCidade(QStringLiteral("Cidade com um nome de mais de trinta letras"));
    cidade.SetEstado(QStringLiteral("MGX"));
    cidade.ExecutaSql(&q.db);

    TFabricante fabricante(&q.db);
    fabricante.setCodFabric(QStringLiteral("7"));
    fabricante.setDescricao(QStringLiteral(" Marca d'Água "));
    EXPECT_TRUE(fabricante.GravaFabr());
    // The first write leaves the code in the record, so the second meets the key. The refusal is
    // shown as a message, the result is still true, and the transaction goes on with its earlier
    // rows intact.
    EXPECT_TRUE(fabricante.GravaFabr()) << "the same code again is shown and passed over";

    TFamilia familia(&q.db);
    familia.SetCodFamilia(QStringLiteral("123"));
    familia.SetDescricao(QStringLiteral("Tipo"));
    EXPECT_TRUE(familia.GravaFamilia());

    TConverteClassificacaoFiscal classificacao(&q.db);
    classificacao.SetCodClasFis(QStringLiteral("5"));
    classificacao.SetCodNBM(QStringLiteral("8471.30.12.99"));
    // Takes the code already cleaned: "8471.30.12.99" loses its points to become "8471301299",
    // whose first eight digits make the NCM "84713012".
    classificacao.SetCodigoNCM(classificacao.CodNBM());
    classificacao.SetAliqIpi(12);
    classificacao.GravaClassificacaoFiscal(&q.db);
    q.transaction.Commit();

    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODGRUPO, DESCRICAO, DIASESTMAXIMO, DIASESTMINIMO FROM GRUPROD")),
              (Linhas{{"234", "Bebidas", "30", "0"}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE, CIDADE, ESTADO FROM CIDADES")),
              (Linhas{{"12345", "Cidade com um nome de mais de ", "MG"}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODFABRIC, DESCRICAO FROM CADFABR")),
              (Linhas{{"00007", " Marca d'Água "}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODIGO, DESCRICAO FROM FAMILIA")), (Linhas{{"12", "Tipo"}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCLASFIS, CODNBM, CODIGONCM, ALIQIPI FROM CLASFISC")),
              (Linhas{{"0005", "8471301299", "84713012", "12"}}));
    const QStringList m = ui.Messages();
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("E: Ocorreu um erro durante a conversão de Fabricantes. Motivo: ")))
        << m[0].toStdString();
}

}  // namespace
