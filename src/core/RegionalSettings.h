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

namespace regional {

struct RegionalSettings {
    // Date format codes: d, dd, m, mm, yy, yyyy (any case); "/" stands for
    // DateSeparator; any other character is written as it is.
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QChar DateSeparator = u'/';
    QChar DecimalSeparator = u',';
};

// Today's date as the clock of this machine has it.
QDate Today();

// Writes a date with a format of the codes above, "/" written as `separator`.
QString FormatDate(const QString& format, const QDate& date, QChar separator);

// Reads a decimal number written with `decimalSeparator` (optional sign,
// digits, optional fraction, optional exponent, blanks around). No thousands
// separators.
std::optional<double> ReadNumber(const QString& text, QChar decimalSeparator);

// Days since 30 December 1899 (the fraction being the time of day) as a
// date; nothing when the serial lies outside 1 January 0001 .. 31 December 9999.
std::optional<QDate> DateFromSerial(double serial);

}  // namespace regional
