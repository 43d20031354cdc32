#pragma once
// A row's INSERT or UPDATE with its values bound: the column names go into
// the statement's text, the values never do. Each value is typed as
// Firebird's dialect 1 types the literal written the same way (a text as
// text, a whole number within 32 bits as an integer, any other number as a
// double, NULL), so the database converts it into its column exactly as it
// would convert that literal. Rows with the same columns give the same text,
// and so run on one prepared statement.
#include <QHash>
#include <QString>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ParamValue.h"

namespace platform {

// What a statement made from its columns writes: its table and the column
// each of its values goes to.
struct StatementTarget {
    QString table;  // upper case
    // One per value, upper case and without a qualifier; empty for a value
    // that fills no column (the key an UPDATE finds its row by).
    std::vector<QString> columns;
};

struct BoundStatement {
    QString sql;
    // Each parameter's name (upper case, no colon), in the order the
    // parameters appear in `sql`, and its value at the same place: the query
    // binds them by position. Rows of one shape share one list of names.
    std::shared_ptr<const std::vector<QString>> names;
    std::vector<ParamValue> values;
    // Set where the statement was made from its columns (RowValues, the
    // engine's descriptions), shared as the names are; nothing for a text
    // written by hand.
    std::shared_ptr<const StatementTarget> target = nullptr;

    // A statement written by hand and its values, by name.
    static BoundStatement Of(const QString& sql, std::initializer_list<std::pair<QString, ParamValue>> values);
    // Adds a parameter at the end (a list shared with other statements is
    // copied first).
    void Add(const QString& name, ParamValue value);
    std::size_t Count() const { return values.size(); }
    const QString& Name(std::size_t i) const { return (*names)[i]; }
    // The value of the parameter `name` (NULL when there is none).
    ParamValue Value(const QString& name) const;
};

ParamValue TextValue(QString text);
ParamValue NullValue();
// A number written in digits ("-12", "0.5", "1E20"), as dialect 1 reads it:
// with a point or an exponent a double; a whole number an integer while it
// fits 32 bits, a double beyond.
ParamValue NumeralValue(const QString& digits);
// A double as the converter writes numbers (the general format with a point,
// at most 15 significant digits), read as NumeralValue reads it.
ParamValue NumberValue(double value);

// Each entry's `Nome` behind `prefix` ("cliente." + "nome"), in the table's
// order: a writer names the same columns row after row, so it makes their
// names once (keep the result in a static).
template <class Entry, std::size_t N>
std::vector<QString> QualifiedNames(const QString& prefix, const Entry (&table)[N])
{
    std::vector<QString> names;
    names.reserve(N);
    for (const Entry& e : table)
        names.push_back(prefix + QString::fromLatin1(e.Nome));
    return names;
}

class RowValues {
public:
    explicit RowValues(qsizetype columns = 0) { columns_.reserve(static_cast<std::size_t>(columns)); }

    // `column` as the statement names it ("cliente.Nome"); its parameter is
    // the name without the qualifier, in upper case.
    void Add(const QString& column, ParamValue value);
    bool IsEmpty() const { return columns_.empty(); }

    // INSERT INTO table (a, b) VALUES (:A, :B). The values move into the
    // statement: a row is built once and stated once.
    BoundStatement Insert(const QString& table);
    // UPDATE table SET a = :A, b = :B WHERE key = :CHAVE_KEY
    BoundStatement Update(const QString& table, const QString& keyColumn, const ParamValue& key);

private:
    std::vector<std::pair<QString, ParamValue>> columns_;
};

}  // namespace platform
