/*
 * Converts products by describing the work and leaving the row loop to the shared engine. The same
 * LinhasProdutos() description supplies the SELECT and drives the conversion, while the look-ups
 * each put one keyed question to the source connection. PreencheDadosProdutos adds what is
 * specific to products as two hooks, one for the clearing and one for each row, and both act only
 * when stock is being converted.
 */
#include "products/ProdutosController.h"

#include "core/Execucao.h"
#include "core/MotorLinhas.h"
#include "core/PercorreOrigem.h"
#include "core/classConversao.h"
#include "products/DescricoesProdutos.h"

using namespace platform;
using namespace ui;

SourceQuery& TClassPreencheDadosProdutos::BuscaProdutosBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, motor::SelectDe(LinhasProdutos()));
}

QString TClassPreencheDadosProdutos::BuscaUnidade(const QString& CodGrade, SourceConnection& dbOrigem)
{
    // first() needs a non-empty list, so Pergunta must give an entry even when no row matches.
    return motor::Pergunta(ConsultaGrade(), CodGrade, dbOrigem).first();
}

QString TClassPreencheDadosProdutos::BuscaCor(const QString& CodCor, SourceConnection& DbOrigem)
{
    return motor::Pergunta(ConsultaCor(), CodCor, DbOrigem).first();
}

QString TClassPreencheDadosProdutos::BuscaCodBarra(const QString& CodProduto, SourceConnection& DbOrigem)
{
    return motor::Pergunta(ConsultaCodBarra(), CodProduto, DbOrigem).first();
}

TListaParametros& TClassPreencheDadosProdutos::FBuscaDadosTributarios(const QString& CodCT, SourceConnection& DbOrigem,
                                                                      TListaParametros& stlListaDadosTributarios)
{
    // Values are taken by position: the column order of ConsultaTributos must match indexes 0 to 3
    // below.
    const QStringList Valores = motor::Pergunta(ConsultaTributos(), CodCT, DbOrigem);
    stlListaDadosTributarios.SetValor(QStringLiteral("ALIQICMSREG00"), Valores[0]);
    stlListaDadosTributarios.SetValor(QStringLiteral("BASEICMSREG00"), Valores[1]);
    stlListaDadosTributarios.SetValor(QStringLiteral("ALIQICMSECF"), Valores[2]);
    stlListaDadosTributarios.SetValor(QStringLiteral("CODTRIBUT00"), TConversao::Apara(Valores[3]));
    return stlListaDadosTributarios;
}

void TClassPreencheDadosProdutos::PreencheDadosProdutos(SourceConnection& DbOrigem, FbDatabase& DbDestino,
                                                        Gauge& Barra, Label& lblInfo, const QString& ConverteEstoque)
{
    const bool Estoque = ConverteEstoque == u"S";
    // The step works with the short date format its records set.
    Execucao(DbDestino).Regionais.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    TConversao FConversao(&DbDestino);
    // The hooks capture locals by reference, so Trabalho must not be kept beyond this call.
    motor::TTrabalhoDaEtapa Trabalho;
    // The earlier opening stock being replaced goes in the clearing's commit.
    Trabalho.AoEsvaziar = [&] {
        // Without the stock option the earlier movements stay, since no new ones would take their
        // place.
        if (FEstoqueASubstituir && Estoque)
            PApagaEstoqueInicialAnterior(DbDestino, *FEstoqueASubstituir);
    };
    // Posted for every product, before the in-use test: a product that is
    // not written keeps its stock movement. A negative cost is 0.
    if (Estoque)
        Trabalho.PorLinha = [&](const motor::TLinhaLimpa& Linha) {
            const double Custo = Linha.Numero("CUSTO_UNITARIO");
            // A cost of -3.5 becomes 0, while 12.4 passes unchanged; SALDO has no such floor.
            const double CustoUnitario = Custo >= 0 ? Custo : 0;
            FConversao.PGravaEstoqueProduto(&DbDestino, Linha.Limpo("CODPROD"), Linha.Numero("SALDO"), CustoUnitario,
                                            CustoUnitario);
        };
    // Runs last because the hooks must already be set.
    motor::ConverteLinhas(LinhasProdutos(), DbOrigem, DbDestino, Barra, lblInfo, Trabalho);
}
