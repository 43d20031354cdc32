/*
 * Lays out the run's parameter list with bare keys, then sets the values the operator's ticks
 * decide; the two paths get only their keys here.
 */
#include "shell/execucao/ListaParametros.h"

#include <algorithm>
#include <vector>

#include "shell/execucao/TabelasConversao.h"

void IniciaListaParametros(TListaParametros& MParams)
{
    std::vector<const TTabelaConversao*> PorLinha;
    for (const TTabelaConversao& t : TabelasConversao())
        PorLinha.push_back(&t);
    // Stable, so tables with the same Linha keep the order of TabelasConversao.
    std::stable_sort(PorLinha.begin(), PorLinha.end(),
                     [](const TTabelaConversao* a, const TTabelaConversao* b) { return a->Linha < b->Linha; });
    for (const TTabelaConversao* t : PorLinha)
        MParams.Add(t->Chave);
    for (const QString* chave : {&Parametro::ConverteEstoque, &Parametro::CaminhoBDDestino, &Parametro::CaminhoBDOrigem})
        MParams.Add(*chave);
}

void CarregaParametros(TListaParametros& MParams, const TSelecaoTabelas& Selecao)
{
    // An unticked table's line is left untouched, so an "S" already there would stay.
    for (const TTabelaConversao& t : TabelasConversao())
        if (Selecao.Marcada(t.Chave))
            MParams.SetValor(t.Chave, QStringLiteral("S"));
    MParams.SetValor(Parametro::ConverteEstoque, Selecao.ConverteEstoque ? QStringLiteral("S") : QStringLiteral("N"));
}
