/*
 * Declares the family conversion as a class without fields; the caller owns the query, both
 * connections and the progress controls it passes in.
 */
#pragma once
// TClassPreencheDadosFamilias: converts Telmora's product types (TBL_TIPO_PRODUTO) into FAMILIA.
#include "core/Ui.h"
#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"
#include "platform/SourceQuery.h"

class TClassPreencheDadosFamilias {
public:
    platform::SourceQuery& BuscaFamiliasBDOrigem(platform::SourceQuery& qryBusca);
    void PreencheDadosFamilias(platform::SourceConnection& DbOrigem, platform::FbDatabase& DbDestino,
                               ui::Gauge& Barra, ui::Label& lblInfo);
};
