#pragma once
// TClassificacaoFiscalController: converts Telmora's TBL_CLASSIFICACAO_FISCAL
// into CLASFISC, leaving out the classifications that have no NCM number.
#include <QString>

#include "core/Ui.h"
#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"
#include "platform/SourceQuery.h"

class TClassificacaoFiscalController {
public:
    platform::SourceQuery& BuscaClassificacaoFiscalBDOrigem(platform::SourceQuery& qryBusca);
    void PreencheConverteClassificacaoFiscal(platform::SourceConnection& DbOrigem, platform::FbDatabase& DbDestino,
                                             ui::Gauge& Barra, ui::Label& lblInfo);
    // True when a classification with this NCM is already in CLASFISC.
    bool ClassificacaoJaExiste(const QString& CodigoNCM, platform::FbDatabase& Banco);
};
