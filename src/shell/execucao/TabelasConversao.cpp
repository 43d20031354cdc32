#include "shell/execucao/TabelasConversao.h"

#include "shell/execucao/ClassesConversaoController.h"

#include "catalogue/DescricoesCatalogo.h"
#include "partners/DescricoesParceiros.h"
#include "core/MotorLinhas.h"

namespace {

// The entry of a table described as data: what the list says of it comes from
// its description; `Converte` is the controller's own operation for it, when
// it has one (without, the run hands the description to the engine).
TTabelaConversao Descrita(const QString& Chave, int Linha, const char* Caixa, const char* Rotulo, int Lugar,
                          const TDescricaoLinhas& Linhas, TTabelaConversao::Leitor Converte = nullptr)
{
    return {Chave, Linha, Caixa, Rotulo, Lugar, Linhas.Nome, Linhas.Destino, {Linhas.Destino}, {Linhas.Destino},
            Linhas.Recusa, Converte, NecessidadesDe(Linhas), {}, &Linhas};
}

}  // namespace

TNecessidades NecessidadesDe(const TDescricaoLinhas& Linhas)
{
    TNecessidades n;
    const QString Destino = QString::fromLatin1(Linhas.Destino);
    n.Origem.push_back({QString::fromLatin1(Linhas.Origem), motor::ColunasLidas(Linhas).join(u' ')});
    QStringList Escritas;
    bool Cidades = false;
    for (const TColunaDescrita& c : Linhas.Colunas) {
        Escritas << QString::fromLatin1(c.Quavino).toUpper();
        Cidades = Cidades || c.Fonte.Origem == TFonte::De::Cidade;
        for (const regras::Passo& p : c.Regra)
            if (p.op == regras::Op::StrZero)
                n.Larguras.push_back({Destino, QString::fromLatin1(c.Quavino).toUpper(), p.n});
    }
    n.Destino.push_back({Destino, Escritas.join(u' ')});
    if (Cidades) {
        n.Destino.push_back({QStringLiteral("CIDADES"), QStringLiteral("CODCIDADE CIDADE ESTADO")});
        n.Larguras.push_back({QStringLiteral("CIDADES"), QStringLiteral("CODCIDADE"), 5});
    }
    return n;
}

const std::vector<TTabelaConversao>& TabelasConversao()
{
    // Each entry: key and the place of its line in the parameter list, check box with its text and place, name,
    // counted table; the tables
    // emptied; the tables whose rows are the step's own (a city a customer
    // creates counts with the cities); a refused row; the reader; what it needs
    // of Telmora (read), of Quavino (written or looked up) and of the widths
    // of the codes it fills with zeros; and what the opening stock adds.
    // The opening stock is one movement per product, which Quavino's own
    // triggers turn into the stock per company and grid.
    static const std::vector<TTabelaConversao> Lista = {
    Descrita(Parametro::Cidades, 1, "chkCidades", "Cidades", 0, LinhasCidades(), &TClassesConversaoController::PConverteCidades),
    Descrita(Parametro::Clientes, 0, "chkClientes", "Clientes", 1, LinhasClientes(),
             &TClassesConversaoController::PConverteClientes),
    Descrita(Parametro::Fornecedores, 2, "chkFornecedores", "Fornecedores", 2, LinhasFornecedores(),
             &TClassesConversaoController::PConverteFornecedores),
    Descrita(Parametro::ClassificacaoFiscal, 6, "chkClassificacaoFiscal", "Classificação Fiscal", 3, LinhasClassificacoes(),
             &TClassesConversaoController::PConverteClassificacaoFiscal),
    Descrita(Parametro::Fabricantes, 4, "chkFabricantes", "Fabricantes", 5, LinhasFabricantes(),
             &TClassesConversaoController::PConverteFabricantes),
    Descrita(Parametro::Familias, 5, "chkFamilias", "Famílias", 6, LinhasFamilias(),
             &TClassesConversaoController::PConverteFamilias),
    Descrita(Parametro::Grupos, 3, "chkGruposProdutos", "Grupos", 4, LinhasGrupos(),
             &TClassesConversaoController::PConverteGruposProdutos),
    {Parametro::Produtos, 7, "chkProdutos", "Produtos", 7, "Produtos", "PRODUTO",
     {"PRODUTO", "COMPPROD", "PRODUTODETALHE"},
     {"PRODUTO", "PRODUTODETALHE", "MVGERAL", "COMPPROD", "UNIDADES"},
     TRecusa::Para, &TClassesConversaoController::PConverteProdutosDaLista,
     {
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
     {
         {},
         {{"MVGERAL",
              "CODEMPRESA CODGRADE CODIGOAGENTE CODPROD DOCUMENTO DT_MOVIMENTO PRECOCUSTO PRECOMEDIO QUANTIDADE "
              "TIPOAGENTE TIPOMOV"}},
         {}}},
    };
    return Lista;
}

QString TabelasEsvaziadas(const TTabelaConversao& Tabela)
{
    QStringList Nomes;
    for (const char* t : Tabela.Esvazia)
        Nomes << QString::fromLatin1(t);
    const QString Ultima = Nomes.takeLast();
    return Nomes.isEmpty() ? Ultima : Nomes.join(QStringLiteral(", ")) + QStringLiteral(" e ") + Ultima;
}
