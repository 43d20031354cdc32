#pragma once
// A record's property as it goes into a statement built from text, for the
// column tables of the product writers: texts as quoted literals, numbers
// with a point, integers in digits, dates as 'dd.mm.yyyy'. Each is a plain
// function of the record, named by the property's read.
#include <QDate>
#include <QString>

#include "core/classConversao.h"

namespace literais {

template <class Registro, QString (Registro::*Get)() const>
QString Texto(const Registro& r)
{
    return TConversao::LiteralTexto((r.*Get)());
}

template <class Registro, double (Registro::*Get)() const>
QString Numero(const Registro& r)
{
    return TConversao::LiteralNumero((r.*Get)());
}

template <class Registro, int (Registro::*Get)() const>
QString Inteiro(const Registro& r)
{
    return QString::number((r.*Get)());
}

template <class Registro, QDate (Registro::*Get)() const>
QString Data(const Registro& r)
{
    return TConversao::LiteralTexto((r.*Get)().toString(QStringLiteral("dd.MM.yyyy")));
}

}  // namespace literais
