#include "platform/FbQuery.h"
#include "platform/WriteObserver.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <ibase.h>
#include <optional>

#include <firebird/Interface.h>

#include "platform/AttachmentLease.h"
#include "platform/FbApi.h"
#include "platform/FbDatabase.h"
#include "platform/FbStatement.h"
#include "platform/FbTransaction.h"
#include "platform/StatementColumns.h"
#include "platform/TextCodec.h"
#include "platform/StatementTrace.h"
#include "platform/WriteBehind.h"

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
    inOrder_ = BoundStatement();
}

void FbQuery::SetStatement(BoundStatement statement)
{
    SetSQL(statement.sql);
    inOrder_ = std::move(statement);
}

QHash<QString, ParamValue>& FbQuery::Named()
{
    // A value set by name after the statement's own: all become named.
    for (std::size_t i = 0; i < inOrder_.Count(); ++i)
        params_.insert(inOrder_.Name(i), std::move(inOrder_.values[i]));
    inOrder_ = BoundStatement();
    return params_;
}

QHash<QString, ParamValue> FbQuery::AllNamed() const
{
    QHash<QString, ParamValue> all = params_;
    for (std::size_t i = 0; i < inOrder_.Count(); ++i)
        all.insert(inOrder_.Name(i), inOrder_.values[i]);
    return all;
}

void FbQuery::SetParamText(const QString& name, const QString& value)
{
    ParamValue& p = Named()[name.toUpper()];
    p.kind = ParamKind::Text;
    p.text = value;
}

void FbQuery::SetParamInteger(const QString& name, qint64 value)
{
    ParamValue& p = Named()[name.toUpper()];
    p.kind = ParamKind::Integer;
    p.integer = value;
}

void FbQuery::SetParamNumber(const QString& name, double value)
{
    ParamValue& p = Named()[name.toUpper()];
    p.kind = ParamKind::Number;
    p.number = value;
}

void FbQuery::SetParamDate(const QString& name, const QDateTime& value)
{
    ParamValue& p = Named()[name.toUpper()];
    p.kind = ParamKind::Date;
    p.day = value.date();
    p.time = value.time();
}

void FbQuery::SetParamNull(const QString& name) { Named()[name.toUpper()] = ParamValue(); }

bool FbQuery::RunsAsTransactionControl(const AttachmentLease& lease, FbStatement* statement)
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
        transaction->Commit(lease);
    else
        transaction->Rollback(lease);
    return true;
}

FbStatement* FbQuery::Prepare(const AttachmentLease& lease)
{
    database_->Trace().Notify(StatementSide::Target, sql_);
    FbStatement* statement = database_->AcquireStatement(lease, sql_, ownStatement_);
    // A row's values come in the order of its statement's parameters.
    if (inOrder_.Count() > 0 && params_.isEmpty() && statement->BindInOrder(inOrder_.names, inOrder_.values))
        return statement;
    Named();
    // When as many values were used as were given (and no name is used
    // twice), every value names a parameter of the statement.
    const auto& names = statement->ParamNames();
    if (statement->Bind(params_) != params_.size() || statement->RepeatsAName())
        for (auto it = params_.cbegin(); it != params_.cend(); ++it)
            if (std::find(names.begin(), names.end(), it.key()) == names.end())
                throw FbError(QStringLiteral("O parâmetro %1 não existe na instrução.").arg(it.key()));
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

struct ColumnKind {
    int width = 0;      // characters; 0 for a column that is no text
    QString charset;    // its character set, as Firebird names it
};

// The text columns of a table: their widths and character sets.
QHash<QString, ColumnKind> TextColumns(FbDatabase* database, const QString& table)
{
    QHash<QString, ColumnKind> columns;
    FbQuery q(database);
    q.SetSQL(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME) AS COLUNA, COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) AS LARGURA, "
        "TRIM(CS.RDB$CHARACTER_SET_NAME) AS CONJUNTO FROM RDB$RELATION_FIELDS RF "
        "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        "WHERE RF.RDB$RELATION_NAME = :TABELA AND F.RDB$FIELD_TYPE IN (14, 37)"));
    q.SetParamText(QStringLiteral("TABELA"), table);
    for (q.Open(); !q.Eof(); q.Next())
        columns.insert(q.FieldText(QStringLiteral("COLUNA")).toUpper(),
                       {q.FieldText(QStringLiteral("LARGURA")).toInt(), q.FieldText(QStringLiteral("CONJUNTO"))});
    q.Close();
    return columns;
}

