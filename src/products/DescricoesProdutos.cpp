/*
 * Describes, as data, how rows of TBL_PRODUTO_ESTOCADO become PRODUTO and PRODUTODETALHE rows; the
 * only conversion written out as code is SituacaoTributaria. The product list draws on the source
 * row, on four look-ups and on constants, and it carries the detail list with the condition for
 * using it. The tax situation therefore counts twice: once converted into CODTRIBUT00, and once
 * compared as read, after trimming, to choose the products that get a detail row. Each description
 * is a function-local static, built on the first call and handed out by reference from then on.
 */
#include "products/DescricoesProdutos.h"

#include "core/classConversao.h"

using namespace regras;

namespace {

// The situation Quavino keeps as "060" with a CSOSN detail row.
constexpr const char* kSituacaoCsosn = "500";

// A text column with the same value in every row, empty unless one is given: Texto("ATIVO", "S")
// gives "S", Texto("CODLOCAL") gives an empty text. The column type is left at its default.
TColunaDescrita Texto(const char* Quavino, const char* Valor = "") { return {Quavino, Constante(Valor)}; }
// The zero is an integer constant, but the column is typed Numero. The column "grade" is typed
// Inteiro instead, which is why it is spelled out in the product list and doesn't use this helper.
TColunaDescrita Zero(const char* Quavino) { return {Quavino, ConstanteInteira(0), {}, TTipoColuna::Numero}; }
// The empty braces are the cleaning steps: a number column built here has none, so a value that
// needs them has to be written out in full.
TColunaDescrita Numero(const char* Quavino, TFonte Fonte) { return {Quavino, Fonte, {}, TTipoColuna::Numero}; }

}  // namespace

// UNIDADEENT asks for UNIDADE by name through UnidadeDe, so a field renamed here must be renamed
// in the product list too.
const TConsulta& ConsultaGrade()
{
    static const TConsulta c{"TBL_GRADE", "GRADE", "GRADE", {"UNIDADE"}};
    return c;
}

// Supplies DESCRICAO3, which the product list cuts to 50 characters.
const TConsulta& ConsultaCor()
{
    static const TConsulta c{"TBL_COR", "COR", "COR", {"DESCRICAO"}};
    return c;
}

// The only look-up here that sets the trailing flag. Its COD_BARRA becomes REFERENCIA, cut to 20
// characters.
const TConsulta& ConsultaCodBarra()
{
    // Asked with the product's code as read, not the cleaned code.
    static const TConsulta c{"TBL_PRODUTO_ESTOCADO_COD_BARRA", "PRODUTO_ESTOCADO", "PRODUTO_ESTOCADO", {"COD_BARRA"}, true};
    return c;
}

// The two rates and the base reduction go to ALIQICMSREG00, ALIQICMSPDV and BASEICMSREG00 without
// cleaning steps. SITUACAO_TRIBUTARIA is used both for CODTRIBUT00 and for the detail row's
// condition.
const TConsulta& ConsultaTributos()
{
    static const TConsulta c{
        "TBL_CT", "CT", "CT", {"ALIQUOTA_ICMS", "BASE_REDUCAO", "ALIQUOTA_ICMS_PDV", "SITUACAO_TRIBUTARIA"}};
    return c;
}

// Held by the CODTRIBUT00 column as a function pointer, so its signature must stay the one the
// column expects, although the regional settings aren't used here. "500" gives "060", "20" gives
// "020".
QString SituacaoTributaria(const QString& Valor, const regional::RegionalSettings&)
{
    // Trimmed before the comparison, as the detail row's condition also does, so that both decide
    // alike on a value such as " 500 ".
    const QString Situacao = TConversao::Apara(Valor);
    if (Situacao == QLatin1StringView(kSituacaoCsosn))
        return QStringLiteral("060");
    // The test for empty keeps a blank situation from being zero-filled into a code. StrZero only
    // fills: a situation longer than three characters stays whole.
    return Situacao.isEmpty() ? QString() : TConversao::StrZero(Situacao, 3);
}

