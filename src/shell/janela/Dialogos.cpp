#include "shell/janela/Dialogos.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
    QPushButton* sim = caixa.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    caixa.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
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

QString ResumoRelatorio(const TRelatorioConversao& Relatorio)
{
    if (!Relatorio.Sucesso)
        return QStringLiteral("A conversão não terminou; as tabelas marcadas \"interrompida\" ficaram incompletas.");
    if (Relatorio.Limpo())
        return QStringLiteral("Conversão concluída sem registros recusados nem falhas ignoradas.");
    return QStringLiteral("Conversão concluída COM RESSALVAS: %1 registro(s) recusado(s) e %2 falha(s) ignorada(s), "
                          "listados abaixo.")
        .arg(Relatorio.TotalRecusadas())
        .arg(Relatorio.TotalAvisos());
}

std::unique_ptr<QDialog> JanelaRelatorio(QWidget* Dono, const TRelatorioConversao& Relatorio)
{
    auto janela = std::make_unique<QDialog>(Dono);
    janela->setObjectName(QStringLiteral("JanelaRelatorio"));
    janela->setWindowTitle(QStringLiteral("Relatório da conversão"));
    auto* layout = new QVBoxLayout(janela.get());
    auto* resumo = new QLabel(ResumoRelatorio(Relatorio), janela.get());
    resumo->setWordWrap(true);
    layout->addWidget(resumo);
    auto* texto = new QPlainTextEdit(Relatorio.ComoTexto(), janela.get());
    texto->setReadOnly(true);
    texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    texto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    texto->setMinimumSize(640, 260);
    layout->addWidget(texto);
    auto* botoes = new QDialogButtonBox(janela.get());
    QPushButton* salvar = botoes->addButton(QStringLiteral("Salvar CSV..."), QDialogButtonBox::ActionRole);
    botoes->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    layout->addWidget(botoes);
    QDialog* d = janela.get();
    QObject::connect(botoes, &QDialogButtonBox::rejected, d, &QDialog::reject);
    QObject::connect(salvar, &QPushButton::clicked, d, [d, Relatorio] {
        const QString nome = QFileDialog::getSaveFileName(d, QStringLiteral("Salvar relatório"),
                                                          QStringLiteral("relatorio-conversao.csv"),
                                                          QStringLiteral("CSV (*.csv)"));
        if (nome.isEmpty())
            return;
        if (const QString falha = Relatorio.GravaCsv(nome); !falha.isEmpty())
            QMessageBox::critical(d, QStringLiteral("Erro"), falha);
    });
    return janela;
}

void TDialogosQt::Relatorio(QWidget* Dono, const TRelatorioConversao& Relatorio)
{
    JanelaRelatorio(Dono, Relatorio)->exec();
}
