/*
 * Fills a run's parameter list, first with its bare keys and then with the values that follow from
 * the operator's ticks.
 */
#include "shell/execucao/ListaParametros.h"

#include "shell/execucao/TabelasConversao.h"

void IniciaListaParametros(TListaParametros& MParams)
{
    for (const QString* chave : {&Parametro::Clientes, &Parametro::Cidades, &Parametro::Fornecedores,
                                 &Parametro::Grupos, &Parametro::Fabricantes, &Parametro::Familias,
                                 &Parametro::ClassificacaoFiscal, &Parametro::Produtos, &Parametro::ConverteEstoque,
                                 &Parametro::CaminhoBDDestino, &Parametro::CaminhoBDOrigem})
        MParams.Add(*chave);
}

void CarregaParametros(TListaParametros& MParams, const TSelecaoTabelas& Selecao)
{
    // Each entry pairs a key with a pointer to its tick. An unticked table keeps the value it had;
    // only the stock key is set either way.
    for (const TTabelaConversao& t : TabelasConversao())
        if (Selecao.*t.Marcada)
            MParams.SetValor(*t.Chave, QStringLiteral("S"));
    MParams.SetValor(Parametro::ConverteEstoque, Selecao.ConverteEstoque ? QStringLiteral("S") : QStringLiteral("N"));
}
