// The catalogue tables end to end: product groups, manufacturers, families and
// fiscal classifications from a Telmora source through ODBC into a real
// Quavino file, by the run controller and by the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "catalogue/ClassificacaoFiscalController.h"
#include "core/RelatorioConversao.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "support/Fixtures.h"

using namespace testsupport;
using Linhas = std::vector<QStringList>;

namespace {

// All four catalogue queries sort on their first column, the code, so the expected rows are
// written in code order whatever order the source delivered them in.
const QString kGrupos = QStringLiteral("SELECT CODGRUPO, DESCRICAO, DIASESTMAXIMO, DIASESTMINIMO FROM GRUPROD ORDER BY 1");
const QString kFabricantes = QStringLiteral("SELECT CODFABRIC, DESCRICAO FROM CADFABR ORDER BY 1");
const QString kFamilias = QStringLiteral("SELECT CODIGO, DESCRICAO FROM FAMILIA ORDER BY 1");
// CODNBM and CODIGONCM are read side by side because one source number fills both: the first holds
// it in full, the second only its first eight characters.
const QString kClassificacoes = QStringLiteral(
    "SELECT CODCLASFIS, CODNBM, CODIGONCM, PISCONFRETIDO, CODNATRECEITA, ALIQIPI FROM CLASFISC ORDER BY 1");

// Takes the address of a name, which must not be null. The case tables below can then hold
// addresses instead of copies; copying a string defined in another source file would depend on the
// order of static initialization.
TListaParametros So(const QString*tabela)
{
    TSelecaoTabelas s;
    s.Marca(*tabela);
    return Parametros(s);
}

// The label through a run of one table: its clearing, then every row.
QStringList Legendas(const char* tabela, const QString& oQue, int total)
{
    // A total of 0 gives just the clearing and the closing blank; a total of 4 gives six captions.
    QStringList l{Esvaziando(tabela)};
    for (int i = 1; i <= total; ++i)
        l << QStringLiteral("Convertendo %1 - Registro %2 de %3").arg(oQue).arg(i).arg(total);
    // The closing empty caption belongs to a run that succeeds. A run that fails leaves the label
    // at the record it stopped on, so tests of failures compare the last caption instead of this
    // list.
    return l << QString();
}

// Values a source may hold that would break a statement spliced by hand.
const QString kHostis[] = {
    QStringLiteral("O'Reilly"), QStringLiteral("\"Aspas\" duplas"), QStringLiteral("x'); DELETE FROM CIDADES; --"),
    QStringLiteral("a:b ; -- c /* d"), QStringLiteral("''"),
};

// A group code is padded with zeros to three characters or cut to its last three: 7 becomes 007,
// 42 becomes 042, 1234 becomes 234, and a null code becomes 000.
TEST(Grupos, CodesFromTheLastThreeCharactersDescriptionsTrimmedAndCut)
{
    TelmoraDb t;
    // Blanks outside and 37 characters inside make the order of trimming and cutting visible.
    // Trimmed first, the 30 characters kept run to the blank after "Higiene"; cut first, only
    // "Material de Limpeza e Higien" would be left.
    const QString longa = QStringLiteral("  Material de Limpeza e Higiene Pessoal  ");
    t.Insert(QStringLiteral("TBL_SECAO"), {"SECAO", "DESCRICAO"},
             {{"7", QStringLiteral("Bebidas")}, {"42", longa}, {"1234", "   "}, {QVariant(), "sem código"}});
    QuavinoDb q;
    // A row with a code the source lacks: its absence from the result shows that the table was
    // emptied before the new rows went in.
    q.Apply(QStringLiteral("INSERT INTO GRUPROD (CODGRUPO, DESCRICAO) VALUES ('999', 'OLD');"));
    RecordingUi ui(q.db);

    EXPECT_TRUE(Converte(So(&Parametro::Grupos), t, q, ui));

    // The null code was inserted last and comes first here, by the query's order. A description of
    // blanks only is stored as empty text, and both stock-day columns get 0.
    EXPECT_EQ(q.Committed(kGrupos), (Linhas{{"000", "sem código", "0", "0"},
                                            {"007", "Bebidas", "0", "0"},
                                            {"042", longa.trimmed().left(30), "0", "0"},
                                            {"234", "", "0", "0"}}));
    EXPECT_EQ(ui.Captions(), Legendas("GRUPROD", QStringLiteral("Grupos de produtos"), 4));
    EXPECT_EQ(ui.Messages(), QStringList{kSucesso});
    EXPECT_EQ(ui.max, 0);
    EXPECT_EQ(ui.progress, 0);
}

// Groups do not pass over a refused row. The repeat ends the whole run, and what was committed
// before it stays.
TEST(Grupos, ARepeatedCodeRollsTheTableBackAndReportsTheDatabase)
{
    TelmoraDb t;
    // 1007 keeps its last three characters, 007, which 7 has already taken. The repeat is second
    // of three, so one row is there to be undone and one is never reached.
    t.Insert(QStringLiteral("TBL_SECAO"), {"SECAO", "DESCRICAO"}, {{"7", "A"}, {"1007", "B"}, {"8", "C"}});
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"}, {{"1", "Marca"}});
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO GRUPROD (CODGRUPO, DESCRICAO) VALUES ('999', 'OLD');"));
    RecordingUi ui(q.db);
    // Two tables show where one transaction ends and the next begins: the manufacturers are
    // committed before the groups start, so the groups' failure cannot take them back.
    TSelecaoTabelas s;
    s.Marca(Parametro::Fabricantes);
    s.Marca(Parametro::Grupos);

    EXPECT_FALSE(Converte(Parametros(s), t, q, ui));

    // An assertion that stops the test, because the next line reads the first message and an empty
    // list has none.
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(kErro + QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
        << ui.Messages()[0].toStdString();
    // The old row 999 is gone as well. The clearing is committed apart from the rows, so the
    // rollback does not bring it back.
    EXPECT_TRUE(q.Committed(kGrupos).empty()) << "emptied and committed, its rows undone";
    EXPECT_EQ(q.Committed(kFabricantes), (Linhas{{"00001", "Marca"}})) << "the table before it stays converted";
    EXPECT_EQ(ui.caption, QStringLiteral("Convertendo Grupos de produtos - Registro 2 de 3"));
    EXPECT_EQ(ui.max, 0);
}

// The failure comes while the table is being emptied, before any group is written; the cities,
// already committed, must survive it.
TEST(Grupos, ATableThatCannotBeClearedLeavesTheTableBeforeItConverted)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"1", "Betim"}, {"2", "Contagem"}});
    t.Insert(QStringLiteral("TBL_SECAO"), {"SECAO", "DESCRICAO"}, {{"1", "Bebidas"}});
    // The trigger body contains semicolons of its own, so the script below changes its terminator
    // to ^ while creating it and then changes it back. Otherwise the statement would be cut at the
    // first semicolon.
    QuavinoDb q;
    // A table the check before the run finds complete, but that refuses to
    // be emptied.
    q.Apply(QStringLiteral("INSERT INTO GRUPROD (CODGRUPO, DESCRICAO) VALUES ('001', 'Velho');"
                           "CREATE EXCEPTION NAO_APAGA 'GRUPROD em uso';"
                           "SET TERM ^ ;"
                           "CREATE TRIGGER GRUPROD_BD FOR GRUPROD BEFORE DELETE AS BEGIN EXCEPTION NAO_APAGA; END^"
                           "SET TERM ; ^"));
    RecordingUi ui(q.db);
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    s.Marca(Parametro::Grupos);

    EXPECT_FALSE(Converte(Parametros(s), t, q, ui));

    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("GRUPROD"))) << ui.Messages()[0].toStdString();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE, CIDADE FROM CIDADES ORDER BY 1")),
              (Linhas{{"00001", "Betim"}, {"00002", "Contagem"}}));
}

