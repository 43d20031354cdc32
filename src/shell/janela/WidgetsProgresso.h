#pragma once
// The window's gauge and progress label as the readers see them.
#include <QLabel>
#include <QProgressBar>

#include "core/Ui.h"

class TBarra final : public QProgressBar, public ui::Gauge {
public:
    explicit TBarra(QWidget* Pai);
    int MaxValue() const override { return FMaximo; }
    void SetMaxValue(int Valor) override;
    int Progress() const override { return value(); }
    void SetProgress(int Valor) override { setValue(Valor); }
    // Shown in `Rotulo` (beside the progress text), when there is one.
    void SetRateText(const QString& Texto) override;
    void SetRotuloRitmo(QLabel* Rotulo) { FRotuloRitmo = Rotulo; }

private:
    int FMaximo = 0;
    QLabel* FRotuloRitmo = nullptr;
};

class TRotuloInfo final : public QLabel, public ui::Label {
    Q_OBJECT
public:
    explicit TRotuloInfo(QWidget* Pai) : QLabel(Pai) {}
    QString Caption() const override { return text(); }
    void SetCaption(const QString& Texto) override
    {
        if (Texto == text())
            return;
        setText(Texto);
        emit Mudou(Texto);
    }

signals:
    // The run's progress text changed (on the window's thread).
    void Mudou(const QString& Texto);
};
