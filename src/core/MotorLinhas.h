#pragma once
// The engine that moves a described table's rows (core/DescricaoTabela.h):
// it empties the Quavino table, reads the Telmora table, and for each row
// cleans every column by its rule, binds it as its kind, and writes the row;
// a refused row stops the run or is shown and passed over, as the
// description says. The cleaning is plain text work, testable without a
// database; the records of the catalogue clean and write through the same
// functions.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/DescricaoTabela.h"
#include "core/Ui.h"
#include "platform/FbDatabase.h"
#include "platform/ParamValue.h"
#include "platform/RowStatement.h"
#include "platform/SourceConnection.h"

namespace motor {

// The Telmora columns a description reads, each once, in the order its
// columns first name them (then its condition's): the first names a row in
// an error.
QStringList ColunasLidas(const TDescricaoLinhas& Descricao);
// The Telmora column that gives a row's name or description to the report
// (the one read into Quavino's NOME, DESCRICAO or CIDADE); empty when none.
QString ColunaQueDescreve(const TDescricaoLinhas& Descricao);
// "SELECT A, B FROM TBL_X", or the description's own wording of it.
QString SelectDe(const TDescricaoLinhas& Descricao);

// The description of the Quavino column `Quavino` (its name as written there).
const TColunaDescrita& Coluna(const TDescricaoLinhas& Descricao, const char* Quavino);
// A Telmora value cleaned by the column's rule (a column cleaned by a
// function reads the settings given, the Brazilian ones when none).
QString Limpa(const TColunaDescrita& Coluna, const QString& Valor, const regional::RegionalSettings& Regionais = {});
// A clean value bound as the column's kind: text as it stands, a whole
// number from its digits (empty text is 0).
platform::ParamValue Valor(const TColunaDescrita& Coluna, const QString& Limpo);
// The constant a column holds for every row.
platform::ParamValue Constante(const TColunaDescrita& Coluna);

// The insert of one row: a value per column, in the description's order.
platform::BoundStatement Insere(const TDescricaoLinhas& Descricao, std::vector<platform::ParamValue> Valores);
// The same without the columns `Fora` marks (the n-th bit for the n-th
// column); their values are not among `Valores`.
platform::BoundStatement Insere(const TDescricaoLinhas& Descricao, std::vector<platform::ParamValue> Valores,
                                quint64 Fora);
// What a passed-over row's box starts with.
QString Aviso(const TDescricaoLinhas& Descricao);

// A look-up's single question: its answers in the order it names them
// (empty texts when no row answers). Its result is gone when this returns.
QStringList Pergunta(const TConsulta& Consulta, const QString& Valor, platform::SourceConnection& Db);

// One row read and cleaned, as a step's own work sees it.
class TLinhaLimpa {
public:
    virtual ~TLinhaLimpa() = default;
    // The clean value of the Quavino column `Quavino` (a text; a number's is empty).
    virtual QString Limpo(const char* Quavino) const = 0;
    // A Telmora column as the source reads its numbers; blank is 0.
    virtual double Numero(const char* Telmora) const = 0;
};

// What a step does besides its columns.
struct TTrabalhoDaEtapa {
    // After its tables are emptied, before the clearing's commit.
    std::function<void()> AoEsvaziar;
    // For every row, once it is clean and before its GravaSe is asked.
    std::function<void(const TLinhaLimpa&)> PorLinha;
};

// Empties the described table as its description says, in the run's
// transaction, and commits.
void Esvazia(const TDescricaoLinhas& Descricao, platform::FbDatabase& DbDestino);

// The whole step: empties the table, reads every Telmora row and writes it
// (and its linked rows). A description with look-ups asks them on a
// connection of its own, opened beside DbOrigem before anything is emptied.
void ConverteLinhas(const TDescricaoLinhas& Descricao, platform::SourceConnection& DbOrigem,
                    platform::FbDatabase& DbDestino, ui::Gauge& Barra, ui::Label& lblInfo,
                    const TTrabalhoDaEtapa& Trabalho = {});

}  // namespace motor
