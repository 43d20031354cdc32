#pragma once
// What a run on a thread of its own sees of the window: the gauge, the
// label, the boxes and the questions, carried over to the window's thread.
// The window never waits for the run, so it keeps painting and answering
// through a long clearing, a lock wait or a source gone silent; the run
// waits only for an operator's answer to a box or a question.
//
// Progress is kept here and drawn at most once per turn of the window's
// event loop, however many rows go by meanwhile.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>

#include "core/Ui.h"

class TBarra;
class TRotuloInfo;

class TFrenteRemota final : public QObject, public ui::Gauge, public ui::Label, public ui::Application {
public:
    // Made on the window's thread; `Janela` shows the boxes there.
    TFrenteRemota(ui::Application& Janela, TBarra& Barra, TRotuloInfo& Rotulo);

    int MaxValue() const override;
    void SetMaxValue(int Valor) override;
    int Progress() const override;
    void SetProgress(int Valor) override;
    void SetRateText(const QString& Texto) override;
    QString Caption() const override;
    void SetCaption(const QString& Texto) override;

    void ShowMessage(ui::MessageKind Tipo, const QString& Texto) override;
    void ShowPassedOver(ui::MessageKind Tipo, const QString& Texto) override;
    bool Confirm(const QString& Texto) override;
    // The window handles what is pending (what the run showed, what the
    // operator did meanwhile) while the run waits: at a step of its own
    // (a new text, a new maximum), and every hundredth of a second in
    // between, never once a row. Then raises ui::RunStopped once a
    // stop was asked (see Para).
    void ProcessMessages() override;

    // From the window's thread: the run stops at its next row.
    void Para() { FParar = true; }
    // On the window's thread: the widgets show what the run last set.
    void Mostra();

private:
    // Keeps what the run set, and has the widgets brought up to date on the
    // window's thread.
    template <class T>
    void Guarda(T& Campo, const T& Valor);
    // Runs `Faz` on the window's thread and waits for it (a box, a question).
    void NaJanela(const std::function<void()>& Faz);

    ui::Application& FJanela;
    TBarra& FBarra;
    TRotuloInfo& FRotulo;
    mutable std::mutex FTrava;
    int FMaximo = 0;
    int FProgresso = 0;
    QString FTexto, FRitmo;
    bool FPendente = false;
    std::atomic<bool> FParar{false};
    // What the window was last given the time to handle, on the run's thread.
    QElapsedTimer FDesdeAVolta;
    int FMaximoNaVolta = -1;
    QString FInicioNaVolta;
};
