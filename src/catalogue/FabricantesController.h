/*
 * Declares the manufacturer conversion as a class without fields, whose methods use only the
 * query, connections and progress controls passed to them.
 */
#pragma once
// TClassPreencheDadosFabricantes: converts Telmora's brands (TBL_MARCA) into CADFABR.
#include "core/Ui.h"
#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"
#include "platform/SourceQuery.h"

class TClassPreencheDadosFabricantes {
public:
    platform::SourceQuery& BuscaFabricantesBDOrigem(platform::SourceQuery& qryBusca);
    void PreencheDadosFabricantes(platform::SourceConnection& DbOrigem, platform::FbDatabase& DbDestino,
                                  ui::Gauge& Barra, ui::Label& lblInfo);
};
