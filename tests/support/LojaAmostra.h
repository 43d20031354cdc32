#pragma once
// A small sample shop with every kind of row the readers meet, and what it
// takes to compare two conversions of it row by row: shared by the tests that
// convert the same shop two ways (through FreeTDS, through a Firebird server)
// and expect the very same Quavino rows.
#include <QStringList>
#include <vector>

#include "platform/SourceConnection.h"
#include "shell/execucao/ListaParametros.h"
#include "support/Fixtures.h"

namespace testsupport {

using Linhas = std::vector<QStringList>;

// Every Quavino table a whole-shop run writes.
inline const char* const kTabelasQuavino[] = {"CIDADES", "CLIENTE", "FORNECE",        "CLASFISC", "CADFABR",  "FAMILIA",
                                              "GRUPROD", "PRODUTO", "PRODUTODETALHE", "MVGERAL",  "COMPPROD", "UNIDADES"};

// Every column of every row of a Quavino table, in a fixed order.
Linhas Ordenadas(const QuavinoDb& q, const char* tabela);

// Every table of the run ticked, with the opening stock unless told otherwise.
TSelecaoTabelas Tudo(bool estoque = true);

// One run of the controller, as the window starts it, into `q`.
bool ConverteDe(platform::SourceConnection& origem, QuavinoDb& q, RecordingUi& ui, const TSelecaoTabelas& s);

// Fills `t` with the sample shop: a few dozen rows of every kind the readers meet.
void PreencheLojaAmostra(TelmoraDb& t);
// The sample shop with hostile values besides: texts that would end a
// literal or comment a statement out, numbers at the edges of their types, a
// letter the Quavino file cannot hold. The stored-rows reference
// (data/loja-amostra.txt) is of this shop.
void PreencheLojaHostil(TelmoraDb& t);

// Today's date, in every form the run writes it, as "<hoje>".
QString SemHoje(QString texto);
// Every row of every table of `q` (kTabelasQuavino), a "## TABLE (count)"
// line before each table's rows, today's date as "<hoje>".
QString DespejoDasTabelas(const QuavinoDb& q);

// Fills `t` with the sample shop and converts it straight from the SQLite
// source into `direto`: what the other way must equal.
void LojaConvertidaDoSqlite(TelmoraDb& t, QuavinoDb& direto);

}  // namespace testsupport
