/*
 * Words the errors and the progress of a pass over source rows. A deferred failure is rethrown to
 * recover its type, then thrown again with its row's description on a new line under the message.
 * The pace text is independent of this.
 */
#include "core/PercorreOrigem.h"

#include <QLocale>

QString DescreveLinha(const LinhaOrigem& Origem, int Registro, int Total, const std::optional<QString>& Chave)
{
    QString Texto = QStringLiteral("Tabela de origem %1, registro %2 de %3").arg(Origem.Tabela).arg(Registro).arg(Total);
    if (Chave)
        Texto += QStringLiteral(", %1 = '%2'").arg(Origem.Chave, *Chave);
    return Texto + u'.';
}

void LancaDaLinha(const std::exception& e, const QString& Linha)
{
    // An error of Quavino keeps what it is about: its advice is worded where
    // it is shown, ahead of the engine's words and the row.
    if (const auto* Quavino = dynamic_cast<const platform::FbError*>(&e))
        throw Quavino->WithMessage(Quavino->Message() + u'\n' + Linha);
    throw platform::Error(ui::ErrorText(e) + u'\n' + Linha);
}

void LancaDaLinha(const platform::DeferredRowFailure& Falha, const LinhaOrigem& Origem, int Total)
{
    try {
        std::rethrow_exception(Falha.error);
    } catch (const platform::Stopped&) {
        // Caught ahead of the general handler, so a stop leaves unchanged, without row text.
        throw;
    } catch (const std::exception& e) {
        LancaDaLinha(e, DescreveLinha(Origem, Falha.row, Total, Falha.key));
    }
}

QString TextoRitmo(int Feitas, int Total, qint64 Milissegundos)
{
    // Besides hiding a pace under one second, this keeps PorSegundo above zero for the division
    // below.
    if (Feitas <= 0 || Milissegundos < 1000)
        return QString();
    const double PorSegundo = Feitas * 1000.0 / static_cast<double>(Milissegundos);
    QString Texto = QStringLiteral("%1 registros/s").arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(PorSegundo, 'f', 0));
    const int Faltam = Total - Feitas;
    if (Faltam > 0) {
        // Rounded to the nearest second: 500 of 2000 rows in 10000 ms is 50 a second, so 1500
        // remaining give "faltam 0:30"; 3725 seconds would show 1:02:05.
        const qint64 s = static_cast<qint64>(Faltam / PorSegundo + 0.5);
        Texto += s >= 3600 ? QStringLiteral(", faltam %1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'))
                           : QStringLiteral(", faltam %1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar(u'0'));
    }
    return Texto;
}
