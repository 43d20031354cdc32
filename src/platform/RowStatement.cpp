#include "platform/RowStatement.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/FbError.h"
#include "platform/NumberText.h"

namespace platform {
namespace {

// "cliente.Nome" -> "NOME"
QString ParameterOf(const QString& column)
{
    const qsizetype dot = column.lastIndexOf(u'.');
    return (dot < 0 ? column : column.mid(dot + 1)).trimmed().toUpper();
}

// The text of a row's statement and its parameters' names, made once for
// each statement kind, table and list of columns: the writers repeat the
// same few lists row after row, so a row costs a comparison of its column
// names instead of a new text.
struct Shape {
    bool update = false;
    QString table, keyColumn;
    std::vector<QString> columns;
    QString sql;
    std::shared_ptr<std::vector<QString>> parameters;  // one per column, then the key's
    std::shared_ptr<StatementTarget> target;             // the same, as the columns they fill
};

template <class Columns>
bool SameColumns(const std::vector<QString>& known, const Columns& columns)
{
    if (known.size() != columns.size())
        return false;
    // The writers hand in the names they made once: the same text, most
    // often the very same string.
    for (std::size_t i = 0; i < known.size(); ++i)
        if (known[i].constData() != columns[i].first.constData() && known[i] != columns[i].first)
            return false;
    return true;
}

template <class Columns>
const Shape& ShapeOf(bool update, const QString& table, const QString& keyColumn, const Columns& columns)
{
    thread_local std::vector<Shape> shapes;
    for (const Shape& known : shapes)
        if (known.update == update && known.table == table && known.keyColumn == keyColumn &&
            SameColumns(known.columns, columns))
            return known;
    Shape shape{update, table, keyColumn, {}, {}, std::make_shared<std::vector<QString>>(),
                std::make_shared<StatementTarget>(StatementTarget{table.toUpper(), {}})};
    std::vector<QString>& names = *shape.parameters;
    QString assignments, parameters;
    for (const auto& c : columns) {
        const QString& column = c.first;
        const QString parameter = ParameterOf(column);
        if (!assignments.isEmpty()) {
            assignments += QStringLiteral(", ");
            parameters += QStringLiteral(", ");
        }
        assignments += update ? column + QStringLiteral(" = :") + parameter : column;
        parameters += u':' + parameter;
        shape.columns.push_back(column);
        names.push_back(parameter);
    }
    // A column's parameter is its name without the qualifier, in upper case.
    shape.target->columns = names;
    if (update) {
        shape.target->columns.emplace_back();
        names.push_back(QStringLiteral("CHAVE_") + ParameterOf(keyColumn));
        shape.sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assignments +
                    QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :") + names.back();
    } else {
        shape.sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + assignments +
                    QStringLiteral(") VALUES (") + parameters + u')';
    }
    if (shapes.size() >= 256)
        shapes.clear();  // a caller whose lists never repeat: start again rather than grow
    shapes.push_back(std::move(shape));
    return shapes.back();
}

}  // namespace

ParamValue TextValue(QString text)
{
    ParamValue v;
    v.kind = ParamKind::Text;
    v.text = std::move(text);
    return v;
}

ParamValue NullValue() { return ParamValue(); }

BoundStatement BoundStatement::Of(const QString& sql, std::initializer_list<std::pair<QString, ParamValue>> values)
{
    BoundStatement s{sql, {}, {}};
    for (const auto& [name, value] : values)
        s.Add(name, value);
    return s;
}

void BoundStatement::Add(const QString& name, ParamValue value)
{
    if (!names || names.use_count() > 1)
        names = std::make_shared<std::vector<QString>>(names ? *names : std::vector<QString>());
    std::const_pointer_cast<std::vector<QString>>(names)->push_back(name);
    values.push_back(std::move(value));
}

ParamValue BoundStatement::Value(const QString& name) const
{
    for (std::size_t i = 0; i < values.size(); ++i)
        if (Name(i) == name)
            return values[i];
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
    v.number = TextToDouble(digits, &ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um número que possa ser gravado.").arg(digits));
    return v;
}

ParamValue NumberValue(double value)
{
    // What NumeralValue(FormatGeneral(value)) gives, without the text: the
    // same fifteen significant digits, rounded once, read back as a double;
    // whole when the text would have no point and no exponent, an integer
    // when that whole number fits 32 bits.
    if (!std::isfinite(value))
        return NumeralValue(FormatGeneral(value, u'.'));  // refused with the same words
    ParamValue v;
    // A whole number within 32 bits (nought too, of either sign) is written
    // with all its digits.
    if (std::fabs(value) <= 2147483647.0 && std::trunc(value) == value) {
        v.kind = ParamKind::Integer;
        v.integer = static_cast<qint64>(value);
        return v;
    }
    char buffer[40];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                                       std::chars_format::scientific, 14);
    *written.ptr = '\0';
    const char* e = std::strchr(buffer, 'e');
    const int exponent = std::atoi(e + 1);
    int significant = 0;  // digits before the trailing zeros
    int position = 0;
    for (const char* p = buffer; p != e; ++p)
        if (*p >= '0' && *p <= '9') {
            ++position;
            if (*p != '0')
                significant = position;
        }
    if (exponent < -300 || exponent > 300)
        return NumeralValue(FormatGeneral(value, u'.'));  // near the double's limits: the text decides
    double lido = 0;
    std::from_chars(buffer, written.ptr, lido);  // as to_chars, whatever the C locale's decimal mark
    const double rounded = std::copysign(lido, value);
    const bool whole = exponent >= 0 && exponent < 15 && significant <= exponent + 1;
    if (whole && rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max()) {
        v.kind = ParamKind::Integer;
        v.integer = static_cast<qint64>(rounded);
        return v;
    }
    v.kind = ParamKind::Number;
    v.number = rounded;
    return v;
}

void RowValues::Add(const QString& column, ParamValue value) { columns_.emplace_back(column, std::move(value)); }

BoundStatement RowValues::Insert(const QString& table)
{
    const Shape& shape = ShapeOf(false, table, QString(), columns_);
    BoundStatement s{shape.sql, shape.parameters, {}, shape.target};
    s.values.reserve(columns_.size());
    for (auto& column : columns_)
        s.values.push_back(std::move(column.second));
    return s;
}

BoundStatement RowValues::Update(const QString& table, const QString& keyColumn, const ParamValue& key)
{
    const Shape& shape = ShapeOf(true, table, keyColumn, columns_);
    BoundStatement s{shape.sql, shape.parameters, {}, shape.target};
    s.values.reserve(columns_.size() + 1);
    for (auto& column : columns_)
        s.values.push_back(std::move(column.second));
    s.values.push_back(key);
    return s;
}

}  // namespace platform
