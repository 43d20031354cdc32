#include "catalogue/FabricantesController.h"

#include "catalogue/Fabricante.h"
#include "core/PercorreOrigem.h"

using namespace platform;

namespace {

const QString kBuscaMarcas = QStringLiteral("SELECT MARCA, DESCRICAO FROM TBL_MARCA");

}  // namespace

SourceQuery& TClassPreencheDadosFabricantes::BuscaFabricantesBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, kBuscaMarcas);
}

void TClassPreencheDadosFabricantes::PreencheDadosFabricantes(SourceConnection& DbOrigem, FbDatabase& DbDestino,
                                                              Gauge& Barra, Label& lblInfo)
{
    TFabricante Fabricante(&DbDestino);
    SourceQuery qryBusca(&DbOrigem);
    TConversao Conversao(&DbDestino);

    Conversao.PLimpaTabela(QStringLiteral("CADFABR"));
    BuscaFabricantesBDOrigem(qryBusca);
    PercorreOrigem(DbDestino, qryBusca, Barra, lblInfo, QStringLiteral("Fabricantes"),
                   {QStringLiteral("TBL_MARCA"), QStringLiteral("MARCA")}, [&] {
        Fabricante.setCodFabric(qryBusca.FieldText(QStringLiteral("MARCA")));
        Fabricante.setDescricao(qryBusca.FieldText(QStringLiteral("DESCRICAO")));
        Fabricante.GravaFabr();
    });
}
