#pragma once
// The writers build their INSERT and UPDATE statements as text, with every
// value written in as a literal. Prepared as they stand, each row would be a
// statement of its own. This takes such a text apart into its shape (the
// text with each literal replaced by a named parameter) and the literals'
// values, so that every row of the same shape runs on one prepared
// statement. The values are bound in the types Firebird's dialect 1 gives
// the literals (a quoted text as text, a number with a point or an exponent
// as a double, a whole number as an integer or, beyond 32 bits, a double),
// so the database converts them into the columns exactly as it converts the
// literals.
#include <QHash>
#include <QString>
#include <optional>

#include "platform/FbStatement.h"

namespace platform {

struct LiftedStatement {
    QString shape;                       // ":L1", ":L2", ... where the literals stood
    QHash<QString, ParamValue> values;   // by parameter name, without the colon
};

// The shape and values of an INSERT or UPDATE text; nothing for any other
// statement, for a text that already names parameters, holds comments, or
// that this reading does not follow to the end (it is then run as it stands).
std::optional<LiftedStatement> LiftLiterals(const QString& sql);

}  // namespace platform
