#pragma once
// The window's modal dialogs behind one small interface, so that the tests
// can answer them: message boxes with one OK button, a yes/no question, the
// question before the Quavino tables are emptied and the open-file dialog.
#include <QString>
#include <memory>
#include <optional>

#include "core/RelatorioConversao.h"
#include "core/Ui.h"

class QWidget;

class TDialogos {
public:
    virtual ~TDialogos() = default;
    // Returns when the operator has pressed OK.
    virtual void Mensagem(QWidget* Dono, ui::MessageKind Tipo, const QString& Texto) = 0;
    // True when the operator answers "Sim" (Enter, Alt+S); Esc and Alt+N
    // answer "Não".
    virtual bool Pergunta(QWidget* Dono, const QString& Texto) = 0;
    // The question before "Converter" empties Quavino tables: true when the
    // operator answers "Sim" (Alt+S). "Não" is the answer Enter, Esc and
    // Alt+N give, so a key pressed by mistake empties nothing.
    virtual bool ConfirmaEsvaziar(QWidget* Dono, const QString& Texto) = 0;
    // The chosen file's full path, or empty text when the operator cancels.
    virtual QString EscolheArquivo(QWidget* Dono, const QString& PastaInicial) = 0;
    // How a run ended: its own message and its account in one window.
    virtual void Resultado(QWidget* Dono, const TRelatorioConversao& Relatorio) = 0;
    // A refused row or a failure passed over during a run, with a "do not
    // show again in this run" tick: true when the operator ticked it.
    virtual bool MensagemRepetida(QWidget* Dono, ui::MessageKind Tipo, const QString& Texto) = 0;
    // A password typed in a masked field, after the text; nothing when the
    // operator cancels.
    virtual std::optional<QString> PedeSenha(QWidget* Dono, const QString& Texto) = 0;
};

// The real dialogs of Qt Widgets.
class TDialogosQt final : public TDialogos {
public:
    void Mensagem(QWidget* Dono, ui::MessageKind Tipo, const QString& Texto) override;
    bool Pergunta(QWidget* Dono, const QString& Texto) override;
    bool ConfirmaEsvaziar(QWidget* Dono, const QString& Texto) override;
    QString EscolheArquivo(QWidget* Dono, const QString& PastaInicial) override;
    void Resultado(QWidget* Dono, const TRelatorioConversao& Relatorio) override;
    bool MensagemRepetida(QWidget* Dono, ui::MessageKind Tipo, const QString& Texto) override;
    std::optional<QString> PedeSenha(QWidget* Dono, const QString& Texto) override;
};

// The file filter of the Quavino dialog: it reads "*.FB", and on systems
// where names are case-sensitive it also lists ".fb" files.
QString FiltroArquivoQuavino();
