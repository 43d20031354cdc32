#pragma once
// A record's property as a bound value, for the column tables of the product
// writers: texts as texts, numbers as the converter writes them, integers as
// integers, dates as 'dd.mm.yyyy' texts (which the database reads into its
// date columns as it read the literal). Each is a plain function of the
// record, named by the property's read.
#include <QDate>
#include <QString>

#include "platform/RowStatement.h"

namespace literais {

template <class Registro, QString (Registro::*Get)() const>
platform::ParamValue Texto(const Registro& r)
{
    return platform::TextValue((r.*Get)());
}

template <class Registro, double (Registro::*Get)() const>
platform::ParamValue Numero(const Registro& r)
{
    return platform::NumberValue((r.*Get)());
}

template <class Registro, int (Registro::*Get)() const>
platform::ParamValue Inteiro(const Registro& r)
{
    return platform::NumeralValue(QString::number((r.*Get)()));
}

template <class Registro, QDate (Registro::*Get)() const>
platform::ParamValue Data(const Registro& r)
{
    return platform::TextValue((r.*Get)().toString(QStringLiteral("dd.MM.yyyy")));
}

}  // namespace literais
