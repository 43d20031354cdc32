// Products: the record's setters and clearing, its insert, update and side
// records on a real Quavino file, the tax detail and stock composition rows,
// and the reader end to end with its four look-ups, the opening stock and
// what the stock triggers make of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/SourceQuery.h"
#include "products/CompProd.h"
#include "products/EstoqueInicial.h"
#include "products/Produto.h"
#include "products/ProdutoDetalhe.h"
#include "products/ProdutosController.h"
#include "support/Fixtures.h"

using namespace testsupport;
using Linhas = std::vector<QStringList>;
using P = TConverteProduto;

namespace {

// Today in the form in which the tests read dates back, for columns that the database or the
// record fills with the current day.
QString Hoje() { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }

// --- The record --------------------------------------------------------------

const CasoSetter<P> kSetters[] = {
    {"code trimmed and padded", &P::SetCodProd, &P::CodProd, " 42 ", "000042"},
    {"long code keeps its first six", &P::SetCodProd, &P::CodProd, "1234567", "123456"},
    {"empty code is six zeros", &P::SetCodProd, &P::CodProd, "", "000000"},
    {"group: the last three", &P::SetCodGrupo, &P::CodGrupo, "12345", "345"},
    {"group padded", &P::SetCodGrupo, &P::CodGrupo, "7", "007"},
    {"blank group is empty", &P::SetCodGrupo, &P::CodGrupo, "   ", ""},
    {"group pads its untrimmed end", &P::SetCodGrupo, &P::CodGrupo, " 7", "0 7"},
    {"subgroup padded", &P::SetCodSubGrupo, &P::CodSubGrupo, "45", "045"},
    {"subgroup: the last three", &P::SetCodSubGrupo, &P::CodSubGrupo, "1234", "234"},
    {"empty subgroup stays empty", &P::SetCodSubGrupo, &P::CodSubGrupo, "", ""},
    {"classification padded to 4", &P::SetCodClasFis, &P::CodClasFis, "12", "0012"},
    {"long classification unchanged", &P::SetCodClasFis, &P::CodClasFis, "12345", "12345"},
    {"blank classification is empty", &P::SetCodClasFis, &P::CodClasFis, "  ", ""},
    {"manufacturer: first five", &P::SetFCodFabric, &P::CodFabric, "1234567", "12345"},
    {"manufacturer padded", &P::SetFCodFabric, &P::CodFabric, " 12 ", "00012"},
    {"tax code padded", &P::SetCodTribut00, &P::CodTribut00, "60", "060"},
    {"four-digit tax code kept", &P::SetCodTribut00, &P::CodTribut00, "0500", "0500"},
    {"blank tax code is empty", &P::SetCodTribut00, &P::CodTribut00, " ", ""},
    {"tax code 01", &P::SetCodTribut01, &P::CodTribut01, " 1", "001"},
    {"tax code 02", &P::SetCodTribut02, &P::CodTribut02, "2 ", "002"},
    {"tax code 03", &P::SetCodTribut03, &P::CodTribut03, "41", "041"},
    {"tax code diversos", &P::SetCodTributDiversos, &P::CodTributDiversos, "90", "090"},
    {"main supplier padded", &P::SetPrincipalFornecedor, &P::PrincipalFornecedor, "123", "000123"},
    {"description cut, then trimmed", &P::SetDescricao, &P::Descricao,
     QString(44, u'd') + QString(6, u' ') + QString(10, u'x'), QString(44, u'd')},
    {"second description keeps blanks", &P::SetDescricao2, &P::Descricao2, " a ", " a "},
    {"maker's reference trimmed, 20", &P::SetRefFabricante, &P::RefFabricante, QStringLiteral(" ") + QString(25, u'r'),
     QString(20, u'r')},
    {"reference cut to 20", &P::SetReferencia, &P::Referencia, QString(21, u'7'), QString(20, u'7')},
    {"active flag: first letter", &P::SetAtivado, &P::Ativado, "Sim", "S"},
    {"delivery type: first letter", &P::setTipoEntrega, &P::TipoEntrega, "Balcao", "B"},
    {"unit cut to 6", &P::SetUnidEntrada, &P::UnidEntrada, "unidade", "unidad"},
    {"packing trimmed, 15", &P::SetEmbalagem, &P::Embalagem, QStringLiteral(" ") + QString(16, u'e'), QString(15, u'e')},
    {"free field 3 trimmed, 50", &P::SetCampoLivre3, &P::CampoLivre3, QStringLiteral("  ") + QString(51, u'c'),
     QString(50, u'c')},
    {"CFOP cut to 4", &P::SetCFOPDentroUF, &P::CFOPDentroUF, "51020", "5102"},
    {"observation unchanged", &P::SetObservacao, &P::Observacao, " o'k ", " o'k "},
};

TEST(ProdutoRegistro, EverySetterCleansItsValue)
{
    // The cases fix the order of the cleaning steps. The product code is trimmed and then filled,
    // so " 42 " gives "000042"; the group is filled as it stands, so " 7" gives "0 7", though a
    // group of blanks alone gives nothing. Long product codes keep their first six characters,
    // long groups their last three. In the description case the cut falls within or just after the
    // blanks, and the trim then leaves the 44 letters.
    ConfereSetters(kSetters, QStringLiteral("99999999"));
}

// Every text property with its cleared value (nothing: not part of the clearing).
struct CampoTexto {
    const char* nome;
    // Pointers to members let one loop drive every property through (r.*c.set) and (r.*c.get), so
    // a new property needs only a row in the table.
    void (P::*set)(const QString&);
    QString (P::*get)() const;
    // Not always empty: the code returns to "000000", the two units to "UN", the active flag to
    // "S", the type to "R" and the blocked flag to "N". A wrong default here would end up in the
    // next product written.
    const char* limpo;
};

// Serves twice: to fill every text with a value before clearing and to check what clearing leaves.
// A text property missing here is not checked at all.
const CampoTexto kTextos[] = {
    {"CodProd", &P::SetCodProd, &P::CodProd, "000000"},
    {"Descricao", &P::SetDescricao, &P::Descricao, ""},
    {"Descricao2", &P::SetDescricao2, &P::Descricao2, ""},
    {"Descricao3", &P::SetDescricao3, &P::Descricao3, ""},
    {"Referencia", &P::SetReferencia, &P::Referencia, ""},
    {"RefFabricante", &P::SetRefFabricante, &P::RefFabricante, ""},
    {"PrincipalFornecedor", &P::SetPrincipalFornecedor, &P::PrincipalFornecedor, ""},
    {"CodGrupo", &P::SetCodGrupo, &P::CodGrupo, ""},
    {"CodSubGrupo", &P::SetCodSubGrupo, &P::CodSubGrupo, ""},
    {"UnidEntrada", &P::SetUnidEntrada, &P::UnidEntrada, "UN"},
    {"UnidSaida", &P::SetUnidSaida, &P::UnidSaida, "UN"},
    {"CodFamilia", &P::SetCodFamilia, &P::CodFamilia, ""},
    {"CodTipoProduto", &P::SetCodTipoProduto, &P::CodTipoProduto, ""},
    {"DescricaoPreco", &P::SetDescricaoPreco, &P::DescricaoPreco, ""},
    {"DescricaoPreco2", &P::SetDescricaoPreco2, &P::DescricaoPreco2, ""},
    {"DescricaoPreco3", &P::SetDescricaoPreco3, &P::DescricaoPreco3, ""},
    {"DescricaoPreco4", &P::SetDescricaoPreco4, &P::DescricaoPreco4, ""},
    {"CodLocal", &P::SetCodLocal, &P::CodLocal, ""},
    {"CampoLivre1", &P::SetCampoLivre1, &P::CampoLivre1, ""},
    {"CampoLivre2", &P::SetCampoLivre2, &P::CampoLivre2, ""},
    {"CampoLivre3", &P::SetCampoLivre3, &P::CampoLivre3, ""},
    {"CampoLivre4", &P::SetCampoLivre4, &P::CampoLivre4, ""},
    {"Observacao", &P::SetObservacao, &P::Observacao, ""},
    {"ControleSerie", &P::SetControleSerie, &P::ControleSerie, ""},
    {"Ativado", &P::SetAtivado, &P::Ativado, "S"},
    {"TipoProd", &P::SetTipoProd, &P::TipoProd, "R"},
    {"ProdBloqueado", &P::SetProdBloqueado, &P::ProdBloqueado, "N"},
    {"CodClasFis", &P::SetCodClasFis, &P::CodClasFis, ""},
    {"CodTribut00", &P::SetCodTribut00, &P::CodTribut00, ""},
    {"Dt_Cadastro", &P::SetDt_Cadastro, &P::Dt_Cadastro, ""},
    {"Embalagem", &P::SetEmbalagem, &P::Embalagem, ""},
    {"Fornec_Ult_Ent1", &P::setFFornec_Ult_Ent1, &P::Fornec_Ult_Ent1, ""},
    {"CodFabric", &P::SetFCodFabric, &P::CodFabric, ""},
    {"CodVolume", &P::setCodVolume, &P::CodVolume, ""},
    {"TipoEntrega", &P::setTipoEntrega, &P::TipoEntrega, ""},
    {"Mensagem00", &P::SetMensagem00, &P::Mensagem00, ""},
    {"Mensagem01", &P::SetMensagem01, &P::Mensagem01, ""},
    {"CodTribut02", &P::SetCodTribut02, &P::CodTribut02, ""},
    {"CodTribut03", &P::SetCodTribut03, &P::CodTribut03, ""},
    {"Mensagem02", &P::SetMensagem02, &P::Mensagem02, ""},
    {"Mensagem03", &P::SetMensagem03, &P::Mensagem03, ""},
    {"ControleLote", &P::SetControleLote, &P::ControleLote, ""},
    {"CodTributDiversos", &P::SetCodTributDiversos, &P::CodTributDiversos, ""},
    {"MensagemDiversos", &P::SetMensagemDiversos, &P::MensagemDiversos, ""},
    {"SubsTribSaidaR1", &P::SetSubsTribSaidaR1, &P::SubsTribSaidaR1, ""},
    {"SubsTribSaidaR2", &P::SetSubsTribSaidaR2, &P::SubsTribSaidaR2, ""},
    {"SubsTribSaidaR3", &P::SetSubsTribSaidaR3, &P::SubsTribSaidaR3, ""},
    {"SubsTribSaidaR4", &P::SetSubsTribSaidaR4, &P::SubsTribSaidaR4, ""},
    {"SubsTrib", &P::SetSubsTrib, &P::SubsTrib, ""},
    {"SubsTribSaida", &P::SetSubsTribSaida, &P::SubsTribSaida, ""},
    {"Fracionado", &P::SetFracionado, &P::Fracionado, ""},
    {"CodTribut01", &P::SetCodTribut01, &P::CodTribut01, ""},
    {"CFOPForaUF", &P::SetCFOPForaUF, &P::CFOPForaUF, ""},
    {"CFOPDentroUF", &P::SetCFOPDentroUF, &P::CFOPDentroUF, ""},
    {"MultiplicaDivide", &P::setMultiplicaDivide, &P::MultiplicaDivide, nullptr},
    {"CodGeneroItem", &P::SetCodGeneroItem, &P::CodGeneroItem, ""},
};

struct CampoNumero {
    const char* nome;
    void (P::*set)(double);
    double (P::*get)() const;
    // False for the three numbers that clearing leaves alone: PercPerda, DescontoMaximo and
    // Pr_Ult_Ent1. Their values carry over from one product to the next unless they are set again.
    bool limpo;
};

const CampoNumero kNumeros[] = {
    {"Sugestao", &P::SetSugestao, &P::Sugestao, true},
    {"Preco", &P::SetPreco, &P::Preco, true},
    {"Preco2", &P::SetPreco2, &P::Preco2, true},
    {"Preco3", &P::SetPreco3, &P::Preco3, true},
    {"Preco4", &P::SetPreco4, &P::Preco4, true},
    {"Preco_Anterior", &P::SetPrecoAnterior, &P::Preco_Anterior, true},
    {"Peso", &P::SetPeso, &P::Peso, true},
    {"AliqIcmsReg00", &P::SetAliqIcmsReg00, &P::AliqIcmsReg00, true},
    {"BaseIcmsReg00", &P::SetBaseicmsReg00, &P::BaseIcmsReg00, true},
    {"AliqIcmsPdv", &P::SetAliqIcmsPdv, &P::AliqIcmsPdv, true},
    {"ValorIpi", &P::SetValorIpi, &P::ValorIpi, true},
    {"AliqIcmsReg02", &P::SetAliqIcmsReg02, &P::AliqIcmsReg02, true},
    {"AliqIcmsDiversos", &P::SetAliqIcmsDiversos, &P::AliqIcmsDiversos, true},
    {"BaseIcmsdiversos", &P::SetBaseIcmsdiversos, &P::BaseIcmsdiversos, true},
    {"PercPerda", &P::SetPercPerda, &P::PercPerda, false},
    {"PercBaseSubsTribSaidaR1", &P::SetPercBaseSubsTribSaidaR1, &P::PercBaseSubsTribSaidaR1, true},
    {"PercIcmsSubsTribSaidaR1", &P::SetPercIcmsSubsTribSaidaR1, &P::PercIcmsSubsTribSaidaR1, true},
    {"PercBaseSubsTribSaidaR2", &P::SetPercBaseSubsTribSaidaR2, &P::PercBaseSubsTribSaidaR2, true},
    {"PercIcmsSubsTribSaidaR2", &P::SetPercIcmsSubsTribSaidaR2, &P::PercIcmsSubsTribSaidaR2, true},
    {"PercBaseSubsTribSaidaR3", &P::SetPercBaseSubsTribSaidaR3, &P::PercBaseSubsTribSaidaR3, true},
    {"PercIcmsSubsTribSaidaR3", &P::SetPercIcmsSubsTribSaidaR3, &P::PercIcmsSubsTribSaidaR3, true},
    {"PercBaseSubsTribSaidaR4", &P::SetPercBaseSubsTribSaidaR4, &P::PercBaseSubsTribSaidaR4, true},
    {"PercIcmsSubsTribSaidaR4", &P::SetPercIcmsSubsTribSaidaR4, &P::PercIcmsSubsTribSaidaR4, true},
    {"Quant_Ult_Ent1", &P::SetQuant_Ult_Ent1, &P::Quant_Ult_Ent1, true},
    {"PrecoPromo", &P::SetPrecoPromo, &P::PrecoPromo, true},
    {"AliqIpi", &P::SetAliqIpi, &P::AliqIpi, true},
    {"AliqIss", &P::SetAliqIss, &P::AliqIss, true},
    {"Lucro", &P::SetLucro, &P::Lucro, true},
    {"Lucro2", &P::setLucro2, &P::Lucro2, true},
    {"Lucro3", &P::setLucro3, &P::Lucro3, true},
    {"EstMinimo", &P::SetEstMinimo, &P::EstMinimo, true},
    {"EstMaximo", &P::SetEstMaximo, &P::EstMaximo, true},
    {"AliqIcmsReg01", &P::SetAliqIcmsReg01, &P::AliqIcmsReg01, true},
    {"BaseIcmsReg01", &P::SetBaseIcmsReg01, &P::BaseIcmsReg01, true},
    {"AliqIcmsReg03", &P::SetAliqIcmsReg03, &P::AliqIcmsReg03, true},
    {"LucroSubStrib", &P::SetLucroSubStrib, &P::LucroSubStrib, true},
    {"PercBaseSubsTribSaida", &P::SetPercBaseSubsTribSaida, &P::PercBaseSubsTribSaida, true},
    {"PercIcmsSubsTribSaida", &P::SetPercIcmsSubsTribSaida, &P::PercIcmsSubsTribSaida, true},
    {"Comissao", &P::SetComissao, &P::Comissao, true},
    {"DescontoMaximo", &P::SetDescontoMaximo, &P::DescontoMaximo, false},
    {"Lucro4", &P::setLucro4, &P::Lucro4, true},
    {"Pr_Ult_Ent1", &P::SetPr_Ult_Ent1, &P::Pr_Ult_Ent1, false},
    {"BaseIcmsReg02", &P::SetBaseIcmsReg02, &P::BaseIcmsReg02, true},
    {"BaseIcmsReg03", &P::SetBaseIcmsReg03, &P::BaseIcmsReg03, true},
    {"PercIva", &P::setPercIva, &P::PercIva, true},
    {"FatorConversao", &P::SetFatorConversao, &P::FatorConversao, true},
};

// Shared by the tests of creation, clearing, insert and update, because all four must leave the
// record in the same state. The text in `quando` tells which of them failed.
void ConfereLimpo(const P& r, const char* quando)
{
    for (const CampoTexto& c : kTextos) {
        // A null pointer marks a property outside the clearing; building a QString from it would
        // give an empty text and so a false expectation.
        if (c.limpo) {
            EXPECT_EQ((r.*c.get)(), QString::fromLatin1(c.limpo)) << c.nome << " " << quando;
        }
    }
    for (const CampoNumero& c : kNumeros) {
        if (c.limpo) {
            EXPECT_EQ((r.*c.get)(), 0) << c.nome << " " << quando;
        }
    }
    // The grade and the dates are checked apart because their types, a whole number and QDate, do
    // not fit the two tables.
    EXPECT_EQ(r.Grade(), 0) << quando;
    // The first of January 1900 is the record's mark for "no date". The insert leaves such a date
    // out, while the full update writes it as it is.
    EXPECT_EQ(r.Data_Ult_Ent(), QDate(1900, 1, 1)) << quando;
    EXPECT_EQ(r.Data_Ult_Rea(), QDate(1900, 1, 1)) << quando;
    EXPECT_EQ(r.Data_Ult_Alteracao(), QDate(1900, 1, 1)) << quando;
}

TEST(ProdutoRegistro, ClearingPutsEveryPropertyBackButFour)
{
    // Never connected: creating, filling and clearing a record touch no table, so the address of a
    // database object is enough.
    platform::FbDatabase semArquivo;
    P r(&semArquivo);
    ConfereLimpo(r, "after creation");
    // These two are outside the clearing, so the loop above skips or cannot vouch for them;
    // creation still starts them empty and at zero.
    EXPECT_EQ(r.MultiplicaDivide(), "");
    EXPECT_EQ(r.PercPerda(), 0);

    // "9" and 7.5 differ from every cleared value in the tables, so a property that clearing
    // forgets cannot pass by chance.
    for (const CampoTexto& c : kTextos)
        (r.*c.set)(QStringLiteral("9"));
    for (const CampoNumero& c : kNumeros)
        (r.*c.set)(7.5);
    r.SetGrade(3);
    r.SetData_Ult_Ent(QDate(2020, 1, 2));
    r.SetData_Ult_Rea(QDate(2020, 1, 3));
    r.SetData_Ult_Alteracao(QDate(2020, 1, 4));
    r.LimpaVariavel();

    ConfereLimpo(r, "after clearing");
    // The value set before the clearing is still there, which shows that MultiplicaDivide is kept
    // and not reset to some default.
    EXPECT_EQ(r.MultiplicaDivide(), "9");
    for (const CampoNumero& c : kNumeros) {
        if (!c.limpo) {
            EXPECT_EQ((r.*c.get)(), 7.5) << c.nome << " is not part of the clearing";
        }
    }
}

TEST(ProdutoRegistro, CreationSetsTheShortDateFormat)
{
    platform::FbDatabase semArquivo, outroBanco;
    // Both databases start with a format that differs from the one the record sets, so the change
    // to the first and the lack of change in the second can be told apart.
    RegionalScope mesAntes(semArquivo, {QStringLiteral("mm-dd-yyyy"), u'-', u','});
    RegionalScope outraExecucao(outroBanco, {QStringLiteral("mm-dd-yyyy"), u'-', u','});
    P r(&semArquivo);
    // The settings are looked up by database, and the record's constructor changes those of the
    // database it was given.
    EXPECT_EQ(Execucao(semArquivo).Regionais.ShortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(Execucao(outroBanco).Regionais.ShortDateFormat, "mm-dd-yyyy") << "another run's settings stay its own";
}

// --- The insert ---------------------------------------------------------------

// Every column of the insert with a value for its property and what PRODUTO
// then holds.
struct Mapeamento {
    const char* coluna;
    // Receives the record and calls one setter, so that the table can hold setters that take text,
    // numbers, whole numbers and dates side by side.
    std::function<void(P&)> set;
    // The text read back from the table, after the setter's cleaning and the database's own
    // formatting: group "12345" is expected as "345", and a date of 2014-03-05 as "05.03.2014".
    const char* guardado;
};

// Values differ from column to column, so two bindings exchanged by mistake show up as a wrong
// value in both. The numbers end in a quarter, which a double holds exactly, so the text read back
// has no rounding noise. The order of the rows is also the order of the select list and of the
// expected values.
const Mapeamento kMapa[] = {
    {"CODPROD", [](P& p) { p.SetCodProd("42"); }, "000042"},
    {"TIPOPROD", [](P& p) { p.SetTipoProd("A"); }, "A"},
    {"ATIVO", [](P& p) { p.SetAtivado("B"); }, "B"},
    {"PRODBLOQUEADO", [](P& p) { p.SetProdBloqueado("C"); }, "C"},
    {"CONTROLESERIE", [](P& p) { p.SetControleSerie("D"); }, "D"},
    {"REFERENCIA", [](P& p) { p.SetReferencia("t6"); }, "t6"},
    {"REFFABRICANTE", [](P& p) { p.SetRefFabricante("t7"); }, "t7"},
    {"DESCRICAO", [](P& p) { p.SetDescricao("t8"); }, "t8"},
    {"DESCRICAO2", [](P& p) { p.SetDescricao2("t9"); }, "t9"},
    {"DESCRICAO3", [](P& p) { p.SetDescricao3("t10"); }, "t10"},
    {"FORNEC_ULT_ENT1", [](P& p) { p.setFFornec_Ult_Ent1("t11"); }, "t11"},
    {"CODGRUPO", [](P& p) { p.SetCodGrupo("12345"); }, "345"},
    {"CODSUBGRUPO", [](P& p) { p.SetCodSubGrupo("7"); }, "007"},
    {"PRINCIPALFORNEC", [](P& p) { p.SetPrincipalFornecedor("123"); }, "000123"},
    {"EMBALAGEM", [](P& p) { p.SetEmbalagem("t15"); }, "t15"},
    {"CODFABRIC", [](P& p) { p.SetFCodFabric("12"); }, "00012"},
    {"OBSERVACAO", [](P& p) { p.SetObservacao("t17"); }, "t17"},
    {"CODLOCAL", [](P& p) { p.SetCodLocal("L1"); }, "L1"},
    {"CODCLASFIS", [](P& p) { p.SetCodClasFis("12"); }, "0012"},
    {"ALIQICMSREG00", [](P& p) { p.SetAliqIcmsReg00(20.25); }, "20.25"},
    {"BASEICMSREG00", [](P& p) { p.SetBaseicmsReg00(21.25); }, "21.25"},
    {"BASEICMSREG02", [](P& p) { p.SetBaseIcmsReg02(22.25); }, "22.25"},
    {"CODTRIBUT00", [](P& p) { p.SetCodTribut00("60"); }, "060"},
    {"CODTRIBUT01", [](P& p) { p.SetCodTribut01("10"); }, "010"},
    {"ALIQICMSPDV", [](P& p) { p.SetAliqIcmsPdv(25.25); }, "25.25"},
    {"SUBSTRIB", [](P& p) { p.SetSubsTrib("E"); }, "E"},
    {"AliqIpi", [](P& p) { p.SetAliqIpi(27.25); }, "27.25"},
    {"AliqISS", [](P& p) { p.SetAliqIss(28.25); }, "28.25"},
    {"PESO", [](P& p) { p.SetPeso(29.25); }, "29.25"},
    {"UNIDADEENT", [](P& p) { p.SetUnidEntrada("CX"); }, "CX"},
    {"UNIDADESAIDA", [](P& p) { p.SetUnidSaida("PC"); }, "PC"},
    {"CodFamilia", [](P& p) { p.SetCodFamilia("F1"); }, "F1"},
    {"CodTipoProduto", [](P& p) { p.SetCodTipoProduto("T1"); }, "T1"},
    {"CodVolume", [](P& p) { p.setCodVolume("V1"); }, "V1"},
    {"TipoEntrega", [](P& p) { p.setTipoEntrega("F"); }, "F"},
    {"CodGeneroItem", [](P& p) { p.SetCodGeneroItem("G1"); }, "G1"},
    {"SUGESTAO", [](P& p) { p.SetSugestao(37.25); }, "37.25"},
    {"PRECO", [](P& p) { p.SetPreco(38.25); }, "38.25"},
    {"DESCRICAOPRECO", [](P& p) { p.SetDescricaoPreco("t39"); }, "t39"},
    {"PRECO2", [](P& p) { p.SetPreco2(40.25); }, "40.25"},
    {"DESCRICAOPRECO2", [](P& p) { p.SetDescricaoPreco2("t41"); }, "t41"},
    {"PRECO3", [](P& p) { p.SetPreco3(42.25); }, "42.25"},
    {"DESCRICAOPRECO3", [](P& p) { p.SetDescricaoPreco3("t43"); }, "t43"},
    {"PRECO4", [](P& p) { p.SetPreco4(44.25); }, "44.25"},
    {"DESCRICAOPRECO4", [](P& p) { p.SetDescricaoPreco4("t45"); }, "t45"},
    {"PRECO_ANTERIOR", [](P& p) { p.SetPrecoAnterior(46.25); }, "46.25"},
    {"Pr_Ult_Ent1", [](P& p) { p.SetPr_Ult_Ent1(47.25); }, "47.25"},
    {"Lucro", [](P& p) { p.SetLucro(48.25); }, "48.25"},
    {"Lucro2", [](P& p) { p.setLucro2(49.25); }, "49.25"},
    {"Lucro3", [](P& p) { p.setLucro3(50.25); }, "50.25"},
    {"Lucro4", [](P& p) { p.setLucro4(51.25); }, "51.25"},
    {"EstMinimo", [](P& p) { p.SetEstMinimo(52.25); }, "52.25"},
    {"EstMaximo", [](P& p) { p.SetEstMaximo(53.25); }, "53.25"},
    {"Comissao", [](P& p) { p.SetComissao(54.25); }, "54.25"},
    {"Perc_Iva", [](P& p) { p.setPercIva(55.25); }, "55.25"},
    {"FatorConversao", [](P& p) { p.SetFatorConversao(56.25); }, "56.25"},
    {"MultDivide", [](P& p) { p.setMultiplicaDivide("G"); }, "G"},
    {"ValorIpi", [](P& p) { p.SetValorIpi(58.25); }, "58.25"},
    {"PrecoPromo", [](P& p) { p.SetPrecoPromo(59.25); }, "59.25"},
    {"DT_CADASTRO", [](P& p) { p.SetDt_Cadastro("01.02.2013"); }, "01.02.2013"},
    {"Data_Ult_Ent1", [](P& p) { p.SetData_Ult_Ent(QDate(2014, 3, 5)); }, "05.03.2014"},
    {"Data_Ult_Reajuste", [](P& p) { p.SetData_Ult_Rea(QDate(2015, 4, 6)); }, "06.04.2015"},
    {"Data_Ult_Alteracao", [](P& p) { p.SetData_Ult_Alteracao(QDate(2016, 5, 7)); }, "07.05.2016"},
    {"Fracionado", [](P& p) { p.SetFracionado("H"); }, "H"},
    {"CAMPOLIVRE1", [](P& p) { p.SetCampoLivre1("t65"); }, "t65"},
    {"CAMPOLIVRE2", [](P& p) { p.SetCampoLivre2("t66"); }, "t66"},
    {"CAMPOLIVRE3", [](P& p) { p.SetCampoLivre3("t67"); }, "t67"},
    {"CAMPOLIVRE4", [](P& p) { p.SetCampoLivre4("t68"); }, "t68"},
    {"mensagem00", [](P& p) { p.SetMensagem00("t69"); }, "t69"},
    {"aliqicmsreg01", [](P& p) { p.SetAliqIcmsReg01(70.25); }, "70.25"},
    {"BaseIcmsReg01", [](P& p) { p.SetBaseIcmsReg01(71.25); }, "71.25"},
    {"mensagem01", [](P& p) { p.SetMensagem01("t72"); }, "t72"},
    {"aliqicmsreg02", [](P& p) { p.SetAliqIcmsReg02(73.25); }, "73.25"},
    {"CODTRIBUT02", [](P& p) { p.SetCodTribut02("20"); }, "020"},
    {"mensagem02", [](P& p) { p.SetMensagem02("t75"); }, "t75"},
    {"aliqicmsreg03", [](P& p) { p.SetAliqIcmsReg03(76.25); }, "76.25"},
    {"BaseIcmsReg03", [](P& p) { p.SetBaseIcmsReg03(77.25); }, "77.25"},
    {"CODTRIBUT03", [](P& p) { p.SetCodTribut03("30"); }, "030"},
    {"mensagem03", [](P& p) { p.SetMensagem03("t79"); }, "t79"},
    {"AliqIcmsDiversos", [](P& p) { p.SetAliqIcmsDiversos(80.25); }, "80.25"},
    {"BaseIcmsdiversos", [](P& p) { p.SetBaseIcmsdiversos(81.25); }, "81.25"},
    {"CodTributDiversos", [](P& p) { p.SetCodTributDiversos("40"); }, "040"},
    {"MensagemDiversos", [](P& p) { p.SetMensagemDiversos("t83"); }, "t83"},
    {"lucrosubstrib", [](P& p) { p.SetLucroSubStrib(84.25); }, "84.25"},
    {"substribsaida", [](P& p) { p.SetSubsTribSaida("I"); }, "I"},
    {"PERCPERDA", [](P& p) { p.SetPercPerda(86.25); }, "86.25"},
    {"percbasesubstribsaida", [](P& p) { p.SetPercBaseSubsTribSaida(87.25); }, "87.25"},
    {"PercIcmsSubsTribSaida", [](P& p) { p.SetPercIcmsSubsTribSaida(88.25); }, "88.25"},
    {"substribsaidaR1", [](P& p) { p.SetSubsTribSaidaR1("J"); }, "J"},
    {"percbasesubstribsaidaR1", [](P& p) { p.SetPercBaseSubsTribSaidaR1(90.25); }, "90.25"},
    {"PercIcmsSubsTribSaidaR1", [](P& p) { p.SetPercIcmsSubsTribSaidaR1(91.25); }, "91.25"},
    {"substribsaidaR2", [](P& p) { p.SetSubsTribSaidaR2("K"); }, "K"},
    {"percbasesubstribsaidaR2", [](P& p) { p.SetPercBaseSubsTribSaidaR2(93.25); }, "93.25"},
    {"PercIcmsSubsTribSaidaR2", [](P& p) { p.SetPercIcmsSubsTribSaidaR2(94.25); }, "94.25"},
    {"substribsaidaR3", [](P& p) { p.SetSubsTribSaidaR3("L"); }, "L"},
    {"percbasesubstribsaidaR3", [](P& p) { p.SetPercBaseSubsTribSaidaR3(96.25); }, "96.25"},
    {"PercIcmsSubsTribSaidaR3", [](P& p) { p.SetPercIcmsSubsTribSaidaR3(97.25); }, "97.25"},
    {"substribsaidaR4", [](P& p) { p.SetSubsTribSaidaR4("M"); }, "M"},
    {"percbasesubstribsaidaR4", [](P& p) { p.SetPercBaseSubsTribSaidaR4(99.25); }, "99.25"},
    {"ControleLote", [](P& p) { p.SetControleLote("N"); }, "N"},
    {"PercIcmsSubsTribSaidaR4", [](P& p) { p.SetPercIcmsSubsTribSaidaR4(101.25); }, "101.25"},
    {"Quant_Ult_Ent1", [](P& p) { p.SetQuant_Ult_Ent1(102.25); }, "102.25"},
    {"CFOPFORAUF", [](P& p) { p.SetCFOPForaUF("6102"); }, "6102"},
    {"CFOPDENTROUF", [](P& p) { p.SetCFOPDentroUF("5102"); }, "5102"},
    {"grade", [](P& p) { p.SetGrade(7); }, "7"},
};

// With `exceto` the list leaves out AliqISS and grade, the two columns the insert writes and the
// update does not.
QString ColunasDoMapa(bool exceto = false)
{
    QStringList c;
    // Names are compared without regard to case, as the table mixes "PRECO" with "Lucro" and
    // "AliqISS".
    for (const Mapeamento& m : kMapa)
        if (!exceto || (qstricmp(m.coluna, "AliqISS") != 0 && qstricmp(m.coluna, "grade") != 0))
            c << QString::fromLatin1(m.coluna);
    return c.join(QStringLiteral(", "));
}

// Has to skip the same rows as ColunasDoMapa, in the same order: the tests pair the two lists by
// position, and a difference between the filters would shift every later value.
QStringList Guardados(bool exceto = false)
{
    QStringList v;
    for (const Mapeamento& m : kMapa)
        if (!exceto || (qstricmp(m.coluna, "AliqISS") != 0 && qstricmp(m.coluna, "grade") != 0))
            v << QString::fromLatin1(m.guardado);
    return v;
}

TEST(ProdutoEscrita, EveryColumnComesFromItsOwnProperty)
{
    QuavinoDb q;
    P r(&q.db);
    for (const Mapeamento& m : kMapa)
        m.set(r);
    EXPECT_TRUE(r.ExecutaSql());
    // A successful insert clears the record, so the caller can start on the next product at once
    // without calling LimpaVariavel.
    ConfereLimpo(r, "after the insert");
    q.transaction.Commit();
    const Linhas linhas = q.Committed(QStringLiteral("SELECT ") + ColunasDoMapa() + QStringLiteral(" FROM PRODUTO"));
    ASSERT_EQ(linhas.size(), 1u);
    const QStringList esperado = Guardados();
    // Compared one by one so that a failure names its column; the index fits kMapa because nothing
    // was left out of either list.
    for (qsizetype i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(linhas[0][i], esperado[i]) << kMapa[i].coluna;
}

TEST(ProdutoEscrita, AFreshRecordWrites101ColumnsAndEmptyTextNotNull)
{
    QuavinoDb q;
    P r(&q.db);
    r.SetCodProd(QStringLiteral("1"));
    const platform::BoundStatement insercao = r.MontaInsercao();
    // The table above has 105 columns; a fresh record leaves out four, the registration date and
    // the three dates that still hold the first of January 1900, which makes 101.
    EXPECT_EQ(insercao.sql.count(QStringLiteral("Produto.")), 101);
    EXPECT_EQ(insercao.values.size(), 101);
    r.ExecutaSql();
    // The first insert left the code at "000000", so this one does not clash with "000001", and it
    // shows what a record nobody filled would store.
    r.ExecutaSql();  // cleared: six zeros
    q.transaction.Commit();
    // The three dates left out are null, but DATA_ULT_ALTERACAO holds today although the insert
    // did not name it: the database fills it in. When the insert does give a date, as in the test
    // of every column, that date is kept.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, TIPOPROD, ATIVO, PRODBLOQUEADO, UNIDADEENT, UNIDADESAIDA, "
                                         "DESCRICAO, CODGRUPO, PRECO, GRADE, DT_CADASTRO, DATA_ULT_ENT1, "
                                         "DATA_ULT_REAJUSTE, DATA_ULT_ALTERACAO FROM PRODUTO ORDER BY CODPROD")),
              (Linhas{{"000000", "R", "S", "N", "UN", "UN", "", "", "0", "0", "<null>", "<null>", "<null>", Hoje()},
                      {"000001", "R", "S", "N", "UN", "UN", "", "", "0", "0", "<null>", "<null>", "<null>", Hoje()}}));
}

