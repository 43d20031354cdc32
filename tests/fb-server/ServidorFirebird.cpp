#include "fb-server/ServidorFirebird.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace fbserver {
namespace {

// The machine's Firebird: the server program, its interactive SQL tool and
// the root folder its plugins, character sets and messages live in (found by
// the build).
const char kPrograma[] = TELMORA_FB_SERVER;
const char kIsql[] = TELMORA_FB_ISQL;
const char kRaizSistema[] = TELMORA_FB_ROOT;

std::runtime_error Falha(const QString& texto) { return std::runtime_error(texto.toStdString()); }

// The port must fit in 16 bits, as the cast would turn 65537 into 1. Port 0 is meant for bind,
// which then chooses one.
sockaddr_in Loopback(int porta)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port of the loopback that nothing listens on now.
int PortaLivre()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    socklen_t tamanho = sizeof a;
    // Binding to port 0 makes the system pick a free port, and getsockname reads back which one it
    // was. Nothing listens on the socket; it is closed before the number is returned.
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &tamanho) != 0) {
        if (s >= 0)
            ::close(s);
        throw Falha(QStringLiteral("no free port on the loopback"));
    }
    ::close(s);
    return ntohs(a.sin_port);
}

// Whether the process `pid` listens on the loopback's `porta` itself: on a
// port another server took between the choice and the start, this one
// exits, while the other answers in its place.
bool OuveNaPorta(qint64 pid, int porta)
{
    // The server may listen on an IPv6 socket that takes IPv4 too.
    const QByteArray fim = ':' + QByteArray::number(porta, 16).toUpper().rightJustified(4, '0');
    QByteArray inode;
    for (const char* tabela : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile tcp(QString::fromLatin1(tabela));
        if (!tcp.open(QIODevice::ReadOnly))
            continue;
        // A file of /proc tells no size: it is read to its end.
        for (const QByteArray& linha : tcp.readAll().split('\n')) {
            const QList<QByteArray> campos = linha.simplified().split(' ');
            if (inode.isEmpty() && campos.size() > 9 && campos[1].endsWith(fim) && campos[3] == "0A")
                inode = campos[9];
        }
    }
    if (inode.isEmpty())
        return false;
    const std::string socket = "socket:[" + inode.toStdString() + "]";
    const std::string pasta = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = ::opendir(pasta.c_str());
    if (!fds)
        return false;
    bool dele = false;
    while (const dirent* fd = ::readdir(fds)) {
        char alvo[64];
        const ssize_t n = ::readlink((pasta + '/' + fd->d_name).c_str(), alvo, sizeof alvo);
        if (n > 0 && std::string(alvo, static_cast<std::size_t>(n)) == socket) {
            dele = true;
            break;
        }
    }
    ::closedir(fds);
    return dele;
}

// A completed connect is the whole test. The same probe means "taken" before the server starts and
// "ready" afterwards.
bool Atende(int porta)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return false;
    const sockaddr_in a = Loopback(porta);
    const bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

}  // namespace

ServidorFirebird::ServidorFirebird(QString senhaSysdba, int porta) : senha_(std::move(senhaSysdba))
{
    if (!raiz_.isValid())
        throw Falha(QStringLiteral("no temporary folder for the Firebird server"));
    porta_ = porta != 0 ? porta : PortaLivre();
    if (PortaEmUso(porta_))
        throw Falha(QStringLiteral("port %1 of the loopback is taken").arg(porta_));
    PreparaRaiz();
    CriaBancoDeUsuarios();
    // A free port chosen here may be taken by another test's server before
    // this one listens on it: then another is chosen.
    for (int tentativa = 1; !Inicia(); ++tentativa) {
        if (porta != 0 || tentativa == 3)
            throw Falha(QStringLiteral("port %1 of the loopback was taken by another program").arg(porta_));
        porta_ = PortaLivre();
        EscreveConfiguracao();
    }
}

ServidorFirebird::~ServidorFirebird() { Para(); }

bool ServidorFirebird::PortaEmUso(int porta) { return Atende(porta); }

