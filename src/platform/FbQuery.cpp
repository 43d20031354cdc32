#include "platform/FbQuery.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <ibase.h>
#include <optional>

#include <firebird/Interface.h>

#include "platform/FbApi.h"
#include "platform/FbDatabase.h"
#include "platform/FbTransaction.h"
#include "platform/LiteralLifting.h"
#include "platform/StatementTrace.h"

namespace platform {

FbQuery::FbQuery(FbDatabase* database) : database_(database)
{
    if (database_)
        database_->RegisterQuery(this);
}

FbQuery::~FbQuery()
{
    CloseCursor();
    if (database_)
        database_->UnregisterQuery(this);
}

void FbQuery::SetSQL(const QString& sql)
{
    CloseCursor();
    sql_ = sql;
    params_.clear();
}

void FbQuery::SetParamText(const QString& name, const QString& value)
{
    ParamValue& p = params_[name.toUpper()];
    p.kind = ParamKind::Text;
    p.text = value;
}

void FbQuery::SetParamInteger(const QString& name, qint64 value)
{
    ParamValue& p = params_[name.toUpper()];
    p.kind = ParamKind::Integer;
    p.integer = value;
}

void FbQuery::SetParamNumber(const QString& name, double value)
{
    ParamValue& p = params_[name.toUpper()];
    p.kind = ParamKind::Number;
    p.number = value;
}

void FbQuery::SetParamDate(const QString& name, const QDateTime& value)
{
    ParamValue& p = params_[name.toUpper()];
    p.kind = ParamKind::Date;
    p.when = value;
}

void FbQuery::SetParamNull(const QString& name) { params_[name.toUpper()] = ParamValue(); }

bool FbQuery::RunsAsTransactionControl(FbStatement* statement)
{
    // Executing COMMIT or ROLLBACK through the attachment would end (and free)
    // the transaction object under our feet; the transaction object does it
    // instead, and the next statement starts a new transaction.
    if (!statement->IsCommit() && !statement->IsRollback())
        return false;
    const bool commit = statement->IsCommit();
    ownStatement_.reset();
    FbTransaction* transaction = database_->DefaultTransaction();
    if (commit)
        transaction->Commit();
    else
        transaction->Rollback();
    return true;
}

FbStatement* FbQuery::Prepare()
{
    if (!database_)
        throw FbError(QStringLiteral("A consulta não está ligada a um banco de dados."));
    lifted_ = false;
    NotifyStatement(StatementSide::Target, sql_);
    // A text with its values written in runs on the statement of its shape;
    // a shape the database will not prepare runs as the text it was.
    if (params_.isEmpty() && database_->LiftLiterals())
        if (const std::optional<LiftedStatement> lifted = LiftLiterals(sql_)) {
            try {
                FbStatement* statement = database_->AcquireStatement(lifted->shape, ownStatement_);
                statement->Bind(lifted->values);
                lifted_ = true;
                return statement;
            } catch (const FbError&) {
                ownStatement_.reset();
            }
        }
    FbStatement* statement = database_->AcquireStatement(sql_, ownStatement_);
    for (auto it = params_.cbegin(); it != params_.cend(); ++it) {
        const auto& names = statement->ParamNames();
        if (std::find(names.begin(), names.end(), it.key()) == names.end())
            throw FbError(QStringLiteral("O parâmetro %1 não existe na instrução.").arg(it.key()));
    }
    statement->Bind(params_);
    return statement;
}

namespace {

// The table a statement writes or reads first: what a lock conflict is about.
QString TableOf(const QString& sql)
{
    static const QRegularExpression table(
        QStringLiteral("^\\s*(?:DELETE\\s+FROM|INSERT\\s+INTO|UPDATE|SELECT\\s.*?\\sFROM)\\s+\"?([A-Za-z0-9_$]+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = table.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

}  // namespace

FbError FbQuery::Explained(const FbError& e) const
{
    if (!FbDatabase::LockConflict(e) || FbDatabase::Cancelled(e))
        return e;
    const QString table = TableOf(sql_);
    return e.WithMessage(
        QStringLiteral("Outro programa tem alterações ainda não confirmadas na tabela %1 do Quavino (ou as confirmou "
                       "enquanto a conversão esperava por elas; o limite de espera é de %2 segundos). Feche o Quavino, "
                       "ou deixe-o terminar o que está fazendo, e converta de novo.\n%3")
            .arg(table.isEmpty() ? QStringLiteral("que a conversão usa") : table)
            .arg(database_->LockTimeout())
            .arg(e.Message()));
}

void FbQuery::ExecSQL()
{
    // A statement that met another transaction's uncommitted change waited up
    // to a second and was undone whole: it runs again until the lock timeout
    // has passed, the handler hearing of each wait. A change that was
    // committed meanwhile is a conflict no wait will end.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            ExecuteStatement();
            return;
        } catch (const FbError& e) {
            if (!FbDatabase::LockConflict(e) || FbDatabase::Cancelled(e) || !database_->ConflictStillOpen(e))
                throw Explained(e);
            if (waited.elapsed() >= 1000LL * database_->LockTimeout())
                throw Explained(e);
            if (const auto& handler = database_->LockWaitHandlerInUse())
                handler(TableOf(sql_), static_cast<int>((waited.elapsed() + 999) / 1000));
        }
    }
}

void FbQuery::ExecuteStatement()
{
    CloseCursor();
    FbStatement* statement = Prepare();
    if (RunsAsTransactionControl(statement))
        return;
    Firebird::ITransaction* transaction = database_->EnsureTransaction();
    try {
        Run(statement, transaction);
    } catch (const FbError& e) {
        ownStatement_.reset();
        // Only a value the shape refused is worth the text's own try; a wait
        // that ran out, a stop or a lost connection would just happen again.
        if (!lifted_ || FbDatabase::LockConflict(e) || FbDatabase::Cancelled(e) || FbDatabase::ConnectionLost(e))
            throw;
        // Refused by its shape: the statement is undone whole, so the text
        // itself runs now and what it does, or the words it is refused
        // with, are the text's own.
        lifted_ = false;
        std::unique_ptr<FbStatement> own;
        FbStatement* text = database_->AcquireStatement(sql_, own);
        text->Bind(params_);
        Run(text, transaction);
        return;
    } catch (...) {
        ownStatement_.reset();
        throw;
    }
    ownStatement_.reset();
}

void FbQuery::Run(FbStatement* statement, Firebird::ITransaction* transaction)
{
    if (statement->IsSelect()) {
        Firebird::IResultSet* cursor = statement->OpenCursor(transaction);
        fbapi::Status st;
        fbapi::Guard(database_->Encoding(), [&] { cursor->close(&st); });
    } else {
        statement->Execute(transaction);
    }
}

void FbQuery::Open()
{
    CloseCursor();
    FbStatement* statement = Prepare();
    if (RunsAsTransactionControl(statement))
        return;
    Firebird::ITransaction* transaction = database_->EnsureTransaction();
    try {
        cursor_ = statement->OpenCursor(transaction);
    } catch (const FbError& e) {
        ownStatement_.reset();
        throw Explained(e);
    } catch (...) {
        ownStatement_.reset();
        throw;
    }
    statement_ = statement;
    statement_->busy = true;
    Next();
}

void FbQuery::Next()
{
    if (!cursor_) {
        eof_ = true;
        return;
    }
    if (!statement_->Fetch(cursor_)) {
        // Past the last row: the result is finished, but the query stays open
        // until it is closed, as the caller expects of a dataset.
        eof_ = true;
        CloseCursor();
        eofAfterOpen_ = true;
        return;
    }
    eof_ = false;
}

void FbQuery::Close() { CloseCursor(); }

void FbQuery::CloseCursor()
{
    eofAfterOpen_ = false;
    eof_ = true;
    if (cursor_) {
        try {
            fbapi::Status st;
            cursor_->close(&st);
        } catch (...) {
            cursor_->release();
        }
        cursor_ = nullptr;
    }
    if (statement_) {
        statement_->busy = false;
        statement_ = nullptr;
    }
    ownStatement_.reset();
}

int FbQuery::Column(const QString& name) const
{
    if (!statement_ || eof_)
        throw FbError(QStringLiteral("Não há registro corrente para ler o campo %1.").arg(name));
    const int index = statement_->ColumnIndex(name);
    if (index < 0)
        throw FbError(QStringLiteral("Campo %1 não encontrado.").arg(name));
    return index;
}

QString FbQuery::FieldText(const QString& name) const
{
    const int i = Column(name);
    return statement_->ColumnText(i, database_->DefaultTransaction()->Handle());
}

qint64 FbQuery::FieldInteger(const QString& name) const
{
    const int i = Column(name);
    return statement_->ColumnInteger(i, database_->DefaultTransaction()->Handle());
}

double FbQuery::FieldNumber(const QString& name) const
{
    const int i = Column(name);
    return statement_->ColumnNumber(i, database_->DefaultTransaction()->Handle());
}

bool FbQuery::FieldIsNull(const QString& name) const { return statement_->ColumnIsNull(Column(name)); }

}  // namespace platform
