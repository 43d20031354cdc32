#include "platform/RowStatement.h"

#include <limits>

#include "platform/FbError.h"
#include "platform/RegionalSettings.h"

namespace platform {
namespace {

// "cliente.Nome" -> "NOME". Writers name the same columns row after row: the
// answer is remembered, so a row costs a look-up instead of new texts.
QString ParameterOf(const QString& column)
{
    thread_local QHash<QString, QString> known;
    if (const auto it = known.constFind(column); it != known.constEnd())
        return it.value();
    const qsizetype dot = column.lastIndexOf(u'.');
    const QString parameter = (dot < 0 ? column : column.mid(dot + 1)).trimmed().toUpper();
    if (known.size() < 4096)
        known.insert(column, parameter);
    return parameter;
}

}  // namespace

ParamValue TextValue(const QString& text)
{
    ParamValue v;
    v.kind = ParamKind::Text;
    v.text = text;
    return v;
}

ParamValue NullValue() { return ParamValue(); }

ParamValue BoundStatement::Value(const QString& name) const
{
    for (const auto& [parameter, value] : values)
        if (parameter == name)
            return value;
    return ParamValue();
}

ParamValue NumeralValue(const QString& digits)
{
    ParamValue v;
    const bool whole = !digits.contains(u'.') && !digits.contains(u'e', Qt::CaseInsensitive);
    bool ok = false;
    if (whole) {
        const qint64 n = digits.toLongLong(&ok);
        if (ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()) {
            v.kind = ParamKind::Integer;
            v.integer = n;
            return v;
        }
    }
    v.kind = ParamKind::Number;
    v.number = digits.toDouble(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um número que possa ser gravado.").arg(digits));
    return v;
}

ParamValue NumberValue(double value) { return NumeralValue(FormatGeneral(value, u'.')); }

void RowValues::Add(const QString& column, ParamValue value) { columns_.emplace_back(column, std::move(value)); }

BoundStatement RowValues::Insert(const QString& table)
{
    BoundStatement s;
    QString names, parameters;
    s.values.reserve(columns_.size());
    for (auto& [column, value] : columns_) {
        const QString parameter = ParameterOf(column);
        if (!names.isEmpty()) {
            names += QStringLiteral(", ");
            parameters += QStringLiteral(", ");
        }
        names += column;
        parameters += u':' + parameter;
        s.values.emplace_back(parameter, std::move(value));
    }
    s.sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names + QStringLiteral(") VALUES (") +
            parameters + u')';
    return s;
}

BoundStatement RowValues::Update(const QString& table, const QString& keyColumn, const ParamValue& key)
{
    BoundStatement s;
    QString assignments;
    s.values.reserve(columns_.size() + 1);
    for (auto& [column, value] : columns_) {
        const QString parameter = ParameterOf(column);
        if (!assignments.isEmpty())
            assignments += QStringLiteral(", ");
        assignments += column + QStringLiteral(" = :") + parameter;
        s.values.emplace_back(parameter, std::move(value));
    }
    const QString keyParameter = QStringLiteral("CHAVE_") + ParameterOf(keyColumn);
    s.values.emplace_back(keyParameter, key);
    s.sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assignments + QStringLiteral(" WHERE ") +
            keyColumn + QStringLiteral(" = :") + keyParameter;
    return s;
}

}  // namespace platform
