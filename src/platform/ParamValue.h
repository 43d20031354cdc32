#pragma once
// A value bound to a statement's parameter, in the type it is bound as.
#include <QDate>
#include <QString>
#include <QTime>

namespace platform {

enum class ParamKind : unsigned char { Null, Text, Integer, Number, Date };

struct ParamValue {
    ParamKind kind = ParamKind::Null;
    QString text;
    qint64 integer = 0;
    double number = 0;
    // A date and time as its parts (plain values: a row's many values are
    // made and dropped without a call into the date library).
    QDate day;
    QTime time;
};

}  // namespace platform
