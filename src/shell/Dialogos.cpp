/*
 * Builds each dialog afresh on the stack and runs it modally, so a call returns only once the
 * operator has closed it. The buttons get their Portuguese captions here, and the open dialog
 * takes its name pattern from FiltroArquivoQuavino.
 */
#include "shell/Dialogos.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

void TDialogosQt::Mensagem(QWidget* Dono, platform::MessageKind Tipo, const QString& Texto)
{
    QMessageBox caixa(Dono);
    switch (Tipo) {
    case platform::MessageKind::Information:
        caixa.setIcon(QMessageBox::Information);
        caixa.setWindowTitle(QStringLiteral("Informação"));
        break;
    case platform::MessageKind::Warning:
        caixa.setIcon(QMessageBox::Warning);
        caixa.setWindowTitle(QStringLiteral("Aviso"));
        break;
    case platform::MessageKind::Error:
        caixa.setIcon(QMessageBox::Critical);
        caixa.setWindowTitle(QStringLiteral("Erro"));
        break;
    }
    caixa.setText(Texto);
    caixa.setStandardButtons(QMessageBox::Ok);
    caixa.exec();
}

bool TDialogosQt::Pergunta(QWidget* Dono, const QString& Texto)
{
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirmação"), Texto, QMessageBox::NoButton, Dono);
    QPushButton* sim = caixa.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    caixa.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
    caixa.exec();
    // Only the "Sim" button counts as agreement: closing the box by Escape or the window frame
    // gives false, the same as "Não".
    return caixa.clickedButton() == sim;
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
    // Both spellings go in the pattern, since here "*.FB" alone can miss "loja.fb".
    return QStringLiteral("*.FB (*.FB *.fb)");
#endif
}
