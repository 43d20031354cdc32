/*
 * Connects the family description to the shared engine, for the source read alone or for the full
 * conversion. Both take their columns from LinhasFamilias(), so the read and the write can't drift
 * apart here.
 */
#include "catalogue/FamiliasController.h"

#include "catalogue/DescricoesCatalogo.h"
#include "core/MotorLinhas.h"
#include "core/PercorreOrigem.h"

using namespace platform;
using namespace ui;

SourceQuery& TClassPreencheDadosFamilias::BuscaFamiliasBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, motor::SelectDe(LinhasFamilias()));
}

void TClassPreencheDadosFamilias::PreencheDadosFamilias(SourceConnection& DbOrigem, FbDatabase& DbDestino,
                                                        Gauge& Barra, Label& lblInfo)
{
    motor::ConverteLinhas(LinhasFamilias(), DbOrigem, DbDestino, Barra, lblInfo);
}
