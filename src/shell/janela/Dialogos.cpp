/*
 * Puts the window's messages, questions, password prompt, file choice and run result on screen as
 * modal Qt dialogs. The two message forms share PreparaCaixa, and the two yes/no questions share
 * SimOuNao, differing in icon and in the button Enter presses. Each call blocks in the dialog's
 * own event loop and returns the answer; nothing is remembered between calls, so acting on a "do
 * not show again" tick is left to the caller.
 */
#include "shell/janela/Dialogos.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "shell/janela/JanelaResultado.h"

namespace {

void PreparaCaixa(QMessageBox& caixa, ui::MessageKind Tipo, const QString& Texto)
{
    // There is no default case: a kind not listed here would leave the box without an icon or
    // title of its own.
    switch (Tipo) {
    case ui::MessageKind::Information:
        caixa.setIcon(QMessageBox::Information);
        caixa.setWindowTitle(QStringLiteral("Informação"));
        break;
    case ui::MessageKind::Warning:
        caixa.setIcon(QMessageBox::Warning);
        caixa.setWindowTitle(QStringLiteral("Aviso"));
        break;
    case ui::MessageKind::Error:
        caixa.setIcon(QMessageBox::Critical);
        caixa.setWindowTitle(QStringLiteral("Erro"));
        break;
    }
    caixa.setText(Texto);
    caixa.setStandardButtons(QMessageBox::Ok);
}

}  // namespace

void TDialogosQt::Mensagem(QWidget* Dono, ui::MessageKind Tipo, const QString& Texto)
{
    QMessageBox caixa(Dono);
    PreparaCaixa(caixa, Tipo, Texto);
    caixa.exec();
}

bool TDialogosQt::MensagemRepetida(QWidget* Dono, ui::MessageKind Tipo, const QString& Texto)
{
    QMessageBox caixa(Dono);
    PreparaCaixa(caixa, Tipo, Texto);
    // The box owns the tick and deletes it, so its state must be read before `caixa` goes out of
    // scope.
    auto* naoMostrar = new QCheckBox(QStringLiteral("Não mostrar de novo nesta conversão"), &caixa);
    naoMostrar->setToolTip(QStringLiteral("Os próximos registros recusados e falhas ignoradas desta conversão vão "
                                          "só para o relatório do fim."));
    caixa.setCheckBox(naoMostrar);
    caixa.exec();
    // The tick counts however the box was closed, by OK or by Esc.
    return naoMostrar->isChecked();
}

std::optional<QString> TDialogosQt::PedeSenha(QWidget* Dono, const QString& Texto)
{
    bool Ok = false;
    const QString Senha =
        QInputDialog::getText(Dono, QStringLiteral("Senha do Quavino"), Texto, QLineEdit::Password, QString(), &Ok);
    // Cancelling and confirming an empty field both give an empty text; only `Ok` tells them
    // apart.
    if (!Ok)
        return std::nullopt;
    return Senha;
}

namespace {

// A question answered "&Sim" (Alt+S) or "&Não" (Alt+N): Esc answers "Não",
// and Enter what `EnterDizSim` says, whatever order the platform puts the
// buttons in.
bool SimOuNao(QWidget* Dono, QMessageBox::Icon Icone, const QString& Texto, bool EnterDizSim)
{
    QMessageBox caixa(Icone, QStringLiteral("Confirmação"), Texto, QMessageBox::NoButton, Dono);
    QPushButton* sim = caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* nao = caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    caixa.setDefaultButton(EnterDizSim ? sim : nao);
    // Closing the box from its title bar also counts as this button, so it answers "Não".
    caixa.setEscapeButton(nao);
    caixa.exec();
    // With buttons added by hand the value of exec() has no documented meaning, so the button
    // itself is compared.
    return caixa.clickedButton() == sim;
}

}  // namespace

bool TDialogosQt::Pergunta(QWidget* Dono, const QString& Texto)
{
    return SimOuNao(Dono, QMessageBox::Question, Texto, true);
}

bool TDialogosQt::ConfirmaEsvaziar(QWidget* Dono, const QString& Texto)
{
    return SimOuNao(Dono, QMessageBox::Warning, Texto, false);
}

QString TDialogosQt::EscolheArquivo(QWidget* Dono, const QString& PastaInicial)
{
    return QFileDialog::getOpenFileName(Dono, QStringLiteral("Abrir"), PastaInicial, FiltroArquivoQuavino());
}

QString FiltroArquivoQuavino()
{
#ifdef Q_OS_WIN
    return QStringLiteral("*.FB (*.FB)");
#else
    // The operator reads the part before the parentheses; the patterns inside them do the
    // filtering.
    return QStringLiteral("*.FB (*.FB *.fb)");
#endif
}

void TDialogosQt::Resultado(QWidget* Dono, const TRelatorioConversao& Relatorio)
{
    // The temporary window lasts until the end of this statement, so `Relatorio` need not outlive
    // the call.
    TJanelaResultado(Relatorio, Dono).exec();
}
