/*
 * Converts between doubles and their text in both directions. Reading tries a quick path for short
 * plain decimals and hands what it does not recognise to Qt; writing has the C library round to
 * fifteen digits and then lays those digits out by their exponent. The two functions share no
 * state.
 */
#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/FbError.h"

namespace platform {
namespace {

// Longest plain numeral read in place: well within what a decimal(38) gives,
// and short enough to copy onto the stack.
constexpr qsizetype kMaxPlain = 48;

}  // namespace

double TextToDouble(QStringView text, bool* ok)
{
    // The copy carries no terminating zero: from_chars is given the end of the range, so a numeral
    // of exactly kMaxPlain characters still fits.
    const qsizetype size = text.size();
    if (size > 0 && size <= kMaxPlain) {
        char ascii[kMaxPlain];
        qsizetype i = 0;
        if (text[0] == u'-') {
            ascii[0] = '-';
            i = 1;
        }
        const qsizetype digitsFrom = i;
        qsizetype point = -1;
        bool plain = true;
        for (; i < size; ++i) {
            const char16_t c = text[i].unicode();
            if (c >= u'0' && c <= u'9') {
                ascii[i] = static_cast<char>(c);
            } else if (c == u'.' && point < 0) {
                point = i;
                ascii[i] = '.';
            } else {
                plain = false;
                break;
            }
        }
        // Digits on both sides of the point, when there is one.
        plain = plain && i > digitsFrom && point != digitsFrom && point != size - 1;
        if (plain) {
            double value = 0;
            const auto read = std::from_chars(ascii, ascii + size, value, std::chars_format::fixed);
            if (read.ec == std::errc() && read.ptr == ascii + size) {
                if (ok)
                    *ok = true;
                return value;
            }
        }
    }
    return text.toDouble(ok);
}

QString FormatGeneral(double value, QChar decimalSeparator)
{
    if (!std::isfinite(value))
        throw Error(QStringLiteral("O valor %1 não é um número que possa ser gravado.").arg(value));
    if (value == 0)
        return QStringLiteral("0");

    // Fifteen significant digits, rounded once by the C library: "d.dddddddddddddde±x".
    char buffer[40];
    // A carry from the rounding already shows in the exponent: 999999999999999.9 gives
    // 1.00000000000000e+15 and so comes out as "1E15".
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string digits;
    const char* p = buffer;
    // Taking just the digits drops the decimal mark, whichever one the C locale prints.
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    QString out;
    if (value < 0)
        out += u'-';
    const QString d = QString::fromLatin1(digits);
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            // 1234.5 has digits "12345" and exponent 3, so whole is 4: "1234", mark, "5". For 500
            // the digits are "5" and two zeros are added.
            const qsizetype whole = exponent + 1;
            out += d.left(whole);
            if (d.size() < whole)
                out += QString(whole - d.size(), u'0');
            if (d.size() > whole)
                out += decimalSeparator + d.mid(whole);
        } else {
            out += u'0';
            out += decimalSeparator;
            out += QString(-exponent - 1, u'0') + d;
        }
    } else {
        out += d.left(1);
        if (d.size() > 1)
            out += decimalSeparator + d.mid(1);
        out += u'E' + QString::number(exponent);
    }
    return out;
}

}  // namespace platform