// Manufacturers and families are written by statements spliced from text and
// pass over a row the database refuses; they differ in codes and words.
struct CasoCadastro {
    // Shown by SCOPED_TRACE, so that a failed check inside the loop names its case.
    const char* nome;
    const QString*tabela;
    const char* origem;
    const char* colunaCodigo;
    // Width of the target code. A shorter code is padded with zeros on the left, a longer one
    // keeps its first characters: at width 5, 12 becomes 00012 and 123456 becomes 12345.
    int largura;
    // Must return code and description, in that order and sorted by code, as the expected rows are
    // built that way.
    const QString* consulta;
    // The word in the captions. It is kept apart from the word in the error text because they can
    // differ: "Familias" here, "Famílias" there.
    const char* progresso;
    const char* destino;  // the Quavino table emptied
    // What a refusal's message says before the database's own text. It holds accents, so it is
    // read as UTF-8, while the plain ASCII fields are read as Latin-1.
    const char* erro;
    // source code -> Quavino code, with the repeats the database refuses
    std::vector<std::pair<QString, QString>> codigos;
    // How many entries of codigos repeat a target code seen earlier in the list. It is written by
    // hand and must be changed together with that list.
    int recusados;
};

// Unlike groups, these codes keep their first characters, so 12, 123 and 1299 all become family
// 12: the first is stored and the other two are refused. An empty code becomes all zeros.
const CasoCadastro kCadastros[] = {
    {"manufacturers", &Parametro::Fabricantes, "TBL_MARCA", "MARCA", 5, &kFabricantes, "Fabricantes", "CADFABR",
     "E: Ocorreu um erro durante a conversão de Fabricantes. Motivo: ",
     {{"12", "00012"}, {"00012", "00012"}, {"123456", "12345"}, {"", "00000"}},
     1},
    {"families", &Parametro::Familias, "TBL_TIPO_PRODUTO", "TIPO_PRODUTO", 2, &kFamilias, "Familias", "FAMILIA",
     "E: Ocorreu um erro durante a conversão de Famílias. Motivo: ",
     {{"7", "07"}, {"12", "12"}, {"123", "12"}, {"1299", "12"}, {"", "00"}},
     2},
};

