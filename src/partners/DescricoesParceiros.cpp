#include "partners/DescricoesParceiros.h"

using namespace regras;

const TDescricaoLinhas& LinhasFornecedores()
{
    // Every text loses its apostrophes first (Ativo excepted), and the order of
    // the steps after matters: a cut before a cleaning step counts the
    // characters that step removes. The columns the reader does not fill are
    // empty for every supplier; their rules are the record's setters'.
    static const Passos kTelefone{TiraApostrofos, Corta(16), SoNumero};
    static const Passos kConta{TiraApostrofos, Apara, Corta(7)};
    static const Passos kCampoLivre{TiraApostrofos, Apara, Corta(20)};
    static const TDescricaoLinhas d{
        "Fornecedores", "Fornecedores", "TBL_FORNECEDOR", "FORNECE",
        {
            {"CODFORNEC", Lida("FORNECEDOR"), {TiraApostrofos, Corta(6), Zeros(6)}},
            {"NOME", Lida("RAZAO_SOCIAL"), {TiraApostrofos, Apara, Corta(50), Maiusculo, RetiraAcento}},
            // The trade name, or the company name when the trade name is blank.
            {"NOMEFANTASIA", LidaOuSenao("NOME_FANTASIA", "RAZAO_SOCIAL"),
             {TiraApostrofos, Apara, Corta(40), Maiusculo, RetiraAcento}},
            {"CONTATO", Constante(""), {TiraApostrofos, Apara, Corta(30)}},
            {"ENDERECO", Lida("ENDERECO"), {TiraApostrofos, Corta(50)}},
            {"BAIRRO", Lida("BAIRRO"), {TiraApostrofos, Apara, Corta(30)}},
            {"CEP", Lida("CEP"), {TiraApostrofos, TiraMascara, RemoveCaracter, Corta(8)}},
            {"CODCIDADE", CidadeDe("CIDADE", "UF")},
            {"NUMERO", Constante(""), {TiraApostrofos, Corta(10)}},
            {"COMPLEMENTO", Constante(""), {TiraApostrofos, Corta(60), Apara}},
            {"ESTADO", Lida("UF"), {TiraApostrofos, Corta(2)}},
            {"INSCMUNICIPAL", Constante(""), {TiraApostrofos, TiraMascara, Corta(15)}},
            {"PESSOA_FJ", Lida("TIPO_PESSOA"), {TiraApostrofos, Corta(1)}},
            {"CGCCPF", Lida("CGC_CPF"), {TiraApostrofos, TiraMascara, Corta(14), RemoveCaracter}},
            {"INSCEST", Lida("INSCRICAO"), {TiraApostrofos, TiraMascara, Corta(15), RemoveCaracter}},
            {"OBSERVACAO", Constante(""), {TiraApostrofos, Corta(100)}},
            {"FONE", Lida("FONE"), kTelefone},
            {"FAX", Lida("FAX"), kTelefone},
            {"CELULAR", Constante(""), kTelefone},
            {"EMAIL", Constante(""), {TiraApostrofos, Apara}},
            {"HOMEPAGE", Constante(""), {TiraApostrofos, Corta(30)}},
            {"CAMPOLIVRE1", Constante(""), kCampoLivre},
            {"CAMPOLIVRE2", Constante(""), kCampoLivre},
            {"CODCLIENTE", Constante(""), {TiraApostrofos, Corta(8), Zeros(8)}},
            {"ATIVO", Constante(""), {Corta(1), Maiusculo}},
            {"TIPOFORNECE", Constante(""), {TiraApostrofos}},
            {"CONTACX", Constante(""), kConta},
            {"CTCTBRED", Constante(""), kConta},
        },
        {TRecusa::Para, "Delete from FORNECE", "Commit;"},
        TRecusa::Para,
        std::nullopt,
        nullptr,
        "SELECT FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, BAIRRO, ENDERECO, CIDADE, UF, CEP, FONE, CGC_CPF, FAX, "
        "TIPO_PESSOA, INSCRICAO FROM TBL_FORNECEDOR",
        true,
    };
    return d;
}
