/*
 * Collects the diagnostic records ODBC holds for a handle and joins their words into one message.
 */
#include "platform/OdbcApi.h"

#include <algorithm>

namespace platform {

QString OdbcDiagnostico::Texto() const
{
    return textos.isEmpty() ? QStringLiteral("erro do driver ODBC sem mensagem") : textos.join(u'\n');
}

OdbcDiagnostico LeDiagnostico(SQLSMALLINT tipo, SQLHANDLE handle)
{
    OdbcDiagnostico d;
    // Records are numbered from 1 and the first unsuccessful read ends the list. A record without
    // words still adds its state and native code, so textos can be shorter than the other two
    // lists.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR estado[6] = {};
        SQLINTEGER nativo = 0;
        SQLWCHAR texto[1024] = {};
        SQLSMALLINT tamanho = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(tipo, handle, i, estado, &nativo, texto, 1024, &tamanho)))
            break;
        d.estados << QString::fromUtf16(reinterpret_cast<const char16_t*>(estado), 5);
        d.nativos << long(nativo);
        // A cut-off message reports its full length, which may exceed the buffer, hence the clamp
        // to 1023.
        const QString palavras =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(texto), std::clamp<qsizetype>(tamanho, 0, 1023)).trimmed();
        if (!palavras.isEmpty())
            d.textos << palavras;
    }
    return d;
}

}  // namespace platform
