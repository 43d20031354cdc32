/*
 * Declares a converter without fields of its own: the connections, progress bar and label are lent
 * by the caller for the length of the call.
 */
#pragma once
// TClassPreencheDadosCidades: converts Telmora's TBL_CIDADE into CIDADES.
#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"
#include "platform/SourceQuery.h"
#include "platform/Ui.h"

class TClassPreencheDadosCidades {
public:
    platform::SourceQuery& BuscaCidadesBDOrigem(platform::SourceQuery& qryBusca);
    void PreencheDadosCidades(platform::SourceConnection& DbOrigem, platform::FbDatabase& DbDestino,
                              platform::Gauge& Barra, platform::Label& lblInfo);
};
