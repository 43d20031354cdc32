#pragma once
// The customers and suppliers as the engine moves them
// (core/DescricaoTabela.h): each Telmora column, its Quavino column and its
// cleaning, in one place; their records (TConverteCliente, TConverteFornece)
// clean by the same descriptions.
#include "core/DescricaoTabela.h"

// TBL_FORNECEDOR into FORNECE, written behind; a refused supplier stops the run.
const TDescricaoLinhas& LinhasFornecedores();

// TBL_CLIENTE into CLIENTE, written behind; a refused customer stops the run.
const TDescricaoLinhas& LinhasClientes();

// The customers' dates as Quavino reads them (day.month.year), by the run's
// settings. A text that is no date goes on as it came, with points: the
// database then says what is wrong with it.
QString DataOuTexto(const QString& Valor, const regional::RegionalSettings& Regionais);
// The same, but a birth date nobody filled in (blanks and the separators of
// its mask) stays unknown: a birth date of today would be invented.
QString DataDeNascimento(const QString& Valor, const regional::RegionalSettings& Regionais);
// A date, or today for an empty one.
QString DataOuHoje(const QString& Valor, const regional::RegionalSettings& Regionais);