// A repeated code costs only its own row here. The test follows the refusal through the message,
// the stored rows, the captions and the run's report.
TEST(FabricantesFamilias, ARefusedRowIsShownSkippedAndTheRunSucceeds)
{
    for (const auto& k : kCadastros) {
        SCOPED_TRACE(k.nome);
        TelmoraDb t;
        std::vector<QVariantList> linhas;
        Linhas esperadas;
        QStringList vistos;
        // The first 30 characters end exactly after "trinta" and include the two leading blanks.
        // Trimming, as is done for groups, would store a different text.
        const QString longa = QStringLiteral("  Descrição com mais de trinta caracteres  ");
        for (std::size_t i = 0; i < k.codigos.size(); ++i) {
            const QString descricao = i == 0 ? longa : QStringLiteral("Descrição %1").arg(i);
            linhas.push_back({k.codigos[i].first, descricao});
            // The first row with a given target code is the one that stays, so later repeats add
            // nothing to the expected rows.
            if (!vistos.contains(k.codigos[i].second)) {
                vistos << k.codigos[i].second;
                esperadas.push_back({k.codigos[i].second, descricao.left(30)});
            }
        }
        t.Insert(QString::fromLatin1(k.origem), {QString::fromLatin1(k.colunaCodigo), "DESCRICAO"}, linhas);
        QuavinoDb q;
        RecordingUi ui(q.db);
        // The operator reads the first box for a second and a half.
        bool lida = false;
        ui.onMessage = [&](ui::MessageKind, const QString&) {
            // std::exchange returns the old value while setting the new one, so only the first
            // message waits; the later ones return at once.
            if (!std::exchange(lida, true))
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        };

        q.transaction.StartTransaction();
        // The controller is called directly, not through Converte, because its report is read
        // after the run.
        TClassesConversaoController controlador;
        EXPECT_TRUE(controlador.FEfetuaConversao(So(k.tabela), t.connection, q.db, q.transaction, ui, ui));

        // The expected rows were gathered in source order, 00012, 12345, 00000 for manufacturers,
        // while the query returns them by code.
        std::sort(esperadas.begin(), esperadas.end());
        EXPECT_EQ(q.Committed(*k.consulta), esperadas) << "blanks kept, cut to 30, the refused rows left out";
        const QStringList mensagens = ui.Messages();
        // One message for each refused row, then the one that reports success.
        ASSERT_EQ(mensagens.size(), k.recusados + 1);
        for (int i = 0; i < k.recusados; ++i) {
            EXPECT_TRUE(mensagens[i].startsWith(QString::fromUtf8(k.erro) +
                                                QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
                << mensagens[i].toStdString();
            EXPECT_TRUE(mensagens[i].contains(QStringLiteral("\n\nO Quavino já tem um registro com esta chave (")))
                << mensagens[i].toStdString();
            EXPECT_TRUE(mensagens[i].endsWith(
                QStringLiteral("\n\nO registro foi deixado de fora, e a conversão continua com os próximos.")));
        }
        const TTabelaRelatorio& conta = controlador.Relatorio().Tabelas.at(0);
        ASSERT_EQ(conta.Recusadas.size(), std::size_t(k.recusados));
        const TLinhaRecusada& primeira = conta.Recusadas[0];
        // Finds the first entry whose target code already occurs before it. The search starts at
        // the second entry, since the first has nothing before it. Subtracting addresses gives the
        // entry's index, which works because a vector's elements are contiguous and the lambda
        // takes them by reference. It finds index 1 for manufacturers and 2 for families.
        const auto repetida = std::find_if(k.codigos.begin() + 1, k.codigos.end(), [&](const auto& c) {
            return std::count_if(k.codigos.begin(), k.codigos.begin() + (&c - &k.codigos[0]),
                                 [&](const auto& antes) { return antes.second == c.second; }) > 0;
        });
        ASSERT_NE(repetida, k.codigos.end());
        const int lugar = int(repetida - k.codigos.begin());
        // The report counts rows from 1, the vector from 0.
        EXPECT_EQ(primeira.Linha, lugar + 1);
        // The report keeps the code as the source has it, 123 for the families, not the 12 that
        // collided, so the operator can find the row.
        EXPECT_EQ(primeira.Codigo, repetida->first);
        EXPECT_EQ(primeira.Descricao, QStringLiteral("Descrição %1").arg(lugar));
        EXPECT_TRUE(primeira.Original.startsWith(QStringLiteral("violation of PRIMARY or UNIQUE KEY")));
        // The box waits 1.5 seconds, so a table time that included it could not stay below this
        // limit.
        EXPECT_LT(conta.Segundos, 1.0) << "the time the box waited is the operator's, not the table's";
        EXPECT_EQ(mensagens.last(), kSucesso);
        // Refused rows are counted too: the captions run through every source row.
        EXPECT_EQ(ui.Captions(), Legendas(k.destino, QString::fromLatin1(k.progresso), int(k.codigos.size())));
    }
}

TEST(FabricantesFamilias, HostileTextIsStoredAsWrittenAndChangesNoStatement)
{
    for (const auto& k : kCadastros) {
        SCOPED_TRACE(k.nome);
        TelmoraDb t;
        std::vector<QVariantList> linhas;
        Linhas esperadas;
        // Codes 10 to 14 fit both widths without being cut, stay distinct, and are already in the
        // order of the query.
        int codigo = 10;
        for (const QString& texto : kHostis) {
            linhas.push_back({QString::number(codigo), texto});
            esperadas.push_back({QString::number(codigo).rightJustified(k.largura, u'0'), texto});
            ++codigo;
        }
        t.Insert(QString::fromLatin1(k.origem), {QString::fromLatin1(k.colunaCodigo), "DESCRICAO"}, linhas);
        QuavinoDb q;
        // A bystander row. One of the texts carries a DELETE on this table, which would remove the
        // row if the text ever got out of its literal.
        q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00001', 'FICA');"));
        RecordingUi ui(q.db);

        EXPECT_TRUE(Converte(So(k.tabela), t, q, ui));

        // Each text is shorter than 30 characters, so the cut plays no part and the whole text
        // must come back.
        EXPECT_EQ(q.Committed(*k.consulta), esperadas);
        EXPECT_EQ(q.Committed(QStringLiteral("SELECT CIDADE FROM CIDADES")), (Linhas{{"FICA"}}));
        EXPECT_EQ(ui.Messages(), QStringList{kSucesso});
    }
}

// Codes keep their first four characters, and numbers lose their punctuation. Of seven rows three
// are skipped: the empty one, the null one and the one with only punctuation. A number of blanks
// only counts as a value and is stored.
TEST(Classificacoes, NcmInFullAndCutToEightEmptyOnesSkippedButCounted)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CLASSIFICACAO_FISCAL"), {"CLASSIFICACAO_FISCAL", "NCM"},
             {{"5", "8471.30.12"},
              {"123456", "1234.56.78.901-23"},
              {"7", ""},
              {"8", QVariant()},
              {"9", "./-"},
              {"10", "   "},
              {"11", " 22.03 "}});
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CLASFISC (CODCLASFIS, CODIGONCM) VALUES ('9999', 'OLD');"));
    RecordingUi ui(q.db);
    TClassificacaoFiscalController controlador;
    // Asked before and after the run, so the later positive answer can only come from the
    // converted row.
    EXPECT_FALSE(controlador.ClassificacaoJaExiste(QStringLiteral("84713012"), q.db));
    q.transaction.Commit();  // the look-up started it; the window hands the run a fresh one

    EXPECT_TRUE(Converte(So(&Parametro::ClassificacaoFiscal), t, q, ui));

    EXPECT_EQ(q.Committed(kClassificacoes), (Linhas{{"0005", "84713012", "84713012", "", "", "0"},
                                                     {"0010", "   ", "   ", "", "", "0"},
                                                     {"0011", "2203", "2203", "", "", "0"},
                                                     {"1234", "1234567890123", "12345678", "", "", "0"}}));
    EXPECT_EQ(ui.Captions(), Legendas("CLASFISC", QStringLiteral("Classificacao Fiscal"), 7));
    // The gauge is followed step by step because its final value, 0, would not show whether the
    // three skipped rows had moved it.
    std::vector<int> progresso;
    for (const auto& e : ui.events)
        if (e.kind == RecordingUi::Kind::Progress)
            progresso.push_back(e.value);
    EXPECT_EQ(progresso, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 0})) << "skipped rows move the gauge too";
    EXPECT_EQ(ui.Messages(), QStringList{kSucesso});
    EXPECT_TRUE(controlador.ClassificacaoJaExiste(QStringLiteral("84713012"), q.db));
    // 8471 begins a stored number without being one, so the look-up must compare the whole number.
    EXPECT_FALSE(controlador.ClassificacaoJaExiste(QStringLiteral("8471"), q.db));
}

