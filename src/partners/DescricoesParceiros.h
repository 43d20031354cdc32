#pragma once
// The suppliers as the engine moves them (core/DescricaoTabela.h): each
// Telmora column, its Quavino column and its cleaning, in one place; the
// supplier record (TConverteFornece) cleans and writes by the same
// description.
#include "core/DescricaoTabela.h"

// TBL_FORNECEDOR into FORNECE, written behind; a refused supplier stops the run.
const TDescricaoLinhas& LinhasFornecedores();
