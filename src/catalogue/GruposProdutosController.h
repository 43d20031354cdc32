/*
 * Declares the group conversion as a class without fields, so one object can serve several runs,
 * each with its own connections and progress controls.
 */
#pragma once
// TClassPreencheDadosGruposProdutos: converts Telmora's sections (TBL_SECAO) into GRUPROD.
#include "core/Ui.h"
#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"
#include "platform/SourceQuery.h"

class TClassPreencheDadosGruposProdutos {
public:
    platform::SourceQuery& BuscaGruposProdutosBDOrigem(platform::SourceQuery& qryBusca);
    void PreencheDadosGruposProdutos(platform::SourceConnection& DbOrigem, platform::FbDatabase& DbDestino,
                                     ui::Gauge& Barra, ui::Label& lblInfo);
};
