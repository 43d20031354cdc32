/*
 * Builds the dated mark in a copy's name and the pattern that recognises such names; the two must
 * change together, or new copies would not be found.
 */
#include "core/NomeCopia.h"

QString MarcaCopia(const QDateTime& Quando)
{
    return QStringLiteral("-copia-") + Quando.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QRegularExpression PadraoCopias(const QString& NomeBase, bool SoIncompletas)
{
    const QString Fim = SoIncompletas ? QStringLiteral("\\.nbk") : QStringLiteral("(\\.nbk)?");
    // For "dados" this matches "dados-copia-20240131-080500-2.fdb.nbk".
    return QRegularExpression(QStringLiteral("^%1-copia-\\d{8}-\\d{6}(-\\d+)?(\\.[^.]*)?%2$")
                                  .arg(QRegularExpression::escape(NomeBase), Fim),
                              kCaixaNomesArquivo == Qt::CaseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                                        : QRegularExpression::NoPatternOption);
}