// The first character of `text` a column of that character set cannot hold,
// whole (a character outside the basic plane is two UTF-16 units).
std::optional<char32_t> Unstorable(const QString& text, const QString& charset, TextEncoding attachment)
{
    const QString set = charset.toUpper();
    const bool win1252 = set == u"WIN1252" || ((set == u"NONE" || set.isEmpty()) && attachment == TextEncoding::Win1252);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (win1252 ? !HasWin1252Form(c)
                    : (set == u"ISO8859_1" || set == u"ASCII") && c.unicode() > (set == u"ASCII" ? 0x7F : 0xFF))
            return c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()
                       ? QChar::surrogateToUcs4(c, text[i + 1])
                       : c.unicode();
    }
    return std::nullopt;
}

// A value bound to a statement that its column cannot take is reported
// behind two lines of the statement layer ("Dynamic SQL Error", "SQL error
// code = -303") that tell the operator nothing: the words start at the
// database's own reason, as they do for the same value written in the text.
FbError WithoutStatementLayer(const FbError& e)
{
    static const QString layer = QStringLiteral("Dynamic SQL Error\n-SQL error code = -303\n-");
    return e.Message().startsWith(layer) ? e.WithMessage(e.Message().mid(layer.size())) : e;
}

// The columns a statement made from them writes, each with its value where
// that is bound as text.
StatementColumns WrittenColumns(const BoundStatement& s)
{
    StatementColumns written{s.target->table, {}};
    for (std::size_t i = 0; i < s.Count() && i < s.target->columns.size(); ++i)
        if (!s.target->columns[i].isEmpty() && s.values[i].kind == ParamKind::Text)
            written.texts.emplace_back(s.target->columns[i], s.values[i].text);
    return written;
}

// The engine's count of a bound text's length is not always the text's own
// (26 characters were once "actual 24"); the line that names the column
// gives the length in characters, so the engine's line goes.
QString WithoutEngineLength(const QString& message)
{
    static const QRegularExpression length(QStringLiteral("\n-expected length \\d+, actual \\d+"));
    return QString(message).remove(length);
}

// A key or a NOT NULL the row broke, from the engine's own lines:
//   violation of PRIMARY or UNIQUE KEY constraint "PK_X" on table "X"
//   -Problematic key value is ("COD" = '001')
//   violation of FOREIGN KEY constraint "FK_X" on table "X" ...
//   validation error for column "X"."COL", value "*** null ***"
std::optional<FbErrorFacts> ConstraintRefusal(const FbError& e)
{
    static const QRegularExpression key(
        QStringLiteral("(?:KEY|key) constraint \"([^\"]+)\" on table \"([^\"]+)\""));
    static const QRegularExpression keyValue(QStringLiteral("Problematic key value is \\((\"([^\"]+)\" = .*)\\)"));
    static const QRegularExpression nullColumn(
        QStringLiteral("validation error for column \"?([^\".]+)\"?\\.\"?([^\"]+)\"?, value \"\\*\\*\\* null \\*\\*\\*\""));
    FbErrorFacts f;
    const QString& said = e.Message();
    if (e.Has(isc_unique_key_violation) || e.Has(isc_foreign_key)) {
        f.kind = e.Has(isc_unique_key_violation) ? FbErrorFacts::Kind::RepeatedKey : FbErrorFacts::Kind::MissingReference;
        if (const auto m = key.match(said); m.hasMatch()) {
            f.constraint = m.captured(1);
            f.table = m.captured(2);
        }
        if (const auto m = keyValue.match(said); m.hasMatch()) {
            f.value = m.captured(1);
            f.column = m.captured(2);
        }
        return f;
    }
    if (e.Has(isc_not_valid))
        if (const auto m = nullColumn.match(said); m.hasMatch()) {
            f.kind = FbErrorFacts::Kind::MissingValue;
            f.table = m.captured(1);
            f.column = m.captured(2);
            return f;
        }
    return std::nullopt;
}

}  // namespace

