#include "core/PercorreOrigem.h"

#include <QLocale>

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

QString TextoRitmo(int Feitas, int Total, qint64 Milissegundos)
{
    if (Feitas <= 0 || Milissegundos < 1000)
        return QString();
    const double PorSegundo = Feitas * 1000.0 / static_cast<double>(Milissegundos);
    QString Texto = QStringLiteral("%1 registros/s").arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(PorSegundo, 'f', 0));
    const int Faltam = Total - Feitas;
    if (Faltam > 0) {
        const qint64 s = static_cast<qint64>(Faltam / PorSegundo + 0.5);
        Texto += s >= 3600 ? QStringLiteral(", faltam %1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'))
                           : QStringLiteral(", faltam %1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar(u'0'));
    }
    return Texto;
}
