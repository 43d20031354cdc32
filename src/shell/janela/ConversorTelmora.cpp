// ConversorTelmora: the converter's window program.
#include <QApplication>
#include <QMessageBox>

#include "platform/FbError.h"
#include "platform/RegionalSettings.h"
#include "platform/Terminal.h"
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
            QMessageBox::critical(activeWindow(), QStringLiteral("Erro"), platform::ErrorText(e));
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
    platform::RouteStopSignals();
    platform::PinLocalTimeZone();
    TAplicacao Aplicacao(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ConversorTelmora"));
    QApplication::setOrganizationName(QStringLiteral("Telmora"));

    FPrincipal = new TFPrincipal();
    FPrincipal->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(FPrincipal, &QObject::destroyed, [] { FPrincipal = nullptr; });
    try {
        AplicaEstiloTurquoiseGray(Aplicacao);
    } catch (const std::exception& e) {
        QMessageBox::critical(FPrincipal, QStringLiteral("Erro"), platform::ErrorText(e));
    }
    FPrincipal->show();
    platform::CatchInterrupt(AoSinal);
    const int Saida = Aplicacao.exec();
    platform::RestoreInterrupt();
    // Ended by a signal the window may still be there: it lets go of the
    // Quavino file (rolling back) before the program ends.
    delete FPrincipal;
    return Saida;
}