FbError FbQuery::Explained(const FbError& raw) const
{
    const FbError e = WithoutStatementLayer(raw);
    if (e.Has(isc_string_truncation) || e.Has(isc_trunc_limits) || e.Has(isc_transliteration_failed)) {
        // The database names the row's trouble but not its column: found by
        // putting each value against its column.
        try {
            const auto target =
                inOrder_.target ? std::optional(WrittenColumns(inOrder_)) : ColumnsOf(sql_, AllNamed());
            if (!target)
                return e;
            const QHash<QString, ColumnKind> kinds = TextColumns(database_, target->table);
            for (const auto& [column, text] : target->texts) {
                const auto kind = kinds.constFind(column);
                if (kind == kinds.constEnd())
                    continue;
                FbErrorFacts value;
                value.table = target->table;
                value.column = column;
                value.value = text;
                if (!e.Has(isc_transliteration_failed) && text.size() > kind->width) {
                    value.kind = FbErrorFacts::Kind::TooLong;
                    value.width = kind->width;
                    return e.WithMessage(WithoutEngineLength(e.Message()) +
                                         QStringLiteral("\nA coluna %1.%2 guarda %3 caracteres, e o valor tem %4: '%5'")
                                             .arg(target->table, column)
                                             .arg(kind->width)
                                             .arg(text.size())
                                             .arg(text))
                        .About(value);
                }
                if (e.Has(isc_transliteration_failed))
                    if (const auto c = Unstorable(text, kind->charset, database_->Encoding())) {
                        value.kind = FbErrorFacts::Kind::Unstorable;
                        value.character = *c;
                        value.charset = kind->charset.isEmpty() || kind->charset == u"NONE" ? QStringLiteral("WIN1252")
                                                                                              : kind->charset;
                        return e.WithMessage(
                                    e.Message() +
                                    QStringLiteral("\nO caractere '%1' (U+%2) do valor da coluna %3.%4 não existe no "
                                                   "conjunto de caracteres %5 do Quavino: '%6'")
                                        .arg(QString::fromUcs4(&*c, 1))
                                        .arg(static_cast<uint>(*c), 4, 16, QLatin1Char('0'))
                                        .arg(target->table, column, value.charset, text))
                            .About(value);
                    }
            }
        } catch (const std::exception&) {
            // The explanation is a help; the database's own words stand.
        }
        return e;
    }
    if (const std::optional<FbErrorFacts> refused = ConstraintRefusal(e))
        return e.About(*refused);
    if (!FbDatabase::LockConflict(e) || FbDatabase::Cancelled(e))
        return e;
    FbErrorFacts conflict;
    conflict.kind = FbErrorFacts::Kind::LockConflict;
    conflict.table = TableOf(sql_);
    conflict.waitLimit = database_->LockTimeout();
    return e.About(conflict);
}

AttachmentLease FbQuery::Settled() const
{
    if (!database_)
        throw FbError(QStringLiteral("A consulta não está ligada a um banco de dados."));
    return database_->Settled();
}

BoundStatement FbQuery::AsStatement() const
{
    BoundStatement all;
    all.sql = sql_;
    auto names = std::make_shared<std::vector<QString>>();
    for (const auto& [name, value] : AllNamed().asKeyValueRange()) {
        names->push_back(name);
        all.values.push_back(value);
    }
    all.names = std::move(names);
    return all;
}