// 00012345 keeps its first four characters, 0001, the code that 1 was padded to. As with groups,
// the repeat undoes the rows before it.
TEST(Classificacoes, ARepeatedCodeEndsTheRun)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CLASSIFICACAO_FISCAL"), {"CLASSIFICACAO_FISCAL", "NCM"},
             {{"1", "1111.11.11"}, {"00012345", "2222.22.22"}, {"2", "3333.33.33"}});
    QuavinoDb q;
    RecordingUi ui(q.db);
    EXPECT_FALSE(Converte(So(&Parametro::ClassificacaoFiscal), t, q, ui));
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(kErro + QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
        << ui.Messages()[0].toStdString();
    EXPECT_TRUE(q.Committed(kClassificacoes).empty());
}

TEST(Catalogo, AnEmptySourceTableStillEmptiesItsTarget)
{
    // Each old row sets only its code, which is enough to show whether the table was emptied.
    struct {
        const QString*tabela;
        const char* antigo;
        const QString* consulta;
        const char* destino;
    } casos[] = {
        {&Parametro::Grupos, "INSERT INTO GRUPROD (CODGRUPO) VALUES ('001');", &kGrupos, "GRUPROD"},
        {&Parametro::Fabricantes, "INSERT INTO CADFABR (CODFABRIC) VALUES ('00001');", &kFabricantes,
         "CADFABR"},
        {&Parametro::Familias, "INSERT INTO FAMILIA (CODIGO) VALUES ('01');", &kFamilias, "FAMILIA"},
        {&Parametro::ClassificacaoFiscal, "INSERT INTO CLASFISC (CODCLASFIS) VALUES ('0001');",
         &kClassificacoes, "CLASFISC"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.antigo);
        TelmoraDb t;
        QuavinoDb q;
        q.Apply(QString::fromLatin1(c.antigo));
        RecordingUi ui(q.db);
        EXPECT_TRUE(Converte(So(c.tabela), t, q, ui));
        EXPECT_TRUE(q.Committed(*c.consulta).empty());
        EXPECT_EQ(ui.Captions(), (QStringList{Esvaziando(c.destino), QString()}));
        EXPECT_EQ(ui.Messages(), QStringList{kSucesso});
        EXPECT_EQ(ui.max, 0);
    }
}