TEST(ProdutoEscrita, FormsOfTextNumbersAndDates)
{
    QuavinoDb q;
    // A decimal comma is set on purpose: if a number were turned into text with the regional
    // settings, 12.5 would become "12,5" and the value would be lost or refused.
    RegionalScope virgula(q.db, {QStringLiteral("dd/mm/yyyy"), u'/', u','});
    P r(&q.db);
    r.SetCodProd(QStringLiteral("5"));
    // The text would close the string and start a second statement if it were pasted into the SQL;
    // bound as a parameter, it must come back letter for letter.
    r.SetDescricao(QStringLiteral("Caf\u00e9 d'Ouro'); DELETE FROM PRODUTO; --"));
    r.SetPreco(12.5);
    r.SetData_Ult_Ent(QDate(2014, 3, 5));
    const platform::BoundStatement insercao = r.MontaInsercao();
    const QString& sql = insercao.sql;
    // The price travels as a number, so its form does not depend on the settings of the run.
    EXPECT_EQ(insercao.Value(QStringLiteral("PRECO")).kind, platform::ParamKind::Number);
    EXPECT_EQ(insercao.Value(QStringLiteral("PRECO")).number, 12.5) << "whatever the decimal separator";
    EXPECT_TRUE(sql.contains(QStringLiteral("Produto.Data_Ult_Ent1")));
    // Dates do travel as text, with points and the day first, whatever date format the run has
    // set.
    EXPECT_EQ(insercao.Value(QStringLiteral("DATA_ULT_ENT1")).text, QStringLiteral("05.03.2014"));
    // Absent columns are left out of the statement, not bound as null, which is what lets the
    // database apply a value of its own.
    EXPECT_FALSE(sql.contains(QStringLiteral("Data_Ult_Reajuste")));
    EXPECT_FALSE(sql.contains(QStringLiteral("DT_CADASTRO")));
    EXPECT_FALSE(sql.contains(QStringLiteral("Ouro"))) << "no value in the text";
    r.ExecutaSql();
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, DESCRICAO, PRECO, DATA_ULT_ENT1, DATA_ULT_REAJUSTE FROM PRODUTO")),
              (Linhas{{"000005", QStringLiteral("Caf\u00e9 d'Ouro'); DELETE FROM PRODUTO; --"), "12.5", "05.03.2014",
                       "<null>"}}));
}

