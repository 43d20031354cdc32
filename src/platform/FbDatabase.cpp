#include "platform/FbDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <ibase.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "platform/FbApi.h"
#include "platform/FbQuery.h"
#include "platform/FbStatement.h"
#include "platform/FbTransaction.h"
#include "platform/WriteBehind.h"

using namespace Firebird;

namespace platform {
namespace {

// Statements kept prepared per attachment; a run uses a handful of texts.
constexpr int kMaxCachedStatements = 64;

const char kCharacterSetQuery[] = "SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE";

// The provider list that leaves only the database engine of Firebird 3 in
// this process.
const char kEmbeddedOnly[] = "Providers = Engine12";

// Attaches to (or creates) a database in dialect 1 with the login; `extra`
// adds the items that differ between the two.
template <class Extra>
IAttachment* OpenWithDpb(const QString& user, const QString& password, const QString& name, TextEncoding encoding,
                         Extra&& extra, bool create)
{
    fbapi::Status st;
    return fbapi::Guard(encoding, [&] {
        IXpbBuilder* dpb = fbapi::Util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        try {
            dpb->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
            dpb->insertString(&st, isc_dpb_password, password.toUtf8().constData());
            dpb->insertInt(&st, isc_dpb_sql_dialect, 1);
            extra(st, dpb);
            const QByteArray file = name.toUtf8();
            IProvider* provider = fbapi::Master()->getDispatcher();
            IAttachment* attachment =
                create ? provider->createDatabase(&st, file.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st))
                       : provider->attachDatabase(&st, file.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
            dpb->dispose();
            return attachment;
        } catch (...) {
            dpb->dispose();
            throw;
        }
    });
}

// A file whose on-disk structure this engine cannot open: the versions the
// engine's text names ("found 11.0, support 12.0").
FbErrorFacts OtherStructure(const QString& name, const QString& databaseText)
{
    static const QRegularExpression versions(QStringLiteral("found (\\d+\\.\\d+), support (\\d+\\.\\d+)"));
    const QRegularExpressionMatch m = versions.match(databaseText);
    FbErrorFacts facts;
    facts.kind = FbErrorFacts::Kind::OtherStructure;
    facts.file = name;
    if (m.hasMatch()) {
        facts.found = m.captured(1);
        facts.supported = m.captured(2);
    }
    return facts;
}

// The header page of an on-disk structure 12 file (Firebird 3): the page's
// type at byte 0 (1: header), the structure's version at byte 18 (12, with
// the bit that marks Firebird's own structures), the flags at byte 42, whose
// two backup bits say "normal", "locked" or "merging".
constexpr qint64 kFlagsAt = 42;
constexpr quint16 kVersion = 0x8000 | 12, kBackupBits = 0x0C00, kLocked = 0x0400;

quint16 HeaderWord(const QByteArray& header, int at)
{
    return static_cast<quint16>(static_cast<unsigned char>(header[at]) |
                                (static_cast<unsigned char>(header[at + 1]) << 8));
}

bool IsHeaderPage(const QByteArray& header)
{
    return header.size() >= 64 && header[0] == 1 && HeaderWord(header, 18) == kVersion;
}

// Whether a file begins as a Firebird database does, of any version: a
// header page (page type 1) of a page size the engine writes (at byte 16),
// with an on-disk structure version that carries Firebird's own mark.
// Nothing when the file cannot be read here either.
std::optional<bool> HeaderLooksLikeFirebird(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray h = f.read(20);
    if (h.size() < 20 || h[0] != 1)
        return false;
    const unsigned pageSize = HeaderWord(h, 16);
    const bool sizeOk = pageSize >= 1024 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0;
    return sizeOk && (HeaderWord(h, 18) & 0x8000) != 0;
}

// What a failed attach of the local file `name` says of the file itself:
// no database ("not a valid database", or too short to be one), or one the
// engine cannot read whole (a damaged page, a header beyond which the file
// was cut short).
FbErrorFacts FileFacts(const QString& name, const FbError& e)
{
    FbErrorFacts facts;
    facts.file = name;
    if (e.Has(isc_already_opened))
        return facts;  // a sound file another program holds (see Connect)
    if (e.Has(isc_bad_db_format))
        facts.kind = FbErrorFacts::Kind::NotADatabase;
    else if (e.Has(isc_db_corrupt) || e.Has(isc_badpage) || e.Has(isc_page_type_err))
        facts.kind = FbErrorFacts::Kind::Damaged;
    else if (e.Code() == isc_io_error && QFileInfo(name).isFile())
        if (const std::optional<bool> firebird = HeaderLooksLikeFirebird(name))
            facts.kind = *firebird ? FbErrorFacts::Kind::Damaged : FbErrorFacts::Kind::NotADatabase;
    return facts;
}

}  // namespace

FbDatabase::FbDatabase()
    : password_(DefaultPassword())
{
}


FbDatabase::~FbDatabase()
{
    try {
        Disconnect();
    } catch (...) {
        DropAttachment(Quieted());
    }
    if (defaultTransaction_ && defaultTransaction_->DefaultDatabase() == this)
        defaultTransaction_->SetDefaultDatabase(nullptr);
}

QString FbDatabase::DefaultPassword()
{
    const QByteArray fromEnvironment = qgetenv("ISC_PASSWORD");
    return fromEnvironment.isEmpty() ? QStringLiteral("masterkey") : QString::fromLocal8Bit(fromEnvironment);
}

void FbDatabase::Attach(const AttachmentLease&, const char* characterSet)
{
    attachment_ = OpenWithDpb(user_, password_, route_, encoding_, [&](fbapi::Status& st, IXpbBuilder* dpb) {
        dpb->insertString(&st, isc_dpb_lc_ctype, characterSet);
        // Without it a server that accepts and never answers holds the
        // attach for minutes.
        dpb->insertInt(&st, isc_dpb_connect_timeout, connectTimeout_);
        // A local path is for the engine of this process alone. Left to its
        // defaults the client would quietly retry a file a server holds
        // through "localhost" (its loopback provider): the attachment would
        // work, but nothing here would know a server is in between, and the
        // safety copy, asked of this engine, would fail. Connect goes through
        // the server itself, and says so.
        if (Locate(route_).server.isEmpty())
            dpb->insertString(&st, isc_dpb_config, kEmbeddedOnly);
    }, false);
}

QString FbDatabase::LocalServer() const
{
    const QString server = localServer_.trimmed();
    return server.isEmpty() ? QStringLiteral("localhost") : server;
}

bool FbDatabase::ConnectionLost(const std::exception& e)
{
    const auto* error = dynamic_cast<const FbError*>(&e);
    if (!error)
        return false;
    for (long code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost, isc_att_shutdown,
                      isc_shutdown})
        if (error->Has(code))
            return true;
    return false;
}

