/*
 * Declares a class without fields: the caller supplies the query, the connections and the progress
 * display, and both methods work on those references.
 */
#pragma once
// TClassPreencheDadosCidades: converts Telmora's TBL_CIDADE into CIDADES.
#include "core/Ui.h"
#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"
#include "platform/SourceQuery.h"

class TClassPreencheDadosCidades {
public:
    platform::SourceQuery& BuscaCidadesBDOrigem(platform::SourceQuery& qryBusca);
    void PreencheDadosCidades(platform::SourceConnection& DbOrigem, platform::FbDatabase& DbDestino,
                              ui::Gauge& Barra, ui::Label& lblInfo);
};
