/*
 * Describes as data how a supplier row and a customer row of the source become rows of FORNECE and
 * CLIENTE: a source for each destination column, its cleaning steps in order, and for customers
 * the treatment of double quotes. The two description functions each build their table once, on
 * the first call, and return that same object afterwards; the controllers pass it to the engine,
 * and the supplier record cleans and inserts by it. The date functions build on one another, from
 * birth date to DataOuTexto to DataOuHoje, and the customers' date columns carry them as their
 * cleaning.
 */
#include "partners/DescricoesParceiros.h"

#include <algorithm>

#include "core/classConversao.h"

using namespace regras;

// A phone shows what the step order does: "(011) 98765-4321 r.12" is cut to its first 16
// characters, "(011) 98765-4321", and only then reduced to 011987654321, the punctuation having
// used four of the places. CGCCPF likewise cuts to 14 before RemoveCaracter, while CEP cuts to 8
// after both cleaning steps. A source column named in the table must also be in the SELECT at its
// end.
const TDescricaoLinhas& LinhasFornecedores()
{
    // Every text loses its apostrophes first (Ativo excepted), and the order of
    // the steps after matters: a cut before a cleaning step counts the
    // characters that step removes. The columns the reader does not fill are
    // empty for every supplier; their rules are the record's setters'.
    static const Passos kTelefone{TiraApostrofos, Corta(16), SoNumero};
    // Trimming comes before the cut, so leading blanks do not use up any of the 7 places.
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

// FValidaData is given a local copy, so the caller's text stays as it was whatever happens to the
// argument. The settings go to both calls, because the validated date is read and rewritten with
// points by the same regional rules.
QString DataOuHoje(const QString& Valor, const regional::RegionalSettings& Regionais)
{
    QString copia = Valor;
    return TConversao::DataComPontos(TConversao::FValidaData(copia, Regionais), Regionais);
}

QString DataOuTexto(const QString& Valor, const regional::RegionalSettings& Regionais)
{
    const QString r = DataOuHoje(Valor, Regionais);
    // An empty result for a text that was not empty means the validation gave no date, so the
    // original text goes on: 31/02/2020, if refused, leaves as 31.02.2020. An empty Valor keeps
    // what DataOuHoje returned for it.
    return r.isEmpty() && !Valor.isEmpty() ? TConversao::DataComPontos(Valor, Regionais) : r;
}

QString DataDeNascimento(const QString& Valor, const regional::RegionalSettings& Regionais)
{
    // all_of is true for an empty text too, so both "" and "  /  /    " count as not filled in and
    // never reach DataOuTexto, which would otherwise give them today's date. One digit is enough
    // to leave this case: 00/00/0000 is passed on.
    const bool SoMascara = std::all_of(Valor.begin(), Valor.end(), [](QChar c) {
        return c == u' ' || c == u'-' || c == u'/' || c == u'.';
    });
    return SoMascara ? QString() : DataOuTexto(Valor, Regionais);
}

namespace {

// A customer's text loses its double quotes one at a time: `ACada` runs after
// each removal (a cut there counts the quotes not yet removed), `Final` after
// the last.
struct Regra {
    Passos ACada;
    Passos Final;
};

// Builds a text column: Final becomes its ordinary steps and ACada its double-quote steps. Antes
// holds steps for the reader to run on the value before the record's own cleaning, and is empty
// unless the caller passes some.
TColunaDescrita Texto(const char* Quavino, TFonte Fonte, const Regra& r, Passos Antes = {})
{
    TColunaDescrita c{Quavino, Fonte, r.Final};
    // Set even when ACada is empty, as in kSoAspas; the supplier columns leave this member alone.
    c.AspasDuplas = r.ACada;
    c.Antes = std::move(Antes);
    return c;
}

TColunaDescrita Data(const char* Quavino, TFonte Fonte, TFuncaoLimpeza Funcao)
{
    // A date has no list of steps: Funcao does the whole cleaning, with the regional settings a
    // plain step does not get.
    TColunaDescrita c{Quavino, Fonte};
    c.Funcao = Funcao;
    c.Opcional = true;  // the insert names only the dates that hold a value
    return c;
}

}  // namespace

// Columns pair a source with one of the rules below. LimiteCredito is the exception among the
// non-date columns: it is a number, with no steps and no quote rule. The rules are static, while
// Livre, kSemSeparadores and Vazio are plain locals that matter only during the first call, when d
// is built.
const TDescricaoLinhas& LinhasClientes()
{
    // Filling to 8 during the removals counts quotes still in the text: 42" has three characters
    // and gets five zeros. Final therefore fills again, once the quotes are gone.
    static const Regra kCodCliente{{Zeros(8), TiraMascara}, {Corta(8), Zeros(8), TiraMascara}};
    // Cutting between removals can cost characters. A name of 62 characters, two of them quotes
    // inside it, has 61 after the first removal and is cut to 60, losing its last letter; the
    // second removal leaves 59, although the name without quotes had exactly 60.
    static const Regra kNome{{Apara, Corta(60)}, {Apara, Corta(60), Maiusculo, RetiraAcento}};
    static const Regra kNomeFantasia{{Corta(50)}, {Apara, Corta(50), Maiusculo, RetiraAcento}};
    // The cut waits for Final, so quotes take none of the 50 places here.
    static const Regra kContato{{Apara}, {Apara, Corta(50)}};
    static const Regra kEndereco{{Apara, Corta(60)}, {Apara, Corta(60)}};
    static const Regra kBairro{{Corta(30)}, {Corta(30)}};
    // The wider cut of 60 during the removals leaves room for quotes; the column's own 30 applies
    // only at the end.
    static const Regra kBairroCob{{Apara, Corta(60)}, {Apara, Corta(30)}};
    static const Regra kEstado{{Corta(2)}, {Corta(2), Maiusculo}};
    // The 20 keeps letters that stand behind quotes: ""SP becomes "SP, then SP. Under kEstado the
    // cut to 2 after the first removal would leave "S, and in the end only S.
    static const Regra kEstadoCob{{Corta(20)}, {Corta(2), Maiusculo}};
    static const Regra kEstadoEntr{{Apara, Corta(60)}, {Apara, Corta(2), Maiusculo}};
    // Final cuts after both cleaning steps, so the 8 places are counted without separators.
    static const Regra kCep{{TiraMascara, Corta(10)}, {TiraMascara, RemoveCaracter, Corta(8)}};
    // RemoveCaracter runs after the cut, so separators may still be counted: a CNPJ written
    // 12.345.678/0001-90 takes exactly the 18 places.
    static const Regra kCgcCpf{{TiraMascara, Corta(18)}, {TiraMascara, Corta(18), RemoveCaracter}};
    static const Regra kInscEst{{TiraMascara, Corta(15)}, {TiraMascara, Corta(15), RemoveCaracter}};
    // Final cuts before SoNumero, so blanks and punctuation count towards the 16; a number that
    // had quotes was already cut to 15.
    static const Regra kFone{{Apara, TiraMascara, Corta(15)}, {Corta(16), SoNumero}};
    static const Regra kFax{{Apara, TiraMascara, Corta(15)}, {Apara, TiraMascara, Corta(16), SoNumero}};
    static const Regra kPrefixCelular{{TiraMascara, Corta(4)}, {Corta(4)}};
    // Here SoNumero comes before the final cut, so the 20 places count digits alone.
    static const Regra kCelular{{TiraMascara, Corta(15)}, {SoNumero, Corta(20)}};
    static const Regra kEmail{{Apara, Corta(60)}, {Apara, Corta(60)}};
    static const Regra kHomePage{{Apara, Corta(30)}, {Apara, Corta(30)}};
    static const Regra kObservacao{{Corta(100)}, {Corta(100)}};
    static const Regra kNomeSocio{{Corta(50)}, {Corta(50)}};
    static const Regra kCodMunicipio{{Apara, Corta(30)}, {Apara, Corta(7)}};
    // Same pattern as kCodCliente at width 4. Zeros fills an empty text as well, so an empty code
    // put through these steps gives 0000.
    static const Regra kCodPais{{Zeros(4), TiraMascara}, {Corta(4), Zeros(4), TiraMascara}};
    // No cut between removals: with one, ""F would become "F, be cut to the remaining quote, and
    // end empty. Cutting last gives F.
    static const Regra kUmCaractere{{}, {Corta(1)}};
    static const Regra kSoAspas{{}, {}};
    const auto Livre = [](int n) { return Regra{{Corta(n)}, {Corta(n)}}; };
    // The reader takes the separators out of the postal codes before the
    // record cleans them.
    const Passos kSemSeparadores{RemoveCaracter};
    const TFonte Vazio = Constante("");
    // The columns the reader does not fill are empty for every customer (their
    // rules are the record's setters'); the flags are fixed. In the insert's
    // order, as the statement has always named them.
    static const TDescricaoLinhas d{
        "Clientes", "Clientes", "TBL_CLIENTE", "CLIENTE",
        {
            Texto("codCliente", Lida("CLIENTE"), kCodCliente),
            Texto("nome", Lida("RAZAO_SOCIAL"), kNome),
            // The trade name, or the company name when the trade name is blank.
            Texto("nomefantasia", LidaOuSenao("NOME_FANTASIA", "RAZAO_SOCIAL"), kNomeFantasia),
            Texto("endereco", Lida("ENDERECO"), kEndereco),
            Texto("bairro", Lida("BAIRRO"), kBairro),
            Texto("codcidade", CidadeDe("CIDADE", "ESTADO"), kSoAspas),
            Texto("estado", Lida("ESTADO"), kEstado),
            Texto("cep", Lida("CEP"), kCep, kSemSeparadores),
            // The CPF, or the CNPJ when there is no CPF.
            Texto("cgccpf", LidaOuSenao("CPF", "CGC"), kCgcCpf),
            Texto("inscest", Lida("INSCRICAO_ESTADUAL"), kInscEst),
            Texto("pessoa_fj", Lida("TIPO_CLIENTE"), kUmCaractere),
            Texto("fone", Lida("TELEFONE"), kFone),
            Texto("fax", Vazio, kFax),
            Texto("prefixcelular", Vazio, kPrefixCelular),
            Texto("celular", Lida("TELEFONE_2"), kCelular),
            Texto("campolivre1", Lida("ESTADO_CIVIL"), Livre(20)),
            Texto("campolivre2", Lida("IDENTIDADE"), Livre(20)),
            Texto("campolivre3", Lida("PAI"), Livre(60)),
            Texto("campolivre4", Lida("MAE"), Livre(60)),
            Texto("campolivre5", Vazio, Livre(40)),
            Texto("campolivre6", Vazio, Livre(40)),
            Texto("campolivre7", Vazio, Livre(40)),
            Texto("campolivre8", Vazio, Livre(40)),
            Texto("campolivre9", Vazio, Livre(40)),
            Texto("campolivre10", Vazio, Livre(40)),
            Texto("observacao", Vazio, kObservacao),
            Texto("RetemISS", Vazio, kUmCaractere),
            Texto("email", Vazio, kEmail),
            Texto("homepage", Vazio, kHomePage),
            Texto("enderecocob", Lida("ENDERECO_COBRANCA"), kEndereco),
            Texto("bairrocob", Lida("BAIRRO_COBRANCA"), kBairroCob),
            Texto("cepcob", Lida("CEP_COBRANCA"), kCep, kSemSeparadores),
            Texto("codcidadecob", CidadeDe("CIDADE_COBRANCA", "ESTADO_COBRANCA"), kSoAspas),
            Texto("estadocob", Lida("ESTADO_COBRANCA"), kEstadoCob),
            Texto("enderecoent", Vazio, kEndereco),
            Texto("bairroent", Vazio, kBairro),
            Texto("cepent", Vazio, kCep),
            Texto("codcidadeent", Vazio, kSoAspas),
            Texto("estadoent", Vazio, kEstadoEntr),
            Texto("codfornec", Vazio, kSoAspas),
            Texto("contato", Lida("CONTATO"), kContato),
            Texto("CodSegmento", Vazio, kSoAspas),
            Texto("CodClasCli", Vazio, kSoAspas),
            Texto("CodVendend1", Vazio, kSoAspas),
            Texto("CodPrazo", Vazio, kSoAspas),
            {"LimiteCredito", Lida("LIMITE_CREDITO"), {}, TTipoColuna::Numero},
            Texto("CodPais", Vazio, kCodPais),
            Texto("CodMunicipio", Vazio, kCodMunicipio),
            Texto("nomesocio", Vazio, kNomeSocio),
            Data("dt_nascimento", Lida("NASCIMENTO"), DataDeNascimento),
            Data("Data_Ult_Alteracao", Vazio, DataOuHoje),
            Data("dt_cadastro", Lida("DATA_CADASTRO"), DataOuTexto),
            Texto("Ativo", Constante("S"), kUmCaractere),
            Texto("CliBloqueado", Constante("N"), kUmCaractere),
            Texto("maladiretaeletr", Constante("N"), kSoAspas),
            Texto("protestarcliente", Constante("N"), kSoAspas),
        },
        {TRecusa::Para, "Delete from CLIENTE", "Commit;"},
        TRecusa::Para,
        std::nullopt,
        nullptr,
        "SELECT CLIENTE, RAZAO_SOCIAL, NOME_FANTASIA, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, ENDERECO_COBRANCA, "
        "BAIRRO_COBRANCA, CIDADE_COBRANCA, ESTADO_COBRANCA, CEP_COBRANCA, CGC, INSCRICAO_ESTADUAL, TELEFONE, CONTATO, "
        "TIPO_CLIENTE, CPF, PAI, MAE, NASCIMENTO, ESTADO_CIVIL, LIMITE_CREDITO, TELEFONE_2, IDENTIDADE, DATA_CADASTRO "
        "FROM TBL_CLIENTE",
        true,
    };
    return d;
}
