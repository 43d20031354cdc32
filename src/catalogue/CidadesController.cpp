#include "catalogue/CidadesController.h"

#include "catalogue/Cidade.h"
#include "core/PercorreOrigem.h"

using namespace platform;

namespace {

const QString kBuscaCidades = QStringLiteral(" SELECT CIDADE, DESCRICAO FROM TBL_CIDADE ");

}  // namespace

SourceQuery& TClassPreencheDadosCidades::BuscaCidadesBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, kBuscaCidades);
}

void TClassPreencheDadosCidades::PreencheDadosCidades(SourceConnection& DbOrigem, FbDatabase& DbDestino,
                                                      Gauge& Barra, Label& lblInfo)
{
    TConverteCidades ConverteCidades(&DbDestino);
    SourceQuery qryBusca(&DbOrigem);

    ConverteCidades.LimpaTabela();
    BuscaCidadesBDOrigem(qryBusca);
    PercorreOrigem(DbDestino, qryBusca, Barra, lblInfo, QStringLiteral("Cidades"),
                   {QStringLiteral("TBL_CIDADE"), QStringLiteral("CIDADE")}, [&] {
        ConverteCidades.SetCodCidade(qryBusca.FieldText(QStringLiteral("CIDADE")));
        ConverteCidades.SetCidade(qryBusca.FieldText(QStringLiteral("DESCRICAO")));
        ConverteCidades.ExecutaSql(&DbDestino);
    });
}