void FbQuery::ExecRow(BoundStatement statement)
{
    WriteBehind* behind = database_ ? database_->Behind() : nullptr;
    std::optional<WriteBehind::Ahead> ahead;
    if (behind && !WriteBehind::OnWriterThread())
        ahead = behind->Ready(statement);
    if (!ahead) {
        SetStatement(std::move(statement));
        ExecSQL();
        return;
    }
    // The write observer hears of it here, on the caller's thread and with
    // its row: the writer either runs the statement or the run ends there
    // and is undone.
    if (WriteObserver* observer = database_->WriteObserverInUse())
        observer->Written(statement);
    behind->Queue(std::move(statement), std::move(*ahead));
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
            if (WriteObserver* observer = observed_ ? database_->WriteObserverInUse() : nullptr) {
                if (inOrder_.Count() > 0)
                    observer->Written(inOrder_);
                else
                    observer->Written(AsStatement());
            }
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
    const AttachmentLease lease = Settled();
    CloseCursor(lease);
    FbStatement* statement = Prepare(lease);
    if (RunsAsTransactionControl(lease, statement))
        return;
    Firebird::ITransaction* transaction = lease.EnsureTransaction();
    try {
        Run(lease, statement, transaction);
    } catch (...) {
        ownStatement_.reset();
        throw;
    }
    ownStatement_.reset();
}

void FbQuery::Run(const AttachmentLease& lease, FbStatement* statement, Firebird::ITransaction* transaction)
{
    if (statement->IsSelect()) {
        Firebird::IResultSet* cursor = statement->OpenCursor(lease, transaction);
        fbapi::Status st;
        fbapi::Guard(database_->Encoding(), [&] { cursor->close(&st); });
    } else {
        statement->Execute(lease, transaction);
    }
}

void FbQuery::Open()
{
    const AttachmentLease lease = Settled();
    CloseCursor(lease);
    FbStatement* statement = Prepare(lease);
    if (RunsAsTransactionControl(lease, statement))
        return;
    Firebird::ITransaction* transaction = lease.EnsureTransaction();
    try {
        cursor_ = statement->OpenCursor(lease, transaction);
    } catch (const FbError& e) {
        ownStatement_.reset();
        throw Explained(e);
    } catch (...) {
        ownStatement_.reset();
        throw;
    }
    statement_ = statement;
    statement_->busy = true;
    Next(lease);
}

void FbQuery::Next()
{
    if (!cursor_) {
        eof_ = true;
        return;
    }
    Next(database_->Quieted());
}

void FbQuery::Next(const AttachmentLease& lease)
{
    if (!cursor_) {
        eof_ = true;
        return;
    }
    if (!statement_->Fetch(lease, cursor_)) {
        // Past the last row: the result is finished, but the query stays open
        // until it is closed, as the caller expects of a dataset.
        eof_ = true;
        CloseCursor(lease);
        eofAfterOpen_ = true;
        return;
    }
    eof_ = false;
}

void FbQuery::Close() { CloseCursor(); }

void FbQuery::CloseCursor()
{
    if (cursor_ || statement_ || ownStatement_)
        CloseCursor(database_->Quieted());
    eofAfterOpen_ = false;
    eof_ = true;
}

void FbQuery::CloseCursor(const AttachmentLease&)
{
    eofAfterOpen_ = false;
    eof_ = true;
    if (!cursor_ && !statement_ && !ownStatement_)
        return;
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
    const AttachmentLease lease = database_->Quieted();
    return statement_->ColumnText(lease, i, lease.Transaction());
}

qint64 FbQuery::FieldInteger(const QString& name) const
{
    const int i = Column(name);
    const AttachmentLease lease = database_->Quieted();
    return statement_->ColumnInteger(lease, i, lease.Transaction());
}

double FbQuery::FieldNumber(const QString& name) const
{
    const int i = Column(name);
    const AttachmentLease lease = database_->Quieted();
    return statement_->ColumnNumber(lease, i, lease.Transaction());
}

bool FbQuery::FieldIsNull(const QString& name) const { return statement_->ColumnIsNull(Column(name)); }

}  // namespace platform
