/*
 * Declares the brand conversion and the step that opens its source query; the class holds no
 * state, so one object can serve several runs.
 */
#pragma once
// TClassPreencheDadosFabricantes: converts Telmora's brands (TBL_MARCA) into CADFABR.
#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"
#include "platform/SourceQuery.h"
#include "platform/Ui.h"

class TClassPreencheDadosFabricantes {
public:
    platform::SourceQuery& BuscaFabricantesBDOrigem(platform::SourceQuery& qryBusca);
    void PreencheDadosFabricantes(platform::SourceConnection& DbOrigem, platform::FbDatabase& DbDestino,
                                  platform::Gauge& Barra, platform::Label& lblInfo);
};
