/*
 * Declares the product type conversion; opening the source query is a public step of its own,
 * which the full conversion calls on a query it creates.
 */
#pragma once
// TClassPreencheDadosFamilias: converts Telmora's product types (TBL_TIPO_PRODUTO) into FAMILIA.
#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"
#include "platform/SourceQuery.h"
#include "platform/Ui.h"

class TClassPreencheDadosFamilias {
public:
    platform::SourceQuery& BuscaFamiliasBDOrigem(platform::SourceQuery& qryBusca);
    void PreencheDadosFamilias(platform::SourceConnection& DbOrigem, platform::FbDatabase& DbDestino,
                               platform::Gauge& Barra, platform::Label& lblInfo);
};
