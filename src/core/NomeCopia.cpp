/*
 * Builds the timestamped marks that go into copy names and the patterns that find those names
 * again, so the digit groups in Padrao must keep matching the date format used here.
 */
#include "core/NomeCopia.h"

QString MarcaCopia(const QDateTime& Quando)
{
    return QStringLiteral("-copia-") + Quando.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString MarcaSimulacao(const QDateTime& Quando)
{
    return QStringLiteral("-simulacao-") + Quando.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString MarcaGuardado(const QDateTime& Quando)
{
    return QStringLiteral("-convertido-") + Quando.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

namespace {

QRegularExpression Padrao(const QString& NomeBase, const char* Marca, const QString& Fim)
{
    // The name is escaped so its dots and brackets match literally, and one arg call fills all
    // three places, so a "%2" inside a name stays text. For base "x",
    // "x-copia-20240131-093005-2.fdb.nbk" matches.
    return QRegularExpression(QStringLiteral("^%1%2\\d{8}-\\d{6}(-\\d+)?(\\.[^.]*)?%3$")
                                  .arg(QRegularExpression::escape(NomeBase), QLatin1StringView(Marca), Fim),
                              kCaixaNomesArquivo == Qt::CaseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                                        : QRegularExpression::NoPatternOption);
}

}  // namespace

QRegularExpression PadraoCopias(const QString& NomeBase, bool SoIncompletas)
{
    return Padrao(NomeBase, "-copia-", SoIncompletas ? QStringLiteral("\\.nbk") : QStringLiteral("(\\.nbk)?"));
}

QRegularExpression PadraoSimulacoes(const QString& NomeBase)
{
    return Padrao(NomeBase, "-simulacao-", QStringLiteral("(\\.nbk)?"));
}
