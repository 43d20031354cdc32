#pragma once
// The ODBC API headers, for the files of this layer that call ODBC directly.
// On Windows they use the types <windows.h> declares and do not include it
// themselves, so it comes first there (without its min/max macros).
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// What the driver said of the last call on a handle, record by record: its
// SQLSTATE, its native code and its words (empty words left out).
struct OdbcDiagnostico {
    QStringList estados;
    QList<long> nativos;
    QStringList textos;
    // The words, one record a line ("erro do driver ODBC sem mensagem" when none).
    QString Texto() const;
};
OdbcDiagnostico LeDiagnostico(SQLSMALLINT tipo, SQLHANDLE handle);

}  // namespace platform
