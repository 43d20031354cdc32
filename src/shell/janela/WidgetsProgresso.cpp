#include "shell/janela/WidgetsProgresso.h"

TBarra::TBarra(QWidget* Pai) : QProgressBar(Pai)
{
    SetMaxValue(0);
    setTextVisible(true);
    setFormat(QStringLiteral("%p%"));
    setValue(0);
    setAlignment(Qt::AlignCenter);
}

void TBarra::SetMaxValue(int Valor)
{
    // A gauge with nothing to count stays empty: Qt would animate a 0..0 range.
    FMaximo = Valor;
    setRange(0, Valor > 0 ? Valor : 1);
}

void TBarra::SetRateText(const QString& Texto)
{
    if (FRotuloRitmo)
        FRotuloRitmo->setText(Texto);
}
