#pragma once
// The catalogue tables as the engine moves them (core/DescricaoTabela.h):
// each Telmora column, its Quavino column and its cleaning, in one place. The
// records of these tables (TConverteCidades, TFabricante, TFamilia,
// TConverteGruposProd, TConverteClassificacaoFiscal) clean and write by the
// same descriptions.
#include "core/DescricaoTabela.h"

// TBL_CIDADE into CIDADES; a refused city stops the run.
const TDescricaoLinhas& LinhasCidades();
// TBL_MARCA into CADFABR; a refused manufacturer is shown and passed over.
const TDescricaoLinhas& LinhasFabricantes();
// TBL_TIPO_PRODUTO into FAMILIA; a refused family is shown and passed over.
const TDescricaoLinhas& LinhasFamilias();
// TBL_SECAO into GRUPROD; a refused group stops the run.
const TDescricaoLinhas& LinhasGrupos();
// TBL_CLASSIFICACAO_FISCAL into CLASFISC, only the classifications with an
// NCM number; a refused one stops the run.
const TDescricaoLinhas& LinhasClassificacoes();
