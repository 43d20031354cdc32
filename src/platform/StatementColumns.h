#pragma once
// Which column each value of an INSERT or UPDATE goes to, read back from the
// statement's text: what lets an error the database gives for a whole row
// (a value too long, a character the column cannot hold) name the column of
// a statement written by hand (one made from its columns carries them:
// BoundStatement::target).
#include <QHash>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ParamValue.h"

namespace platform {

struct StatementColumns {
    QString table;  // upper case
    // Each column (upper case, without a qualifier) with its value's text
    // where the statement holds it (a text literal, or a named parameter
    // bound as text); columns given by any other expression are left out.
    std::vector<std::pair<QString, QString>> texts;
};

// Nothing for a statement that is no INSERT ... VALUES or UPDATE ... SET.
std::optional<StatementColumns> ColumnsOf(const QString& sql, const QHash<QString, ParamValue>& params);

// Which named parameter each column of an INSERT or UPDATE takes: what a
// statement that ran with success wrote, read with its bound values.
struct StatementShape {
    enum class Kind { Insert, Update } kind = Kind::Insert;
    QString table;  // upper case
    // Each column (upper case, without a qualifier) given by a ":NAME"
    // parameter, with that name (upper case); other columns are left out.
    std::vector<std::pair<QString, QString>> params;
};

// Nothing for a statement that is no INSERT ... VALUES or UPDATE ... SET.
std::optional<StatementShape> ShapeOf(const QString& sql);

}  // namespace platform
