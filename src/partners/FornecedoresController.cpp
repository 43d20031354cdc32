/*
 * Opens the supplier query and runs the supplier conversion. Both take their columns from
 * LinhasFornecedores, so the rows a caller browses and the rows converted come from the same
 * SELECT.
 */
#include "partners/FornecedoresController.h"

#include "core/MotorLinhas.h"
#include "core/PercorreOrigem.h"
#include "partners/DescricoesParceiros.h"

using namespace platform;
using namespace ui;

SourceQuery& TClassPreencheDadosFornecedores::BuscaFornecedoresBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, motor::SelectDe(LinhasFornecedores()));
}

void TClassPreencheDadosFornecedores::PreencheDadosFornecedores(SourceConnection& DbOrigem, FbDatabase& DbDestino,
                                                                Gauge& Barra, Label& lblInfo)
{
    motor::ConverteLinhas(LinhasFornecedores(), DbOrigem, DbDestino, Barra, lblInfo);
}
