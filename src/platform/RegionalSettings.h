#pragma once
// The operator's regional settings that the value cleaning and the statement
// writers read: short date format, date separator and decimal separator.
//
// Each run has its own (see core/Execucao.h). They start as a Brazilian
// shop's machine has them ("dd/mm/yyyy", "/", ",") whatever the locale of the
// machine the tool runs on: the dates and numbers written to Quavino must not
// depend on where the conversion happens (a month-first format would give
// "12.15.2026", which Firebird refuses). Tests change a run's to run "with
// another locale".
#include <QChar>
#include <QDate>
#include <QString>
#include <optional>

namespace platform {

struct RegionalSettings {
    // Date format codes: d, dd, m, mm, yy, yyyy (any case); "/" stands for
    // DateSeparator; any other character is written as it is.
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QChar DateSeparator = u'/';
    QChar DecimalSeparator = u',';
};

// Today's date as the clock of this machine has it.
QDate Today();

// The converter reads the local date and time many times a row. With no TZ
// in the environment the C library looks at /etc/localtime again on every
// read (a system call each); naming that same file in TZ has it read once.
// The zone stays the machine's own. Called first thing by the front ends.
void PinLocalTimeZone();

// Writes a date with a format of the codes above, "/" written as `separator`.
QString FormatDate(const QString& format, const QDate& date, QChar separator);

// A number in general form: up to 15 significant digits, no trailing zeros,
// no thousands separator, the decimal mark only when needed; scientific form
// ("1.5E-7", "1E20") below 0.00001 in magnitude or beyond 15 integer digits.
// Not-a-number and infinities have no such form and raise an error.
QString FormatGeneral(double value, QChar decimalSeparator);

// Reads a decimal number written with `decimalSeparator` (optional sign,
// digits, optional fraction, optional exponent, blanks around). No thousands
// separators.
std::optional<double> ReadNumber(const QString& text, QChar decimalSeparator);

// Days since 30 December 1899 (the fraction being the time of day) as a
// date; nothing when the serial lies outside 1 January 0001 .. 31 December 9999.
std::optional<QDate> DateFromSerial(double serial);

}  // namespace platform
