#include "shell/execucao/EstruturaExigida.h"

#include <QHash>
#include <algorithm>
#include <map>

#include "core/classConversao.h"
#include "platform/FbError.h"
#include "platform/FbQuery.h"
#include "platform/SourceQuery.h"

using namespace platform;

namespace {

struct Lista {
    const char* Tabela;
    const char* Colunas;  // separated by blanks; empty when only the table is needed
};

struct Necessidade {
    const QString* Chave;  // the run's key that selects it
    bool SoComEstoque;     // only with "CONVERTEESTOQUE"
    std::vector<Lista> Origem;
    std::vector<Lista> Destino;
    std::vector<TLarguraExigida> Larguras;
};

// What each reader reads and each writer writes or looks up, in the words of
// their own statements.
const std::vector<Necessidade>& Necessidades()
{
    static const std::vector<Necessidade> n = {
        {&Parametro::Cidades, false,
         {{"TBL_CIDADE", "CIDADE DESCRICAO"}},
         {{"CIDADES", "CODCIDADE CIDADE ESTADO CODMUNICIPIO"}},
         {{"CIDADES", "CODCIDADE", 5}}},
        {&Parametro::Clientes, false,
         {{"TBL_CLIENTE",
              "BAIRRO BAIRRO_COBRANCA CEP CEP_COBRANCA CGC CIDADE CIDADE_COBRANCA CLIENTE CONTATO CPF "
              "DATA_CADASTRO ENDERECO ENDERECO_COBRANCA ESTADO ESTADO_CIVIL ESTADO_COBRANCA IDENTIDADE "
              "INSCRICAO_ESTADUAL LIMITE_CREDITO MAE NASCIMENTO NOME_FANTASIA PAI RAZAO_SOCIAL TELEFONE "
              "TELEFONE_2 TIPO_CLIENTE"}},
         {{"CLIENTE",
              "ATIVO BAIRRO BAIRROCOB BAIRROENT CAMPOLIVRE1 CAMPOLIVRE10 CAMPOLIVRE2 CAMPOLIVRE3 CAMPOLIVRE4 "
              "CAMPOLIVRE5 CAMPOLIVRE6 CAMPOLIVRE7 CAMPOLIVRE8 CAMPOLIVRE9 CELULAR CEP CEPCOB CEPENT CGCCPF "
              "CLIBLOQUEADO CODCIDADE CODCIDADECOB CODCIDADEENT CODCLASCLI CODCLIENTE CODFORNEC CODMUNICIPIO "
              "CODPAIS CODPRAZO CODSEGMENTO CODVENDEND1 CONTATO DATA_ULT_ALTERACAO DT_CADASTRO DT_NASCIMENTO "
              "EMAIL ENDERECO ENDERECOCOB ENDERECOENT ESTADO ESTADOCOB ESTADOENT FAX FONE HOMEPAGE INSCEST "
              "LIMITECREDITO MALADIRETAELETR NOME NOMEFANTASIA NOMESOCIO OBSERVACAO PESSOA_FJ PREFIXCELULAR "
              "PROTESTARCLIENTE RETEMISS"},
          {"CIDADES", "CODCIDADE CIDADE ESTADO"}},
         {{"CLIENTE", "CODCLIENTE", 8}, {"CLIENTE", "CODPAIS", 4}, {"CIDADES", "CODCIDADE", 5}}},
        {&Parametro::Fornecedores, false,
         {{"TBL_FORNECEDOR",
              "BAIRRO CEP CGC_CPF CIDADE ENDERECO FAX FONE FORNECEDOR INSCRICAO NOME_FANTASIA RAZAO_SOCIAL "
              "TIPO_PESSOA UF"}},
         {{"FORNECE",
              "ATIVO BAIRRO CAMPOLIVRE1 CAMPOLIVRE2 CELULAR CEP CGCCPF CODCIDADE CODCLIENTE CODFORNEC "
              "COMPLEMENTO CONTACX CONTATO CTCTBRED EMAIL ENDERECO ESTADO FAX FONE HOMEPAGE INSCEST "
              "INSCMUNICIPAL NOME NOMEFANTASIA NUMERO OBSERVACAO PESSOA_FJ TIPOFORNECE"},
          {"CIDADES", "CODCIDADE CIDADE ESTADO"}},
         {{"FORNECE", "CODFORNEC", 6}, {"FORNECE", "CODCLIENTE", 8}, {"CIDADES", "CODCIDADE", 5}}},
        {&Parametro::ClassificacaoFiscal, false,
         {{"TBL_CLASSIFICACAO_FISCAL", "CLASSIFICACAO_FISCAL NCM"}},
         {{"CLASFISC", "CODCLASFIS CODNBM PISCONFRETIDO CODIGONCM CODNATRECEITA ALIQIPI"}},
         {{"CLASFISC", "CODCLASFIS", 4}}},
        {&Parametro::Fabricantes, false,
         {{"TBL_MARCA", "MARCA DESCRICAO"}},
         {{"CADFABR", "CODFABRIC DESCRICAO"}},
         {{"CADFABR", "CODFABRIC", 5}}},
        {&Parametro::Familias, false,
         {{"TBL_TIPO_PRODUTO", "TIPO_PRODUTO DESCRICAO"}},
         {{"FAMILIA", "CODIGO DESCRICAO"}},
         {{"FAMILIA", "CODIGO", 2}}},
        {&Parametro::Grupos, false,
         {{"TBL_SECAO", "SECAO DESCRICAO"}},
         {{"GRUPROD", "CODGRUPO DESCRICAO DIASESTMAXIMO DIASESTMINIMO"}},
         {{"GRUPROD", "CODGRUPO", 3}}},
        {&Parametro::Produtos, false,
         {{"TBL_PRODUTO_ESTOCADO",
              "CLASSIFICACAO_FISCAL COMISSAO COR CT CUSTO_UNITARIO DESCRICAO DESCRICAO_SIMPLES ESTOQUE_MAXIMO "
              "ESTOQUE_MINIMO FORA_DE_USO GRADE GRUPO PERDAS PRECO_COMPRA PRECO_VENDA PRODUTO_ESTOCADO "
              "REFERENCIA_FABRICANTE SALDO SECAO"},
          {"TBL_PRODUTO_ESTOCADO_COD_BARRA", "PRODUTO_ESTOCADO COD_BARRA"},
          {"TBL_GRADE", "GRADE UNIDADE"},
          {"TBL_COR", "COR DESCRICAO"},
          {"TBL_CT", "CT ALIQUOTA_ICMS BASE_REDUCAO ALIQUOTA_ICMS_PDV SITUACAO_TRIBUTARIA"}},
         {{"PRODUTO",
              "ALIQICMSDIVERSOS ALIQICMSPDV ALIQICMSREG00 ALIQICMSREG01 ALIQICMSREG02 ALIQICMSREG03 ALIQIPI "
              "ALIQISS ATIVO BASEICMSDIVERSOS BASEICMSREG00 BASEICMSREG01 BASEICMSREG02 BASEICMSREG03 "
              "CAMPOLIVRE1 CAMPOLIVRE2 CAMPOLIVRE3 CAMPOLIVRE4 CFOPDENTROUF CFOPFORAUF CODCLASFIS CODFABRIC "
              "CODFAMILIA CODGENEROITEM CODGRUPO CODLOCAL CODPROD CODSUBGRUPO CODTIPOPRODUTO CODTRIBUT00 "
              "CODTRIBUT01 CODTRIBUT02 CODTRIBUT03 CODTRIBUTDIVERSOS CODVOLUME COMISSAO CONTROLELOTE "
              "CONTROLESERIE DESCRICAO DESCRICAO2 DESCRICAO3 DESCRICAOPRECO DESCRICAOPRECO2 DESCRICAOPRECO3 "
              "DESCRICAOPRECO4 EMBALAGEM ESTMAXIMO ESTMINIMO FATORCONVERSAO FORNEC_ULT_ENT1 FRACIONADO GRADE "
              "LUCRO LUCRO2 LUCRO3 LUCRO4 LUCROSUBSTRIB MENSAGEM00 MENSAGEM01 MENSAGEM02 MENSAGEM03 "
              "MENSAGEMDIVERSOS MULTDIVIDE OBSERVACAO PERCBASESUBSTRIBSAIDA PERCBASESUBSTRIBSAIDAR1 "
              "PERCBASESUBSTRIBSAIDAR2 PERCBASESUBSTRIBSAIDAR3 PERCBASESUBSTRIBSAIDAR4 PERCICMSSUBSTRIBSAIDA "
              "PERCICMSSUBSTRIBSAIDAR1 PERCICMSSUBSTRIBSAIDAR2 PERCICMSSUBSTRIBSAIDAR3 PERCICMSSUBSTRIBSAIDAR4 "
              "PERCPERDA PERC_IVA PESO PRECO PRECO2 PRECO3 PRECO4 PRECOPROMO PRECO_ANTERIOR PRINCIPALFORNEC "
              "PRODBLOQUEADO PR_ULT_ENT1 QUANT_ULT_ENT1 REFERENCIA REFFABRICANTE SUBSTRIB SUBSTRIBSAIDA "
              "SUBSTRIBSAIDAR1 SUBSTRIBSAIDAR2 SUBSTRIBSAIDAR3 SUBSTRIBSAIDAR4 SUGESTAO TIPOENTREGA TIPOPROD "
              "UNIDADEENT UNIDADESAIDA VALORIPI DT_CADASTRO DATA_ULT_ENT1 DATA_ULT_REAJUSTE DATA_ULT_ALTERACAO"},
          {"PRODUTODETALHE",
              "ALIQCOFINS ALIQCOFINSENT ALIQPIS ALIQPISENT CODCSOSN CODIGOATIVIDADE CODIGOLISTASERVICO CODPROD "
              "CODPROMOCAO COFINSENT_CST COFINS_CST COFINS_ST CONTROLERECEITUARIO ESPELHOMERCSERV "
              "IMPORTADOPORTOSEGURO PISENT_CST PIS_CST PIS_ST PONTOBONUS PRECOMAXVENDA"},
          {"COMPPROD", ""},
          {"UNIDADES", "UNIDADE"}},
         {{"PRODUTO", "CODPROD", 6}, {"PRODUTO", "CODGRUPO", 3}, {"PRODUTO", "CODSUBGRUPO", 3},
          {"PRODUTO", "CODCLASFIS", 4}, {"PRODUTO", "CODFABRIC", 5}}},
        // The opening stock: one movement per product, which Quavino's own
        // triggers turn into the stock per company and grid.
        {&Parametro::Produtos, true,
         {},
         {{"MVGERAL",
              "CODEMPRESA CODGRADE CODIGOAGENTE CODPROD DOCUMENTO DT_MOVIMENTO PRECOCUSTO PRECOMEDIO QUANTIDADE "
              "TIPOAGENTE TIPOMOV"}},
         {}},
    };
    return n;
}

void Acrescenta(std::vector<TTabelaExigida>& Tabelas, const Lista& l)
{
    const QString Nome = QString::fromLatin1(l.Tabela);
    auto it = std::find_if(Tabelas.begin(), Tabelas.end(), [&](const TTabelaExigida& t) { return t.Tabela == Nome; });
    if (it == Tabelas.end()) {
        Tabelas.push_back({Nome, {}});
        it = Tabelas.end() - 1;
    }
    for (const QString& c : QString::fromLatin1(l.Colunas).split(u' ', Qt::SkipEmptyParts))
        if (!it->Colunas.contains(c))
            it->Colunas << c;
}

// A Quavino column as the check sees it.
struct ColunaDestino {
    bool Texto = false;
    int Largura = 0;  // characters, for text
};

// The Quavino catalogue: table → column → its kind and width.
std::map<QString, QHash<QString, ColunaDestino>> CatalogoDestino(FbDatabase& BDDestino)
{
    FbQuery q(&BDDestino);
    // Field types 14 (CHAR) and 37 (VARCHAR) hold text of RDB$CHARACTER_LENGTH
    // characters.
    q.SetSQL(QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME) AS TABELA, TRIM(RF.RDB$FIELD_NAME) AS COLUNA, F.RDB$FIELD_TYPE AS TIPO, "
        "COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) AS LARGURA "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0"));
    q.Open();
    std::map<QString, QHash<QString, ColunaDestino>> c;
    for (; !q.Eof(); q.Next()) {
        const int tipo = q.FieldText(QStringLiteral("TIPO")).toInt();
        c[q.FieldText(QStringLiteral("TABELA")).toUpper()][q.FieldText(QStringLiteral("COLUNA")).toUpper()] = {
            tipo == 14 || tipo == 37, q.FieldText(QStringLiteral("LARGURA")).toInt()};
    }
    q.Close();
    return c;
}

}  // namespace