bool FbDatabase::TextTooLong(const std::exception& e)
{
    const auto* error = dynamic_cast<const FbError*>(&e);
    return error && error->Has(isc_string_truncation);
}

bool FbDatabase::FileNotOpened(const std::exception& e)
{
    const auto* error = dynamic_cast<const FbError*>(&e);
    return error && error->Has(isc_io_open_err);
}

bool FbDatabase::LockConflict(const std::exception& e)
{
    const auto* error = dynamic_cast<const FbError*>(&e);
    if (!error)
        return false;
    for (long code : {isc_lock_timeout, isc_lock_conflict, isc_update_conflict, isc_deadlock})
        if (error->Has(code))
            return true;
    return false;
}

bool FbDatabase::ConflictStillOpen(const std::exception& e)
{
    static const QRegularExpression number(QStringLiteral("concurrent transaction number is (\\d+)"));
    const QRegularExpressionMatch m = number.match(QString::fromUtf8(e.what()));
    if (!m.hasMatch() || !Connected())
        return false;
    const qint64 wanted = m.captured(1).toLongLong();
    // The transactions under way now, whatever this transaction's snapshot.
    const unsigned char items[] = {isc_info_active_transactions, isc_info_end};
    std::vector<unsigned char> answer(65536);
    try {
        const AttachmentLease lease = Quieted();
        fbapi::Status st;
        fbapi::Guard(encoding_, [&] {
            lease.Attachment()->getInfo(&st, sizeof items, items, static_cast<unsigned>(answer.size()), answer.data());
        });
    } catch (const std::exception&) {
        return false;
    }
    for (std::size_t p = 0; p + 3 <= answer.size() && answer[p] == isc_info_active_transactions;) {
        const unsigned length = answer[p + 1] | (unsigned(answer[p + 2]) << 8);
        if (p + 3 + length > answer.size())
            break;
        if (isc_portable_integer(answer.data() + p + 3, static_cast<short>(length)) == wanted)
            return true;
        p += 3 + length;
    }
    return false;
}

