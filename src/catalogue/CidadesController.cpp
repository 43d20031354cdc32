#include "catalogue/CidadesController.h"

#include "catalogue/Cidade.h"

using namespace platform;

namespace {

const QString kBuscaCidades = QStringLiteral(" SELECT CIDADE, DESCRICAO FROM TBL_CIDADE ");

}  // namespace

SourceQuery& TClassPreencheDadosCidades::BuscaCidadesBDOrigem(SourceQuery& qryBusca)
{
    qryBusca.ClearSQL();
    qryBusca.SetSQL(kBuscaCidades);
    qryBusca.Open();
    return qryBusca;
}

void TClassPreencheDadosCidades::PreencheDadosCidades(SourceConnection& DbOrigem, FbDatabase& DbDestino,
                                                      Gauge& Barra, Label& lblInfo)
{
    TConverteCidades ConverteCidades(&DbDestino);
    SourceQuery qryBusca(&DbOrigem);

    ConverteCidades.LimpaTabela();
    BuscaCidadesBDOrigem(qryBusca);
    Barra.SetMaxValue(qryBusca.RecordCount());
    qryBusca.First();

    const QString total = QString::number(Barra.MaxValue());
    int vContaRegistro = 1;
    while (!qryBusca.Eof()) {
        lblInfo.SetCaption(QStringLiteral("Convertendo Cidades - Registro ") + QString::number(vContaRegistro) +
                           QStringLiteral(" de ") + total);
        ProcessMessages();
        ConverteCidades.SetCodCidade(qryBusca.FieldText(QStringLiteral("CIDADE")));
        ConverteCidades.SetCidade(qryBusca.FieldText(QStringLiteral("DESCRICAO")));
        ConverteCidades.ExecutaSql(&DbDestino);
        qryBusca.Next();
        Barra.AddProgress(1);
        ++vContaRegistro;
    }
    lblInfo.SetCaption(QString());
    Barra.SetProgress(0);
    Barra.SetMaxValue(0);
}
