#pragma once
// The opening-stock movements a products run with stock writes into MVGERAL
// (company "00", agent "F" "000000", grid "0000", type "04"). MVGERAL is
// never emptied, so a second run would post every product's stock a second
// time: before anything is emptied the run looks for movements of that form
// for the codes it will post, and replaces them only when told to.
#include <QHash>
#include <QString>

#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"

struct TEstoqueInicialAnterior {
    QHash<QString, int> PorProduto;  // product code → movements of the fixed form already there
    int Total() const;
};

// The fixed-form movements MVGERAL holds, by product code: a quick look
// before anything is read from Telmora.
QHash<QString, int> FMovimentosIniciais(platform::FbDatabase& BDDestino);
// Those of them that belong to the products the Telmora source will post
// (their codes as the product converter writes them).
TEstoqueInicialAnterior FEstoqueInicialAnterior(platform::SourceConnection& BDOrigem,
                                                const QHash<QString, int>& Movimentos);

// The operator's words for what was found.
QString TextoEstoqueInicialAnterior(const TEstoqueInicialAnterior& Anterior);
// How to go on when the movements were not replaced: in the window, or on
// the command line.
QString TextoComoSubstituirEstoque();

// Deletes exactly those movements, in the database's default transaction
// (the products' clearing commits them together).
void PApagaEstoqueInicialAnterior(platform::FbDatabase& BDDestino, const TEstoqueInicialAnterior& Anterior);