bool FbDatabase::Cancelled(const std::exception& e)
{
    const auto* error = dynamic_cast<const FbError*>(&e);
    return error && error->Has(isc_cancelled);
}

void FbDatabase::SetCancelTarget(IAttachment* attachment)
{
    std::lock_guard<std::mutex> lock(cancelMutex_);
    cancelTarget_ = attachment;
}

void FbDatabase::SetCancellable(bool cancellable)
{
    std::lock_guard<std::mutex> lock(cancelMutex_);
    if (!cancelTarget_)
        return;
    fbapi::Status st;
    try {
        cancelTarget_->cancelOperation(&st, cancellable ? fb_cancel_enable : fb_cancel_disable);
    } catch (...) {
        // Already so.
    }
}

void FbDatabase::CancelOperation()
{
    std::lock_guard<std::mutex> lock(cancelMutex_);
    if (!cancelTarget_)
        return;
    fbapi::Status st;
    try {
        cancelTarget_->cancelOperation(&st, fb_cancel_raise);
    } catch (...) {
        // Nothing was running.
    }
}

bool FbDatabase::HeldByAnotherProgram(const std::exception& e)
{
    const auto* fb = dynamic_cast<const FbError*>(&e);
    return fb && fb->Has(isc_already_opened);
}

bool FbDatabase::LoginRefused(const std::exception& e)
{
    const auto* error = dynamic_cast<const FbError*>(&e);
    return error && error->Has(isc_login);
}

void FbDatabase::AttachBy(const AttachmentLease& lease, const QString& route)
{
    route_ = route;
    try {
        Attach(lease, "UTF8");
    } catch (const FbError& e) {
        route_.clear();
        if (e.Code() == isc_wrong_ods || e.Code() == isc_badodsver)
            throw e.About(OtherStructure(name_, e.Message()));
        const QString server = Locate(route).server;
        if (e.Has(isc_login) && !server.isEmpty()) {
            FbErrorFacts refused;
            refused.kind = FbErrorFacts::Kind::LoginRefused;
            refused.server = server.chopped(1);
            refused.user = user_;
            throw e.About(refused);
        }
        if (server.isEmpty())
            if (FbErrorFacts file = FileFacts(name_, e); file.kind != FbErrorFacts::Kind::None)
                throw e.About(std::move(file));
        throw;
    }
}

void FbDatabase::Connect()
{
    if (Connected())
        return;
    const AttachmentLease lease = Quieted();
    encoding_ = TextEncoding::Utf8;
    const Location where = Locate(name_);
    const QString throughServer = LocalServer() + u':' + where.path;
    if (!where.server.isEmpty()) {
        AttachBy(lease, name_);
    } else if (alwaysThroughServer_) {
        AttachBy(lease, throughServer);
    } else {
        try {
            AttachBy(lease, name_);
        } catch (const FbError& e) {
            if (!e.Has(isc_already_opened))
                throw;
            // A server of this machine has the file open: it is the one that
            // may use it now, so everything goes through it.
            try {
                AttachBy(lease, throughServer);
            } catch (const FbError& viaServer) {
                if (viaServer.Has(isc_login))
                    throw;  // it answered: only the password is wrong
                // Who holds it cannot be told from here: another conversion
                // or the ERP's own engine hold it as a server does.
                // Which setting names that server is the front end's to say.
                FbErrorFacts held;
                held.kind = FbErrorFacts::Kind::FileHeld;
                held.file = name_;
                held.route = throughServer;
                held.localServer = LocalServer();
                if (viaServer.Facts().kind != FbErrorFacts::Kind::None)
                    held.cause = std::make_shared<const FbErrorFacts>(viaServer.Facts());
                throw viaServer.About(held).Adding(isc_already_opened);
            }
        }
    }
    // The connection character set follows the database's default one. A
    // database with default character set NONE stores the bytes it is given;
    // Quavino files of that kind hold Windows-1252 text, so we attach with
    // lc_ctype WIN1252 and encode and decode Windows-1252 here. So we do for
    // a WIN1252 database too, as the ERP's own programs do: its texts then
    // travel in their columns' own bytes, with nothing for the engine to
    // transliterate on every value (a fourth of its work on a row), and a
    // letter Windows-1252 lacks is refused here, in the engine's own words.
    // Any other database is attached with UTF8 and the server converts.
    try {
        fbapi::Status st;
        QString name;
        fbapi::Guard(encoding_, [&] {
            ITransaction* probe = lease.Attachment()->startTransaction(&st, 0, nullptr);
            try {
                FbStatement query(lease, probe, QString::fromLatin1(kCharacterSetQuery), encoding_);
                IResultSet* cursor = query.OpenCursor(lease, probe);
                if (query.Fetch(lease, cursor))
                    name = query.ColumnText(lease, 0, probe).trimmed().toUpper();
                cursor->close(&st);
                probe->commit(&st);
            } catch (...) {
                probe->release();
                throw;
            }
        });
        characterSet_ = name.isEmpty() ? QStringLiteral("NONE") : name;
        if (characterSet_ == u"NONE" || characterSet_ == u"WIN1252") {
            DropAttachment(lease);
            encoding_ = TextEncoding::Win1252;
            Attach(lease, "WIN1252");
        }
    } catch (...) {
        DropAttachment(lease);
        route_.clear();
        throw;
    }
    SetCancelTarget(attachment_);
}

