#include "products/ProdutosController.h"

#include <QStringList>
#include <initializer_list>

#include "core/PercorreOrigem.h"
#include "platform/SourceText.h"
#include "products/CompProd.h"
#include "products/Produto.h"
#include "products/ProdutoDetalhe.h"

using namespace platform;

namespace {

const QString kBuscaProdutos = QStringLiteral(
    "SELECT PRODUTO_ESTOCADO, REFERENCIA_FABRICANTE, DESCRICAO, DESCRICAO_SIMPLES, GRUPO,COR, SECAO, "
    "PRECO_COMPRA,PRECO_VENDA, ESTOQUE_MAXIMO, ESTOQUE_MINIMO, COMISSAO, PERDAS, FORA_DE_USO, GRADE, SALDO, "
    "CUSTO_UNITARIO, CT, CLASSIFICACAO_FISCAL FROM TBL_PRODUTO_ESTOCADO");

// The situation that Quavino keeps as "060" with a CSOSN detail row.
const QString kSituacaoCsosn = QStringLiteral("500");

// Runs a look-up with its one parameter and gives the named columns of the
// first row, as text; every one empty when there is no row. The query is
// gone (and its result with it) when this returns.
QStringList PrimeiraLinha(SourceConnection& Db, const QString& Sql, const QString& Parametro, const QString& Valor,
                          std::initializer_list<const char*> Colunas)
{
    SourceQuery Consulta(&Db);
    Consulta.SetSQL(Sql);
    Consulta.SetParam(Parametro, Valor);
    Consulta.OpenUncounted();
    QStringList Valores;
    for (const char* Coluna : Colunas)
        Valores << (Consulta.Eof() ? QString() : Consulta.FieldText(QString::fromLatin1(Coluna)));
    return Valores;
}

bool EmBranco(const QString& Texto) { return TConversao::Apara(Texto).isEmpty(); }

// A tax value as the look-up gave it in text; blank is 0. Coluna names the
// Telmora column in the error a value that is not a number raises.
double ValorTributario(const TListaParametros& Lista, const QString& Nome, const QString& Coluna)
{
    const QString Texto = Lista.Valor(Nome);
    return EmBranco(Texto) ? 0 : SourceValueNumber(QVariant(Texto), Coluna);
}

}  // namespace

SourceQuery& TClassPreencheDadosProdutos::BuscaProdutosBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, kBuscaProdutos);
}

QString TClassPreencheDadosProdutos::BuscaUnidade(const QString& CodGrade, SourceConnection& dbOrigem)
{
    return PrimeiraLinha(dbOrigem, QStringLiteral("SELECT UNIDADE FROM TBL_GRADE WHERE GRADE = :GRADE"),
                         QStringLiteral("GRADE"), CodGrade, {"UNIDADE"})
        .first();
}

QString TClassPreencheDadosProdutos::BuscaCor(const QString& CodCor, SourceConnection& DbOrigem)
{
    return PrimeiraLinha(DbOrigem, QStringLiteral("SELECT DESCRICAO FROM TBL_COR WHERE COR = :COR"),
                         QStringLiteral("COR"), CodCor, {"DESCRICAO"})
        .first();
}

QString TClassPreencheDadosProdutos::BuscaCodBarra(const QString& CodProduto, SourceConnection& DbOrigem)
{
    return PrimeiraLinha(DbOrigem,
                         QStringLiteral("SELECT COD_BARRA FROM TBL_PRODUTO_ESTOCADO_COD_BARRA "
                                        "WHERE PRODUTO_ESTOCADO = :PRODUTO_ESTOCADO"),
                         QStringLiteral("PRODUTO_ESTOCADO"), CodProduto, {"COD_BARRA"})
        .first();
}

TListaParametros& TClassPreencheDadosProdutos::FBuscaDadosTributarios(const QString& CodCT, SourceConnection& DbOrigem,
                                                                      TListaParametros& stlListaDadosTributarios)
{
    const QStringList Valores = PrimeiraLinha(
        DbOrigem,
        QStringLiteral("SELECT ALIQUOTA_ICMS, BASE_REDUCAO, ALIQUOTA_ICMS_PDV, SITUACAO_TRIBUTARIA FROM TBL_CT "
                       "WHERE CT = :CT"),
        QStringLiteral("CT"), CodCT, {"ALIQUOTA_ICMS", "BASE_REDUCAO", "ALIQUOTA_ICMS_PDV", "SITUACAO_TRIBUTARIA"});
    stlListaDadosTributarios.SetValor(QStringLiteral("ALIQICMSREG00"), Valores[0]);
    stlListaDadosTributarios.SetValor(QStringLiteral("BASEICMSREG00"), Valores[1]);
    stlListaDadosTributarios.SetValor(QStringLiteral("ALIQICMSECF"), Valores[2]);
    stlListaDadosTributarios.SetValor(QStringLiteral("CODTRIBUT00"), TConversao::Apara(Valores[3]));
    return stlListaDadosTributarios;
}

