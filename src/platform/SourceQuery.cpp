#include "platform/SourceQuery.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include "platform/FbError.h"
#include "platform/SourceConnection.h"
#include "platform/SourceText.h"

namespace platform {
namespace {

QString DriverMessage(const QSqlError& error)
{
    const QString database = error.databaseText().trimmed();
    return database.isEmpty() ? error.text().trimmed() : database;
}

}  // namespace

SourceQuery::SourceQuery(SourceConnection* connection) : connection_(connection) {}

SourceQuery::~SourceQuery() = default;

void SourceQuery::SetSQL(const QString& sql)
{
    Close();
    sql_ = sql;
    params_.clear();
}

void SourceQuery::SetParam(const QString& name, const QString& value)
{
    const QString key = name.startsWith(u':') ? name : u':' + name;
    for (auto& p : params_)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    params_.emplace_back(key, value);
}

void SourceQuery::Open()
{
    Close();
    QSqlDatabase db = connection_->Database();
    {
        // Counted first and to the end: some drivers (FreeTDS) allow one
        // pending result per connection.
        QSqlQuery count(db);
        count.setForwardOnly(true);
        if (!count.prepare(QStringLiteral("SELECT COUNT(*) FROM (%1) T_CONTAGEM").arg(sql_)))
            throw SourceError(DriverMessage(count.lastError()));
        for (const auto& p : params_)
            count.bindValue(p.first, p.second);
        if (!count.exec() || !count.next())
            throw SourceError(DriverMessage(count.lastError()));
        recordCount_ = count.value(0).toInt();
    }
    Execute();
}

void SourceQuery::Execute()
{
    query_ = std::make_unique<QSqlQuery>(connection_->Database());
    query_->setForwardOnly(true);
    if (!query_->prepare(sql_)) {
        const QString message = DriverMessage(query_->lastError());
        query_.reset();
        throw SourceError(message);
    }
    for (const auto& p : params_)
        query_->bindValue(p.first, p.second);
    if (!query_->exec()) {
        const QString message = DriverMessage(query_->lastError());
        query_.reset();
        throw SourceError(message);
    }
    const QSqlRecord record = query_->record();
    columns_.clear();
    odbcTypes_.assign(record.count(), 0);
    for (int i = 0; i < record.count(); ++i) {
        columns_.insert(record.fieldName(i).toUpper(), i);
        odbcTypes_[i] = record.field(i).typeID();
    }
    position_ = 0;
    Next();
}

void SourceQuery::First()
{
    if (!query_)
        throw SourceError(QStringLiteral("A consulta de origem não está aberta."));
    if (position_ > 1)
        Execute();
}

void SourceQuery::Next()
{
    if (!query_) {
        eof_ = true;
        return;
    }
    if (query_->next()) {
        eof_ = false;
        ++position_;
        return;
    }
    eof_ = true;
    if (query_->lastError().isValid())
        throw SourceError(DriverMessage(query_->lastError()));
}

void SourceQuery::Close()
{
    query_.reset();
    columns_.clear();
    odbcTypes_.clear();
    eof_ = true;
    position_ = 0;
    recordCount_ = 0;
}

int SourceQuery::Column(const QString& name) const
{
    if (!query_ || eof_)
        throw SourceError(QStringLiteral("Não há registro corrente para ler a coluna %1.").arg(name));
    const auto it = columns_.constFind(name.toUpper());
    if (it == columns_.constEnd())
        throw SourceError(QStringLiteral("Coluna %1 não encontrada na consulta de origem.").arg(name));
    return it.value();
}

QString SourceQuery::FieldText(const QString& name) const
{
    const int i = Column(name);
    return SourceValueText(query_->value(i), odbcTypes_[i]);
}

double SourceQuery::FieldNumber(const QString& name) const
{
    const int i = Column(name);
    return SourceValueNumber(query_->value(i), name, odbcTypes_[i]);
}

}  // namespace platform
