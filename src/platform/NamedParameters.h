#pragma once
// Statements of both databases are written with ":NAME" parameters; the
// client libraries want "?" markers bound by position.
#include <QString>
#include <vector>

namespace platform {

// A statement text with its ":NAME" parameters replaced by "?", and the names
// (upper case) in the order of the markers. A colon inside a quoted literal,
// a quoted identifier or a comment is not a parameter.
struct ParsedSql {
    QString text;
    std::vector<QString> params;
    std::vector<qsizetype> markers;  // where each "?" stands in `text`, in the order of `params`
};
ParsedSql ParseNamedParameters(const QString& sql);

}  // namespace platform
