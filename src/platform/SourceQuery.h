#pragma once
// A query on the Telmora connection. Rows are streamed front to back (memory
// does not grow with the table); the row count is asked of the server with a
// COUNT(*) over the same statement before the rows are read.
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <memory>
#include <vector>

namespace platform {

class SourceConnection;

class SourceQuery {
public:
    explicit SourceQuery(SourceConnection* connection);
    ~SourceQuery();
    SourceQuery(const SourceQuery&) = delete;
    SourceQuery& operator=(const SourceQuery&) = delete;

    void SetSQL(const QString& sql);
    const QString& SQL() const { return sql_; }
    void ClearSQL() { SetSQL(QString()); }
    void SetParam(const QString& name, const QString& value);

    void Open();
    void Close();
    bool Active() const { return query_ != nullptr; }

    // Number of rows of the open statement.
    int RecordCount() const { return recordCount_; }
    // Back to the first row (reads the statement again if rows were already passed).
    void First();
    void Next();
    bool Eof() const { return eof_; }

    // The column's text form (NULL reads as empty text).
    QString FieldText(const QString& name) const;
    // The column as a number (NULL reads as 0).
    double FieldNumber(const QString& name) const;

private:
    void Execute();
    int Column(const QString& name) const;

    SourceConnection* connection_;
    QString sql_;
    std::vector<std::pair<QString, QString>> params_;
    std::unique_ptr<QSqlQuery> query_;
    QHash<QString, int> columns_;
    std::vector<int> odbcTypes_;
    int recordCount_ = 0;
    int position_ = 0;
    bool eof_ = true;
};

}  // namespace platform