// The tables are named in exactly the reverse of the order expected, so following the command line
// instead of the fixed order would fail the test.
TEST(Catalogo, TheCommandLineConvertsAllFourInTheFixedOrder)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_SECAO"), {"SECAO", "DESCRICAO"}, {{"3", "Bebidas"}});
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"}, {{"1", "Marca d'Água"}});
    t.Insert(QStringLiteral("TBL_TIPO_PRODUTO"), {"TIPO_PRODUTO", "DESCRICAO"}, {{"2", "Tipo"}});
    t.Insert(QStringLiteral("TBL_CLASSIFICACAO_FISCAL"), {"CLASSIFICACAO_FISCAL", "NCM"}, {{"4", "2203.00.00"}});
    QuavinoDb q;
    q.db.Disconnect();  // one process holds an embedded file at a time
    const Saida s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables",
                         "grupos,familias,fabricantes,classificacaofiscal"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(q.Committed(kGrupos), (Linhas{{"003", "Bebidas", "0", "0"}}));
    EXPECT_EQ(q.Committed(kFabricantes), (Linhas{{"00001", "Marca d'Água"}}));
    EXPECT_EQ(q.Committed(kFamilias), (Linhas{{"02", "Tipo"}}));
    EXPECT_EQ(q.Committed(kClassificacoes), (Linhas{{"0004", "22030000", "22030000", "", "", "0"}}));
    // indexOf gives -1 for a missing caption. Checking that the first is not negative covers all
    // four, since each of the others must lie after the one before it.
    const qsizetype classificacao = s.out.indexOf(QStringLiteral("Convertendo Classificacao Fiscal"));
    const qsizetype fabricantes = s.out.indexOf(QStringLiteral("Convertendo Fabricantes"));
    const qsizetype familias = s.out.indexOf(QStringLiteral("Convertendo Familias"));
    const qsizetype grupos = s.out.indexOf(QStringLiteral("Convertendo Grupos de produtos"));
    EXPECT_TRUE(classificacao >= 0 && classificacao < fabricantes && fabricantes < familias && familias < grupos)
        << s.out.toStdString();
}

}  // namespace