void FbDatabase::DropAttachment(const AttachmentLease&)
{
    SetCancelTarget(nullptr);
    statements_.clear();
    if (!attachment_)
        return;
    try {
        fbapi::Status st;
        attachment_->detach(&st);
    } catch (...) {
        attachment_->release();
    }
    attachment_ = nullptr;
}

void FbDatabase::LetGoOfWork(const AttachmentLease& lease)
{
    CloseCursors(lease);
    statements_.clear();
    if (defaultTransaction_ && defaultTransaction_->Handle(lease)) {
        try {
            defaultTransaction_->Rollback(lease);
        } catch (...) {
            defaultTransaction_->Abandon(lease);
        }
    }
    SetCancelTarget(nullptr);
}

void FbDatabase::Disconnect()
{
    if (!Connected())
        return;
    const AttachmentLease lease = Discarded();
    LetGoOfWork(lease);
    fbapi::Status st;
    try {
        fbapi::Guard(encoding_, [&] { attachment_->detach(&st); });
        attachment_ = nullptr;
    } catch (...) {
        attachment_->release();
        attachment_ = nullptr;
        throw;
    }
}

bool FbDatabase::TestConnected()
{
    if (!Connected())
        return false;
    const AttachmentLease lease = Quieted();
    try {
        fbapi::Status st;
        const unsigned char items[] = {isc_info_attachment_id, isc_info_end};
        unsigned char answer[32] = {};
        fbapi::Guard(encoding_, [&] { lease.Attachment()->getInfo(&st, sizeof items, items, sizeof answer, answer); });
        return true;
    } catch (const std::exception&) {
        CloseCursors(lease);
        if (defaultTransaction_)
            defaultTransaction_->Abandon(lease);
        DropAttachment(lease);
        return false;
    }
}

void FbDatabase::CreateDatabase(const QString& path, const QString& characterSet)
{
    IAttachment* created = OpenWithDpb(
        QStringLiteral("SYSDBA"), DefaultPassword(), path, TextEncoding::Utf8,
        [&](fbapi::Status& st, IXpbBuilder* dpb) {
            dpb->insertInt(&st, isc_dpb_page_size, 8192);
            dpb->insertString(&st, isc_dpb_set_db_charset, characterSet.toUtf8().constData());
        },
        true);
    fbapi::Status st;
    fbapi::Guard(TextEncoding::Utf8, [&] { created->detach(&st); });
}

IAttachment* AttachmentLease::Attachment() const { return held_->attachment_; }

ITransaction* AttachmentLease::EnsureTransaction() const
{
    FbDatabase& database = *held_;
    if (!database.Connected())
        throw FbError(QStringLiteral("O banco de dados não está conectado."));
    FbTransaction* transaction = database.defaultTransaction_;
    if (!transaction)
        throw FbError(QStringLiteral("O banco de dados não tem transação padrão."));
    if (!transaction->Handle(*this))
        transaction->StartTransaction(*this);
    return transaction->Handle(*this);
}

ITransaction* AttachmentLease::Transaction() const
{
    const FbTransaction* transaction = held_->defaultTransaction_;
    return transaction ? transaction->Handle(*this) : nullptr;
}