TEST(ProdutoEscrita, ARefusedInsertRaisesAndKeepsTheRecord)
{
    QuavinoDb q;
    P r(&q.db);
    r.SetCodProd(QStringLiteral("1"));
    r.ExecutaSql();
    // The code has to be given again because the first insert cleared it; the repetition is what
    // the primary key refuses.
    r.SetCodProd(QStringLiteral("1"));
    r.SetDescricao(QStringLiteral("Repetido"));
    EXPECT_THROW(r.ExecutaSql(), std::exception);
    // After a failure the record is not cleared, so the code that reports the error can still say
    // which product it was.
    EXPECT_EQ(r.Descricao(), "Repetido");
    EXPECT_EQ(r.CodProd(), "000001");
}

TEST(ProdutoEscrita, ClearingTheTableIsCommittedAndARollbackCannotBringItBack)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO PRODUTO (CODPROD) VALUES ('000009');"));
    P r(&q.db);
    // Emptying commits by itself. The insert that follows belongs to a new piece of work, and the
    // rollback reaches back only as far as that.
    r.LimpaTabela();
    r.SetCodProd(QStringLiteral("2"));
    r.ExecutaSql();
    r.PCancelaTransacao(q.transaction);
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODPROD FROM PRODUTO")).empty())
        << "the deletion was committed; only the insert after it is undone";
}

