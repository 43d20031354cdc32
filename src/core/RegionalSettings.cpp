#include "core/RegionalSettings.h"

#include <QDateTime>
#include <charconv>
#include <cmath>
#include <string>

namespace regional {

QDate Today()
{
    // Rows ask for today several times each, and QDate::currentDate() reads
    // the clock and converts it to the local calendar every time. The date
    // is kept with the span of the clock it covers (its local midnight to the
    // next); a read outside that span (midnight passed, the clock was set)
    // asks again.
    thread_local struct {
        QDate date;
        qint64 from = 0, to = 0;
    } known;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (known.date.isValid() && now >= known.from && now < known.to)
        return known.date;
    known.date = QDate::currentDate();
    known.from = known.date.startOfDay().toMSecsSinceEpoch();
    known.to = known.date.addDays(1).startOfDay().toMSecsSinceEpoch();
    return known.date;
}

QString FormatDate(const QString& format, const QDate& date, QChar separator)
{
    // Rows ask for the same date (today, mostly) in the same form over and
    // over: the last answer is kept.
    thread_local struct {
        QString format;
        QChar separator;
        QDate date;
        QString text;
    } last;
    if (date == last.date && date.isValid() && separator == last.separator && format == last.format)
        return last.text;
    QString out;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format[i].toLower();
        qsizetype run = 1;
        while (i + run < n && format[i + run].toLower() == c)
            ++run;
        if (c == u'd') {
            out += run == 1 ? QString::number(date.day()) : QStringLiteral("%1").arg(date.day(), 2, 10, QChar(u'0'));
        } else if (c == u'm') {
            out += run == 1 ? QString::number(date.month())
                            : QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0'));
        } else if (c == u'y') {
            out += run <= 2 ? QStringLiteral("%1").arg(date.year() % 100, 2, 10, QChar(u'0'))
                            : QStringLiteral("%1").arg(date.year(), 4, 10, QChar(u'0'));
        } else {
            // Anything else is not a code: "/" is the separator, the rest is written as it stands.
            for (qsizetype k = 0; k < run; ++k)
                out += format[i + k] == u'/' ? separator : format[i + k];
        }
        i += run;
    }
    last = {format, separator, date, out};
    return out;
}

std::optional<double> ReadNumber(const QString& text, QChar decimalSeparator)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    // Rewrite it with a point so the C++ reader, which knows no locales, can take it.
    std::string plain;
    qsizetype i = begin;
    bool negative = false;
    if (i < end && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int mantissaDigits = 0;
    for (; i < end && text[i].isDigit() && text[i].unicode() < 128; ++i, ++mantissaDigits)
        plain += char(text[i].unicode());
    if (i < end && text[i] == decimalSeparator) {
        plain += '.';
        for (++i; i < end && text[i].isDigit() && text[i].unicode() < 128; ++i, ++mantissaDigits)
            plain += char(text[i].unicode());
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        plain += 'e';
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            plain += char(text[i++].unicode());
        int exponentDigits = 0;
        for (; i < end && text[i].isDigit() && text[i].unicode() < 128; ++i, ++exponentDigits)
            plain += char(text[i].unicode());
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (result.ec != std::errc() || result.ptr != plain.data() + plain.size())
        return std::nullopt;  // out of the range of a double
    return negative ? -value : value;
}

std::optional<QDate> DateFromSerial(double serial)
{
    // 1 January 0001 and the day after 31 December 9999, as serials.
    constexpr double kPrimeiro = -693593.0;
    constexpr double kAlemDoUltimo = 2958466.0;
    if (!(serial >= kPrimeiro && serial < kAlemDoUltimo))
        return std::nullopt;
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::trunc(serial)));
}

}  // namespace regional
