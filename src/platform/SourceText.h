#pragma once
// The one place that decides how a Telmora value reads as text or as a
// number, the way the operator's back-office driver shows it. Every reader
// goes through here, so later cleaning rules can rely on these forms:
//   dates      dd/mm/yyyy, with " hh:mm:ss" only when the time is not midnight
//   numbers    shortest exact decimal, point as decimal mark, no grouping, no exponent
//   bit        "1" or "0"
//   text       as it is
//   NULL       empty text, or 0 as a number
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>
#include <QVariant>

namespace platform {

// `odbcType` is the column's ODBC SQL type (SQL_DECIMAL, SQL_DOUBLE, ...), or 0
// when it is not known.
QString SourceValueText(const QVariant& value, int odbcType = 0);
// Throws SourceError when the value is text that is not a number.
double SourceValueNumber(const QVariant& value, const QString& column, int odbcType = 0);

QString SourceDateText(const QDateTime& when);
// A date, a date and time, or a time of day as drivers write them
// ("yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss" with any fraction after it, "hh:mm:ss"),
// in the forms above: "dd/MM/yyyy", "dd/MM/yyyy hh:mm:ss" (no time at
// midnight), "hh:mm:ss". The digits are taken as they are written, a wall
// clock's reading that no time zone moves. Nothing for any other text.
std::optional<QString> SourceIsoText(QStringView text, bool timeOfDay);
// "12.50" -> "12.5", ".5" -> "0.5", "-0.00" -> "0": a decimal text in its shortest exact form.
QString NormaliseDecimalText(const QString& text);
// Shortest text that reads back as the same double, never in exponent form.
QString ShortestDecimal(double value);

}  // namespace platform
