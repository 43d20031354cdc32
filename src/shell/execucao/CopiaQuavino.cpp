/*
 * Copies a database file in one of two ways while the window keeps working. In the first, the
 * engine copies on a helper thread, and the calling thread polls the sizes of the growing files,
 * updates the gauge and label and processes messages. In the second, the calling thread moves the
 * bytes itself, block by block, and processes messages between blocks. In both, an exception
 * raised while messages are processed is the way to stop, and it reaches the caller after the
 * gauge is cleared.
 */
#include "shell/execucao/CopiaQuavino.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

#include "platform/FbError.h"

using namespace platform;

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

void CopiaPeloMotor(const FbDatabase& BDDestino, const QString& Copia, QString& Feita, Gauge& Barra, Label& lblInfo,
                    const QString& Texto)
{
    const FbDatabase::Location Onde = FbDatabase::Locate(BDDestino.DatabaseName());
    const bool Local = Onde.server.isEmpty() || Onde.server == u"localhost:";
    // A server's path means nothing on this machine, so its size is not looked up here.
    const qint64 Tamanho = Local ? QFileInfo(Onde.path).size() : 0;
    QElapsedTimer Relogio;
    Relogio.start();
    std::exception_ptr Falha, Parada;
    std::atomic<bool> Pronta{false}, Parar{false};
    std::thread Copiadora([&] {
        try {
            Feita = BDDestino.CopyTo(Copia, [&] { return Parar.load(); });
        } catch (...) {
            // An exception that left the thread's function would end the program, so it is carried
            // over and raised again after the join.
            Falha = std::current_exception();
        }
        Pronta = true;
    });
    lblInfo.SetCaption(Texto);
    Barra.SetMaxValue(Tamanho > 0 ? 100 : 0);
    Barra.SetProgress(0);
    QString Mostrado = Texto;
    int Maior = -1;
    while (!Pronta) {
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
        // Leaving the loop here would destroy a thread still running, which ends the program. The
        // first stop is kept, the copy is asked to end, and the loop goes on until it has.
        try {
            ProcessMessages();
        } catch (...) {
            if (!Parada)
                Parada = std::current_exception();
            Parar = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Only after the join may `Falha` and `Feita` be read, since the helper writes them without a
    // lock.
    Copiadora.join();
    Barra.SetProgress(0);
    Barra.SetMaxValue(0);
    // A copy that ended whole before the stop was seen stays, and is named.
    if (Parada)
        std::rethrow_exception(Parada);
    if (Falha)
        std::rethrow_exception(Falha);
}

void CopiaBytes(const QString& Origem, const QString& Copia, Gauge& Barra, Label& lblInfo, const QString& Texto)
{
    QFile De(Origem), Para(Copia);
    if (!De.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("%1: %2").arg(Origem, De.errorString()));
    // NewOnly refuses a file that exists. As this comes before the try, the removal below can only
    // hit a file made here.
    if (!Para.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw platform::Error(QStringLiteral("%1: %2").arg(Copia, Para.errorString()));
    const qint64 Tamanho = De.size();
    Barra.SetMaxValue(100);
    Barra.SetProgress(0);
    try {
        QByteArray Pedaco;
        for (qint64 Feito = 0; Feito < Tamanho;) {
            Pedaco = De.read(4 << 20);
            // An empty read before the full size would otherwise repeat this loop for ever.
            if (Pedaco.isEmpty() || Para.write(Pedaco) != Pedaco.size())
                throw platform::Error(QStringLiteral("%1: %2").arg(Copia, Para.error() != QFileDevice::NoError
                                                                                ? Para.errorString()
                                                                                : De.errorString()));
            Feito += Pedaco.size();
            const int Percentual = static_cast<int>(Feito * 100 / Tamanho);
            Barra.SetProgress(Percentual);
            lblInfo.SetCaption(QStringLiteral("%1 %2% (arquivo de %3 MB)").arg(Texto).arg(Percentual).arg((Tamanho + 1048575) / 1048576));
            ProcessMessages();
        }
        if (!Para.flush())
            throw platform::Error(QStringLiteral("%1: %2").arg(Copia, Para.errorString()));
        Para.close();
    } catch (...) {
        // Windows does not delete a file that is still open, so it is closed first.
        Para.close();
        QFile::remove(Copia);
        Barra.SetProgress(0);
        Barra.SetMaxValue(0);
        throw;
    }
    Barra.SetProgress(0);
    Barra.SetMaxValue(0);
}