QString ServidorFirebird::Host() const { return QStringLiteral("127.0.0.1/%1").arg(porta_); }

void ServidorFirebird::PreparaRaiz()
{
    const QDir sistema(QString::fromUtf8(kRaizSistema));
    // The character sets' library is copied, not linked: the engine finds it
    // under this root but remembers it by its real path, and with a link the
    // two never match (every character set but the built-in ones then reads
    // as "not installed").
    QDir(raiz_.path()).mkdir(QStringLiteral("intl"));
    const QDir intl(sistema.filePath(QStringLiteral("intl")));
    for (const QString& biblioteca : intl.entryList({QStringLiteral("*.so")}, QDir::Files))
        if (!QFile::copy(intl.filePath(biblioteca), raiz_.filePath(QStringLiteral("intl/") + biblioteca)))
            throw Falha(QStringLiteral("cannot copy %1 into the server's root").arg(intl.filePath(biblioteca)));
    for (const char* parte : {"plugins", "lib", "UDF", "firebird.msg"}) {
        const QString origem = sistema.filePath(QString::fromLatin1(parte));
        if (QFileInfo::exists(origem) && !QFile::link(origem, raiz_.filePath(QString::fromLatin1(parte))))
            throw Falha(QStringLiteral("cannot link %1 into the server's root").arg(origem));
    }
    QFile::copy(sistema.filePath(QStringLiteral("plugins.conf")), raiz_.filePath(QStringLiteral("plugins.conf")));
    QDir(raiz_.path()).mkdir(QStringLiteral("lock"));
    EscreveConfiguracao();
}

void ServidorFirebird::EscreveConfiguracao()
{
    const QString seguranca = raiz_.filePath(QStringLiteral("security3.fdb"));
    const auto escreve = [&](const char* nome, const QString& texto) {
        QFile f(raiz_.filePath(QString::fromLatin1(nome)));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto.toUtf8()) < 0)
            throw Falha(QStringLiteral("cannot write the server's %1").arg(QLatin1StringView(nome)));
    };
    escreve("firebird.conf", QStringLiteral("RemoteServicePort = %1\n"
                                            "RemoteBindAddress = 127.0.0.1\n"
                                            "SecurityDatabase = %2\n")
                                 .arg(porta_)
                                 .arg(seguranca));
    escreve("databases.conf", QStringLiteral("security.db = %1\n{\n  RemoteAccess = false\n}\n").arg(seguranca));
}

void ServidorFirebird::CriaBancoDeUsuarios()
{
    // The engine of the SQL tool, rooted here, writes the user database this
    // server will check logins against.
    QString senha = senha_;
    // The password sits inside a quoted SQL literal, so a quote is doubled: a'b becomes a''b.
    senha.replace(u'\'', QStringLiteral("''"));
    // The two-argument arg() fills both places in one pass, so a password containing %1 is left as
    // it is.
    const QString script = QStringLiteral("CREATE DATABASE '%1' USER SYSDBA;\nCOMMIT;\n"
                                          "CREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\nCOMMIT;\n")
                               .arg(raiz_.filePath(QStringLiteral("security3.fdb")), senha);
    QProcess isql;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("FIREBIRD"), raiz_.path());
    ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), raiz_.filePath(QStringLiteral("lock")));
    isql.setProcessEnvironment(ambiente);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // With -b the tool stops at the first failing statement and reports it in its exit code, which
    // is checked below.
    isql.start(QString::fromUtf8(kIsql), {QStringLiteral("-q"), QStringLiteral("-b")});
    if (!isql.waitForStarted(10000))
        throw Falha(QStringLiteral("cannot start %1").arg(QString::fromUtf8(kIsql)));
    isql.write(script.toUtf8());
    // End of input is what makes the tool exit; without it the wait below would run to its 30
    // seconds.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0)
        throw Falha(QStringLiteral("the server's user database was not made: ") +
                    QString::fromLocal8Bit(isql.readAll()));
}

