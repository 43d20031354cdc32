#include "support/Fixtures.h"

#include <QFile>
#include <QProcess>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>
#include <stdexcept>

#include "platform/FbQuery.h"
#include "platform/FbScript.h"
#include "shell/ClassesConversaoController.h"

namespace testsupport {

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

QStringList RecordingUi::Messages() const
{
    QStringList out;
    for (const Event& e : events)
        if (e.kind == Kind::Message)
            out << QStringLiteral("%1: %2")
                       .arg(QChar(e.message == platform::MessageKind::Information ? u'I'
                                  : e.message == platform::MessageKind::Warning   ? u'W'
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
    Apply(SchemaText(QStringLiteral("quavino.sql")));
    db.SetDefaultTransaction(&transaction);
    db.SetDatabaseName(path);
    db.Connect();
}

QuavinoDb::~QuavinoDb()
{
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
    other.Connect();
    std::vector<QStringList> rows;
    {
        platform::FbQuery q(&other);
        q.SetSQL(select);
        q.Open();
        // Column names come from the select list itself: "SELECT A, B FROM ..." only.
        QString list = select.section(QStringLiteral(" FROM "), 0, 0, QString::SectionCaseInsensitiveSeps);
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

TelmoraDb::TelmoraDb()
{
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    path = dir_.filePath(QStringLiteral("telmora.db"));
    if (sqlite3_open(path.toUtf8().constData(), &handle_) != SQLITE_OK)
        throw std::runtime_error("cannot create the SQLite source");
    Exec(SchemaText(QStringLiteral("telmora.sql")));
    connection.SetConnectionString(ConnectionString());
    connection.SetStrict(true);  // as the real server: one pending result per connection
    connection.Open();
}

TelmoraDb::~TelmoraDb()
{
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
        const std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void TelmoraDb::InsereLinhas(const QString& table, const std::vector<Linha>& rows)
{
    QStringList columns;
    for (const Linha& row : rows)
        for (const auto& [column, value] : row)
            if (!columns.contains(QString::fromLatin1(column)))
                columns << QString::fromLatin1(column);
    std::vector<QVariantList> values;
    for (const Linha& row : rows) {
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
    Exec(QStringLiteral("BEGIN"));
    for (const QVariantList& row : rows) {
        sqlite3_reset(statement);
        for (int i = 0; i < row.size(); ++i) {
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

LoopbackServer::LoopbackServer(Handler handler)
{
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_, 8) != 0 || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on the loopback");
    port = ntohs(address.sin_port);
    if (!handler)
        return;
    threads_.emplace_back([this, handler] {
        while (!stop_) {
            pollfd p{socket_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const int client = ::accept(socket_, nullptr, nullptr);
            if (client < 0)
                continue;
            std::lock_guard lock(mutex_);
            threads_.emplace_back([this, handler, client] {
                handler(client, stop_);
                ::close(client);
            });
        }
    });
}

LoopbackServer::~LoopbackServer()
{
    stop_ = true;
    if (!threads_.empty())
        threads_.front().join();
    std::lock_guard lock(mutex_);
    for (std::size_t i = 1; i < threads_.size(); ++i)
        threads_[i].join();
    if (socket_ >= 0)
        ::close(socket_);
}

TrickleServer::TrickleServer()
    : LoopbackServer([](int client, const std::atomic<bool>& stop) {
          const unsigned char tipoResposta = 0x04;  // the first byte of a TDS answer
          for (int i = 0; i < 200 && !stop; ++i) {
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
    return controlador.FEfetuaConversao(parametros, t.connection, q.db, q.transaction, ui, ui);
}

Saida Cli(const QStringList& argumentos)
{
    QProcess p;
    p.start(QStringLiteral(TELMORA_CLI), argumentos);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace testsupport

namespace testsupport {
namespace {

// --- TDS, as little of it as FreeTDS needs -----------------------------------

constexpr unsigned char kRespostaTabular = 0x04;

void Poe16(std::string& b, unsigned v) { b += char(v & 0xFF); b += char((v >> 8) & 0xFF); }
void Poe32(std::string& b, unsigned long v)
{
    for (int i = 0; i < 4; ++i)
        b += char((v >> (8 * i)) & 0xFF);
}
void PoeTexto(std::string& b, const QString& t)  // UCS-2 little endian
{
    for (QChar c : t)
        Poe16(b, c.unicode());
}

// Sends a message as packets of at most 4096 bytes; `fim` marks the last one.
bool Envia(int client, const std::string& corpo, bool fim)
{
    std::size_t feito = 0;
    do {
        const std::size_t parte = std::min<std::size_t>(corpo.size() - feito, 4096 - 8);
        const bool ultimo = fim && feito + parte == corpo.size();
        std::string pacote;
        pacote += char(kRespostaTabular);
        pacote += char(ultimo ? 0x01 : 0x00);
        pacote += char(((parte + 8) >> 8) & 0xFF);
        pacote += char((parte + 8) & 0xFF);
        pacote += std::string("\0\0\1\0", 4);
        pacote += corpo.substr(feito, parte);
        if (::send(client, pacote.data(), pacote.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(pacote.size()))
            return false;
        feito += parte;
    } while (feito < corpo.size());
    return true;
}

// Reads one whole message (its packets up to the one marked last); its type in `tipo`.
bool Recebe(int client, const std::atomic<bool>& parar, unsigned char& tipo, std::string& corpo)
{
    corpo.clear();
    for (;;) {
        unsigned char cabecalho[8];
        std::size_t lidos = 0;
        while (lidos < 8) {
            pollfd p{client, POLLIN, 0};
            if (parar)
                return false;
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const ssize_t n = ::recv(client, cabecalho + lidos, 8 - lidos, 0);
            if (n <= 0)
                return false;
            lidos += n;
        }
        tipo = cabecalho[0];
        std::size_t falta = ((cabecalho[2] << 8) | cabecalho[3]) - 8;
        while (falta > 0) {
            char pedaco[4096];
            const ssize_t n = ::recv(client, pedaco, std::min(falta, sizeof pedaco), 0);
            if (n <= 0)
                return false;
            corpo.append(pedaco, n);
            falta -= n;
        }
        if (cabecalho[1] & 0x01)
            return true;
    }
}

std::string Done(unsigned status, unsigned long linhas)
{
    std::string b;
    b += char(0xFD);
    Poe16(b, status);
    Poe16(b, 0xC1);  // SELECT
    Poe32(b, linhas);
    return b;
}

std::string PreLoginResposta()
{
    // VERSION (6 bytes) and ENCRYPTION (1 byte: not supported), then the data.
    std::string b;
    const unsigned dados = 5 + 5 + 1;
    b += char(0x00); b += char(0); b += char(dados); b += char(0); b += char(6);
    b += char(0x01); b += char(0); b += char(dados + 6); b += char(0); b += char(1);
    b += char(0xFF);
    b += std::string("\x0f\x00\x07\xd0\x00\x00", 6);
    b += char(0x02);
    return b;
}

std::string LoginAck()
{
    std::string nome;
    PoeTexto(nome, QStringLiteral("Microsoft SQL Server"));
    std::string b;
    b += char(0xAD);
    Poe16(b, 1 + 4 + 1 + nome.size() + 4);
    b += char(1);
    b += std::string("\x71\x00\x00\x01", 4);  // TDS 7.1
    b += char(20);
    b += nome;
    b += std::string("\x0f\x00\x07\xd0", 4);
    return b + Done(0, 0);
}

std::string ColunaInt(const QString& nome)
{
    std::string b;
    Poe16(b, 0);       // user type
    Poe16(b, 0x0001);  // nullable
    b += char(0x26);   // INTN
    b += char(4);
    b += char(nome.size());
    PoeTexto(b, nome);
    return b;
}

std::string ColunaTexto(const QString& nome)
{
    std::string b;
    Poe16(b, 0);
    Poe16(b, 0x0001);
    b += char(0xE7);  // NVARCHAR
    Poe16(b, 120);
    b += std::string("\x09\x04\xd0\x00\x34", 5);  // collation
    b += char(nome.size());
    PoeTexto(b, nome);
    return b;
}

}  // namespace

// One connection of the stalling server.
void ServeStalling(int client, const std::atomic<bool>& stop, int rows)
{
    const auto fim = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    unsigned char tipo = 0;
    std::string pedido;
    while (std::chrono::steady_clock::now() < fim && Recebe(client, stop, tipo, pedido)) {
        if (tipo == 0x12) {  // pre-login
            Envia(client, PreLoginResposta(), true);
        } else if (tipo == 0x10) {  // login
            Envia(client, LoginAck(), true);
        } else if (tipo == 0x01) {  // a statement in text
            const QString sql = QString::fromUtf16(reinterpret_cast<const char16_t*>(pedido.data()),
                                                   static_cast<qsizetype>(pedido.size() / 2))
                                    .toUpper();
            if (sql.contains(u"WHERE 1 = 0") && sql.contains(u"TBL_CIDADE")) {  // the columns, no rows
                std::string b;
                b += char(0x81);
                Poe16(b, 2);
                b += ColunaTexto(QStringLiteral("CIDADE")) + ColunaTexto(QStringLiteral("DESCRICAO"));
                Envia(client, b + Done(0x10, 0), true);
            } else if (sql.contains(u"COUNT(*)") && sql.contains(u"TBL_CIDADE")) {
                std::string b;
                b += char(0x81);
                Poe16(b, 1);
                b += ColunaInt(QString());
                b += char(0xD1);
                b += char(4);
                Poe32(b, rows + 1000);  // more than will ever come
                Envia(client, b + Done(0x10, 1), true);
            } else if (sql.contains(u"TBL_CIDADE")) {
                std::string b;
                b += char(0x81);
                Poe16(b, 2);
                b += ColunaTexto(QStringLiteral("CIDADE")) + ColunaTexto(QStringLiteral("DESCRICAO"));
                for (int i = 1; i <= rows; ++i) {
                    b += char(0xD1);
                    for (const QString& v : {QString::number(i), QStringLiteral("Cidade %1").arg(i)}) {
                        Poe16(b, v.size() * 2);
                        PoeTexto(b, v);
                    }
                }
                Envia(client, b, false);
                // and nothing more: the server has stopped answering
                while (!stop && std::chrono::steady_clock::now() < fim)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return;
            } else {
                Envia(client, Done(0, 0), true);
            }
        } else if (tipo == 0x06) {  // attention: acknowledged
            Envia(client, Done(0x20, 0), true);
        } else {  // RPC calls: an empty answer
            Envia(client, Done(0, 0), true);
        }
    }
}

StallingTdsServer::StallingTdsServer(int rows)
    : LoopbackServer([rows](int client, const std::atomic<bool>& stop) { ServeStalling(client, stop, rows); })
{
}

}  // namespace testsupport
