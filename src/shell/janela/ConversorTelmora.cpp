// ConversorTelmora: the converter's window program.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

#include "platform/FbError.h"
#include "platform/SourceLogin.h"
#include "platform/Terminal.h"
#include "platform/TimeZone.h"
#include "shell/janela/Estilo.h"
#include "shell/janela/TelaPrincipal.h"

TFPrincipal* FPrincipal = nullptr;

namespace {

// The general error display: an error no handler caught is shown in a box
// and the window stays usable.
class TAplicacao final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* Destino, QEvent* Evento) override
    {
        try {
            return QApplication::notify(Destino, Evento);
        } catch (const std::exception& e) {
            QMessageBox::critical(activeWindow(), QStringLiteral("Erro"), ui::ErrorText(e));
        }
        return false;
    }
};

// Runs on the thread that takes the stop signals: the window hears of it on
// its own thread.
extern "C" void AoSinal(int)
{
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (FPrincipal)
                FPrincipal->EncerraPorSinal();
            else
                QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

}  // namespace

int main(int argc, char** argv)
{
    platform::PrepareRuntime();
    platform::RouteStopSignals();
    platform::PinLocalTimeZone();
    TAplicacao Aplicacao(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ConversorTelmora"));
    QApplication::setOrganizationName(QStringLiteral("Telmora"));
    // Qt's own words (its boxes' buttons, its dialogs) in Portuguese, where
    // its translations are installed.
    InstalaTraducaoQt(Aplicacao);
    // "--captura FILE.png": the first screen drawn into a picture, and the
    // program ends (for support, and for checking a build that has no screen).
    const QStringList Argumentos = QCoreApplication::arguments();
    const qsizetype Captura = Argumentos.indexOf(QStringLiteral("--captura"));

    // Closing the window ends the event loop; the window is let go below.
    FPrincipal = new TFPrincipal();
    try {
        AplicaEstiloTurquoiseGray(Aplicacao);
    } catch (const std::exception& e) {
        QMessageBox::critical(FPrincipal, QStringLiteral("Erro"), ui::ErrorText(e));
    }
    FPrincipal->show();
    if (Captura > 0) {
        QCoreApplication::processEvents();
        const bool Gravada = Captura + 1 < Argumentos.size() && FPrincipal->grab().save(Argumentos[Captura + 1]);
        delete FPrincipal;
        return Gravada ? 0 : 1;
    }
    platform::CatchInterrupt(AoSinal);
    const int Saida = Aplicacao.exec();
    platform::RestoreInterrupt();
    TFPrincipal* const Janela = FPrincipal;
    FPrincipal = nullptr;
    // The window lets go of the Quavino file (rolling back) before the
    // program ends, whether it was closed or ended by a signal.
    Janela->Encerra();
    if (Janela->adcOrigem.ReaderLeftInDriver() || platform::SourceLoginAbandoned()) {
        // A stop left a read inside the ODBC driver, or a login given up is
        // still there, waiting on a server that does not answer: the program
        // ends without waiting for the driver, nor unloading it under them.
        std::fflush(nullptr);
        std::_Exit(Saida);
    }
    delete Janela;
    return Saida;
}