bool ServidorFirebird::Inicia()
{
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("FIREBIRD"), raiz_.path());
    ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), raiz_.filePath(QStringLiteral("lock")));
    processo_.setProcessEnvironment(ambiente);
    processo_.setProcessChannelMode(QProcess::MergedChannels);
    processo_.setStandardOutputFile(raiz_.filePath(QStringLiteral("saida.log")));
    processo_.start(QString::fromUtf8(kPrograma), {});
    if (!processo_.waitForStarted(10000))
        throw Falha(QStringLiteral("cannot start %1").arg(QString::fromUtf8(kPrograma)));
    QElapsedTimer relogio, alheia;
    relogio.start();
    while (!OuveNaPorta(processo_.processId(), porta_)) {
        // Another process answers on the port this one cannot take (the
        // server keeps trying): it goes, and another port is chosen.
        if (Atende(porta_)) {
            if (!alheia.isValid())
                alheia.start();
            else if (alheia.elapsed() > 1000) {
                Mata();
                return false;
            }
        }
        if (!Rodando() || relogio.elapsed() > 20000) {
            QFile log(raiz_.filePath(QStringLiteral("firebird.log")));
            log.open(QIODevice::ReadOnly);
            Para();
            throw Falha(QStringLiteral("the Firebird server did not start listening on port %1\n%2")
                            .arg(porta_)
                            .arg(QString::fromLocal8Bit(log.readAll())));
        }
        QThread::msleep(50);
    }
    return true;
}

// Asks the server to end and kills it only after 15 seconds. Does nothing when it is not running,
// so a repeated call is harmless.
void ServidorFirebird::Para()
{
    if (!Rodando())
        return;
    processo_.terminate();
    if (!processo_.waitForFinished(15000))
        Mata();
}

void ServidorFirebird::Mata()
{
    if (!Rodando())
        return;
    processo_.kill();
    // kill() returns at once; the wait lets the process be gone before the caller goes on.
    processo_.waitForFinished(15000);
}

ErpAberto::ErpAberto(const ServidorFirebird& servidor, const QString& arquivo)
{
    // The transaction, route and password are all in place before Connect uses them.
    db.SetDefaultTransaction(&transacao);
    db.SetDatabaseName(servidor.Rota(arquivo));
    db.SetPassword(servidor.Senha());
    db.Connect();
}

ErpEmOutroProcesso::ErpEmOutroProcesso(const ServidorFirebird& servidor, const QString& arquivo)
{
    isql_.setProcessChannelMode(QProcess::MergedChannels);
    isql_.start(QString::fromUtf8(kIsql), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                           QStringLiteral("-password"), servidor.Senha(), servidor.Rota(arquivo)});
    if (!isql_.waitForStarted(10000))
        throw Falha(QStringLiteral("cannot start %1").arg(QString::fromUtf8(kIsql)));
    // Attached once it answers a question.
    isql_.write("SELECT 'ligado' FROM RDB$DATABASE;\n");
    QByteArray saida;
    QElapsedTimer tempo;
    tempo.start();
    // The tool prints the value at the start of a line, so the leading newline tells the answer
    // from the quoted 'ligado' of the query, should that be echoed. Output is accumulated because
    // the answer may arrive in pieces.
    while (!saida.contains("\nligado") && tempo.elapsed() < 20000 && isql_.state() == QProcess::Running) {
        // The short wait lets the loop recheck the time limit and whether the tool is still alive.
        isql_.waitForReadyRead(200);
        saida += isql_.readAll();
    }
    if (!saida.contains("\nligado"))
        throw Falha(QStringLiteral("the SQL tool did not attach: ") + QString::fromLocal8Bit(saida));
}

ErpEmOutroProcesso::~ErpEmOutroProcesso()
{
    // QUIT lets the tool detach by itself; it is killed only if still there after 10 seconds.
    isql_.write("QUIT;\n");
    isql_.closeWriteChannel();
    if (!isql_.waitForFinished(10000)) {
        isql_.kill();
        isql_.waitForFinished(5000);
    }
}

// The bare file name, without its folder: /usr/bin/isql-fb gives isql-fb.
QString ErpEmOutroProcesso::Programa() { return QFileInfo(QString::fromUtf8(kIsql)).fileName(); }

}  // namespace fbserver
