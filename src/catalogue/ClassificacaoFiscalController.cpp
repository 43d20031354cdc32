/*
 * Passes the classification description to the shared engine for the bulk conversion, and
 * separately answers whether an NCM is already stored. The lookup reads the destination table, so
 * its answer depends on the rows present at that moment.
 */
#include "catalogue/ClassificacaoFiscalController.h"

#include "catalogue/DescricoesCatalogo.h"
#include "core/MotorLinhas.h"
#include "core/PercorreOrigem.h"
#include "platform/FbQuery.h"

using namespace platform;
using namespace ui;

SourceQuery& TClassificacaoFiscalController::BuscaClassificacaoFiscalBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, motor::SelectDe(LinhasClassificacoes()));
}

void TClassificacaoFiscalController::PreencheConverteClassificacaoFiscal(SourceConnection& DbOrigem,
                                                                         FbDatabase& DbDestino, Gauge& Barra,
                                                                         Label& lblInfo)
{
    motor::ConverteLinhas(LinhasClassificacoes(), DbOrigem, DbDestino, Barra, lblInfo);
}

// The number is compared as given, with no cleaning. CODIGONCM is stored without separators and
// cut to eight characters, so pass it in that form.
bool TClassificacaoFiscalController::ClassificacaoJaExiste(const QString& CodigoNCM, FbDatabase& Banco)
{
    FbQuery QBusca(&Banco);
    QBusca.SetSQL(QStringLiteral("SELECT * FROM CLASFISC WHERE CODIGONCM = :CODIGONCM"));
    QBusca.SetParamText(QStringLiteral("CODIGONCM"), CodigoNCM);
    QBusca.Open();
    return !QBusca.Eof();
}
