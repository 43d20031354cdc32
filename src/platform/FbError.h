#pragma once
// Errors raised by the database layers. The message is the database's or the
// driver's own text, which the operator reads behind the tool's fixed words.
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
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

// What an error of the Firebird layer is about beyond the engine's words:
// the facts the operator's advice is worded from by the front ends. The
// error's message stays the engine's own, with what the layers add after it.
struct FbErrorFacts {
    enum class Kind {
        None,            // the words tell it all
        LoginRefused,    // server, user: the server refused the user with the password given
        FileHeld,        // file, route, localServer: a program of this machine holds the file,
                         // and attaching through the local server by `route` failed
        OtherStructure,  // file, found, supported: the file's on-disk structure (ODS) is
                         // another engine version's ("" where the engine did not say)
        LockConflict,    // table ("" when unknown), waitLimit: another transaction's
                         // uncommitted change, waited for up to waitLimit seconds
        NotADatabase,    // file: a local file that is no Firebird database at all
        Damaged,         // file: a Firebird database file the engine cannot read whole
        // A row the database refused, and why (the words need no advice):
        TooLong,           // table, column, value, width: a text longer than its column holds
        Unstorable,        // table, column, value, character, charset: a character the
                           // column's character set has no place for
        RepeatedKey,       // table, constraint, column, value: a primary or unique key
                           // that another row has already
        MissingReference,  // table, constraint, column, value: a foreign key whose row
                           // does not exist
        MissingValue,      // table, column: an empty value where the column takes none
    };
    Kind kind = Kind::None;
    QString file;
    QString server;  // the server's host, without the colon
    QString user;
    QString route;
    QString localServer;
    QString found, supported;
    QString table;
    int waitLimit = 0;
    QString column, value, constraint, charset;  // the refused row's: the first key column, as the engine quotes it
    int width = 0;
    char32_t character = 0;
    // FileHeld: what the attempt through the server was about, if anything.
    std::shared_ptr<const FbErrorFacts> cause;
};

// An error reported by Firebird (or by this layer while talking to it).
class FbError : public Error {
public:
    explicit FbError(const QString& message, long code = 0, QList<long> codes = {})
        : Error(message), code_(code), codes_(std::move(codes))
    {
    }
    const FbErrorFacts& Facts() const { return facts_; }
    // The same error, known to be about `facts`.
    FbError About(FbErrorFacts facts) const
    {
        FbError e = *this;
        e.facts_ = std::move(facts);
        return e;
    }
    // First Firebird error code of the status vector (isc_...), 0 when none.
    long Code() const { return code_; }
    // Whether the code is anywhere in the status vector: the first one names
    // the operation ("I/O error during lock"), a later one often the cause.
    bool Has(long code) const { return code_ == code || codes_.contains(code); }
    // The same error told with another text (the row it happened at added).
    FbError WithMessage(const QString& message) const { return FbError(message, code_, codes_).About(facts_); }
    // The same error, with `code` added to its status vector.
    FbError Adding(long code) const { return FbError(Message(), code_, codes_ + QList<long>{code}).About(facts_); }

private:
    long code_;
    QList<long> codes_;
    FbErrorFacts facts_;
};

// What a failed login to the source is about, read from the codes the
// driver gave (SQLSTATE and native error of each diagnostic record), not
// from its words: the facts the front ends word the operator's advice from.
struct SourceErrorFacts {
    enum class Kind {
        None,             // the codes tell nothing more than the words
        ServerNotFound,   // the host's name does not resolve, or nothing listens on its port
        NoAnswer,         // the server took the connection and did not answer the login in time
        LoginRefused,     // the server refused the user and password (or the integrated login)
        DatabaseRefused,  // the login was taken, the database does not exist or is not allowed
    };
    Kind kind = Kind::None;
    QStringList states;   // the SQLSTATE of each diagnostic record, in order
    QList<long> natives;  // the native error code of each record
    int loginTimeout = 0;  // NoAnswer: the seconds the login was given
};

// An error reported by the ODBC driver manager or driver of the source.
class SourceError : public Error {
public:
    using Error::Error;
    SourceError(const QString& message, SourceErrorFacts facts) : Error(message), facts_(std::move(facts)) {}
    const SourceErrorFacts& Facts() const { return facts_; }

private:
    SourceErrorFacts facts_;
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
