/*
 * Declares the section conversion, which keeps nothing between calls: source, target and progress
 * display all come in as arguments, and the record lives inside the call.
 */
#pragma once
// TClassPreencheDadosGruposProdutos: converts Telmora's sections (TBL_SECAO) into GRUPROD.
#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"
#include "platform/SourceQuery.h"
#include "platform/Ui.h"

class TClassPreencheDadosGruposProdutos {
public:
    platform::SourceQuery& BuscaGruposProdutosBDOrigem(platform::SourceQuery& qryBusca);
    void PreencheDadosGruposProdutos(platform::SourceConnection& DbOrigem, platform::FbDatabase& DbDestino,
                                     platform::Gauge& Barra, platform::Label& lblInfo);
};
