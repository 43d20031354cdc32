#pragma once
// TClassPreencheDadosFornecedores: converts Telmora's suppliers
// (TBL_FORNECEDOR) into FORNECE, finding or creating their cities.
#include "core/Ui.h"
#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"
#include "platform/SourceQuery.h"

class TClassPreencheDadosFornecedores {
public:
    platform::SourceQuery& BuscaFornecedoresBDOrigem(platform::SourceQuery& qryBusca);
    void PreencheDadosFornecedores(platform::SourceConnection& DbOrigem, platform::FbDatabase& DbDestino,
                                   ui::Gauge& Barra, ui::Label& lblInfo);
};