// --- Update and side records ---------------------------------------------------

TEST(ProdutoAtualizacao, SetsEveryColumnButAliqIssAndGradeAndClears)
{
    QuavinoDb q;
    P r(&q.db);
    r.SetCodProd(QStringLiteral("42"));
    // These two values are written by the insert and must outlive the update, although the loop
    // below sets 28.25 and 7 in the record.
    r.SetAliqIss(3.5);
    r.SetGrade(9);
    r.SetDt_Cadastro(QStringLiteral("02.02.2002"));
    r.ExecutaSql();
    // The table sets the code to "42" again, which is the row just inserted; the update finds its
    // row by that code.
    for (const Mapeamento& m : kMapa)
        m.set(r);
    EXPECT_TRUE(r.AtualizaProduto());
    ConfereLimpo(r, "after the update");
    q.transaction.Commit();
    const Linhas linhas =
        q.Committed(QStringLiteral("SELECT ") + ColunasDoMapa(true) + QStringLiteral(", AliqISS, grade FROM PRODUTO"));
    ASSERT_EQ(linhas.size(), 1u);
    // The two columns left alone come last in the select, so their first values, 3.5 and 9, are
    // added at the end here as well.
    const QStringList esperado = Guardados(true) + QStringList{"3.5", "9"};
    EXPECT_EQ(linhas[0], esperado);
}

