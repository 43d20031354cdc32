/*
 * Gives database values one canonical text form, or a number, whatever type they arrive in.
 * SourceValueText picks the form by the variant's own type first and, when that is text, by the
 * column's ODBC type, handing decimals, doubles and dates to the helpers above it.
 * SourceValueNumber converts numeric variants directly and sends text through SourceValueText
 * before parsing it. SourceIsoText works on raw ISO text without building a QDateTime, and its
 * dates must keep the same shape as those of SourceDateText. No function keeps state between
 * calls.
 */
#include "platform/SourceText.h"

#include <charconv>
#include <cmath>

#include "platform/FbError.h"
#include "platform/NumberText.h"
#include "platform/OdbcApi.h"

namespace platform {

// Uses the fewest digits that read back as the same double, never an exponent: 0.1 gives "0.1" and
// 1e21 gives "1" followed by 21 zeros.
QString ShortestDecimal(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Fixed notation can be long: the largest double has 309 integer digits, and the smallest ones
    // need over 320 decimal places.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    const QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    return text == u"-0" ? QStringLiteral("0") : text;
}

// Works on the digits alone, so no precision is lost to a double. "-007.500" loses its sign, then
// its trailing zeros ("007.5"), then its leading ones ("7.5"), and comes back as "-7.5".
QString NormaliseDecimalText(const QString& input)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return text;
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text.remove(0, 1);
    }
    for (QChar c : std::as_const(text))
        if (!c.isDigit() && c != u'.')
            return input.trimmed();  // not a plain decimal: leave it to the caller as it came
    qsizetype point = text.indexOf(u'.');
    // Trailing zeros go only when there is a point; without this test "100" would become "1".
    if (point >= 0) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    qsizetype leading = 0;
    point = text.indexOf(u'.');
    const qsizetype integerDigits = point < 0 ? text.size() : point;
    // Stops one digit short of the point, so "000" keeps a "0" and "0.5" stays whole.
    while (leading + 1 < integerDigits && text[leading] == u'0')
        ++leading;
    text.remove(0, leading);
    if (text.isEmpty() || text.startsWith(u'.'))
        text.prepend(u'0');
    // Zero drops its sign here, so "-0.00" reads as "0".
    if (text == u"0")
        return text;
    return negative ? u'-' + text : text;
}

QString SourceDateText(const QDateTime& when)
{
    // Midnight counts as having no time, so a date-time column holding plain dates shows only the
    // date.
    const QTime time = when.time();
    if (!time.isValid() || time == QTime(0, 0))
        return when.date().toString(QStringLiteral("dd/MM/yyyy"));
    return when.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

namespace {

// The number written in text[from, from + count), all digits; -1 otherwise.
int Digits(QStringView text, qsizetype from, qsizetype count)
{
    // The -1 for a non-digit falls outside the range of hours, minutes and seconds, so
    // QTime::isValid refuses it; the caller must have checked the length.
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// "hh:mm:ss" at `from`, a valid time of day.
bool IsoTime(QStringView text, qsizetype from)
{
    if (text.size() < from + 8 || text[from + 2] != u':' || text[from + 5] != u':')
        return false;
    return QTime::isValid(Digits(text, from, 2), Digits(text, from + 3, 2), Digits(text, from + 6, 2));
}

}  // namespace

// Rearranges characters by position: "2024-03-05 14:30:00.000" becomes "05/03/2024 14:30:00", the
// fraction being dropped. Text of another shape gives nullopt.
std::optional<QString> SourceIsoText(QStringView text, bool timeOfDay)
{
    text = text.trimmed();
    if (timeOfDay) {
        if (!IsoTime(text, 0))
            return std::nullopt;
        return text.left(8).toString();
    }
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-' ||
        !QDate::isValid(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2)))
        return std::nullopt;
    const bool withTime = text.size() >= 19 && text[10] == u' ' && IsoTime(text, 11);
    // Text longer than a date must carry a full valid time after one blank.
    if (text.size() != 10 && !withTime)
        return std::nullopt;
    const bool midnight = !withTime || text.sliced(11, 8) == u"00:00:00";
    // The size must match the copies below exactly, 10 or 19 characters, because the buffer starts
    // uninitialised.
    QString out(midnight ? 10 : 19, Qt::Uninitialized);
    QChar* o = out.data();
    const auto copy = [&](qsizetype from, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i)
            *o++ = text[from + i];
    };
    copy(8, 2);
    *o++ = u'/';
    copy(5, 2);
    *o++ = u'/';
    copy(0, 4);
    if (!midnight) {
        *o++ = u' ';
        copy(11, 8);
    }
    return out;
}

namespace {

bool IsApproximateType(int odbcType) { return odbcType == SQL_FLOAT || odbcType == SQL_REAL || odbcType == SQL_DOUBLE; }

}  // namespace

QString SourceValueText(const QVariant& value, int odbcType)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return SourceDateText(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return ShortestDecimal(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString();
        // Exact numerics arrive as text (high precision); approximate ones are
        // turned into their double and written shortest.
        if (odbcType == SQL_DECIMAL || odbcType == SQL_NUMERIC)
            return NormaliseDecimalText(text);
        if (IsApproximateType(odbcType)) {
            bool ok = false;
            const double d = text.trimmed().toDouble(&ok);
            // Text that doesn't parse as a double is returned as stored; "1e3" becomes "1000".
            return ok ? ShortestDecimal(d) : text;
        }
        if (odbcType == SQL_BIT)
            return (text.trimmed() == u"0" || text.trimmed().isEmpty()) ? QStringLiteral("0") : QStringLiteral("1");
        return text;
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

double SourceValueNumber(const QVariant& value, const QString& column, int odbcType)
{
    if (!value.isValid() || value.isNull())
        return 0;
    const int type = value.metaType().id();
    if (type != QMetaType::QString && type != QMetaType::QByteArray) {
        if (type == QMetaType::Bool)
            return value.toBool() ? 1 : 0;
        bool ok = false;
        const double d = value.toDouble(&ok);
        // A variant with no numeric conversion, such as a date, falls through to the text path.
        if (ok)
            return d;
    }
    QString text = SourceValueText(value, odbcType).trimmed();
    if (text.isEmpty())
        return 0;
    // A number kept as text by the shop may use the Brazilian decimal comma.
    if (text.contains(u',') && !text.contains(u'.'))
        text.replace(u',', u'.');
    bool ok = false;
    const double d = TextToDouble(text, &ok);
    // The column name serves only this message, so the user can find the bad value.
    if (!ok)
        throw SourceError(QStringLiteral("O valor '%1' da coluna %2 não é um número válido.").arg(text, column));
    return d;
}

}  // namespace platform
