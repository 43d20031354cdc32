/*
 * Runs the city conversion by handing LinhasCidades() to the shared engine. The class keeps no
 * state, so a changed column or cleaning rule belongs in the description, not here.
 */
#include "catalogue/CidadesController.h"

#include "catalogue/DescricoesCatalogo.h"
#include "core/MotorLinhas.h"
#include "core/PercorreOrigem.h"

using namespace platform;
using namespace ui;

SourceQuery& TClassPreencheDadosCidades::BuscaCidadesBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, motor::SelectDe(LinhasCidades()));
}

void TClassPreencheDadosCidades::PreencheDadosCidades(SourceConnection& DbOrigem, FbDatabase& DbDestino,
                                                      Gauge& Barra, Label& lblInfo)
{
    motor::ConverteLinhas(LinhasCidades(), DbOrigem, DbDestino, Barra, lblInfo);
}
