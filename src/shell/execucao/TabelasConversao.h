#pragma once
// The steps of a run, one entry per table, in the fixed order a run takes
// them: cities before the customers and suppliers that look them up, the
// catalogue before the products. The run controller, the check before the
// run, the parameter list, the operator's ticks, the command line's --tables
// and its help, the window's check boxes, the report and the benchmarks all
// read this one list. A table described as data (core/DescricaoTabela.h) is
// its description and one entry made by Descrita(); the others have their
// record, their reader and the controller's operation that starts it.
#include <QString>
#include <vector>

#include "core/DescricaoTabela.h"
#include "shell/execucao/ListaParametros.h"

class TClassesConversaoController;
namespace platform {
class FbDatabase;
class SourceConnection;
}
namespace ui {
class Gauge;
class Label;
}

// A table and the columns a step reads or writes in it ("" for the table alone).
struct TColunasUsadas {
    QString Tabela;
    QString Colunas;  // separated by blanks
};

struct TLarguraExigida {
    QString Tabela;
    QString Coluna;
    int Largura;  // at least this many characters when the column holds text
};

// What a step needs of both databases, in the words of its own statements.
struct TNecessidades {
    std::vector<TColunasUsadas> Origem;   // Telmora
    std::vector<TColunasUsadas> Destino;  // Quavino, written or looked up
    std::vector<TLarguraExigida> Larguras;
};

struct TTabelaConversao {
    using Leitor = void (TClassesConversaoController::*)(platform::SourceConnection&, platform::FbDatabase&,
                                                         ui::Gauge&, ui::Label&);
    QString Chave;                    // its key in the parameter list and the operator's ticks, its name in --tables
    int Linha;                        // the place of its bare line in the parameter list
    const char* Caixa;                // the window's check box for it (its object name)
    const char* Rotulo;               // the box's text
    int Lugar;                        // its place in the window's grid of boxes, four to a row
    const char* Nome;                 // as the report and the benchmarks name the step
    const char* Conta;                // the Quavino table whose rows the report counts
    std::vector<const char*> Esvazia; // the Quavino tables its reader empties first
    std::vector<const char*> Grava;   // the Quavino tables whose new rows are the step's own
    TRecusa Recusa;
    Leitor Converte;                  // the controller's operation that runs the reader
    TNecessidades Precisa;
    TNecessidades PrecisaComEstoque;  // also needed when the opening stock is converted
    // The rows as the engine moves them (core/MotorLinhas.h), for a table
    // described as data: its name, tables, refusal and needs above are read
    // from it, and with no operation of the controller the run hands it to
    // the engine itself.
    const TDescricaoLinhas* Linhas = nullptr;
};

// What a described table needs of both databases: the Telmora columns it
// and its look-ups read, the Quavino columns it and its linked rows write,
// the tables it empties, the cities and units it finds or makes, and the
// widths of the codes it fills with zeros.
TNecessidades NecessidadesDe(const TDescricaoLinhas& Linhas);

const std::vector<TTabelaConversao>& TabelasConversao();

// The tables a step empties, as the label says them ("PRODUTO, COMPPROD e PRODUTODETALHE").
QString TabelasEsvaziadas(const TTabelaConversao& Tabela);
