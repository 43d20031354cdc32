// Products: the record's setters and clearing, its insert, update and side
// records on a real Quavino file, the tax detail and stock composition rows,
// and the reader end to end with its four look-ups, the opening stock and
// what the stock triggers make of it.
#include <gtest/gtest.h>

#include <functional>

#include "platform/SourceQuery.h"
#include "products/CompProd.h"
#include "products/Produto.h"
#include "products/ProdutoDetalhe.h"
#include "products/ProdutosController.h"
#include "support/Fixtures.h"

using namespace testsupport;
using Linhas = std::vector<QStringList>;
using P = TConverteProduto;

namespace {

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
    ConfereSetters(kSetters, QStringLiteral("99999999"));
}

// Every text property with its cleared value (nothing: not part of the clearing).
struct CampoTexto {
    const char* nome;
    void (P::*set)(const QString&);
    QString (P::*get)() const;
    const char* limpo;
};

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

void ConfereLimpo(const P& r, const char* quando)
{
    for (const CampoTexto& c : kTextos)
        if (c.limpo)
            EXPECT_EQ((r.*c.get)(), QString::fromLatin1(c.limpo)) << c.nome << " " << quando;
    for (const CampoNumero& c : kNumeros)
        if (c.limpo)
            EXPECT_EQ((r.*c.get)(), 0) << c.nome << " " << quando;
    EXPECT_EQ(r.Grade(), 0) << quando;
    EXPECT_EQ(r.Data_Ult_Ent(), QDate(1900, 1, 1)) << quando;
    EXPECT_EQ(r.Data_Ult_Rea(), QDate(1900, 1, 1)) << quando;
    EXPECT_EQ(r.Data_Ult_Alteracao(), QDate(1900, 1, 1)) << quando;
}

TEST(ProdutoRegistro, ClearingPutsEveryPropertyBackButFour)
{
    platform::FbDatabase semArquivo;
    P r(&semArquivo);
    ConfereLimpo(r, "after creation");
    EXPECT_EQ(r.MultiplicaDivide(), "");
    EXPECT_EQ(r.PercPerda(), 0);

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
    EXPECT_EQ(r.MultiplicaDivide(), "9");
    for (const CampoNumero& c : kNumeros)
        if (!c.limpo)
            EXPECT_EQ((r.*c.get)(), 7.5) << c.nome << " is not part of the clearing";
}

TEST(ProdutoRegistro, CreationSetsTheShortDateFormat)
{
    RegionalScope mesAntes({QStringLiteral("mm-dd-yyyy"), u'-', u','});
    platform::FbDatabase semArquivo;
    P r(&semArquivo);
    EXPECT_EQ(platform::Regional().ShortDateFormat, "dd/mm/yyyy");
}

// --- The insert ---------------------------------------------------------------

// Every column of the insert with a value for its property and what PRODUTO
// then holds.
struct Mapeamento {
    const char* coluna;
    std::function<void(P&)> set;
    const char* guardado;
};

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

QString ColunasDoMapa(bool exceto = false)
{
    QStringList c;
    for (const Mapeamento& m : kMapa)
        if (!exceto || (qstricmp(m.coluna, "AliqISS") != 0 && qstricmp(m.coluna, "grade") != 0))
            c << QString::fromLatin1(m.coluna);
    return c.join(QStringLiteral(", "));
}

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
    ConfereLimpo(r, "after the insert");
    q.transaction.Commit();
    const Linhas linhas = q.Committed(QStringLiteral("SELECT ") + ColunasDoMapa() + QStringLiteral(" FROM PRODUTO"));
    ASSERT_EQ(linhas.size(), 1u);
    const QStringList esperado = Guardados();
    for (qsizetype i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(linhas[0][i], esperado[i]) << kMapa[i].coluna;
}

TEST(ProdutoEscrita, AFreshRecordWrites101ColumnsAndEmptyTextNotNull)
{
    QuavinoDb q;
    P r(&q.db);
    r.SetCodProd(QStringLiteral("1"));
    EXPECT_EQ(r.MontaInsercao().count(QStringLiteral("Produto.")), 101);
    r.ExecutaSql();
    r.ExecutaSql();  // cleared: six zeros
    q.transaction.Commit();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, TIPOPROD, ATIVO, PRODBLOQUEADO, UNIDADEENT, UNIDADESAIDA, "
                                         "DESCRICAO, CODGRUPO, PRECO, GRADE, DT_CADASTRO, DATA_ULT_ENT1, "
                                         "DATA_ULT_REAJUSTE, DATA_ULT_ALTERACAO FROM PRODUTO ORDER BY CODPROD")),
              (Linhas{{"000000", "R", "S", "N", "UN", "UN", "", "", "0", "0", "<null>", "<null>", "<null>", Hoje()},
                      {"000001", "R", "S", "N", "UN", "UN", "", "", "0", "0", "<null>", "<null>", "<null>", Hoje()}}));
}

TEST(ProdutoEscrita, FormsOfTextNumbersAndDates)
{
    RegionalScope virgula({QStringLiteral("dd/mm/yyyy"), u'/', u','});
    QuavinoDb q;
    P r(&q.db);
    r.SetCodProd(QStringLiteral("5"));
    r.SetDescricao(QStringLiteral("Caf\u00e9 d'Ouro'); DELETE FROM PRODUTO; --"));
    r.SetPreco(12.5);
    r.SetData_Ult_Ent(QDate(2014, 3, 5));
    const QString sql = r.MontaInsercao();
    EXPECT_TRUE(sql.contains(QStringLiteral("12.5"))) << "a point whatever the decimal separator";
    EXPECT_TRUE(sql.contains(QStringLiteral("Produto.Data_Ult_Ent1")));
    EXPECT_TRUE(sql.contains(QStringLiteral("'05.03.2014'")));
    EXPECT_FALSE(sql.contains(QStringLiteral("Data_Ult_Reajuste")));
    EXPECT_FALSE(sql.contains(QStringLiteral("DT_CADASTRO")));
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
    r.SetCodProd(QStringLiteral("1"));
    r.SetDescricao(QStringLiteral("Repetido"));
    EXPECT_THROW(r.ExecutaSql(), std::exception);
    EXPECT_EQ(r.Descricao(), "Repetido");
    EXPECT_EQ(r.CodProd(), "000001");
}

TEST(ProdutoEscrita, ClearingTheTableIsCommittedAndARollbackCannotBringItBack)
{
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO PRODUTO (CODPROD) VALUES ('000009');"));
    P r(&q.db);
    r.LimpaTabela();
    r.SetCodProd(QStringLiteral("2"));
    r.ExecutaSql();
    r.PCancelaTransacao(q.transaction);
    EXPECT_TRUE(q.Committed(QStringLiteral("SELECT CODPROD FROM PRODUTO")).empty())
        << "the deletion was committed; only the insert after it is undone";
}

}  // namespace
