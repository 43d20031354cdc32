#pragma once
// A number read from its text as QString::toDouble reads it, quicker for the
// plain decimals the shops' columns are full of ("12", "-0.50"): those are
// read in place, to the same correctly rounded double, and every other form
// (blanks around it, a plus sign, an exponent, "inf", a point with no digit
// on one side, very long numerals) goes to QString::toDouble as it is.
#include <QStringView>

namespace platform {

double TextToDouble(QStringView text, bool* ok = nullptr);

}  // namespace platform
