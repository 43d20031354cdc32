#include "catalogue/FamiliasController.h"

#include "catalogue/Familia.h"
#include "core/PercorreOrigem.h"

using namespace platform;

namespace {

const QString kBuscaTipos = QStringLiteral("SELECT TIPO_PRODUTO, DESCRICAO FROM TBL_TIPO_PRODUTO");

}  // namespace

SourceQuery& TClassPreencheDadosFamilias::BuscaFamiliasBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, kBuscaTipos);
}

void TClassPreencheDadosFamilias::PreencheDadosFamilias(SourceConnection& DbOrigem, FbDatabase& DbDestino,
                                                        Gauge& Barra, Label& lblInfo)
{
    TFamilia Familia(&DbDestino);
    SourceQuery qryBusca(&DbOrigem);
    TConversao Conversao(&DbDestino);

    Conversao.PLimpaTabela(QStringLiteral("FAMILIA"));
    BuscaFamiliasBDOrigem(qryBusca);
    PercorreOrigem(DbDestino, qryBusca, Barra, lblInfo, QStringLiteral("Familias"),
                   {QStringLiteral("TBL_TIPO_PRODUTO"), QStringLiteral("TIPO_PRODUTO")}, [&] {
        Familia.SetCodFamilia(qryBusca.FieldText(QStringLiteral("TIPO_PRODUTO")));
        Familia.SetDescricao(qryBusca.FieldText(QStringLiteral("DESCRICAO")));
        Familia.GravaFamilia();
    });
}
