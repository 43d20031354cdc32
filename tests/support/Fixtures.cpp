/*
 * Builds the small world a conversion test runs in and reads back what happened there. QuavinoDb
 * makes the destination Firebird file and TelmoraDb the SQLite source, each in a temporary folder
 * that goes with the object. Converte then starts the destination's transaction and hands both,
 * with a RecordingUi, to the run controller. Results are checked through attachments other than
 * the one under test, so only committed work counts. The source is written through a native SQLite
 * handle but read through ODBC, both on the same file.
 */
#include "support/Fixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <stdexcept>
#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "platform/FbQuery.h"
#include "platform/FbScript.h"
#include "shell/execucao/ClassesConversaoController.h"

namespace testsupport {

// A missing file throws, so a test stops here and not later on an empty schema.
QString SchemaText(const QString& file)
{
    QFile f(QStringLiteral(TELMORA_TEST_SCHEMA_DIR "/") + file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing schema file " + file.toStdString());
    return QString::fromUtf8(f.readAll());
}

QStringList RecordingUi::Captions() const
{
    QStringList out;
    for (const Event& e : events)
        if (e.kind == Kind::Caption)
            out << e.text;
    return out;
}

// A kind that is neither Information nor Warning gets E. The text is filled in last, so a percent
// mark in it is not taken for a placeholder: a Warning "50%1" reads "W: 50%1".
QStringList RecordingUi::Messages() const
{
    QStringList out;
    for (const Event& e : events)
        if (e.kind == Kind::Message)
            out << QStringLiteral("%1: %2")
                       .arg(QChar(e.message == ui::MessageKind::Information ? u'I'
                                  : e.message == ui::MessageKind::Warning   ? u'W'
                                                                                 : u'E'))
                       .arg(e.text);
    return out;
}

QuavinoDb::QuavinoDb(const QString& characterSet)
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    path = dir_.filePath(QStringLiteral("QUAVINO.FB"));
    platform::FbDatabase::CreateDatabase(path, characterSet);
    // Apply uses and closes an attachment of its own before db connects, so db meets the tables
    // already committed.
    Apply(SchemaText(QStringLiteral("quavino.sql")));
    db.SetDefaultTransaction(&transaction);
    db.SetDatabaseName(path);
    db.Connect();
}

QuavinoDb::~QuavinoDb()
{
    // Disconnects here because dir_ is declared last and so is removed first, before db's own
    // destructor. An exception leaving a destructor would end the whole test program, so a
    // connection already broken is ignored.
    try {
        db.Disconnect();
    } catch (...) {
    }
}

void QuavinoDb::Apply(const QString& script)
{
    platform::FbDatabase other;
    platform::FbTransaction t(&other);
    other.SetDefaultTransaction(&t);
    other.SetDatabaseName(path);
    // Read at each call, so a test may set the server and password after the file is made.
    other.SetLocalServer(servidorLocal);
    if (!senha.isEmpty())
        other.SetPassword(senha);
    other.Connect();
    platform::RunScript(other, script);
    other.Disconnect();
}

std::vector<QStringList> QuavinoDb::Committed(const QString& select) const
{
    platform::FbDatabase other;
    platform::FbTransaction t(&other);
    other.SetDefaultTransaction(&t);
    other.SetDatabaseName(path);
    other.SetLocalServer(servidorLocal);
    if (!senha.isEmpty())
        other.SetPassword(senha);
    other.Connect();
    std::vector<QStringList> rows;
    {
        // The block ends the query before its transaction is committed and the attachment closed.
        platform::FbQuery q(&other);
        q.SetSQL(select);
        q.Open();
        // Column names come from the select list itself: "SELECT A, B FROM ..." only.
        QString list = select.section(QStringLiteral(" FROM "), 0, 0, QString::SectionCaseInsensitiveSeps);
        // "SELECT COUNT(*) AS N, NOME FROM T" is cut to " COUNT(*) AS N, NOME"; the last word of
        // each piece then gives N and NOME. The split is at every comma, so an expression in the
        // list cannot hold one.
        list.remove(0, list.indexOf(QStringLiteral("SELECT"), 0, Qt::CaseInsensitive) + 6);
        QStringList names;
        for (QString n : list.split(u','))
            names << n.trimmed().section(u' ', -1);
        while (!q.Eof()) {
            QStringList row;
            for (const QString& n : names)
                row << (q.FieldIsNull(n) ? QStringLiteral("<null>") : q.FieldText(n));
            rows.push_back(row);
            q.Next();
        }
    }
    t.Commit();
    other.Disconnect();
    return rows;
}

// The Telmora source and the servers of the loopback: on Linux only (the
// Windows build's suites under Wine read no SQLite file and start no server).
#ifndef _WIN32
TelmoraDb::TelmoraDb()
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    path = dir_.filePath(QStringLiteral("telmora.db"));
    if (sqlite3_open(path.toUtf8().constData(), &handle_) != SQLITE_OK)
        throw std::runtime_error("cannot create the SQLite source");
    // The schema goes in through the native handle before ODBC opens the file; the handle stays
    // open for later inserts.
    Exec(SchemaText(QStringLiteral("telmora.sql")));
    connection.SetConnectionString(ConnectionString());
    connection.SetStrict(true);  // as the real server: one pending result per connection
    connection.Open();
}

TelmoraDb::~TelmoraDb()
{
    // Closed by hand, since the temporary folder is destroyed before the connection member.
    connection.Close();
    sqlite3_close(handle_);
}