void AttachmentLease::Return::operator()(FbDatabase* database) const
{
    if (counted)
        database->ReturnLease();
}

AttachmentLease FbDatabase::Lease()
{
    std::lock_guard<std::mutex> lock(gate_.mutex);
    ++gate_.callerLeases;
    return AttachmentLease(*this, true);
}

void FbDatabase::ReturnLease()
{
    std::lock_guard<std::mutex> lock(gate_.mutex);
    if (--gate_.callerLeases == 0 && gate_.writerWants)
        gate_.toWriter.notify_one();
}

AttachmentLease FbDatabase::Settled()
{
    if (behind_)
        behind_->Drain();
    return Quieted();
}

AttachmentLease FbDatabase::Quieted() { return behind_ ? behind_->Quieted() : Lease(); }

AttachmentLease FbDatabase::Discarded() { return behind_ ? behind_->Discarded() : Lease(); }

std::shared_ptr<FbStatement> FbDatabase::CachedStatement(const QString& sql)
{
    // Row after row the text is one of those asked for last, most often the
    // very same shared string: then it is not hashed and compared again.
    std::shared_ptr<FbStatement> known;
    if (const auto* recent = recent_.Find(sql))
        known = recent->lock();
    if (!known) {
        const auto it = statements_.constFind(sql);
        if (it == statements_.constEnd())
            return nullptr;
        known = it.value();
        recent_.Remember(sql, known);
    }
    if (known->busy)
        return nullptr;
    known->lastUse = ++useCounter_;
    return known;
}

