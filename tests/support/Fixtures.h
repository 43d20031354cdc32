#pragma once
// Test fixtures: a fresh Quavino-shaped Firebird file per test, a
// Telmora-shaped SQLite source read through ODBC, and a recorder standing in
// for the window.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <ostream>
#include <memory>
#include <optional>
#include <vector>

#include "core/Execucao.h"
#include "core/RegionalSettings.h"
#include "core/Ui.h"
#include "platform/FbDatabase.h"
#include "platform/FbTransaction.h"
#include "platform/SourceConnection.h"
#include "shell/execucao/ListaParametros.h"
#include "support/LoopbackServer.h"

struct sqlite3;

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace testsupport {

QString SchemaText(const QString& file);  // a file of schema

// Runs the run on `db` with other regional settings and puts the previous ones back.
class RegionalScope {
public:
    RegionalScope(platform::FbDatabase& db, regional::RegionalSettings settings)
        : run_(Execucao(db)), saved_(run_.Regionais)
    {
        run_.Regionais = std::move(settings);
    }
    ~RegionalScope() { run_.Regionais = saved_; }
    RegionalScope(const RegionalScope&) = delete;
    RegionalScope& operator=(const RegionalScope&) = delete;

private:
    TExecucao& run_;
    regional::RegionalSettings saved_;
};

// Records, in order, everything a run shows; answers every box with OK and
// every question with `resposta` ("Não" unless a test says otherwise). Made
// on a database, it is the front end of the run on that database while it
// lives; otherwise only a gauge and a label.
class RecordingUi final : public ui::Gauge, public ui::Label, public ui::Application {
public:
    enum class Kind { Max, Progress, Caption, Message, Pump };
    struct Event {
        Kind kind;
        int value = 0;
        QString text;
        ui::MessageKind message = ui::MessageKind::Information;
    };

    RecordingUi() = default;
    explicit RecordingUi(platform::FbDatabase& db) : frente_(std::in_place, db, *this) {}

    int MaxValue() const override { return max; }
    void SetMaxValue(int v) override { max = v; events.push_back({Kind::Max, v, {}, {}}); }
    int Progress() const override { return progress; }
    void SetProgress(int v) override { progress = v; events.push_back({Kind::Progress, v, {}, {}}); }
    QString Caption() const override { return caption; }
    void SetCaption(const QString& t) override { caption = t; events.push_back({Kind::Caption, 0, t, {}}); }
    void ShowMessage(ui::MessageKind k, const QString& t) override
    {
        events.push_back({Kind::Message, 0, t, k});
        if (onMessage)
            onMessage(k, t);
    }
    bool Confirm(const QString& t) override
    {
        perguntas << t;
        return resposta;
    }
    void ProcessMessages() override
    {
        events.push_back({Kind::Pump, 0, {}, {}});
        if (onPump)
            onPump();
    }

    QStringList Captions() const;
    // Messages as "kind: text" (kind I, W or E).
    QStringList Messages() const;

    int max = 0;
    int progress = 0;
    QString caption;
    std::vector<Event> events;
    QStringList perguntas;
    bool resposta = false;
    std::function<void()> onPump;
    std::function<void(ui::MessageKind, const QString&)> onMessage;

private:
    std::optional<TFrenteDaExecucao> frente_;
};

// A fresh Quavino file built from schema/quavino.sql, attached with its
// default transaction as the window attaches it.
class QuavinoDb {
public:
    explicit QuavinoDb(const QString& characterSet = QStringLiteral("WIN1252"));
    ~QuavinoDb();

    QString path;
    platform::FbDatabase db;
    platform::FbTransaction transaction{&db};

    // When a Firebird server holds the file: the server of this machine the
    // second attachments below go through, and the SYSDBA password it wants.
    QString servidorLocal;
    QString senha;

    // Runs statements through a second attachment and commits them.
    void Apply(const QString& script);
    // Rows as another program sees them (a second attachment, only committed work),
    // each row as its columns' texts; NULL reads as "<null>".
    std::vector<QStringList> Committed(const QString& select) const;

private:
    QTemporaryDir dir_;
};

// The rows of a table of any Quavino file, read by an attachment of its own
// (this machine's engine, or the server its name gives).
int ContaNoArquivo(const QString& arquivo, const char* tabela);

// The ERP of the shop, in the middle of a change (a customer's, unless told
// otherwise): a second attachment with an update it has not committed.
class ErpAlterando {
public:
    explicit ErpAlterando(const QString& arquivo,
                          const QString& alteracao = QStringLiteral(
                              "UPDATE CLIENTE SET NOME = 'MUDANDO' WHERE CODCLIENTE = '00000009'"));
    platform::FbDatabase db;
    platform::FbTransaction transacao{&db};
};

// A Telmora-shaped SQLite file (schema/telmora.sql) and an open ODBC
// connection to it.
class TelmoraDb {
public:
    TelmoraDb();
    ~TelmoraDb();

    void Exec(const QString& sql);
    // Rows of values: an invalid QVariant is NULL, numbers go as numbers, the rest as text.
    void Insert(const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows);
    // Rows given by the columns they fill; every other column is NULL.
    using Linha = QList<std::pair<const char*, QVariant>>;
    void InsereLinhas(const QString& table, const std::vector<Linha>& rows);
    QString ConnectionString() const;

    QString path;
    platform::SourceConnection connection;

private:
    QTemporaryDir dir_;
    ::sqlite3* handle_ = nullptr;
};

// Accepts and never answers: a server that hangs during the login.
class SilentServer : public LoopbackServer {
public:
    SilentServer() = default;
};

// Sends each connection a byte every 300 ms, never a whole answer: a login
// that trickles (for a minute at most).
class TrickleServer : public LoopbackServer {
public:
    TrickleServer();
};

// One row of a record's setter table: the text given to the setter and what
// the property must hold afterwards.
template <class Registro>
struct CasoSetter {
    const char* nome;
    void (Registro::*set)(const QString&);
    QString (Registro::*get)() const;
    QString entrada;
    QString esperado;
};

// Runs each row on a fresh record (not attached to any file), after first
// giving the setter a value of another shape, so a setter that ignores its
// input cannot pass.
template <class Registro, std::size_t N>
void ConfereSetters(const CasoSetter<Registro> (&casos)[N], const QString& outraForma)
{
    platform::FbDatabase semArquivo;
    for (const CasoSetter<Registro>& c : casos) {
        Registro r(&semArquivo);
        (r.*c.set)(outraForma);
        (r.*c.set)(c.entrada);
        EXPECT_EQ((r.*c.get)(), c.esperado) << c.nome;
    }
}

// The FreeTDS connection string to a test server on the loopback, in the TDS
// version the test servers speak, with no password.
QString FreeTdsLocal(int port);

// Texts of the run's own boxes as RecordingUi::Messages() shows them.
inline const QString kSucesso = QStringLiteral("I: Conversão concluída com sucesso!");
inline const QString kErro = QStringLiteral("E: Ocorreu um erro durante a conversão! Motivo: ");

// What the label says while a run empties a table, before its first row.
inline QString Esvaziando(const char* tabelas)
{
    return QStringLiteral("Esvaziando %1 no Quavino...").arg(QString::fromUtf8(tabelas));
}

// A parameter list as the window builds it from its check boxes.
TListaParametros Parametros(const TSelecaoTabelas& selecao);

// Runs the run controller the way the window leaves things: the transaction
// started when the file was chosen.
bool Converte(const TListaParametros& parametros, TelmoraDb& t, QuavinoDb& q, RecordingUi& ui);

// The command-line front end run to its end.
struct Saida {
    int codigo;
    QString out;
    QString err;
};
Saida Cli(const QStringList& argumentos);

// Reads a running program's standard output until it holds `texto` or the
// time runs out; what was read.
QString LeSaidaAte(QProcess& programa, const QString& texto, int milissegundos = 20000);

}  // namespace testsupport
