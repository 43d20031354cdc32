#pragma once
// Errors raised by the database layers. The message is the database's or the
// driver's own text, which the operator reads behind the tool's fixed words.
#include <QList>
#include <QString>
#include <exception>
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
    explicit FbError(const QString& message, long code = 0, QList<long> codes = {})
        : Error(message), code_(code), codes_(std::move(codes))
    {
    }
    // First Firebird error code of the status vector (isc_...), 0 when none.
    long Code() const { return code_; }
    // Whether the code is anywhere in the status vector: the first one names
    // the operation ("I/O error during lock"), a later one often the cause.
    bool Has(long code) const { return code_ == code || codes_.contains(code); }
    // The same error told with another text (the row it happened at added).
    FbError WithMessage(const QString& message) const { return FbError(message, code_, codes_); }
    // The same error, with `code` added to its status vector.
    FbError Adding(long code) const { return FbError(Message(), code_, codes_ + QList<long>{code}); }

private:
    long code_;
    QList<long> codes_;
};

// An error reported by the ODBC driver manager or driver of the source.
class SourceError : public Error {
public:
    using Error::Error;
};

// The operator's stop reached a statement of the source: the statements of
// its connection were cancelled (SourceConnection::CancelStatements). It
// carries no text of its own: the front ends word the stop.
class Stopped : public std::exception {
public:
    const char* what() const noexcept override { return "platform::Stopped"; }
};

// The message of any exception: a layer's own text for its errors, what()
// for any other.
QString ErrorText(const std::exception& e);

}  // namespace platform