TEST(ProdutoAtualizacao, NoDatesAreWrittenAsTheFirstOfJanuary1900AndAnEmptyRegistrationAsNull)
{
    QuavinoDb q;
    P r(&q.db);
    r.SetCodProd(QStringLiteral("1"));
    r.SetDt_Cadastro(QStringLiteral("02.02.2002"));
    r.SetData_Ult_Ent(QDate(2014, 3, 5));
    r.ExecutaSql();
    r.SetCodProd(QStringLiteral("1"));
    // Only the code is set, so the update overwrites everything else with the record's defaults.
    // Unlike the insert it names every date: the missing ones go in as 01.01.1900 and replace the
    // real 05.03.2014, while the empty registration date becomes null.
    r.AtualizaProduto();
    r.SetCodProd(QStringLiteral("404"));
    // A code that is not in the table changes no row and still returns true, so a caller cannot
    // use the result to learn whether the product exists.
    EXPECT_TRUE(r.AtualizaProduto()) << "no row to update is no error";
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, DT_CADASTRO, DATA_ULT_ENT1, DATA_ULT_REAJUSTE, "
                                         "DATA_ULT_ALTERACAO FROM PRODUTO")),
              (Linhas{{"000001", "<null>", "01.01.1900", "01.01.1900", "01.01.1900"}}));
}

TEST(ProdutoAtualizacao, PricesUpdateTouchesReferencesGroupSupplierAndFourPrices)
{
    QuavinoDb q;
    P r(&q.db);
    r.SetCodProd(QStringLiteral("3"));
    r.SetDescricao(QStringLiteral("Fica"));
    r.SetPreco(1);
    r.ExecutaSql();
    r.SetCodProd(QStringLiteral("3"));
    r.SetReferencia(QStringLiteral("789"));
    r.SetRefFabricante(QStringLiteral("RF"));
    r.SetCodGrupo(QStringLiteral("5"));
    r.SetPrincipalFornecedor(QStringLiteral("8"));
    r.SetPreco(10.5);
    r.SetPreco2(11);
    r.SetPreco3(12);
    r.SetPreco4(13);
    // Set to show that the short update ignores it: the stored description stays "Fica", while the
    // record is cleared of it all the same.
    r.SetDescricao(QStringLiteral("Nao vai"));
    EXPECT_TRUE(r.AtualizaProdutoPreco());
    EXPECT_EQ(r.Referencia(), "");
    q.transaction.Commit();
    // The codes are cleaned by their setters before this update too: group "5" is stored as "005"
    // and supplier "8" as "000008".
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT DESCRICAO, REFERENCIA, REFFABRICANTE, CODGRUPO, PRINCIPALFORNEC, "
                                         "PRECO, PRECO2, PRECO3, PRECO4 FROM PRODUTO")),
              (Linhas{{"Fica", "789", "RF", "005", "000008", "10.5", "11", "12", "13"}}));
}

TEST(ProdutoAtualizacao, ARefusedUpdateRaisesAndKeepsTheRecord)
{
    QuavinoDb q;
    P r(&q.db);
    r.SetCodProd(QStringLiteral("1"));
    r.ExecutaSql();
    r.SetCodProd(QStringLiteral("1"));
    r.SetUnidEntrada(QStringLiteral("UN"));
    // The registration date is kept as plain text without a check, so a bad one is noticed only
    // when the database tries to convert it.
    r.SetDt_Cadastro(QStringLiteral("not a date"));
    // As with the insert, the failure is raised to the caller and the record keeps its values.
    EXPECT_THROW(r.AtualizaProduto(), std::exception);
    EXPECT_EQ(r.Dt_Cadastro(), "not a date");
}

TEST(ProdutoLaterais, SerialControlTakesTheFirstLetterAndCommits)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO PARAFAT (CODEMPRESA, CONTROLESERIE) VALUES ('00', 'N');"
                           "INSERT INTO PARAFAT (CODEMPRESA, CONTROLESERIE) VALUES ('01', 'N');"));
    P r(&q.db);
    // The update has no company in its condition, so both rows of PARAFAT change. Only the first
    // letter of "Sim" is stored.
    r.AtivaControleSerie(QStringLiteral("Sim"));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CONTROLESERIE FROM PARAFAT")), (Linhas{{"S"}, {"S"}}))
        << "committed at once";
    // An empty text is stored as an empty flag and not turned into "N".
    r.AtivaControleSerie(QString());
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CONTROLESERIE FROM PARAFAT")), (Linhas{{""}, {""}}));
}

TEST(ProdutoLaterais, SupplierLinkAndInventoryRowOnlyWhenThereIsSomethingToWrite)
{
    QuavinoDb q;
    P r(&q.db);
    // Without a supplier there is nothing to link, so no row is written; the next call, with a
    // supplier, writes the only one.
    r.GravaRelPrFo(QStringLiteral("000001"), QString(), QStringLiteral("X"));
    r.GravaRelPrFo(QStringLiteral("000001"), QStringLiteral("000007"), QStringLiteral("F-'1"));
    r.SetCodProd(QStringLiteral("12"));
    // Zero and negative costs write no row. The first argument differs from the record's code on
    // purpose, to show which of the two is stored.
    r.GravaInventa(QStringLiteral("999999"), 0);
    r.GravaInventa(QStringLiteral("999999"), -3);
    r.GravaInventa(QStringLiteral("999999"), 4.75);
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, CODFORNEC, PRINCIPAL, CODPRODFORNEC FROM RELPRFO")),
              (Linhas{{"000001", "000007", "S", "F-'1"}}));
    // Apart from the code and the cost, the columns are fixed by the method or dated today:
    // company "00", document "1", not processed, grade "0000" and cause "001".
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODEMPRESA, DATAINV, DOCUMENTO, PROCESSADO, CODGRADE, CODCAUSA, "
                                         "CODPROD, PRECOCUSTO FROM INVENTA")),
              (Linhas{{"00", Hoje(), "1", "N", "0000", "001", "000012", "4.75"}}))
        << "the record's code, not the argument";
}

// --- Tax detail and stock composition -------------------------------------------

TEST(ProdutoDetalhe, InsertsWithPointsClearsAndUpdates)
{
    QuavinoDb q;
    // The comma must not reach the bound number: 1.25 has to stay 1.25 in the statement.
    RegionalScope virgula(q.db, {QStringLiteral("dd/mm/yyyy"), u'/', u','});
    TConverteProdutoDetalhe d(&q.db);
    d.SetCODPROD(QStringLiteral("000001"));
    d.SetCODCSOSN(QStringLiteral("0500"));
    d.SetALIQPIS(1.25);
    d.SetCODPROMOCAO(-3);
    d.SetPIS_CST(QStringLiteral("0'1"));
    EXPECT_EQ(d.MontaInsercao().Value(QStringLiteral("ALIQPIS")).number, 1.25);
    // A successful insert clears the detail, like the product record, so the code must be set
    // again before the update.
    EXPECT_TRUE(d.ExecutaSql());
    EXPECT_EQ(d.CodProd(), "");
    EXPECT_EQ(d.CodCSOSN(), "");
    EXPECT_EQ(d.AliqPis(), 0);
    EXPECT_EQ(d.CodPromocao(), 0);

    // Only two values besides the code are set. The update writes all columns except the key, so
    // CODCSOSN, ALIQPIS, CODPROMOCAO and PIS_CST from the insert are replaced by empty texts and
    // zeros.
    d.SetCODPROD(QStringLiteral("000001"));
    d.SetALIQCOFINS(7.6);
    d.SetPONTOBONUS(5);
    EXPECT_TRUE(d.AtualizaProdutoDetalhe());
    // No row has this code; the update still succeeds and clears the record, as the zero below
    // confirms.
    d.SetCODPROD(QStringLiteral("404404"));
    d.SetALIQCOFINS(1);
    EXPECT_TRUE(d.AtualizaProdutoDetalhe()) << "no row is no error";
    EXPECT_EQ(d.AliqCofins(), 0);
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, CODCSOSN, ALIQPIS, CODPROMOCAO, PIS_CST, ALIQCOFINS, "
                                         "PONTOBONUS FROM PRODUTODETALHE")),
              (Linhas{{"000001", "", "0", "0", "", "7.6", "5"}}))
        << "the update writes every column but the key";
}

TEST(ProdutoDetalhe, TheSameCodeTwiceIsRefusedByTheKeyAndKeepsTheRecord)
{
    QuavinoDb q;
    TConverteProdutoDetalhe d(&q.db);
    d.SetCODPROD(QStringLiteral("000001"));
    d.ExecutaSql();
    d.SetCODPROD(QStringLiteral("000001"));
    d.SetCODCSOSN(QStringLiteral("0500"));
    // The key allows one detail row per product. The refused record keeps its values, here the
    // "0500" that was just set.
    EXPECT_THROW(d.ExecutaSql(), std::exception);
    EXPECT_EQ(d.CodCSOSN(), "0500");
}

TEST(CompProd, StartsAtItsDefaultsInsertsAndEmptiesTheTable)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO COMPPROD (CODPROD, CODEMPRESA, CODGRADE) VALUES ('000009', '00', '0000');"));
    TConverteCompProd c(&q.db);
    EXPECT_EQ(c.CodProd(), "000000");
    EXPECT_EQ(c.CodEmpresa(), "00");
    EXPECT_EQ(c.CodGrade(), "0000");
    c.SetCodProd(QStringLiteral("1234567"));
    // Unlike the product's own code, which keeps six characters, this one is only filled: "42"
    // becomes "000042" and "1234567" stays whole.
    EXPECT_EQ(c.CodProd(), "1234567") << "never cut";
    c.LimpaTabela();
    // Read back before the test commits anything, so LimpaTabela has committed the deletion
    // itself.
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODPROD FROM COMPPROD")).empty());

    c.SetCodProd(QStringLiteral("42"));
    c.SetEstoque(2.5);
    c.setEstoqueDisp(2);
    c.setPrecoNf(1.1);
    EXPECT_TRUE(c.ExecutaSql());
    // The caller has to set every value again for the next product, or the stock and prices of
    // this one would be written once more.
    EXPECT_EQ(c.CodProd(), "000042") << "the insert does not clear";
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, CODEMPRESA, CODGRADE, ESTOQUE, ESTOQUEDISPONIVEL, PRECONF "
                                         "FROM COMPPROD")),
              (Linhas{{"000042", "00", "0000", "2.5", "2", "1.1"}}));
}

// --- The reader, end to end ------------------------------------------------------

using Linha = TelmoraDb::Linha;