TExigencias ExigenciasDaSelecao(const TListaParametros& MParams)
{
    TExigencias e;
    const bool Estoque = MParams.Valor(Parametro::ConverteEstoque) == u"S";
    for (const Necessidade& n : Necessidades()) {
        if (MParams.Valor(*n.Chave) != u"S" || (n.SoComEstoque && !Estoque))
            continue;
        for (const Lista& l : n.Origem)
            Acrescenta(e.Origem, l);
        for (const Lista& l : n.Destino)
            Acrescenta(e.Destino, l);
        for (const TLarguraExigida& l : n.Larguras)
            e.Larguras.push_back(l);
    }
    return e;
}

QStringList FaltasNaEstrutura(const TListaParametros& MParams, SourceConnection& BDOrigem, FbDatabase& BDDestino)
{
    const TExigencias e = ExigenciasDaSelecao(MParams);
    QStringList Faltas;

    for (const TTabelaExigida& t : e.Origem) {
        // The columns as the server describes the table's rows: no catalogue
        // function of the driver is needed, and nothing is read.
        QStringList Tem;
        try {
            SourceQuery q(&BDOrigem);
            q.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(t.Tabela));
            q.OpenUncounted();
            for (const QString& c : q.FieldNames())
                Tem << c.toUpper();
            q.Close();
        } catch (const std::exception& erro) {
            Faltas << QStringLiteral("Telmora: a tabela %1 não pôde ser lida (%2)")
                          .arg(t.Tabela, ErrorText(erro).simplified());
            continue;
        }
        for (const QString& c : t.Colunas)
            if (!Tem.contains(c))
                Faltas << QStringLiteral("Telmora: falta a coluna %1.%2").arg(t.Tabela, c);
    }

    const auto Destino = CatalogoDestino(BDDestino);
    for (const TTabelaExigida& t : e.Destino) {
        const auto Tabela = Destino.find(t.Tabela);
        if (Tabela == Destino.end()) {
            Faltas << QStringLiteral("Quavino: falta a tabela %1").arg(t.Tabela);
            continue;
        }
        for (const QString& c : t.Colunas)
            if (!Tabela->second.contains(c))
                Faltas << QStringLiteral("Quavino: falta a coluna %1.%2").arg(t.Tabela, c);
    }
    for (const TLarguraExigida& l : e.Larguras) {
        const auto Tabela = Destino.find(l.Tabela);
        if (Tabela == Destino.end() || !Tabela->second.contains(l.Coluna))
            continue;  // already listed as missing
        const ColunaDestino c = Tabela->second.value(l.Coluna);
        if (c.Texto && c.Largura < l.Largura)
            Faltas << QStringLiteral("Quavino: a coluna %1.%2 tem %3 caracteres; a conversão grava %4")
                          .arg(l.Tabela, l.Coluna)
                          .arg(c.Largura)
                          .arg(l.Largura);
    }
    return Faltas;
}

QString TextoFaltas(const QStringList& Faltas)
{
    return QStringLiteral("A estrutura dos bancos não permite a conversão; nenhuma tabela foi apagada.") +
           kQuebraLinha + Faltas.join(kQuebraLinha);
}
