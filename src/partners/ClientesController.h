#pragma once
// TClassPreencheDadosClientes: converts Telmora's customers (TBL_CLIENTE)
// into CLIENTE, finding or creating each customer's cities in CIDADES.
#include "core/Ui.h"
#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"
#include "platform/SourceQuery.h"

class TClassPreencheDadosClientes {
public:
    platform::SourceQuery& BuscaClientesBDOrigem(platform::SourceConnection& DBOrigem, platform::SourceQuery& qryBusca);
    void PreencheDadosClientes(platform::SourceConnection& DbOrigem, platform::FbDatabase& DbDestino,
                               ui::Gauge& Barra, ui::Label& lblInfo);
};