std::shared_ptr<FbStatement> FbDatabase::KeptStatement(const QString& sql, const std::function<AttachmentLease()>& quieted)
{
    if (std::shared_ptr<FbStatement> known = CachedStatement(sql))
        return known;
    try {
        const AttachmentLease lease = quieted();
        std::unique_ptr<FbStatement> owned;
        AcquireStatement(lease, sql, owned);
        if (owned)
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return CachedStatement(sql);
}

FbStatement* FbDatabase::AcquireStatement(const AttachmentLease& lease, const QString& sql,
                                          std::unique_ptr<FbStatement>& owned)
{
    ITransaction* transaction = lease.EnsureTransaction();
    if (const auto known = CachedStatement(sql))
        return known.get();
    const auto it = statements_.find(sql);
    auto statement = std::make_unique<FbStatement>(lease, transaction, sql, encoding_);
    ++prepared_;
    if (statement->IsDdl()) {
        // Metadata is about to change: statements prepared against the old
        // metadata must not be reused (nor hold the objects in use).
        FlushStatements(lease);
        owned = std::move(statement);
        return owned.get();
    }
    if (it != statements_.end()) {
        // The cached one is being read by another query: this one gets its own.
        owned = std::move(statement);
        return owned.get();
    }
    if (statements_.size() >= kMaxCachedStatements) {
        auto oldest = statements_.end();
        for (auto jt = statements_.begin(); jt != statements_.end(); ++jt)
            if (!jt.value()->busy && (oldest == statements_.end() || jt.value()->lastUse < oldest.value()->lastUse))
                oldest = jt;
        if (oldest != statements_.end())
            statements_.erase(oldest);
        // A row waiting behind may still hold the one dropped: it must not be
        // found again by its text.
        recent_.Clear();
    }
    statement->lastUse = ++useCounter_;
    std::shared_ptr<FbStatement> cached(std::move(statement));
    statements_.insert(sql, cached);
    recent_.Remember(sql, cached);
    return cached.get();
}

void FbDatabase::FlushStatements(const AttachmentLease&)
{
    recent_.Clear();
    for (auto it = statements_.begin(); it != statements_.end();) {
        if (it.value()->busy)
            ++it;
        else
            it = statements_.erase(it);
    }
}

void FbDatabase::CloseCursors(const AttachmentLease& lease)
{
    for (FbQuery* query : std::as_const(queries_))
        query->CloseCursor(lease);
}

QStringList FbDatabase::OtherAttachments()
{
    // An attachment without a protocol is one of this process's embedded
    // engine (which no other process can share); through a server, this
    // process's own are known by its id.
    FbQuery q(this);
    q.SetSQL(QStringLiteral(
        "SELECT MON$REMOTE_PROCESS AS PROGRAMA, MON$USER AS USUARIO, MON$REMOTE_HOST AS MAQUINA, "
        "MON$REMOTE_ADDRESS AS ENDERECO, MON$REMOTE_PID AS PID FROM MON$ATTACHMENTS "
        "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND COALESCE(MON$SYSTEM_FLAG, 0) = 0 "
        "AND MON$REMOTE_PROTOCOL IS NOT NULL"));
    q.Open();
    QStringList others;
    const QString ownPid = QString::number(QCoreApplication::applicationPid());
    for (; !q.Eof(); q.Next()) {
        if (q.FieldText(QStringLiteral("PID")).trimmed() == ownPid)
            continue;
        QString program = q.FieldText(QStringLiteral("PROGRAMA")).trimmed();
        program = program.isEmpty() ? QStringLiteral("programa desconhecido") : QFileInfo(program).fileName();
        QString machine = q.FieldText(QStringLiteral("MAQUINA")).trimmed();
        if (machine.isEmpty())
            machine = q.FieldText(QStringLiteral("ENDERECO")).trimmed();
        others << QStringLiteral("%1 (usuário %2 em %3)")
                      .arg(program, q.FieldText(QStringLiteral("USUARIO")).trimmed(),
                           machine.isEmpty() ? QStringLiteral("máquina desconhecida") : machine);
    }
    q.Close();
    return others;
}

FbDatabase::Location FbDatabase::Locate(const QString& name)
{
    const qsizetype colon = name.indexOf(u':');
    const bool windowsDrive = colon == 1 && name.size() > 2 && (name[2] == u'\\' || name[2] == u'/');
    if (colon <= 0 || windowsDrive)
        return {QString(), name};
    return {name.left(colon + 1), name.mid(colon + 1)};
}

namespace {

// Runs one action of the service manager to its end, or until `stop`
// answers true: the service is then let go of, which ends the action on the
// engine's side, and CopyStopped is raised.
void RunService(const QString& server, const QString& user, const QString& password,
                const std::function<void(fbapi::Status&, IXpbBuilder*)>& action, const std::function<bool()>& stop)
{
    fbapi::Status st;
    fbapi::Guard(TextEncoding::Utf8, [&] {
        IXpbBuilder* login = fbapi::Util()->getXpbBuilder(&st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        IService* service = nullptr;
        try {
            login->insertString(&st, isc_spb_user_name, user.toUtf8().constData());
            login->insertString(&st, isc_spb_password, password.toUtf8().constData());
            const QByteArray manager = (server + QStringLiteral("service_mgr")).toUtf8();
            service = fbapi::Master()->getDispatcher()->attachServiceManager(
                &st, manager.constData(), login->getBufferLength(&st), login->getBuffer(&st));
            login->dispose();
            login = nullptr;

            IXpbBuilder* start = fbapi::Util()->getXpbBuilder(&st, IXpbBuilder::SPB_START, nullptr, 0);
            try {
                action(st, start);
                service->start(&st, start->getBufferLength(&st), start->getBuffer(&st));
                start->dispose();
            } catch (...) {
                start->dispose();
                throw;
            }
            // The action runs on the engine's side. Whether it still runs is
            // asked without waiting, so that a stop can come in between;
            // then asking for its output until there is none raises its error.
            unsigned char answer[1024];
            if (stop) {
                const unsigned char running[] = {isc_info_svc_running};
                for (;;) {
                    if (stop())
                        throw CopyStopped();
                    service->query(&st, 0, nullptr, sizeof running, running, sizeof answer, answer);
                    if (answer[0] != isc_info_svc_running || (answer[1] | answer[2] | answer[3] | answer[4]) == 0)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            }
            const unsigned char ask[] = {isc_info_svc_line};
            for (;;) {
                service->query(&st, 0, nullptr, sizeof ask, ask, sizeof answer, answer);
                if (answer[0] != isc_info_svc_line)
                    break;
                const unsigned length = answer[1] | (unsigned(answer[2]) << 8);
                if (length == 0)
                    break;
            }
            service->detach(&st);
            service = nullptr;
        } catch (...) {
            if (login)
                login->dispose();
            if (service) {
                fbapi::Status ignored;
                try {
                    service->detach(&ignored);
                } catch (...) {
                    service->release();
                }
            }
            throw;
        }
    });
}

}  // namespace

void FbDatabase::CopySettingsFrom(const FbDatabase& other)
{
    user_ = other.user_;
    password_ = other.password_;
    connectTimeout_ = other.connectTimeout_;
    lockTimeout_ = other.lockTimeout_;
    localServer_ = other.localServer_;
    alwaysThroughServer_ = other.alwaysThroughServer_;
}

bool FbDatabase::IsDatabaseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(64);
    return IsHeaderPage(header) && (HeaderWord(header, kFlagsAt) & kBackupBits) == 0;
}

void FbDatabase::ClearBackupLock(const QString& copyPath)
{
    QFile file(copyPath);
    if (!file.open(QIODevice::ReadWrite))
        throw FbError(QStringLiteral("%1: %2").arg(copyPath, file.errorString()));
    const QByteArray header = file.read(64);
    if (!IsHeaderPage(header))
        throw FbError(QStringLiteral("%1 não é uma cópia de um banco Firebird 3 (estrutura 12).").arg(copyPath));
    const quint16 flags = HeaderWord(header, kFlagsAt);
    if ((flags & kBackupBits) != kLocked)
        throw FbError(QStringLiteral("%1 não foi copiado com o banco travado para cópia física.").arg(copyPath));
    const quint16 cleared = flags & ~kBackupBits;
    const char bytes[2] = {static_cast<char>(cleared & 0xFF), static_cast<char>(cleared >> 8)};
    if (!file.seek(kFlagsAt) || file.write(bytes, 2) != 2 || !file.flush())
        throw FbError(QStringLiteral("%1: %2").arg(copyPath, file.errorString()));
}

QString FbDatabase::CopyTo(const QString& copyPath, const std::function<bool()>& stop) const
{
    // A local file held by a server of this machine is copied by that server;
    // its paths are this machine's, so the copy is finished as for any local
    // file.
    const Location file = Locate(name_);
    const bool localFile = file.server.isEmpty();
    const Location where{Locate(Connected() ? route_ : name_).server, file.path};
    const QString backupFile = copyPath + QStringLiteral(".nbk");
    const QByteArray database = where.path.toUtf8(), backup = backupFile.toUtf8(), copy = copyPath.toUtf8();
    const auto removeLocal = [&](const QString& file) {
        if (localFile)
            QFile::remove(file);
    };
    try {
        RunService(where.server, user_, password_, [&](fbapi::Status& st, IXpbBuilder* b) {
            b->insertTag(&st, isc_action_svc_nbak);
            b->insertString(&st, isc_spb_dbname, database.constData());
            b->insertString(&st, isc_spb_nbk_file, backup.constData());
            b->insertInt(&st, isc_spb_nbk_level, 0);
        }, stop);
        if (!localFile)
            return backupFile;
        RunService(where.server, user_, password_, [&](fbapi::Status& st, IXpbBuilder* b) {
            b->insertTag(&st, isc_action_svc_nrest);
            b->insertString(&st, isc_spb_dbname, copy.constData());
            b->insertString(&st, isc_spb_nbk_file, backup.constData());
        }, stop);
    } catch (...) {
        removeLocal(backupFile);
        removeLocal(copyPath);
        throw;
    }
    removeLocal(backupFile);
    return copyPath;
}

void FbDatabase::RestoreBackup(const QString& backupFile, const std::function<bool()>& stop) const
{
    const Location where = Locate(name_);
    const QByteArray database = where.path.toUtf8(), backup = backupFile.toUtf8();
    RunService(where.server, user_, password_, [&](fbapi::Status& st, IXpbBuilder* b) {
        b->insertTag(&st, isc_action_svc_nrest);
        b->insertString(&st, isc_spb_dbname, database.constData());
        b->insertString(&st, isc_spb_nbk_file, backup.constData());
    }, stop);
}

void FbDatabase::DropDatabase()
{
    if (!Connected())
        throw FbError(QStringLiteral("%1: o banco não está aberto.").arg(name_));
    const AttachmentLease lease = Discarded();
    LetGoOfWork(lease);
    fbapi::Status st;
    try {
        // Done, the attachment is gone with its file; refused, it stays.
        fbapi::Guard(encoding_, [&] { attachment_->dropDatabase(&st); });
    } catch (...) {
        SetCancelTarget(attachment_);
        throw;
    }
    attachment_ = nullptr;
    route_.clear();
}

bool FbDatabase::WritesInBlocks() const { return blockMode_ == BlockMode::Always && ThroughServer(); }

}  // namespace platform
