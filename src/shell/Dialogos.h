#pragma once
// The window's modal dialogs behind one small interface, so that the tests
// can answer them: message boxes with one OK button, a yes/no question and
// the open-file dialog.
#include <QString>

#include "platform/Ui.h"

class QWidget;

class TDialogos {
public:
    virtual ~TDialogos() = default;
    // Returns when the operator has pressed OK.
    virtual void Mensagem(QWidget* Dono, platform::MessageKind Tipo, const QString& Texto) = 0;
    // True when the operator answers "Sim".
    virtual bool Pergunta(QWidget* Dono, const QString& Texto) = 0;
    // The chosen file's full path, or empty text when the operator cancels.
    virtual QString EscolheArquivo(QWidget* Dono, const QString& PastaInicial) = 0;
};

// The real dialogs of Qt Widgets.
class TDialogosQt final : public TDialogos {
public:
    void Mensagem(QWidget* Dono, platform::MessageKind Tipo, const QString& Texto) override;
    bool Pergunta(QWidget* Dono, const QString& Texto) override;
    QString EscolheArquivo(QWidget* Dono, const QString& PastaInicial) override;
};

// The file filter of the Quavino dialog: it reads "*.FB", and on systems
// where names are case-sensitive it also lists ".fb" files.
QString FiltroArquivoQuavino();
