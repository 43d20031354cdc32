#pragma once
// A value bound to a statement's parameter, in the type it is bound as.
#include <QDateTime>
#include <QString>

namespace platform {

enum class ParamKind : unsigned char { Null, Text, Integer, Number, Date };

struct ParamValue {
    ParamKind kind = ParamKind::Null;
    QString text;
    qint64 integer = 0;
    double number = 0;
    QDateTime when;
};

}  // namespace platform
