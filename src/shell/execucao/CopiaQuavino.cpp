#include "shell/execucao/CopiaQuavino.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

#include "platform/FbError.h"
#include "platform/FbQuery.h"
#include "platform/FileAccess.h"

using namespace platform;
using namespace ui;

namespace {

// How far a copy of a local file has gone: the engine writes a backup of the
// whole file beside the copy, then the copy from it, so the two together
// reach twice the file's size.
int PercentualCopia(qint64 Tamanho, const QString& Copia)
{
    // Size 0 means that no percent can be worked out: -1 makes the caller show seconds, and the
    // division below is not reached.
    if (Tamanho <= 0)
        return -1;
    // A file that does not exist yet counts as 0 bytes. For a 200 MB file with its backup whole
    // and 50 MB of copy, 250 * 100 / 400 gives 62; the cap of 99 keeps 100 from showing while the
    // engine still works.
    const qint64 Feito = QFileInfo(Copia + QStringLiteral(".nbk")).size() + QFileInfo(Copia).size();
    return static_cast<int>(std::clamp<qint64>(Feito * 100 / (2 * Tamanho), 0, 99));
}

}  // namespace

void EnquantoTrabalha(ui::Application& Frente, bool Paravel, const std::function<void()>& Mostra,
                      const std::function<void(const std::function<bool()>& Parar)>& Trabalho)
{
    std::exception_ptr Falha, Parada;
    std::atomic<bool> Pronta{false}, Parar{false};
    std::thread Ajudante([&] {
        try {
            Trabalho([&] { return Parar.load(); });
        } catch (...) {
            Falha = std::current_exception();
        }
        Pronta = true;
    });
    // Shown and answering once at least, however soon the work is done.
    do {
        Mostra();
        try {
            Frente.ProcessMessages();
        } catch (...) {
            if (Paravel) {
                if (!Parada)
                    Parada = std::current_exception();
                Parar = true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (!Pronta);
    Ajudante.join();
    // Work that ended whole before the stop was seen stays done; the stop
    // is raised all the same.
    if (Parada)
        std::rethrow_exception(Parada);
    if (Falha)
        std::rethrow_exception(Falha);
}

void CopiaPeloMotor(ui::Application& Frente, const FbDatabase& BDDestino, const QString& Copia, QString& Feita, Gauge& Barra, Label& lblInfo,
                    const QString& Texto)
{
    const FbDatabase::Location Onde = FbDatabase::Locate(BDDestino.DatabaseName());
    const bool Local = Onde.OnThisMachine();
    const qint64 Tamanho = Local ? QFileInfo(Onde.path).size() : 0;
    QElapsedTimer Relogio;
    Relogio.start();
    // The engine of this process writes the backup and the copy with no
    // more rights than the file has; a server's files are given them after.
    std::optional<RestrictNewFiles> Restrita;
    if (Local)
        Restrita.emplace(ReadWriteRights(Onde.path));
    lblInfo.SetCaption(Texto);
    Barra.SetMaxValue(Tamanho > 0 ? 100 : 0);
    Barra.SetProgress(0);
    QString Mostrado = Texto;
    int Maior = -1;
    const auto Mostra = [&] {
        // The backup file is removed once the copy is whole, a moment before
        // the copy says it is done: what was shown is never taken back.
        const int Percentual = std::max(Maior, PercentualCopia(Tamanho, Copia));
        Maior = Percentual;
        const QString Agora = Percentual >= 0
                                  ? QStringLiteral("%1 %2% (arquivo de %3 MB)")
                                        .arg(Texto)
                                        .arg(Percentual)
                                        .arg((Tamanho + 1048575) / 1048576)
                                  : QStringLiteral("%1 (%2 s)").arg(Texto).arg(Relogio.elapsed() / 1000);
        if (Agora != Mostrado) {
            lblInfo.SetCaption(Agora);
            Mostrado = Agora;
            if (Percentual >= 0)
                Barra.SetProgress(Percentual);
        }
    };
    std::exception_ptr Fim;
    try {
        EnquantoTrabalha(Frente, true, Mostra,
                         [&](const std::function<bool()>& Parar) { Feita = BDDestino.CopyTo(Copia, Parar); });
    } catch (...) {
        Fim = std::current_exception();
    }
    Restrita.reset();
    if (Local && !Feita.isEmpty())
        MatchRights(Feita, Onde.path);
    Barra.SetProgress(0);
    Barra.SetMaxValue(0);
    // A copy that ended whole before the stop was seen stays, and is named.
    if (Fim)
        std::rethrow_exception(Fim);
}

void CopiaBytes(ui::Application& Frente, const QString& Origem, const QString& Copia, Gauge& Barra, Label& lblInfo, const QString& Texto)
{
    QFile De(Origem), Para(Copia);
    if (!De.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("%1: %2").arg(Origem, De.errorString()));
    const QFileDevice::Permissions Direitos = ReadWriteRights(Origem);
    {
        // Made with the file's rights from its first byte, whatever the
        // system's default for new files.
        RestrictNewFiles Restrita(Direitos);
        if (!Para.open(QIODevice::WriteOnly | QIODevice::NewOnly, Direitos))
            throw platform::Error(QStringLiteral("%1: %2").arg(Copia, Para.errorString()));
    }
    // A next run that finds the copy under way leaves it alone.
    ClaimFile(Para.handle());
    MatchRights(Copia, Origem);
    const qint64 Tamanho = De.size();
    Barra.SetMaxValue(100);
    Barra.SetProgress(0);
    try {
        QByteArray Pedaco;
        for (qint64 Feito = 0; Feito < Tamanho;) {
            Pedaco = De.read(4 << 20);
            if (Pedaco.isEmpty() || Para.write(Pedaco) != Pedaco.size())
                throw platform::Error(QStringLiteral("%1: %2").arg(Copia, Para.error() != QFileDevice::NoError
                                                                                ? Para.errorString()
                                                                                : De.errorString()));
            Feito += Pedaco.size();
            const int Percentual = static_cast<int>(Feito * 100 / Tamanho);
            Barra.SetProgress(Percentual);
            lblInfo.SetCaption(QStringLiteral("%1 %2% (arquivo de %3 MB)").arg(Texto).arg(Percentual).arg((Tamanho + 1048575) / 1048576));
            Frente.ProcessMessages();
        }
        if (!Para.flush())
            throw platform::Error(QStringLiteral("%1: %2").arg(Copia, Para.errorString()));
        Para.close();
    } catch (...) {
        Para.close();
        QFile::remove(Copia);
        Barra.SetProgress(0);
        Barra.SetMaxValue(0);
        throw;
    }
    Barra.SetProgress(0);
    Barra.SetMaxValue(0);
}

namespace {

void ExecutaNoQuavino(FbDatabase& Banco, const QString& Sql)
{
    FbQuery q(&Banco);
    q.SetSQL(Sql);
    q.ExecSQL();
    q.SetSQL(QStringLiteral("COMMIT"));
    q.ExecSQL();
}

}  // namespace

void CopiaTravada(ui::Application& Frente, FbDatabase& Banco, const QString& Origem, const QString& Copia, Gauge& Barra, Label& lblInfo,
                  const QString& Texto)
{
    ExecutaNoQuavino(Banco, QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
    std::exception_ptr Falha;
    try {
        CopiaBytes(Frente, Origem, Copia, Barra, lblInfo, Texto);
    } catch (...) {
        Falha = std::current_exception();
    }
    // An operator's stop may have cancelled the attachment's next statement
    // already: this one runs regardless.
    Banco.SetCancellable(false);
    try {
        ExecutaNoQuavino(Banco, QStringLiteral("ALTER DATABASE END BACKUP"));
    } catch (const std::exception& e) {
        // The copy stays, the sign by which the next run knows the lock for
        // its own and ends it.
        Banco.SetCancellable(true);
        throw platform::Error(QStringLiteral("o Quavino ficou travado para cópia física (o que os outros programas "
                                             "gravam vai para %1.delta) e a trava não pôde ser encerrada agora; a "
                                             "próxima conversão ou simulação a encerra. ")
                                  .arg(Origem) +
                              ui::ErrorText(e));
    }
    Banco.SetCancellable(true);
    if (Falha)
        std::rethrow_exception(Falha);
    try {
        FbDatabase::ClearBackupLock(Copia);
    } catch (...) {
        QFile::remove(Copia);
        throw;
    }
}

std::optional<QString> FaltaEspaco(const QString& Copia, qint64 Precisa)
{
    const QStorageInfo Disco(QFileInfo(Copia).absolutePath());
    if (!Disco.isValid() || Disco.bytesAvailable() < 0 || Disco.bytesAvailable() >= Precisa)
        return std::nullopt;
    return QStringLiteral("%1 MB livres, %2 MB necessários").arg(Disco.bytesAvailable() / 1048576).arg(Precisa / 1048576 + 1);
}