QString TelmoraDb::ConnectionString() const
{
    return QStringLiteral("Driver=SQLite3;Database=%1;StepAPI=1;").arg(path);
}

void TelmoraDb::Exec(const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(handle_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before the free, because SQLite owns the error text.
        const std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void TelmoraDb::InsereLinhas(const QString& table, const std::vector<Linha>& rows)
{
    // Columns are gathered over all rows in the order first seen. Rows {A: 1} and {B: 2} give
    // columns A, B and values (1, NULL), (NULL, 2).
    QStringList columns;
    for (const Linha& row : rows)
        for (const auto& [column, value] : row)
            if (!columns.contains(QString::fromLatin1(column)))
                columns << QString::fromLatin1(column);
    std::vector<QVariantList> values;
    for (const Linha& row : rows) {
        // Starts as invalid QVariants, which Insert binds as NULL.
        QVariantList v(columns.size());
        for (const auto& [column, value] : row)
            v[columns.indexOf(QString::fromLatin1(column))] = value;
        values.push_back(v);
    }
    Insert(table, columns, values);
}

void TelmoraDb::Insert(const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(u','), marks.join(u','))
                               .toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle_, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle_));
    // One transaction for all rows spares a disk commit per row. SQLite does not nest BEGIN, so
    // the caller must have none open on this handle.
    Exec(QStringLiteral("BEGIN"));
    for (const QVariantList& row : rows) {
        // A statement already stepped takes new values only after a reset. The reset keeps old
        // bindings, so each row must give a value for every column.
        sqlite3_reset(statement);
        for (int i = 0; i < row.size(); ++i) {
            // Parameters count from 1, hence i + 1. Types other than int, long long and double go
            // as text, which SQLite copies because the UTF-8 buffer is temporary.
            const QVariant& v = row[i];
            if (!v.isValid() || v.isNull())
                sqlite3_bind_null(statement, i + 1);
            else if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong)
                sqlite3_bind_int64(statement, i + 1, v.toLongLong());
            else if (v.metaType().id() == QMetaType::Double)
                sqlite3_bind_double(statement, i + 1, v.toDouble());
            else
                sqlite3_bind_text(statement, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        if (sqlite3_step(statement) != SQLITE_DONE) {
            sqlite3_finalize(statement);
            throw std::runtime_error(sqlite3_errmsg(handle_));
        }
    }
    sqlite3_finalize(statement);
    Exec(QStringLiteral("COMMIT"));
}

TrickleServer::TrickleServer()
    : LoopbackServer([](int client, const std::atomic<bool>& stop) {
          const unsigned char tipoResposta = 0x04;  // the first byte of a TDS answer
          // 200 bytes at 300 ms make the minute; stop is looked at between bytes.
          for (int i = 0; i < 200 && !stop; ++i) {
              // Without MSG_NOSIGNAL, a client that hung up would kill the test program with
              // SIGPIPE.
              if (::send(client, &tipoResposta, 1, MSG_NOSIGNAL) != 1)
                  break;
              std::this_thread::sleep_for(std::chrono::milliseconds(300));
          }
      })
{
}

QString FreeTdsLocal(int port)
{
    return QStringLiteral("Driver=FreeTDS;Server=127.0.0.1;Port=%1;Database=T;UID=u;TDS_Version=7.1;").arg(port);
}

#endif

TListaParametros Parametros(const TSelecaoTabelas& selecao)
{
    TListaParametros l;
    IniciaListaParametros(l);
    CarregaParametros(l, selecao);
    return l;
}

bool Converte(const TListaParametros& parametros, TelmoraDb& t, QuavinoDb& q, RecordingUi& ui)
{
    q.transaction.StartTransaction();
    TClassesConversaoController controlador;
    // One recorder serves both interface arguments, so its events keep a single order.
    return controlador.FEfetuaConversao(parametros, t.connection, q.db, q.transaction, ui, ui);
}

Saida Cli(const QStringList& argumentos)
{
    QProcess p;
    p.start(QStringLiteral(TELMORA_CLI), argumentos);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString LeSaidaAte(QProcess& programa, const QString& texto, int milissegundos)
{
    QString saida;
    QElapsedTimer tempo;
    tempo.start();
    // Searches all text gathered so far, so a match split between two reads is found. The result
    // may run past it, or lack it when time ran out.
    while (!saida.contains(texto) && tempo.elapsed() < milissegundos) {
        programa.waitForReadyRead(50);
        saida += QString::fromUtf8(programa.readAllStandardOutput());
    }
    return saida;
}

int ContaNoArquivo(const QString& arquivo, const char* tabela)
{
    platform::FbDatabase db;
    platform::FbTransaction t(&db);
    db.SetDefaultTransaction(&t);
    db.SetDatabaseName(arquivo);
    db.Connect();
    platform::FbQuery q(&db);
    // The alias gives the count a column name to be read by.
    q.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM ") + QLatin1StringView(tabela));
    q.Open();
    const int n = q.FieldText(QStringLiteral("N")).toInt();
    q.Close();
    t.Commit();
    db.Disconnect();
    return n;
}

ErpAlterando::ErpAlterando(const QString& arquivo, const QString& alteracao)
{
    db.SetDefaultTransaction(&transacao);
    db.SetDatabaseName(arquivo);
    db.Connect();
    platform::FbQuery q(&db);
    q.SetSQL(alteracao);
    // Left uncommitted: the transaction is a member, so the change stays pending after this query
    // is gone.
    q.ExecSQL();
}

}  // namespace testsupport
