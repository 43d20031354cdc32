#pragma once
// The window's modal dialogs behind one small interface, so that the tests
// can answer them: message boxes with one OK button, a yes/no question and
// the open-file dialog.
#include <QString>
#include <memory>
#include <optional>

#include "core/RelatorioConversao.h"
#include "platform/Ui.h"

class QDialog;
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
    // The account of a run, shown after the run's own message box; the
    // operator may save it as CSV before closing it.
    virtual void Relatorio(QWidget* Dono, const TRelatorioConversao& Relatorio) = 0;
    // A password typed in a masked field, after the text; nothing when the
    // operator cancels.
    virtual std::optional<QString> PedeSenha(QWidget* Dono, const QString& Texto) = 0;
};

// The real dialogs of Qt Widgets.
class TDialogosQt final : public TDialogos {
public:
    void Mensagem(QWidget* Dono, platform::MessageKind Tipo, const QString& Texto) override;
    bool Pergunta(QWidget* Dono, const QString& Texto) override;
    QString EscolheArquivo(QWidget* Dono, const QString& PastaInicial) override;
    void Relatorio(QWidget* Dono, const TRelatorioConversao& Relatorio) override;
    std::optional<QString> PedeSenha(QWidget* Dono, const QString& Texto) override;
};

// The first line of the report dialog: how the run ended, with the refused
// rows and the failures passed over counted, so that a success with
// reservations never reads as a plain success.
QString ResumoRelatorio(const TRelatorioConversao& Relatorio);
// The report dialog itself (what TDialogosQt::Relatorio runs): the summary,
// the report as text and a button that saves it as CSV.
std::unique_ptr<QDialog> JanelaRelatorio(QWidget* Dono, const TRelatorioConversao& Relatorio);

// The file filter of the Quavino dialog: it reads "*.FB", and on systems
// where names are case-sensitive it also lists ".fb" files.
QString FiltroArquivoQuavino();
