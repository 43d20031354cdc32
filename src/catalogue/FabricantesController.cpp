/*
 * Connects the manufacturer description to the shared engine, either to open the source read alone
 * or to run the conversion. Refused rows follow the policy in LinhasFabricantes(), so no error
 * handling is needed here.
 */
#include "catalogue/FabricantesController.h"

#include "catalogue/DescricoesCatalogo.h"
#include "core/MotorLinhas.h"
#include "core/PercorreOrigem.h"

using namespace platform;
using namespace ui;

SourceQuery& TClassPreencheDadosFabricantes::BuscaFabricantesBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, motor::SelectDe(LinhasFabricantes()));
}

void TClassPreencheDadosFabricantes::PreencheDadosFabricantes(SourceConnection& DbOrigem, FbDatabase& DbDestino,
                                                              Gauge& Barra, Label& lblInfo)
{
    motor::ConverteLinhas(LinhasFabricantes(), DbOrigem, DbDestino, Barra, lblInfo);
}
