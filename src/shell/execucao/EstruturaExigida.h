#pragma once
// What a run needs of both databases before it may empty anything: every
// Telmora table and column the selected readers read, every Quavino table and
// column the selected writers write or look up, and the width of the codes
// the writers fill with zeros to a fixed width (a narrower column would refuse
// every row). The check reads the two catalogues only; it changes nothing.
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"
#include "shell/execucao/ListaParametros.h"
#include "shell/execucao/TabelasConversao.h"

struct TTabelaExigida {
    QString Tabela;
    QStringList Colunas;
};

struct TExigencias {
    std::vector<TTabelaExigida> Origem;   // Telmora
    std::vector<TTabelaExigida> Destino;  // Quavino
    std::vector<TLarguraExigida> Larguras;
};

// What the tables set to "S" in the list need (the products with their
// opening stock when "CONVERTEESTOQUE" is "S"). A table needed by several
// selected tables appears once, with every column any of them needs.
TExigencias ExigenciasDaSelecao(const TListaParametros& MParams);

// Everything the selection needs and the databases lack, one item per line
// ("Telmora: falta a coluna TBL_CIDADE.DESCRICAO"); empty when the run can
// go ahead. Raises when a catalogue cannot be read.
QStringList FaltasNaEstrutura(const TListaParametros& MParams, platform::SourceConnection& BDOrigem,
                              platform::FbDatabase& BDDestino);

// Whether the file holds any of the Quavino tables the conversion writes or
// looks up: a Firebird database with none of them is no Quavino database at
// all (what else a run needs is checked before it empties anything). Reads
// the catalogue in the database's default transaction.
bool TemTabelaDoQuavino(platform::FbDatabase& BDDestino);

// The operator's message for a Firebird file that holds none of them.
QString TextoNaoEQuavino(const QString& Arquivo);

// The operator's message for a list of FaltasNaEstrutura.
QString TextoFaltas(const QStringList& Faltas);
