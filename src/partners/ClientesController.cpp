/*
 * Opens the customer query and runs the customer conversion, both from the one description
 * LinhasClientes returns, so a change to the columns is made there.
 */
#include "partners/ClientesController.h"

#include "core/MotorLinhas.h"
#include "core/PercorreOrigem.h"
#include "partners/DescricoesParceiros.h"

using namespace platform;
using namespace ui;

SourceQuery& TClassPreencheDadosClientes::BuscaClientesBDOrigem(SourceConnection&, SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, motor::SelectDe(LinhasClientes()));
}

void TClassPreencheDadosClientes::PreencheDadosClientes(SourceConnection& DbOrigem, FbDatabase& DbDestino,
                                                        Gauge& Barra, Label& lblInfo)
{
    // Pending interface messages are handled before the rows start.
    Execucao(DbDestino).App().ProcessMessages();
    motor::ConverteLinhas(LinhasClientes(), DbOrigem, DbDestino, Barra, lblInfo);
}
