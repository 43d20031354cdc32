/*
 * Describes, table by table, how source rows become destination rows: which source column or
 * constant feeds each field, the cleaning steps it goes through, and whether a refusal stops the
 * run. The record classes look their columns up here by name for cleaning, and the controllers
 * hand the whole description to the engine. Each description is a function-local static, built on
 * the first call and then shared, so the returned references stay valid between calls.
 */
#include "catalogue/DescricoesCatalogo.h"

#include "core/classConversao.h"

using namespace regras;

// City codes keep their first five characters, so 1234567 becomes 12345. State and municipality
// have no source column and start as empty constants. The SELECT is spelled out here, so another
// Lida column must also be added to its list.
const TDescricaoLinhas& LinhasCidades()
{
    static const TDescricaoLinhas d{
        "Cidades", "Cidades", "TBL_CIDADE", "CIDADES",
        {
            {"CODCIDADE", Lida("CIDADE"), {Corta(5), Zeros(5)}},
            {"CIDADE", Lida("DESCRICAO"), {Corta(kLarguraNomeCidade)}},  // case kept
            {"ESTADO", Constante(""), {Corta(2)}},
            {"CODMUNICIPIO", Constante(""), {Corta(7)}},
        },
        {TRecusa::Para},
        TRecusa::Para,
        std::nullopt,
        nullptr,
        " SELECT CIDADE, DESCRICAO FROM TBL_CIDADE ",
        true,
    };
    return d;
}

// Refusals are passed over here, unlike for cities, groups and classifications.
const TDescricaoLinhas& LinhasFabricantes()
{
    static const TDescricaoLinhas d{
        "Fabricantes", "Fabricantes", "TBL_MARCA", "CADFABR",
        {
            {"CODFABRIC", Lida("MARCA"), {Corta(5), Zeros(5)}},
            {"DESCRICAO", Lida("DESCRICAO"), {Corta(30)}},  // blanks kept
        },
        {TRecusa::Passa},
        TRecusa::Passa,
    };
    return d;
}

// Family codes are cut from the front: 123 becomes 12.
const TDescricaoLinhas& LinhasFamilias()
{
    static const TDescricaoLinhas d{
        "Famílias", "Familias", "TBL_TIPO_PRODUTO", "FAMILIA",
        {
            {"CODIGO", Lida("TIPO_PRODUTO"), {Corta(2), Zeros(2)}},
            {"DESCRICAO", Lida("DESCRICAO"), {Corta(30)}},
        },
        {TRecusa::Passa},
        TRecusa::Passa,
    };
    return d;
}

// Group codes keep their end, so 1234 becomes 234. Column order matters beyond the insert:
// TConverteGruposProd::ExecutaSql takes the two stock-day columns by index, 2 and 3. The parameter
// names beside the columns must match those in the INSERT text.
const TDescricaoLinhas& LinhasGrupos()
{
    static const TDescricaoLinhas d{
        "Grupos", "Grupos de produtos", "TBL_SECAO", "GRUPROD",
        {
            {"CODGRUPO", Lida("SECAO"), {Ultimos(3), Zeros(3)}, TTipoColuna::Texto, "pCODGRUPO"},
            {"DESCRICAO", Lida("DESCRICAO"), {Apara, Corta(30)}, TTipoColuna::Texto, "pDESCRICAO"},
            {"DIASESTMAXIMO", ConstanteInteira(0), {}, TTipoColuna::Inteiro, "pDIASESTMAXIMO"},
            {"DIASESTMINIMO", ConstanteInteira(0), {}, TTipoColuna::Inteiro, "pDIASESTMINIMO"},
        },
        {TRecusa::Para, "Delete From GRUPROD", "Commit;"},
        TRecusa::Para,
        std::nullopt,
        "INSERT INTO GRUPROD ( CODGRUPO, DESCRICAO, DIASESTMAXIMO, DIASESTMINIMO) "
        "VALUES (:pCODGRUPO, :pDESCRICAO, :pDIASESTMAXIMO, :pDIASESTMINIMO)",
        nullptr,
        true,
    };
    return d;
}

// NCM feeds two columns, and separators are removed before the cut so that they don't use up
// places: ten remaining characters stay ten in CODNBM and become eight in CODIGONCM. The row
// condition strips separators too.
const TDescricaoLinhas& LinhasClassificacoes()
{
    static const TDescricaoLinhas d{
        "Classificação Fiscal", "Classificacao Fiscal", "TBL_CLASSIFICACAO_FISCAL", "CLASFISC",
        {
            {"CODCLASFIS", Lida("CLASSIFICACAO_FISCAL"), {Corta(4), Zeros(4)}},
            // The NCM in full, and cut to eight, both without separators.
            {"CODNBM", Lida("NCM"), {RemoveCaracter, Corta(20)}},
            {"PISCONFRETIDO", Constante(""), {Corta(1)}},
            {"CODIGONCM", Lida("NCM"), {RemoveCaracter, Corta(8)}},
            {"CODNATRECEITA", Constante(""), {Corta(3)}},
            {"ALIQIPI", ConstanteInteira(0), {}, TTipoColuna::Inteiro},
        },
        {TRecusa::Para, "DELETE FROM CLASFISC", "COMMIT"},
        TRecusa::Para,
        // A classification without an NCM number has nothing Quavino can use.
        TCondicao{Lida("NCM"), {RemoveCaracter}},
        "INSERT INTO CLASFISC ( CODCLASFIS, CODNBM, PISCONFRETIDO, CODIGONCM, CODNATRECEITA, ALIQIPI ) "
        "VALUES (:CODCLASFIS, :CODNBM, :PISCONFRETIDO, :CODIGONCM, :CODNATRECEITA, :ALIQIPI )",
        nullptr,
        true,
    };
    return d;
}