// Look-up tables every reader test starts from: units by grade, colours, bar
// codes (none for product 2, two for product 3) and tax codes.
void InsereReferencias(TelmoraDb& t)
{
    // "Caixa12X" is longer than a unit may be and partly in small letters; a product of grade 2
    // must end up with "CAIXA1".
    t.Insert(QStringLiteral("TBL_GRADE"), {"GRADE", "UNIDADE"}, {{"1", "un"}, {"2", "Caixa12X"}, {"3", "pc"}});
    t.Insert(QStringLiteral("TBL_COR"), {"COR", "DESCRICAO"}, {{"10", "Azul Royal"}, {"11", "Verde"}});
    // Product 3 has two bar codes, and the tests expect its reference to be the first of them,
    // "789A".
    t.Insert(QStringLiteral("TBL_PRODUTO_ESTOCADO_COD_BARRA"), {"PRODUTO_ESTOCADO", "COD_BARRA"},
             {{"1", "7891000100103"}, {"3", "789A"}, {"3", "789B"}});
    // T500 holds its situation with blanks around it, so the comparison with "500" has to trim;
    // T60 has a base reduction, to show that the value reaches BASEICMSREG00.
    t.Insert(QStringLiteral("TBL_CT"), {"CT", "ALIQUOTA_ICMS", "BASE_REDUCAO", "ALIQUOTA_ICMS_PDV", "SITUACAO_TRIBUTARIA"},
             {{"T500", 18, 0, 17, " 500 "}, {"T60", 12, 41.67, 12, "60"}});
}

void InsereProdutos(TelmoraDb& t, const std::vector<Linha>& linhas)
{
    // Each row names only the columns it has, and rows may name different ones; this is how kCinco
    // leaves out a cost, a grade or the out-of-use flag.
    t.InsereLinhas(QStringLiteral("TBL_PRODUTO_ESTOCADO"), linhas);
}

TListaParametros SoProdutos(bool estoque)
{
    TSelecaoTabelas s;
    s.Marca(Parametro::Produtos);
    // Stock is chosen apart from the table itself, so the same selection can convert products with
    // or without posting their opening stock.
    s.ConverteEstoque = estoque;
    return Parametros(s);
}

const QString kProdutos = QStringLiteral(
    "SELECT CODPROD, REFERENCIA, REFFABRICANTE, DESCRICAO, DESCRICAO2, DESCRICAO3, CODGRUPO, CODSUBGRUPO, "
    "CODCLASFIS, PRECO, ESTMAXIMO, ESTMINIMO, COMISSAO, PERCPERDA, UNIDADEENT, UNIDADESAIDA, ALIQICMSREG00, "
    "BASEICMSREG00, ALIQICMSPDV, CODTRIBUT00, ATIVO, TIPOPROD, CODTIPOPRODUTO, ESTOQUE FROM PRODUTO ORDER BY CODPROD");
const QString kDetalhes = QStringLiteral("SELECT CODPROD, CODCSOSN, ALIQPIS FROM PRODUTODETALHE ORDER BY CODPROD");
// Ordered by SEQUENCIA, so the result also shows the order in which the movements were posted.
const QString kMovimentos = QStringLiteral(
    "SELECT CODEMPRESA, TIPOAGENTE, CODIGOAGENTE, CODPROD, CODGRADE, TIPOMOV, QUANTIDADE, PRECOCUSTO, PRECOMEDIO, "
    "SEQUENCIA FROM MVGERAL ORDER BY SEQUENCIA");
const QString kComposicao =
    QStringLiteral("SELECT CODPROD, CODEMPRESA, CODGRADE, ESTOQUE, PRECOCUSTO FROM COMPPROD ORDER BY CODPROD");

// Five rows that go through every branch of a product: in use and out of
// use, situation "500" with blanks, "60", a tax code without a row, no, one
// and several bar codes, negative and null costs, a blank group after a row
// that had one.
const std::vector<Linha> kCinco = {
    {{"PRODUTO_ESTOCADO", "1"},
     {"REFERENCIA_FABRICANTE", " RF-1 "},
     {"DESCRICAO", QStringLiteral("Caf\u00e9 d'Ouro 500g ")},
     {"DESCRICAO_SIMPLES", "Cafe"},
     {"GRUPO", "45"},
     {"COR", "10"},
     {"SECAO", "12345"},
     {"PRECO_COMPRA", 5},
     {"PRECO_VENDA", 12.5},
     {"ESTOQUE_MAXIMO", 100},
     {"ESTOQUE_MINIMO", 5},
     {"COMISSAO", 2.5},
     {"PERDAS", 0.5},
     {"FORA_DE_USO", 0},
     {"GRADE", "1"},
     {"SALDO", 40},
     {"CUSTO_UNITARIO", 7.25},
     {"CT", "T500"},
     {"CLASSIFICACAO_FISCAL", "12"}},
    {{"PRODUTO_ESTOCADO", "2"},
     {"DESCRICAO", "Fora de uso"},
     {"SECAO", "7"},
     {"PERDAS", 3},
     {"FORA_DE_USO", 1},
     {"GRADE", "3"},
     {"SALDO", 3},
     {"CUSTO_UNITARIO", -4},
     {"CT", "T500"}},
    {{"PRODUTO_ESTOCADO", "3"},
     {"DESCRICAO", "Sem grupo"},
     {"COR", "99"},
     {"SECAO", "   "},
     {"FORA_DE_USO", 0},
     {"GRADE", "2"},
     {"CT", "T60"}},
    {{"PRODUTO_ESTOCADO", "4"}, {"DESCRICAO", "Sem uso informado"}, {"GRADE", "1"}, {"SALDO", 6}, {"CT", "T60"}},
    {{"PRODUTO_ESTOCADO", "5"},
     {"DESCRICAO", "Sem CT"},
     {"FORA_DE_USO", 0},
     {"SALDO", 2.5},
     {"CUSTO_UNITARIO", 1},
     {"CT", "ZZ"}},
};

TEST(Produtos, EveryBranchOfARowWithItsStockAndWhatTheTriggersMakeOfIt)
{
    TelmoraDb t;
    InsereReferencias(t);
    InsereProdutos(t, kCinco);
    QuavinoDb q;
    // Product 000099 sits in all three tables to show that each is emptied. The unit UN exists
    // already, so the run has to find it rather than make a second one.
    q.Apply(QStringLiteral("INSERT INTO PRODUTO (CODPROD) VALUES ('000099');"
                           "INSERT INTO PRODUTODETALHE (CODPROD) VALUES ('000099');"
                           "INSERT INTO COMPPROD (CODPROD, CODEMPRESA, CODGRADE) VALUES ('000099', '00', '0000');"
                           "INSERT INTO UNIDADES (UNIDADE) VALUES ('UN');"));
    RecordingUi ui(q.db);

    EXPECT_TRUE(Converte(SoProdutos(true), t, q, ui));

    EXPECT_EQ(ui.Messages(), QStringList{kSucesso});
    const QString cafe = QStringLiteral("Caf\u00e9 d'Ouro 500g");
    // Row 1 traced: section "12345" becomes group "345", group "45" becomes subgroup "045", colour
    // 10 gives "Azul Royal", and T500 gives the rates 18, 0 and 17. Its situation 500 is stored
    // here as "060", while the "0500" goes to the detail row. Row 3 has a colour without a row and
    // row 5 a tax code without one; both keep empty texts and zeros. Rows 2 and 4 are missing
    // because one is out of use and the other does not say.
    EXPECT_EQ(q.Committed(kProdutos),
              (Linhas{{"000001", "7891000100103", "RF-1", cafe, "Cafe", "Azul Royal", "345", "045", "0012", "12.5",
                       "100", "5", "2.5", "0.5", "UN", "UN", "18", "0", "17", "060", "S", "R", "00", "40"},
                      {"000003", "789A", "", "Sem grupo", "", "", "", "", "", "0", "0", "0", "0", "0", "CAIXA1",
                       "CAIXA1", "12", "41.67", "12", "060", "S", "R", "00", "0"},
                      {"000005", "", "", "Sem CT", "", "", "", "", "", "0", "0", "0", "0", "0", "", "", "0", "0", "0", "",
                       "S", "R", "00", "2.5"}}))
        << "the group of product 2 (not written) does not reach product 3; the stock posted before each "
           "product reaches it through COMPPROD";
    // Product 2 has the same tax code T500 but is out of use, so no detail is written for it;
    // products 3 and 5 have other tax codes.
    EXPECT_EQ(q.Committed(kDetalhes), (Linhas{{"000001", "0500", "0"}}))
        << "only the product in use with situation 500 has a detail row";
    // One movement for each row read, in reading order. Product 2's cost of -4 becomes 0, and
    // product 3, which has no balance, still gets a movement of quantity 0.
    EXPECT_EQ(q.Committed(kMovimentos),
              (Linhas{{"00", "F", "000000", "000001", "0000", "04", "40", "7.25", "7.25", "1"},
                      {"00", "F", "000000", "000002", "0000", "04", "3", "0", "0", "2"},
                      {"00", "F", "000000", "000003", "0000", "04", "0", "0", "0", "3"},
                      {"00", "F", "000000", "000004", "0000", "04", "6", "0", "0", "4"},
                      {"00", "F", "000000", "000005", "0000", "04", "2.5", "1", "1", "5"}}))
        << "every row's stock, written or not; a negative or missing cost is 0";
    // The converter writes no row here itself. Products 2 and 4 have stock in COMPPROD but no row
    // in PRODUTO, since their movements were posted although they were not written.
    EXPECT_EQ(q.Committed(kComposicao),
              (Linhas{{"000001", "00", "0000", "40", "7.25"},
                      {"000002", "00", "0000", "3", "0"},
                      {"000003", "00", "0000", "0", "0"},
                      {"000004", "00", "0000", "6", "0"},
                      {"000005", "00", "0000", "2.5", "1"}}))
        << "emptied first, then filled by the movements' trigger alone";
    // "PC" comes from product 2, which was not written, and the empty unit from product 5, which
    // has no grade. UN appears once, so the existing one was used.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT UNIDADE FROM UNIDADES ORDER BY UNIDADE")),
              (Linhas{{""}, {"CAIXA1"}, {"PC"}, {"UN"}}))
        << "a grade without unit gives the empty unit; units of products not written are created too";
    // One caption for the emptying, one for each row read, and an empty one at the end to reset
    // the display.
    EXPECT_EQ(ui.Captions(), (QStringList{Esvaziando("PRODUTO, COMPPROD e PRODUTODETALHE"),
                                          "Convertendo Produtos - Registro 1 de 5", "Convertendo Produtos - Registro 2 de 5",
                                          "Convertendo Produtos - Registro 3 de 5", "Convertendo Produtos - Registro 4 de 5",
                                          "Convertendo Produtos - Registro 5 de 5", ""}));
    EXPECT_EQ(ui.max, 0);
    EXPECT_EQ(ui.progress, 0);
}

