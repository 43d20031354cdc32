#pragma once
// A query on the Quavino database. It runs in the database's default
// transaction and keeps these rules:
//  1. before a statement runs, the default transaction is started if it is not active;
//  2. nothing ends the transaction after a statement;
//  3. a statement "COMMIT" (also "Commit;") commits it, "ROLLBACK" rolls it back;
//     the next statement starts a new one by rule 1;
//  4. setting a new statement text closes an open result.
// Parameters are written ":NAME" in the text and bound by name.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <memory>

#include "platform/FbError.h"
#include "platform/ParamValue.h"
#include "platform/RowStatement.h"

namespace Firebird {
class IResultSet;
class ITransaction;
}

namespace platform {

class AttachmentLease;
class FbDatabase;
class FbStatement;

class FbQuery {
public:
    explicit FbQuery(FbDatabase* database);
    ~FbQuery();
    FbQuery(const FbQuery&) = delete;
    FbQuery& operator=(const FbQuery&) = delete;

    void SetSQL(const QString& sql);
    const QString& SQL() const { return sql_; }

    // The statement's text and every value it binds, replacing any bound before.
    void SetStatement(BoundStatement statement);
    void SetParamText(const QString& name, const QString& value);
    void SetParamInteger(const QString& name, qint64 value);
    void SetParamNumber(const QString& name, double value);
    void SetParamDate(const QString& name, const QDateTime& value);
    void SetParamNull(const QString& name);

    // Runs a statement that returns no rows.
    void ExecSQL();
    // Runs a row's statement: at once, as SetStatement and ExecSQL do, or,
    // while the database writes behind (see WriteBehind), by handing it to
    // the writer. The query's own statement and values stay as they were.
    void ExecRow(BoundStatement statement);
    // Runs a statement that returns rows and stands on the first one.
    void Open();
    void Close();
    bool Active() const { return cursor_ != nullptr || eofAfterOpen_; }
    bool Eof() const { return eof_; }
    void Next();

    QString FieldText(const QString& name) const;
    qint64 FieldInteger(const QString& name) const;
    double FieldNumber(const QString& name) const;
    bool FieldIsNull(const QString& name) const;

    FbDatabase* Database() const { return database_; }

private:
    friend class FbDatabase;
    friend class WriteBehind;
    // The statements written behind must be seen (and must see) as if run
    // at once: what reads or writes a statement of its own first lets them
    // all run (FbDatabase::Settled), what only goes on with one (a fetch, a
    // blob, a cursor closed) waits until the writer stands still (Quieted).
    AttachmentLease Settled() const;
    // The statement and values set, as one statement.
    BoundStatement AsStatement() const;
    void CloseCursor();
    void CloseCursor(const AttachmentLease& lease);
    void Next(const AttachmentLease& lease);
    bool RunsAsTransactionControl(const AttachmentLease& lease, FbStatement* statement);
    // The prepared statement for the text, with the values bound.
    FbStatement* Prepare(const AttachmentLease& lease);
    void Run(const AttachmentLease& lease, FbStatement* statement, Firebird::ITransaction* transaction);
    void ExecuteStatement();
    // The error with what it is about where the engine's words are not
    // enough: a change of another program the statement waited for in vain
    // (its table and the wait limit), a value its column cannot take.
    FbError Explained(const FbError& e) const;
    int Column(const QString& name) const;

    FbDatabase* database_;
    QString sql_;
    // Values set by name, and the values of a statement given in its
    // parameters' order (bound by position, without a look-up per value).
    QHash<QString, ParamValue> params_;
    BoundStatement inOrder_;
    QHash<QString, ParamValue>& Named();
    QHash<QString, ParamValue> AllNamed() const;
    FbStatement* statement_ = nullptr;
    std::unique_ptr<FbStatement> ownStatement_;
    Firebird::IResultSet* cursor_ = nullptr;
    // Whether the write observer hears of what runs.
    bool observed_ = true;
    bool eof_ = true;
    bool eofAfterOpen_ = false;
};

}  // namespace platform
