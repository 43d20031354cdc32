/*
 * Lets a run on its own thread use the window's gauge, label and boxes without touching a widget
 * from there. Setters store the value under FTrava and queue a Mostra() on the window's thread;
 * getters read the stored copy. Boxes and questions pass through NaJanela, which holds the run
 * until they are closed. ProcessMessages gives the window a turn and is the one place where a
 * requested stop reaches the run, so the run must keep calling it.
 */
#include "shell/janela/FrenteRemota.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "shell/janela/WidgetsProgresso.h"

// The copies start from what the widgets show, so a Mostra() before the run sets anything leaves
// gauge and caption unchanged.
TFrenteRemota::TFrenteRemota(ui::Application& Janela, TBarra& Barra, TRotuloInfo& Rotulo)
    : FJanela(Janela), FBarra(Barra), FRotulo(Rotulo), FMaximo(Barra.MaxValue()), FProgresso(Barra.Progress()),
      FTexto(Rotulo.Caption())
{
}

int TFrenteRemota::MaxValue() const
{
    std::lock_guard Trava(FTrava);
    return FMaximo;
}

void TFrenteRemota::SetMaxValue(int Valor) { Guarda(FMaximo, Valor); }

int TFrenteRemota::Progress() const
{
    std::lock_guard Trava(FTrava);
    return FProgresso;
}

void TFrenteRemota::SetProgress(int Valor) { Guarda(FProgresso, Valor); }

void TFrenteRemota::SetRateText(const QString& Texto) { Guarda(FRitmo, Texto); }

QString TFrenteRemota::Caption() const
{
    // The returned copy is made before the lock is released, so a setter cannot change the text
    // halfway.
    std::lock_guard Trava(FTrava);
    return FTexto;
}

void TFrenteRemota::SetCaption(const QString& Texto) { Guarda(FTexto, Texto); }

// A hundred SetProgress calls before the window's next turn queue one Mostra(), which draws only
// the last value.
template <class T>
void TFrenteRemota::Guarda(T& Campo, const T& Valor)
{
    {
        std::lock_guard Trava(FTrava);
        Campo = Valor;
        // The widgets are brought up to date once for all that changed since.
        if (FPendente)
            return;
        FPendente = true;
    }
    QMetaObject::invokeMethod(this, [this] { Mostra(); }, Qt::QueuedConnection);
}

void TFrenteRemota::Mostra()
{
    // Values are copied out first, so the run never waits on the lock while widgets are drawn.
    int Maximo, Progresso;
    QString Texto, Ritmo;
    {
        std::lock_guard Trava(FTrava);
        // Cleared under the same lock as the copying: a value set later finds it false and queues
        // another Mostra(), so no update is lost.
        FPendente = false;
        Maximo = FMaximo;
        Progresso = FProgresso;
        Texto = FTexto;
        Ritmo = FRitmo;
    }
    // The maximum first: a progress beyond the old maximum would be cut to it.
    if (FBarra.MaxValue() != Maximo)
        FBarra.SetMaxValue(Maximo);
    if (FBarra.Progress() != Progresso)
        FBarra.SetProgress(Progresso);
    FBarra.SetRateText(Ritmo);
    if (FRotulo.Caption() != Texto)
        FRotulo.SetCaption(Texto);
}

// A blocking call to one's own thread would deadlock, hence the direct one there. Both return only
// after `Faz` has run, so callers may capture locals by reference. FTrava must not be held here,
// since Mostra() takes it.
void TFrenteRemota::NaJanela(const std::function<void()>& Faz)
{
    // Each box stands over the progress as the run left it.
    QMetaObject::invokeMethod(
        this, [&] { Mostra(); Faz(); },
        QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

void TFrenteRemota::ShowMessage(ui::MessageKind Tipo, const QString& Texto)
{
    NaJanela([&] { FJanela.ShowMessage(Tipo, Texto); });
}

void TFrenteRemota::ShowPassedOver(ui::MessageKind Tipo, const QString& Texto)
{
    NaJanela([&] { FJanela.ShowPassedOver(Tipo, Texto); });
}

bool TFrenteRemota::Confirm(const QString& Texto)
{
    bool Sim = false;
    NaJanela([&] { Sim = FJanela.Confirm(Texto); });
    return Sim;
}

void TFrenteRemota::ProcessMessages()
{
    if (QThread::currentThread() != thread()) {
        // A row's text differs from the one before in its number alone: its
        // start tells a step from a row.
        int Maximo;
        // Texts that differ only after their twelfth character count as the same step.
        QString Inicio;
        {
            std::lock_guard Trava(FTrava);
            Maximo = FMaximo;
            Inicio = FTexto.left(12);
        }
        // The timer is invalid until the first turn, so the first call always gives one. At one
        // row per millisecond, later turns come about every ten rows.
        if (!FDesdeAVolta.isValid() || FDesdeAVolta.elapsed() >= 10 || Maximo != FMaximoNaVolta ||
            Inicio != FInicioNaVolta) {
            QMetaObject::invokeMethod(
                this, [this] {
                    Mostra();
                    QCoreApplication::processEvents();
                },
                Qt::BlockingQueuedConnection);
            // Started after the turn, so time the window spent on it is not counted.
            FDesdeAVolta.start();
            FMaximoNaVolta = Maximo;
            FInicioNaVolta = Inicio;
        }
    }
    // Reading also clears the request, so one Para() raises once. Checked after the turn, it
    // catches a stop asked during it.
    if (FParar.exchange(false))
        throw ui::RunStopped();
}