TEST(Produtos, StockIsPostedOnlyForAnUpperCaseS)
{
    // New files for every value, so that rows from one pass cannot hide what the next one does.
    // The small "s" and the empty text count as no.
    for (const char* valor : {"N", "s", ""}) {
        TelmoraDb t;
        InsereReferencias(t);
        InsereProdutos(t, {kCinco[0], kCinco[1]});
        QuavinoDb q;
        RecordingUi ui(q.db);
        TListaParametros l = SoProdutos(false);
        // Sets the raw text of the parameter, because the selection's own yes or no could not
        // produce the odd values tried here.
        l.SetValor(Parametro::ConverteEstoque, QString::fromLatin1(valor));
        EXPECT_TRUE(Converte(l, t, q, ui)) << valor;
        // Product 2 is out of use and so is not written; product 1 keeps stock 0 because no
        // movement was posted for the trigger to carry into COMPPROD.
        EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, ESTOQUE FROM PRODUTO")), (Linhas{{"000001", "0"}})) << valor;
        EXPECT_TRUE(q.Committed(kMovimentos).empty()) << valor;
    }
}

TEST(Produtos, AnEmptySourceStillEmptiesTheThreeTables)
{
    TelmoraDb t;
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO PRODUTO (CODPROD) VALUES ('000099');"
                           "INSERT INTO PRODUTODETALHE (CODPROD) VALUES ('000099');"
                           "INSERT INTO COMPPROD (CODPROD, CODEMPRESA, CODGRADE) VALUES ('000099', '00', '0000');"));
    RecordingUi ui(q.db);
    // With nothing to read, the emptying is all that happens, and it counts as success. A run
    // against an empty source therefore leaves the product tables empty.
    EXPECT_TRUE(Converte(SoProdutos(true), t, q, ui));
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODPROD FROM PRODUTO")).empty());
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODPROD FROM PRODUTODETALHE")).empty());
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODPROD FROM COMPPROD")).empty());
    // No caption counts a row, because none was read.
    EXPECT_EQ(ui.Captions(), (QStringList{Esvaziando("PRODUTO, COMPPROD e PRODUTODETALHE"), ""}));
    EXPECT_EQ(ui.max, 0);
}

TEST(Produtos, ARepeatedCodeRollsBackToTheClearingAndNamesTheRow)
{
    TelmoraDb t;
    InsereReferencias(t);
    // "0001" and "1" are different texts in the source but both become "000001", so the clash
    // appears only at the third row, after two products have been written.
    InsereProdutos(t, {kCinco[0],
                       {{"PRODUTO_ESTOCADO", "6"}, {"FORA_DE_USO", 0}},
                       {{"PRODUTO_ESTOCADO", "0001"}, {"FORA_DE_USO", 0}, {"SALDO", 9}}});
    // Cities are converted before products, which lets the test show that a failure in one table
    // does not undo a table finished earlier.
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"7", "Belo Horizonte"}});
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO PRODUTO (CODPROD) VALUES ('000099');"));
    RecordingUi ui(q.db);
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    s.Marca(Parametro::Produtos);
    s.ConverteEstoque = true;

    EXPECT_FALSE(Converte(Parametros(s), t, q, ui));

    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(kErro + QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
        << ui.Messages()[0].toStdString();
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("PK_PRODUTO"))) << ui.Messages()[0].toStdString();
    // The row is named by its place and by its code as the source holds it, "0001", so that the
    // operator can find it there.
    EXPECT_TRUE(ui.Messages()[0].endsWith(
        QStringLiteral("\nTabela de origem TBL_PRODUTO_ESTOCADO, registro 3 de 3, PRODUTO_ESTOCADO = '0001'.")))
        << ui.Messages()[0].toStdString();
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODPROD FROM PRODUTO")).empty())
        << "the clearing was committed, the products after it undone";
    // Movements and products share one transaction: if the movements stayed, a second try would
    // find opening stock already posted and would have to ask about it.
    EXPECT_TRUE(q.Committed(kMovimentos).empty()) << "the stock movements are undone with them";
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")), (Linhas{{"00007"}}))
        << "the table converted before stays";
}

TEST(Produtos, ALookUpLoginThatFailsLeavesTheTablesAsTheyWere)
{
    TelmoraDb t;
    InsereReferencias(t);
    InsereProdutos(t, {kCinco[0]});
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO PRODUTO (CODPROD) VALUES ('000099');"
                           "INSERT INTO COMPPROD (CODPROD, CODEMPRESA, CODGRADE) VALUES ('000099', '00', '0000');"));
    // The run's connection is open; the second login, for the look-ups, cannot be made.
    t.connection.SetConnectionString(QStringLiteral("Driver=NoSuchOdbcDriver;Database=x;"));
    RecordingUi ui(q.db);
    EXPECT_FALSE(Converte(SoProdutos(true), t, q, ui));
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(kErro)) << ui.Messages()[0].toStdString();
    // The look-up login is made before the emptying, so a failure there costs no data. Emptying
    // first would leave the shop without products.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD FROM PRODUTO")), (Linhas{{"000099"}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD FROM COMPPROD")), (Linhas{{"000099"}}));
}

TEST(Produtos, ATaxRateThatIsNotANumberEndsTheRunNamingTheColumn)
{
    TelmoraDb t;
    // The column is text in the source, so a word can be stored where a rate is expected; it is
    // found only when the tax code is read.
    t.Insert(QStringLiteral("TBL_CT"), {"CT", "ALIQUOTA_ICMS"}, {{"X", "dezoito"}});
    InsereProdutos(t, {{{"PRODUTO_ESTOCADO", "1"}, {"FORA_DE_USO", 0}, {"CT", "X"}}});
    QuavinoDb q;
    RecordingUi ui(q.db);
    EXPECT_FALSE(Converte(SoProdutos(false), t, q, ui));
    ASSERT_EQ(ui.Messages().size(), 1);
    // The message gives both the bad value and the column it came from, since the product row by
    // itself would not show where to look.
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("'dezoito'"))) << ui.Messages()[0].toStdString();
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("TBL_CT.ALIQUOTA_ICMS"))) << ui.Messages()[0].toStdString();
}

TEST(Produtos, TheLookUpsWouldBeRefusedOnTheConnectionThatIsReadingTheProducts)
{
    TelmoraDb t;
    // The check depends on the connection behaving as SQL Server does, so the test stops here if
    // that behaviour is not switched on.
    ASSERT_TRUE(t.connection.Strict());
    InsereReferencias(t);
    InsereProdutos(t, {kCinco[0], kCinco[2]});
    TClassPreencheDadosProdutos leitor;
    {
        // The inner block ends the query: its result stays pending until the object is destroyed,
        // and the same look-up works afterwards.
        platform::SourceQuery produtos(&t.connection);
        leitor.BuscaProdutosBDOrigem(produtos);
        // Confirms that a row is still waiting to be read; with no pending result the look-up
        // would not be refused and the test would prove nothing.
        ASSERT_FALSE(produtos.Eof());
        EXPECT_THROW(leitor.BuscaCodBarra(QStringLiteral("1"), t.connection), std::exception)
            << "SQL Server keeps one pending result per connection";
    }
    EXPECT_EQ(leitor.BuscaCodBarra(QStringLiteral("1"), t.connection), "7891000100103");
    EXPECT_EQ(leitor.BuscaCodBarra(QStringLiteral("2"), t.connection), "");
    // The look-up returns the unit as stored, "Caixa12X"; the change to capitals and the cut to
    // six happen later, on the way to Quavino.
    EXPECT_EQ(leitor.BuscaUnidade(QStringLiteral("2"), t.connection), "Caixa12X");
    EXPECT_EQ(leitor.BuscaCor(QStringLiteral("11"), t.connection), "Verde");
}

TEST(Produtos, LookUpsAskedInLotsGiveWhatEachRowWouldBeToldAlone)
{
    TelmoraDb t;
    InsereReferencias(t);
    std::vector<Linha> produtos;
    std::vector<QVariantList> codigos;
    const int quantos = 450;  // more than two lots
    for (int i = 1; i <= quantos; ++i) {
        // Codes as Telmora may hold them: some repeated, some padded with blanks.
        const QString codigo = i % 50 == 0 ? QStringLiteral("7") : i % 7 == 0 ? QStringLiteral("%1 ").arg(i) : QString::number(i);
        // Every fiftieth row repeats code "7" and is out of use, so the repetition exercises the
        // look-ups without breaking the product key. Colours, grades and tax codes rotate, so each
        // lot mixes several answers.
        produtos.push_back({{"PRODUTO_ESTOCADO", codigo}, {"FORA_DE_USO", i % 50 == 0 ? 1 : 0},
                            {"COR", i % 3 ? "10" : "11"}, {"GRADE", QString::number(1 + i % 3)},
                            {"CT", i % 2 ? "T60" : "T500"}});
        // Gives each row from none to three bar codes: row 4 has none, row 5 has one, row 7 has
        // three.
        for (int c = 0; c < i % 4; ++c)
            codigos.push_back({codigo, QStringLiteral("B%1-%2").arg(i).arg(c)});
    }
    // A bar code that belongs to no product must not be given to one.
    codigos.push_back({QVariant(), QStringLiteral("sem produto")});
    t.Insert(QStringLiteral("TBL_PRODUTO_ESTOCADO_COD_BARRA"), {"PRODUTO_ESTOCADO", "COD_BARRA"}, codigos);
    InsereProdutos(t, produtos);
    QuavinoDb q;
    RecordingUi ui(q.db);

    const long long antes = t.connection.StatementsRun();
    EXPECT_TRUE(Converte(SoProdutos(false), t, q, ui));
    const double porProduto = double(t.connection.StatementsRun() - antes) / quantos;
    // With 450 products the limit allows 22 statements for the whole run; asking even one look-up
    // per row would take at least 450.
    EXPECT_LT(porProduto, 0.05) << "the look-ups are not asked once per row";

    TClassPreencheDadosProdutos leitor;
    Linhas esperado;
    for (const Linha& p : produtos) {
        // Columns are reached by position, in the order the rows were built above: 0 is the code,
        // 1 the out-of-use flag and 2 the colour.
        if (p[1].second.toInt() != 0)
            continue;
        // No database is needed, as the record is used only to clean the code the way the
        // conversion does.
        P r(nullptr);
        r.SetCodProd(p[0].second.toString());
        // The expected values come from the look-ups asked one row at a time, so the test compares
        // two routes to the same answer and does not depend on a fixed list.
        esperado.push_back({r.CodProd(), leitor.BuscaCodBarra(p[0].second.toString(), t.connection),
                            leitor.BuscaCor(p[2].second.toString(), t.connection)});
    }
    // The select is ordered by the cleaned code and the rows were built in source order, so both
    // have to be sorted before they are compared.
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, REFERENCIA, DESCRICAO3 FROM PRODUTO ORDER BY CODPROD")),
              esperado);
}

