/*
 * Connects the group description to the shared engine, for the source read alone or for the full
 * conversion. The code rule that products rely on to find their group sits in LinhasGrupos(), so
 * it isn't repeated here.
 */
#include "catalogue/GruposProdutosController.h"

#include "catalogue/DescricoesCatalogo.h"
#include "core/MotorLinhas.h"
#include "core/PercorreOrigem.h"

using namespace platform;
using namespace ui;

SourceQuery& TClassPreencheDadosGruposProdutos::BuscaGruposProdutosBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, motor::SelectDe(LinhasGrupos()));
}

void TClassPreencheDadosGruposProdutos::PreencheDadosGruposProdutos(SourceConnection& DbOrigem,
                                                                    FbDatabase& DbDestino, Gauge& Barra,
                                                                    Label& lblInfo)
{
    motor::ConverteLinhas(LinhasGrupos(), DbOrigem, DbDestino, Barra, lblInfo);
}
