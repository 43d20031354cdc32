#pragma once
// TFPrincipal: the converter's window. The operator connects to Telmora,
// chooses the Quavino file, ticks the tables and presses "Converter". The
// window owns the Telmora connection, the Quavino database and its
// transaction for as long as it is open, and it is the application the
// readers report to (message boxes, message pump).
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/FbDatabase.h"
#include "platform/FbTransaction.h"
#include "platform/SourceConnection.h"
#include "core/Ui.h"
#include "shell/execucao/ConexaoOrigem.h"
#include "shell/janela/Dialogos.h"
#include "shell/execucao/ListaParametros.h"
#include "shell/janela/WidgetsProgresso.h"

class QCheckBox;
class TClassesConversaoController;
class TFrenteRemota;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFPrincipal final : public QWidget, public ui::Application {
    Q_OBJECT
public:
    // Dialogos: the window's dialogs (the real ones when null); Configuracao:
    // the Telmora settings, read from the settings file when not given. A
    // setting the file holds but that does not hold a value is shown to the
    // operator in a box once the window is up, and keeps its default.
    explicit TFPrincipal(TDialogos* Dialogos = nullptr,
                         const std::optional<TConfiguracaoOrigem>& Configuracao = std::nullopt, QWidget* Pai = nullptr);
    ~TFPrincipal() override;

    void HabilitaBotoes();
    void DesabilitaBotoes();

    // ui::Application: the readers' message boxes and message pump.
    void ShowMessage(ui::MessageKind Tipo, const QString& Texto) override;
    // With the box's "Não mostrar de novo nesta conversão" ticked once, the
    // rest of the run's go to its report only.
    void ShowPassedOver(ui::MessageKind Tipo, const QString& Texto) override;
    void ProcessMessages() override;
    bool Confirm(const QString& Texto) override;

    // The connections the whole run uses.
    platform::SourceConnection adcOrigem;
    platform::FbDatabase ibdQuavino;
    platform::FbTransaction ibtTransacaoQuavino{&ibdQuavino};

    QFrame* pnlCabecalho;
    QLabel* imgLogo;
    QLabel* imgComp;
    QLabel* Label2;
    QFrame* pnlConectar;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* edtHost;
    QLineEdit* edtDB;
    QLineEdit* EdtUser;
    QLineEdit* EdtPass;
    QPushButton* btnConectar;
    QRadioButton* RbtUserWindows;
    QRadioButton* rbtUserSQLServer;
    QLabel* Label1;
    QLineEdit* edtCaminhoBDDestino;
    QPushButton* btnAbrir;
    QGroupBox* gbxTabelasConverter;
    QCheckBox* chkCidades;
    QCheckBox* chkClientes;
    QCheckBox* chkFornecedores;
    QCheckBox* chkClassificacaoFiscal;
    QCheckBox* chkGruposProdutos;
    QCheckBox* chkFabricantes;
    QCheckBox* chkFamilias;
    QCheckBox* chkProdutos;
    QCheckBox* chkConverteEstoque;
    QCheckBox* chkCopiaSeguranca;
    TRotuloInfo* lblInfo;
    QLabel* lblRitmo;
    TBarra* Barra;
    QPushButton* btnSimular;
    QPushButton* btnRestaurar;
    QPushButton* btnConverter;
    QPushButton* btnSair;

public slots:
    void btnConectarClick();
    void btnAbrirClick();
    void btnAbrirBancoDestinoClick() { btnAbrirClick(); }
    void btnConverterClick();
    // The rehearsal: the run as chosen, into a copy of the Quavino file.
    void btnSimularClick();
    void btnSairClick();
    // A safety copy of the Quavino file back in its place, the converted
    // file kept aside (see RestauraCopia).
    void btnRestaurarClick();
    // The system asks the program to end (SIGTERM, a closed session): as when
    // the operator confirms closing during a run, without the question. A run
    // stops at its next row and rolls back; open boxes give way at once.
    void EncerraPorSinal();
    // Leaves no transaction open and no file attached behind the window (the
    // source stays open while a stop left a read inside its driver).
    void Encerra();

protected:
    void closeEvent(QCloseEvent* Evento) override;

private:
    void FormCreate();
    void MontaTela();
    bool VerificaCaminhoBDVazio();
    bool VerificaConexaoBD();
    // Warns and answers true when no table is ticked.
    bool VerificaTabelasMarcadas();
    void pIniciaListaParametros(TListaParametros& MParams);
    void pCarregaParametros(TListaParametros& MParams);
    // Logs in once on a helper thread while the window keeps painting and
    // counts down the seconds left, then opens adcOrigem; raises the
    // driver's error, or platform::Stopped when the operator left meanwhile.
    void AbreOrigemSemTravar(const QString& StringConexao);
    // Attaches the chosen file and checks it is a Quavino database: empty
    // when it is, otherwise the operator's message (the database is then
    // left for the caller to disconnect).
    QString AbreArquivoQuavino(const QString& Arquivo);

    // The general error display: the error's text in an error box.
    void ExibeErro(const std::exception& Erro);
    void ConectaQuavino();
    // "Converter" and "Simular": the run on the file, or on a copy of it, on
    // a thread of its own while the window goes on answering.
    void Executa(bool Simula);
    // Runs `Trabalho` on a thread of its own and turns the window's event
    // loop until it ends; raises what it raised.
    void RodaForaDaJanela(const std::function<void()>& Trabalho);
    void InterrompeConversao();

    std::unique_ptr<TDialogos> FDialogosProprios;
    TDialogos* FDialogos;
    TConfiguracaoOrigem FConfiguracao;
    bool FConectando = false;
    bool FRestaurando = false;  // a restore has the file: the window waits for it to end before closing
    bool FCancelarConexao = false;  // the operator left while the login waited
    bool FEmConversao = false;
    bool FInterromper = false;
    // The check box of each step of the run, in the list's order.
    std::vector<QCheckBox*> FCaixasTabelas;
    // The run under way, while there is one: what a stop reaches.
    TFrenteRemota* FFrente = nullptr;
    TClassesConversaoController* FControlador = nullptr;
    bool FFecharAoTerminar = false;
    bool FSemMaisAvisos = false;  // the operator asked to see no more passed-over boxes in this run
    bool FCopiaSegurancaPadrao = true;  // the settings file's CopiaSeguranca
};