// Only CODPROD differs from one detail row to the next; the rest are constants. "0500" is a
// literal of its own and doesn't follow kSituacaoCsosn if that changes. The table's clearing isn't
// given here but with the product list, which empties it together with PRODUTO.
const TDescricaoLinhas& LinhasDetalhes()
{
    static const TDescricaoLinhas d{
        "Produtos", "Produtos", "TBL_PRODUTO_ESTOCADO", "PRODUTODETALHE",
        {
            {"CODPROD", IgualA("CODPROD")},
            Texto("CONTROLERECEITUARIO"),
            Texto("CODIGOATIVIDADE"),
            Texto("CODIGOLISTASERVICO"),
            Texto("ESPELHOMERCSERV"),
            Texto("IMPORTADOPORTOSEGURO"),
            Zero("CODPROMOCAO"),
            Zero("ALIQPIS"),
            Texto("PIS_CST"),
            Texto("PISENT_CST"),
            Zero("PIS_ST"),
            Zero("ALIQCOFINS"),
            Zero("ALIQPISENT"),
            Zero("ALIQCOFINSENT"),
            Texto("COFINS_CST"),
            Texto("COFINSENT_CST"),
            Zero("COFINS_ST"),
            Texto("CODCSOSN", "0500"),
            Zero("PRECOMAXVENDA"),
            Zero("PONTOBONUS"),
        },
        {},
        TRecusa::Para,
    };
    return d;
}

