#pragma once
// Errors raised by the database layers. The message is the database's or the
// driver's own text, which the operator reads behind the tool's fixed words.
#include <QString>
#include <stdexcept>

namespace platform {

// Base of every error the layers raise; what() is the message in UTF-8.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message);
    QString Message() const { return message_; }

private:
    QString message_;
};

// An error reported by Firebird (or by this layer while talking to it).
class FbError : public Error {
public:
    explicit FbError(const QString& message, long code = 0) : Error(message), code_(code) {}
    // First Firebird error code of the status vector (isc_...), 0 when none.
    long Code() const { return code_; }

private:
    long code_;
};

// An error reported by the ODBC driver manager or driver of the source.
class SourceError : public Error {
public:
    using Error::Error;
};

// The text of any exception, as the operator should read it.
QString ErrorText(const std::exception& e);

}  // namespace platform