// A second run with stock: the movements of the first are there, MVGERAL is
// never emptied, and posting again would double the shop's stock.
TEST(Produtos, OpeningStockOfAnEarlierRunIsReplacedOnlyWhenTheOperatorSaysSo)
{
    TelmoraDb t;
    InsereReferencias(t);
    InsereProdutos(t, kCinco);
    QuavinoDb q;
    {
        RecordingUi ui(q.db);
        ASSERT_TRUE(Converte(SoProdutos(true), t, q, ui)) << ui.Messages().join(u'\n').toStdString();
        EXPECT_TRUE(ui.perguntas.isEmpty()) << "nothing to ask on a first run";
    }
    // Kept from the first run, before the extra movements are added; the accepted run at the end
    // must arrive at exactly these products.
    const Linhas produtos = q.Committed(kProdutos);
    // Movements of another kind, or of a product this run does not post, are not this tool's to touch.
    q.Apply(QStringLiteral("INSERT INTO MVGERAL (CODEMPRESA, TIPOAGENTE, CODIGOAGENTE, CODPROD, CODGRADE, TIPOMOV, "
                           "QUANTIDADE) VALUES ('00', 'C', '000123', '000001', '0000', '01', 1);"
                           "INSERT INTO MVGERAL (CODEMPRESA, TIPOAGENTE, CODIGOAGENTE, CODPROD, CODGRADE, TIPOMOV, "
                           "QUANTIDADE) VALUES ('00', 'F', '000000', '000777', '0000', '04', 1);"));
    // Counts only type 04 for the five products of this run, so the movement of another type and
    // that of product 000777 stay out of the number.
    const QString kContaIniciais = QStringLiteral(
        "SELECT COUNT(*) AS N FROM MVGERAL WHERE TIPOMOV = '04' AND CODPROD IN ('000001', '000002', '000003', '000004', "
        "'000005')");
    ASSERT_EQ(q.Committed(kContaIniciais), (Linhas{{"5"}}));
    // Read again after the extra movements, so that the comparison after the refused run starts
    // from the state that run actually finds.
    const Linhas antes = q.Committed(kProdutos);

    RecordingUi recusa(q.db);
    // The answer is left at its default, which the run takes as a no. The question comes before
    // anything is emptied, so refusing leaves both products and movements as they were.
    EXPECT_FALSE(Converte(SoProdutos(true), t, q, recusa));
    ASSERT_EQ(recusa.perguntas.size(), 1);
    // The question gives the number of movements and of products, so the operator knows the extent
    // of what would be replaced; the two extra movements are not counted.
    EXPECT_TRUE(recusa.perguntas[0].contains(QStringLiteral("5 movimento(s) de estoque inicial (MVGERAL) de 5 "
                                                            "produto(s)")))
        << recusa.perguntas[0].toStdString();
    ASSERT_EQ(recusa.Messages().size(), 1);
    EXPECT_TRUE(recusa.Messages()[0].contains(QStringLiteral("Nada foi apagado."))) << recusa.Messages()[0].toStdString();
    EXPECT_EQ(q.Committed(kProdutos), antes) << "nothing emptied";
    // Five opening movements and the two extra ones: nothing was deleted and nothing posted.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM MVGERAL")), (Linhas{{"7"}}));

    RecordingUi aceita(q.db);
    aceita.resposta = true;
    EXPECT_TRUE(Converte(SoProdutos(true), t, q, aceita)) << aceita.Messages().join(u'\n').toStdString();
    EXPECT_EQ(aceita.perguntas.size(), 1);
    EXPECT_EQ(q.Committed(kContaIniciais), (Linhas{{"5"}})) << "replaced, not doubled";
    // Still seven: the five were deleted and posted again, and the two extra movements were not
    // touched.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM MVGERAL")), (Linhas{{"7"}}));
    EXPECT_EQ(q.Committed(kProdutos), produtos) << "the stock the products get is the same as on the first run";
}

// The replacement deletes the earlier movements in batches of codes: every
// code of every batch, and nothing of another product or another kind.
TEST(Produtos, ReplacingTheOpeningStockDeletesExactlyThoseMovementsWhateverTheirNumber)
{
    QuavinoDb q;
    // Makes 1203 opening movements in one statement, by numbering the rows of a system table
    // joined with itself; the codes run from "000001" to "001203". The last movement shares
    // product 000001 with them but is of type 01.
    q.Apply(QStringLiteral(
        "INSERT INTO MVGERAL (CODEMPRESA, TIPOAGENTE, CODIGOAGENTE, CODPROD, CODGRADE, TIPOMOV, QUANTIDADE) "
        "SELECT FIRST 1203 '00', 'F', '000000', LPAD(ROW_NUMBER() OVER (), 6, '0'), '0000', '04', 1 "
        "FROM RDB$TYPES A CROSS JOIN RDB$TYPES B;"
        "INSERT INTO MVGERAL (CODEMPRESA, TIPOAGENTE, CODIGOAGENTE, CODPROD, CODGRADE, TIPOMOV, QUANTIDADE) "
        "VALUES ('00', 'C', '000123', '000001', '0000', '01', 1);"));
    TEstoqueInicialAnterior anterior;
    // Product 777 is left out of the list though it has a movement, so a deletion by type alone,
    // without regard to the codes, would be noticed.
    for (int i = 1; i <= 1203; ++i)
        if (i != 777)
            anterior.PorProduto.insert(QStringLiteral("%1").arg(i, 6, 10, QChar(u'0')), 1);
    // Confirms that the earlier movements are found for every product, 777 included, before the
    // deletion is tried.
    ASSERT_EQ(FMovimentosIniciais(q.db).size(), 1203);

    PApagaEstoqueInicialAnterior(q.db, anterior);
    q.transaction.Commit();

    // Two rows are left: the movement of another type for a listed product, and the opening
    // movement of the product not listed. A batch skipped or cut short would leave more.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, TIPOMOV FROM MVGERAL ORDER BY CODPROD, TIPOMOV")),
              (Linhas{{"000001", "01"}, {"000777", "04"}}));
}

// A clearing that fails half-way leaves all three tables as they were: a
// product table emptied while its details stay would pair old details with
// nothing.
TEST(Produtos, TheThreeProductTablesAreEmptiedTogetherOrNotAtAll)
{
    TelmoraDb t;
    InsereReferencias(t);
    InsereProdutos(t, {kCinco[0]});
    QuavinoDb q;
    // PROMOCAO refers to the detail row, so deleting that row is refused by the foreign key. The
    // COMMIT is needed because Firebird does not let a table be used in the transaction that
    // creates it.
    q.Apply(QStringLiteral("INSERT INTO PRODUTO (CODPROD) VALUES ('000099');"
                           "INSERT INTO COMPPROD (CODPROD, CODEMPRESA, CODGRADE) VALUES ('000099', '00', '0000');"
                           "INSERT INTO PRODUTODETALHE (CODPROD) VALUES ('000099');"
                           "CREATE TABLE PROMOCAO (CODPROD VARCHAR(6) REFERENCES PRODUTODETALHE (CODPROD));"
                           "COMMIT;"
                           "INSERT INTO PROMOCAO (CODPROD) VALUES ('000099');"));
    RecordingUi ui(q.db);
    EXPECT_FALSE(Converte(SoProdutos(false), t, q, ui));
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(kErro)) << ui.Messages()[0].toStdString();
    // None of the three deletions may be committed before the others have gone through, or this
    // product would be gone while its detail stayed.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD FROM PRODUTO")), (Linhas{{"000099"}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD FROM COMPPROD")), (Linhas{{"000099"}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD FROM PRODUTODETALHE")), (Linhas{{"000099"}}));
}

// --- Command line ------------------------------------------------------------------

TEST(LinhaDeComando, ConvertsProductsWithTheirStock)
{
    TelmoraDb t;
    InsereReferencias(t);
    InsereProdutos(t, kCinco);
    QuavinoDb q;
    // The command line opens the file itself, so the fixture has to let go of it first.
    q.db.Disconnect();  // one process holds an embedded file at a time
    const Saida s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "produtos", "--estoque"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    // The same rows and stock as the test of the reader expects from the same source, so the
    // options lead to the same conversion.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, ESTOQUE FROM PRODUTO ORDER BY CODPROD")),
              (Linhas{{"000001", "40"}, {"000003", "0"}, {"000005", "2.5"}}));
    EXPECT_EQ(q.Committed(kDetalhes), (Linhas{{"000001", "0500", "0"}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM MVGERAL")), (Linhas{{"5"}}));
}

TEST(LinhaDeComando, ASecondRunWithStockStopsUnlessToldToReplaceTheOpeningStock)
{
    TelmoraDb t;
    InsereReferencias(t);
    InsereProdutos(t, kCinco);
    QuavinoDb q;
    q.db.Disconnect();
    // Kept in one list so that the three runs differ only in the option that allows the
    // replacement.
    const QStringList comum = {"--source", t.ConnectionString(), "--target", q.path, "--tables", "produtos",
                               "--estoque", "--no-copy"};
    ASSERT_EQ(Cli(comum).codigo, 0);

    const Saida parou = Cli(comum);
    // There is nobody to answer a question on the command line, so the run stops with code 1 and
    // its message names the option that gives the answer in advance.
    EXPECT_EQ(parou.codigo, 1);
    EXPECT_TRUE(parou.err.contains(QStringLiteral("--replace-opening-stock"))) << parou.err.toStdString();
    // Five and not ten: the run stopped before posting anything.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM MVGERAL")), (Linhas{{"5"}}));

    const Saida substitui = Cli(comum + QStringList{"--replace-opening-stock"});
    EXPECT_EQ(substitui.codigo, 0) << substitui.err.toStdString();
    // Five again, now because the earlier movements were deleted before the new ones were posted.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM MVGERAL")), (Linhas{{"5"}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM PRODUTO")), (Linhas{{"3"}}));
}

}  // namespace