// Each source field named by a column, a look-up or a condition must also stand in the SELECT text
// near the end, so a new Lida needs its field added there.
const TDescricaoLinhas& LinhasProdutos()
{
    const TConsulta& Tributos = ConsultaTributos();
    // A code a product may leave blank: blank is empty, anything else its
    // last three characters as read, zero-filled.
    static const Passos kGrupo{BrancoVazio, Ultimos(3), Zeros(3)};
    // The steps run in the order listed, and the order matters. CODPROD is trimmed before it is
    // cut and filled, so " 123 " becomes "000123". DESCRICAO is cut to 50 first and trimmed after,
    // so leading blanks use up part of the 50. With kGrupo, "12345" becomes "345" and "7" becomes
    // "007", while a blank stays empty.
    static const TDescricaoLinhas d{
        "Produtos", "Produtos", "TBL_PRODUTO_ESTOCADO", "PRODUTO",
        {
            {"CODPROD", Lida("PRODUTO_ESTOCADO"), {Apara, Corta(6), Zeros(6)}},
            Texto("TIPOPROD", "R"),
            Texto("ATIVO", "S"),
            Texto("PRODBLOQUEADO", "N"),
            Texto("CONTROLESERIE"),
            {"REFERENCIA", Consultada(ConsultaCodBarra(), "COD_BARRA"), {Corta(20)}},
            {"REFFABRICANTE", Lida("REFERENCIA_FABRICANTE"), {Apara, Corta(20)}},
            {"DESCRICAO", Lida("DESCRICAO"), {Corta(50), Apara}},
            {"DESCRICAO2", Lida("DESCRICAO_SIMPLES"), {Corta(50)}},
            {"DESCRICAO3", Consultada(ConsultaCor(), "DESCRICAO"), {Corta(50)}},
            Texto("FORNEC_ULT_ENT1"),
            {"CODGRUPO", Lida("SECAO"), kGrupo},
            {"CODSUBGRUPO", Lida("GRUPO"), kGrupo},
            Texto("PRINCIPALFORNEC"),
            Texto("EMBALAGEM"),
            Texto("CODFABRIC"),
            Texto("OBSERVACAO"),
            Texto("CODLOCAL"),
            {"CODCLASFIS", Lida("CLASSIFICACAO_FISCAL"), {BrancoVazio, Zeros(4)}},
            Numero("ALIQICMSREG00", Consultada(Tributos, "ALIQUOTA_ICMS")),
            Numero("BASEICMSREG00", Consultada(Tributos, "BASE_REDUCAO")),
            Zero("BASEICMSREG02"),
            {"CODTRIBUT00", Consultada(Tributos, "SITUACAO_TRIBUTARIA"), {}, TTipoColuna::Texto, nullptr, {},
             std::nullopt, &SituacaoTributaria},
            Texto("CODTRIBUT01"),
            Numero("ALIQICMSPDV", Consultada(Tributos, "ALIQUOTA_ICMS_PDV")),
            Texto("SUBSTRIB"),
            Zero("AliqIpi"),
            Zero("AliqISS"),
            Zero("PESO"),
            {"UNIDADEENT", UnidadeDe(ConsultaGrade(), "UNIDADE"), {Corta(6)}},
            {"UNIDADESAIDA", IgualA("UNIDADEENT"), {Corta(6)}},
            Texto("CodFamilia"),
            Texto("CodTipoProduto", "00"),
            Texto("CodVolume"),
            Texto("TipoEntrega"),
            Texto("CodGeneroItem"),
            Zero("SUGESTAO"),
            Numero("PRECO", Lida("PRECO_VENDA")),
            Texto("DESCRICAOPRECO"),
            Zero("PRECO2"),
            Texto("DESCRICAOPRECO2"),
            Zero("PRECO3"),
            Texto("DESCRICAOPRECO3"),
            Zero("PRECO4"),
            Texto("DESCRICAOPRECO4"),
            Zero("PRECO_ANTERIOR"),
            Zero("Pr_Ult_Ent1"),
            Zero("Lucro"),
            Zero("Lucro2"),
            Zero("Lucro3"),
            Zero("Lucro4"),
            Numero("EstMinimo", Lida("ESTOQUE_MINIMO")),
            Numero("EstMaximo", Lida("ESTOQUE_MAXIMO")),
            Numero("Comissao", Lida("COMISSAO")),
            Zero("Perc_Iva"),
            Zero("FatorConversao"),
            Texto("MultDivide"),
            Zero("ValorIpi"),
            Zero("PrecoPromo"),
            Texto("Fracionado"),
            Texto("CAMPOLIVRE1"),
            Texto("CAMPOLIVRE2"),
            Texto("CAMPOLIVRE3"),
            Texto("CAMPOLIVRE4"),
            Texto("mensagem00"),
            Zero("aliqicmsreg01"),
            Zero("BaseIcmsReg01"),
            Texto("mensagem01"),
            Zero("aliqicmsreg02"),
            Texto("CODTRIBUT02"),
            Texto("mensagem02"),
            Zero("aliqicmsreg03"),
            Zero("BaseIcmsReg03"),
            Texto("CODTRIBUT03"),
            Texto("mensagem03"),
            Zero("AliqIcmsDiversos"),
            Zero("BaseIcmsdiversos"),
            Texto("CodTributDiversos"),
            Texto("MensagemDiversos"),
            Zero("lucrosubstrib"),
            Texto("substribsaida"),
            Numero("PERCPERDA", Lida("PERDAS")),
            Zero("percbasesubstribsaida"),
            Zero("PercIcmsSubsTribSaida"),
            Texto("substribsaidaR1"),
            Zero("percbasesubstribsaidaR1"),
            Zero("PercIcmsSubsTribSaidaR1"),
            Texto("substribsaidaR2"),
            Zero("percbasesubstribsaidaR2"),
            Zero("PercIcmsSubsTribSaidaR2"),
            Texto("substribsaidaR3"),
            Zero("percbasesubstribsaidaR3"),
            Zero("PercIcmsSubsTribSaidaR3"),
            Texto("substribsaidaR4"),
            Zero("percbasesubstribsaidaR4"),
            Texto("ControleLote"),
            Zero("PercIcmsSubsTribSaidaR4"),
            Zero("Quant_Ult_Ent1"),
            Texto("CFOPFORAUF"),
            Texto("CFOPDENTROUF"),
            {"grade", ConstanteInteira(0), {}, TTipoColuna::Inteiro},
        },
        // The three tables go empty in one commit: a run stopped between two
        // clearings would leave details and compositions of products that are gone.
        {TRecusa::Para, nullptr, nullptr, {"COMPPROD", "PRODUTODETALHE"}},
        TRecusa::Para,
        std::nullopt,
        nullptr,
        "SELECT PRODUTO_ESTOCADO, REFERENCIA_FABRICANTE, DESCRICAO, DESCRICAO_SIMPLES, GRUPO,COR, SECAO, "
        "PRECO_COMPRA,PRECO_VENDA, ESTOQUE_MAXIMO, ESTOQUE_MINIMO, COMISSAO, PERDAS, FORA_DE_USO, GRADE, SALDO, "
        "CUSTO_UNITARIO, CT, CLASSIFICACAO_FISCAL FROM TBL_PRODUTO_ESTOCADO",
        true,
        // Exactly "0": a product with no word on its use is out of use.
        TCondicao{Lida("FORA_DE_USO"), {}, "0"},
        {{&LinhasDetalhes(), TCondicao{Consultada(Tributos, "SITUACAO_TRIBUTARIA"), {Apara}, kSituacaoCsosn}}},
        // The opening stock posted for every product; the purchase price is read and not used.
        {"SALDO", "CUSTO_UNITARIO", "PRECO_COMPRA"},
    };
    // LinhasDetalhes() is held by address. That holds because its static is completed while this
    // one is being built, and so is destroyed after it.
    return d;
}
