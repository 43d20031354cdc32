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
    auto* naoMostrar = new QCheckBox(QStringLiteral("Não mostrar de novo nesta conversão"), &caixa);
    naoMostrar->setToolTip(QStringLiteral("Os próximos registros recusados e falhas ignoradas desta conversão vão "
                                          "só para o relatório do fim."));
    caixa.setCheckBox(naoMostrar);
    caixa.exec();
    return naoMostrar->isChecked();
}

std::optional<QString> TDialogosQt::PedeSenha(QWidget* Dono, const QString& Texto)
{
    bool Ok = false;
    const QString Senha =
        QInputDialog::getText(Dono, QStringLiteral("Senha do Quavino"), Texto, QLineEdit::Password, QString(), &Ok);
    if (!Ok)
        return std::nullopt;
    return Senha;
}

bool TDialogosQt::Pergunta(QWidget* Dono, const QString& Texto)
{
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirmação"), Texto, QMessageBox::NoButton, Dono);
    // Enter answers "Sim" and Esc "Não" whatever order the platform puts the
    // buttons in; Alt+S and Alt+N answer too.
    QPushButton* sim = caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* nao = caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    caixa.setDefaultButton(sim);
    caixa.setEscapeButton(nao);
    caixa.exec();
    return caixa.clickedButton() == sim;
}

bool TDialogosQt::ConfirmaEsvaziar(QWidget* Dono, const QString& Texto)
{
    QMessageBox caixa(QMessageBox::Warning, QStringLiteral("Confirmação"), Texto, QMessageBox::NoButton, Dono);
    QPushButton* sim = caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* nao = caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    caixa.setDefaultButton(nao);
    caixa.setEscapeButton(nao);
    caixa.exec();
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
    return QStringLiteral("*.FB (*.FB *.fb)");
#endif
}

void TDialogosQt::Resultado(QWidget* Dono, const TRelatorioConversao& Relatorio)
{
    TJanelaResultado(Relatorio, Dono).exec();
}
