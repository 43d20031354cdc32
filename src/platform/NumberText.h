#pragma once
// The text forms of numbers the statements bind.
#include <QChar>
#include <QString>
#include <QStringView>

namespace platform {

// A number read from its text as QString::toDouble reads it, quicker for the
// plain decimals the shops' columns are full of ("12", "-0.50"): those are
// read in place, to the same correctly rounded double, and every other form
// (blanks around it, a plus sign, an exponent, "inf", a point with no digit
// on one side, very long numerals) goes to QString::toDouble as it is.
double TextToDouble(QStringView text, bool* ok = nullptr);

// A number in general form: up to 15 significant digits, no trailing zeros,
// no thousands separator, the decimal mark only when needed; scientific form
// ("1.5E-7", "1E20") below 0.00001 in magnitude or beyond 15 integer digits.
// Not-a-number and infinities have no such form and raise an error.
QString FormatGeneral(double value, QChar decimalSeparator);

}  // namespace platform
