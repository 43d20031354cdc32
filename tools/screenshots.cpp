// telmora-screenshots: draws the converter's window off screen and saves it
// as PNG: when it starts, in the middle of a run and after the run. The run
// converts sample databases made on the spot, so the pictures show real work.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "SampleData.h"
#include "platform/FbError.h"
#include "shell/janela/Estilo.h"
#include "shell/janela/JanelaResultado.h"
#include "shell/janela/TelaPrincipal.h"

namespace {

// Answers the window's dialogs as an operator would: OK, "Não", the sample file
// (and "Sim" to emptying it).
class DialogosDoRoteiro final : public TDialogos {
public:
    explicit DialogosDoRoteiro(QString arquivo) : arquivo_(std::move(arquivo)) {}
    void Mensagem(QWidget*, ui::MessageKind, const QString& texto) override
    {
        std::printf("  [caixa] %s\n", texto.toUtf8().constData());
    }
    bool Pergunta(QWidget*, const QString&) override { return false; }
    bool ConfirmaEsvaziar(QWidget*, const QString&) override { return true; }  // the sample file is the script's
    QString EscolheArquivo(QWidget*, const QString&) override { return arquivo_; }
    void Resultado(QWidget*, const TRelatorioConversao& r) override { relatorio = r; }
    bool MensagemRepetida(QWidget*, ui::MessageKind, const QString& texto) override
    {
        std::printf("  [caixa] %s\n", texto.toUtf8().constData());
        return false;
    }
    std::optional<QString> PedeSenha(QWidget*, const QString&) override { return std::nullopt; }
    TRelatorioConversao relatorio;

private:
    QString arquivo_;
};

// At a screen scale other than 100 % (QT_SCALE_FACTOR), the pictures are
// named for it: "janela-inicio-2x.png".
QString Nome(const QDir& saida, const char* base)
{
    const QString escala = qEnvironmentVariable("QT_SCALE_FACTOR");
    const QString sufixo = escala.isEmpty() || escala == u"1" ? QString() : u'-' + escala + u'x';
    return saida.filePath(QString::fromLatin1(base) + sufixo + QStringLiteral(".png"));
}

void Salva(QWidget& janela, const QString& arquivo)
{
    if (!janela.grab().save(arquivo, "PNG"))
        throw std::runtime_error("cannot write " + arquivo.toStdString());
    std::printf("%s\n", QDir::toNativeSeparators(arquivo).toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(argc, argv);
    const QStringList a = QApplication::arguments();
    if (a.size() < 3) {
        std::fprintf(stderr, "usage: telmora-screenshots <schema folder> <output folder>\n");
        return 2;
    }
    const QString esquemas = a[1];
    const QDir saida(a[2]);
    try {
        QDir().mkpath(saida.path());
        QTemporaryDir temporario;
        const QString quavino = temporario.filePath(QStringLiteral("QUAVINO.FB"));
        const QString telmora = temporario.filePath(QStringLiteral("telmora.db"));
        sample::CreateQuavino(quavino, esquemas + QStringLiteral("/quavino.sql"), QStringLiteral("WIN1252"));
        sample::CreateTelmora(telmora, esquemas + QStringLiteral("/telmora.sql"));
        sample::AddCities(telmora, 20000);
        sample::AddCatalogue(telmora);

        AplicaEstiloTurquoiseGray(aplicacao);
        DialogosDoRoteiro dialogos(quavino);
        TConfiguracaoOrigem sqlite;
        sqlite.Driver = QStringLiteral("SQLite3");  // the sample stands in for the SQL Server
        TFPrincipal janela(&dialogos, sqlite);
        janela.show();
        // The pictures show neutral names, not this machine's temporary folders.
        janela.edtHost->setText(QStringLiteral("servidor-loja"));
        janela.edtDB->setText(QStringLiteral("TELMORA"));
        QApplication::processEvents();
        Salva(janela, Nome(saida, "janela-inicio"));

        janela.edtDB->setText(telmora);
        janela.btnConectarClick();
        janela.edtDB->setText(QStringLiteral("TELMORA"));
        janela.btnAbrirClick();
        janela.edtCaminhoBDDestino->setText(QStringLiteral("QUAVINO.FB"));
        for (QCheckBox* c : {janela.chkCidades, janela.chkClassificacaoFiscal, janela.chkFabricantes,
                             janela.chkFamilias, janela.chkGruposProdutos})
            c->setChecked(true);

        // The run pumps the window's messages before every row: the timer
        // fires there and takes the picture once the cities are half done.
        bool tirada = false;
        QTimer durante;
        QObject::connect(&durante, &QTimer::timeout, [&] {
            if (!tirada && janela.Barra->MaxValue() > 0 && janela.Barra->Progress() * 2 >= janela.Barra->MaxValue()) {
                tirada = true;
                Salva(janela, Nome(saida, "janela-conversao"));
            }
        });
        durante.start(0);
        janela.btnConverterClick();
        durante.stop();
        QApplication::processEvents();
        Salva(janela, Nome(saida, "janela-concluida"));
        // The report the window showed after the run, with the sample copy's
        // folder left out of the picture.
        dialogos.relatorio.Copia = QFileInfo(dialogos.relatorio.Copia).fileName();
        dialogos.relatorio.Registro = QFileInfo(dialogos.relatorio.Registro).fileName();
        const auto relatorio = std::make_unique<TJanelaResultado>(dialogos.relatorio, &janela);
        relatorio->show();
        QApplication::processEvents();
        Salva(*relatorio, Nome(saida, "janela-resultado"));
        relatorio->close();

        // A rehearsal over a shop with two cities whose codes repeat: it goes
        // through every row and lists both.
        sample::RunOnTelmora(telmora, QStringLiteral("INSERT INTO TBL_CIDADE (CIDADE, DESCRICAO) VALUES "
                                                     "('01', 'Betim (repetida)'), ('002', 'Contagem (repetida)');"));
        for (QCheckBox* c : {janela.chkClassificacaoFiscal, janela.chkFabricantes, janela.chkFamilias,
                             janela.chkGruposProdutos})
            c->setChecked(false);
        janela.btnSimularClick();
        dialogos.relatorio.Registro = QFileInfo(dialogos.relatorio.Registro).fileName();
        const auto ensaio = std::make_unique<TJanelaResultado>(dialogos.relatorio, &janela);
        ensaio->show();
        QApplication::processEvents();
        Salva(*ensaio, Nome(saida, "janela-simulacao"));
        ensaio->close();
        janela.close();
        return tirada ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "telmora-screenshots: %s\n", ui::ErrorText(e).toUtf8().constData());
        return 1;
    }
}
