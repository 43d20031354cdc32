#pragma once
// Runs a script of statements (isql style: ";" ends a statement, "SET TERM"
// changes the terminator for trigger bodies, "--" and "/* */" are comments)
// on a database, committing after each statement as isql does with DDL.
#include <QString>
#include <QStringList>

namespace platform {

class FbDatabase;

QStringList SplitScript(const QString& script);
void RunScript(FbDatabase& database, const QString& script);

}  // namespace platform