void TClassPreencheDadosProdutos::PreencheDadosProdutos(SourceConnection& DbOrigem, FbDatabase& DbDestino,
                                                        Gauge& Barra, Label& lblInfo, const QString& ConverteEstoque)
{
    TConverteProduto ConverteProdutos(&DbDestino);
    TConverteCompProd ConverteCompProdutos(&DbDestino);
    TConverteProdutoDetalhe ConverteProdutoDetalhe(&DbDestino);
    TConversao FConversao(&DbDestino);
    SourceQuery qryBusca(&DbOrigem);
    TListaParametros stlListaDadosTributarios;

    // The look-ups run while the products are still being read: on SQL
    // Server a connection holds one pending result, so they have a
    // connection of their own. It is opened before anything is emptied, so
    // a login that fails leaves the tables as they were.
    SourceConnection DbConsultas;
    DbConsultas.OpenAlongside(DbOrigem);

    ConverteProdutos.LimpaTabela();
    ConverteCompProdutos.LimpaTabela();
    ConverteProdutoDetalhe.LimpaTabela();

    BuscaProdutosBDOrigem(qryBusca);
    const auto Texto = [&](const char* Coluna) { return qryBusca.FieldText(QString::fromLatin1(Coluna)); };
    const auto Numero = [&](const char* Coluna) {
        return EmBranco(Texto(Coluna)) ? 0.0 : qryBusca.FieldNumber(QString::fromLatin1(Coluna));
    };
    PercorreOrigem(qryBusca, Barra, lblInfo, QStringLiteral("Produtos"),
                   {QStringLiteral("TBL_PRODUTO_ESTOCADO"), QStringLiteral("PRODUTO_ESTOCADO")}, [&] {
        // The record is the cleared record here: written and cleared, or
        // cleared unwritten at the end of the row before.
        ConverteProdutos.SetCodProd(Texto("PRODUTO_ESTOCADO"));
        ConverteProdutos.SetRefFabricante(Texto("REFERENCIA_FABRICANTE"));
        ConverteProdutos.SetDescricao(Texto("DESCRICAO"));
        ConverteProdutos.SetDescricao2(Texto("DESCRICAO_SIMPLES"));
        if (!EmBranco(Texto("SECAO")))
            ConverteProdutos.SetCodGrupo(Texto("SECAO"));
        if (!EmBranco(Texto("GRUPO")))
            ConverteProdutos.SetCodSubGrupo(Texto("GRUPO"));
        ConverteProdutos.SetDescricao3(BuscaCor(Texto("COR"), DbConsultas));
        ConverteProdutos.SetReferencia(BuscaCodBarra(Texto("PRODUTO_ESTOCADO"), DbConsultas));
        if (!EmBranco(Texto("CLASSIFICACAO_FISCAL")))
            ConverteProdutos.SetCodClasFis(Texto("CLASSIFICACAO_FISCAL"));
        ConverteProdutos.SetPreco(Numero("PRECO_VENDA"));
        ConverteProdutos.SetEstMaximo(Numero("ESTOQUE_MAXIMO"));
        ConverteProdutos.SetEstMinimo(Numero("ESTOQUE_MINIMO"));
        ConverteProdutos.SetComissao(Numero("COMISSAO"));
        ConverteProdutos.SetPercPerda(Numero("PERDAS"));
        ConverteProdutos.SetUnidEntrada(FConversao.FUnidade(BuscaUnidade(Texto("GRADE"), DbConsultas)));
        ConverteProdutos.SetUnidSaida(ConverteProdutos.UnidEntrada());
        ConverteProdutos.SetAtivado(QStringLiteral("S"));
        ConverteProdutos.SetCodTipoProduto(QStringLiteral("00"));
        ConverteProdutos.SetTipoProd(QStringLiteral("R"));

        FBuscaDadosTributarios(Texto("CT"), DbConsultas, stlListaDadosTributarios);
        ConverteProdutos.SetAliqIcmsReg00(ValorTributario(stlListaDadosTributarios, QStringLiteral("ALIQICMSREG00"),
                                                                  QStringLiteral("TBL_CT.ALIQUOTA_ICMS")));
        ConverteProdutos.SetBaseicmsReg00(ValorTributario(stlListaDadosTributarios, QStringLiteral("BASEICMSREG00"),
                                                                  QStringLiteral("TBL_CT.BASE_REDUCAO")));
        ConverteProdutos.SetAliqIcmsPdv(ValorTributario(stlListaDadosTributarios, QStringLiteral("ALIQICMSECF"),
                                                                QStringLiteral("TBL_CT.ALIQUOTA_ICMS_PDV")));

        const QString Situacao = stlListaDadosTributarios.Valor(QStringLiteral("CODTRIBUT00"));
        if (Situacao != kSituacaoCsosn) {
            ConverteProdutos.SetCodTribut00(Situacao);
            ConverteProdutoDetalhe.SetCODPROD(QString());
        } else {
            ConverteProdutoDetalhe.SetCODPROD(ConverteProdutos.CodProd());
            ConverteProdutoDetalhe.SetCODCSOSN(QStringLiteral("0500"));
            ConverteProdutos.SetCodTribut00(QStringLiteral("060"));
        }

        const double Custo = Numero("CUSTO_UNITARIO");
        const double CustoUnitario = Custo >= 0 ? Custo : 0;

        // Posted before the in-use test: a product that is not written keeps its stock movement.
        if (ConverteEstoque == u"S")
            FConversao.PGravaEstoqueProduto(&DbDestino, ConverteProdutos.CodProd(), Numero("SALDO"), CustoUnitario,
                                            CustoUnitario);

        if (Texto("FORA_DE_USO") == u"0") {
            ConverteProdutos.ExecutaSql();
            if (!ConverteProdutoDetalhe.CodProd().isEmpty())
                ConverteProdutoDetalhe.ExecutaSql();
        } else {
            ConverteProdutos.LimpaVariavel();
        }
    });
}
