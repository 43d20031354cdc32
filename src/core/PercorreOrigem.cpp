#include "core/PercorreOrigem.h"

QString DescreveLinha(const platform::SourceQuery& qryBusca, const LinhaOrigem& Origem, int Registro, int Total)
{
    QString Texto = QStringLiteral("Tabela de origem %1, registro %2 de %3").arg(Origem.Tabela).arg(Registro).arg(Total);
    try {
        Texto += QStringLiteral(", %1 = '%2'").arg(Origem.Chave, qryBusca.FieldText(Origem.Chave));
    } catch (const std::exception&) {
        // the row's key cannot be read: the position still says where
    }
    return Texto + u'.';
}
