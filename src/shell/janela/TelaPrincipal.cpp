#include "shell/janela/TelaPrincipal.h"

#include "shell/execucao/TabelasConversao.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/classConversao.h"
#include "platform/FbError.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "shell/janela/Estilo.h"

using platform::MessageKind;

namespace {

const QString kPerguntaInterromper = QStringLiteral(
    "Há uma conversão em andamento.\nDeseja interrompê-la e fechar o conversor?\n\n"
    "O que foi gravado na tabela em conversão será desfeito; as tabelas já concluídas ficam convertidas.");

template <class W>
W* Cria(QWidget* Pai, const char* Nome, int X, int Y, int Largura = -1, int Altura = -1)
{
    auto* w = new W(Pai);
    w->setObjectName(QLatin1StringView(Nome));
    if (Largura < 0) {
        w->move(X, Y);
    } else {
        w->setGeometry(X, Y, Largura, Altura);
    }
    return w;
}

// A label sized to its text, as the window's labels are.
QLabel* Rotulo(QWidget* Pai, const char* Nome, int X, int Y, const QString& Texto, const QFont& Fonte)
{
    auto* l = Cria<QLabel>(Pai, Nome, X, Y);
    l->setFont(Fonte);
    l->setText(Texto);
    l->adjustSize();
    return l;
}

QCheckBox* Caixa(QWidget* Pai, const char* Nome, int X, int Y, const QString& Texto)
{
    auto* c = Cria<QCheckBox>(Pai, Nome, X, Y);
    c->setText(Texto);
    c->adjustSize();
    return c;
}

QPushButton* Botao(QWidget* Pai, const char* Nome, const QRect& Lugar, const QString& Texto, const char* Figura_)
{
    auto* b = Cria<QPushButton>(Pai, Nome, Lugar.x(), Lugar.y(), Lugar.width(), Lugar.height());
    b->setText(Texto);
    if (Figura_) {
        b->setIcon(QIcon(Figura(QString::fromLatin1(Figura_), QSize(16, 16))));
        b->setIconSize(QSize(16, 16));
    }
    return b;
}

}  // namespace

TFPrincipal::TFPrincipal(TDialogos* Dialogos, const TConfiguracaoOrigem& Configuracao, QWidget* Pai)
    : QWidget(Pai), FConfiguracao(Configuracao)
{
    if (!Dialogos) {
        FDialogosProprios = std::make_unique<TDialogosQt>();
        Dialogos = FDialogosProprios.get();
    }
    FDialogos = Dialogos;
    ibdQuavino.SetDefaultTransaction(&ibtTransacaoQuavino);
    ibdQuavino.SetUserName(QStringLiteral("SYSDBA"));
    ibdQuavino.SetPassword(platform::FbDatabase::DefaultPassword());
    adcOrigem.SetLoginTimeout(FConfiguracao.TempoLimiteLogin);
    adcOrigem.SetReadTimeout(FConfiguracao.TempoLimiteLeitura);
    const TConfiguracaoDestino Destino = LeConfiguracaoDestino();
    ibdQuavino.SetConnectTimeout(Destino.TempoLimiteConexao);
    ibdQuavino.SetLockTimeout(Destino.TempoLimiteBloqueio);
    ibdQuavino.SetLocalServer(Destino.Servidor);
    ibdQuavino.SetAlwaysThroughServer(Destino.SempreServidor);
    FCopiaSegurancaPadrao = Destino.CopiaSeguranca;
    platform::SetApp(this);
    MontaTela();
    FormCreate();
}

TFPrincipal::~TFPrincipal()
{
    try {
        Encerra();
    } catch (const std::exception&) {
        // The program is ending; nothing is left to tell the operator.
    }
    if (&platform::App() == this)
        platform::SetApp(nullptr);
}

void TFPrincipal::MontaTela()
{
    setObjectName(QStringLiteral("TFPrincipal"));
    setWindowTitle(QStringLiteral("Conversor TELMORA"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(633, 460);
    const QFont normal = FonteTahoma(11);
    const QFont negrito = FonteTahoma(11, true);
    setFont(normal);

    pnlCabecalho = Cria<QFrame>(this, "pnlCabecalho", 0, 0, 632, 73);
    imgLogo = Cria<QLabel>(pnlCabecalho, "imgLogo", 1, 10, 137, 64);
    imgLogo->setPixmap(Figura(QStringLiteral("logo_telmora"), imgLogo->size()));
    imgComp = Cria<QLabel>(pnlCabecalho, "imgComp", 503, 1, 138, 71);
    imgComp->setPixmap(Figura(QStringLiteral("logo_quavino"), imgComp->size()));
    QFont titulo = FonteTahoma(15, true);
    Label2 = Rotulo(pnlCabecalho, "Label2", 150, 25, QStringLiteral("Ferramenta de Conversão de Dados - TELMORA "),
                    titulo);

    pnlConectar = Cria<QFrame>(this, "pnlConectar", 0, 75, 632, 142);
    Label5 = Rotulo(pnlConectar, "Label5", 19, 28, QStringLiteral("Servidor (Host):"), negrito);
    Label6 = Rotulo(pnlConectar, "Label6", 19, 55, QStringLiteral("Banco de Dados:"), negrito);
    Label3 = Rotulo(pnlConectar, "Label3", 19, 82, QStringLiteral("Usuário:"), negrito);
    Label4 = Rotulo(pnlConectar, "Label4", 19, 109, QStringLiteral("Senha:"), negrito);
    edtHost = Cria<QLineEdit>(pnlConectar, "edtHost", 126, 20, 121, 21);
    edtDB = Cria<QLineEdit>(pnlConectar, "edtDB", 126, 47, 121, 21);
    EdtUser = Cria<QLineEdit>(pnlConectar, "EdtUser", 126, 74, 121, 21);
    EdtPass = Cria<QLineEdit>(pnlConectar, "EdtPass", 126, 101, 121, 21);
    EdtPass->setEchoMode(QLineEdit::Password);
    for (QLineEdit* e : {edtHost, edtDB, EdtUser, EdtPass})
        e->setFont(negrito);
    btnConectar = Botao(pnlConectar, "btnConectar", QRect(262, 96, 75, 25), QStringLiteral("Conectar"), nullptr);
    RbtUserWindows = Cria<QRadioButton>(pnlConectar, "RbtUserWindows", 363, 40, 150, 17);
    RbtUserWindows->setText(QStringLiteral("Usuário Windows"));
    rbtUserSQLServer = Cria<QRadioButton>(pnlConectar, "rbtUserSQLServer", 363, 64, 150, 17);
    rbtUserSQLServer->setText(QStringLiteral("Usuário SQL Server"));
    RbtUserWindows->setFont(negrito);
    rbtUserSQLServer->setFont(negrito);

    Label1 = Rotulo(this, "Label1", 5, 232, QStringLiteral("Caminho do Banco de Dados Quavino: "), negrito);
    edtCaminhoBDDestino = Cria<QLineEdit>(this, "edtCaminhoBDDestino", 3, 252, 543, 21);
    edtCaminhoBDDestino->setEnabled(false);
    btnAbrir = Botao(this, "btnAbrir", QRect(549, 249, 83, 25), QStringLiteral("Abrir"), "abrir");

    gbxTabelasConverter = Cria<QGroupBox>(this, "gbxTabelasConverter", 6, 278, 626, 99);
    gbxTabelasConverter->setTitle(QStringLiteral("Tabelas à converter"));
    gbxTabelasConverter->setFont(negrito);
    chkCidades = Caixa(gbxTabelasConverter, "chkCidades", 24, 24, QStringLiteral("Cidades"));
    chkClientes = Caixa(gbxTabelasConverter, "chkClientes", 158, 24, QStringLiteral("Clientes"));
    chkFornecedores = Caixa(gbxTabelasConverter, "chkFornecedores", 281, 24, QStringLiteral("Fornecedores"));
    chkClassificacaoFiscal =
        Caixa(gbxTabelasConverter, "chkClassificacaoFiscal", 425, 24, QStringLiteral("Classificação Fiscal"));
    chkGruposProdutos = Caixa(gbxTabelasConverter, "chkGruposProdutos", 24, 49, QStringLiteral("Grupos"));
    chkFabricantes = Caixa(gbxTabelasConverter, "chkFabricantes", 158, 49, QStringLiteral("Fabricantes"));
    chkFamilias = Caixa(gbxTabelasConverter, "chkFamilias", 281, 49, QStringLiteral("Famílias"));
    chkProdutos = Caixa(gbxTabelasConverter, "chkProdutos", 425, 49, QStringLiteral("Produtos"));
    chkConverteEstoque = Caixa(gbxTabelasConverter, "chkConverteEstoque", 425, 74, QStringLiteral("Converter Estoque"));
    chkCopiaSeguranca =
        Caixa(gbxTabelasConverter, "chkCopiaSeguranca", 24, 74, QStringLiteral("Cópia de segurança do Quavino"));
    chkCopiaSeguranca->setToolTip(QStringLiteral(
        "Antes de apagar a primeira tabela, copia o arquivo do Quavino para o lado dele, com a data e a hora no nome."));

    lblInfo = new TRotuloInfo(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setFont(negrito);
    lblInfo->setGeometry(8, 392, 620, 15);  // grows with its text up to the window's edge
    Barra = new TBarra(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setGeometry(6, 410, 626, 15);
    lblRitmo = Cria<QLabel>(this, "lblRitmo", 430, 392, 198, 15);
    lblRitmo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Barra->SetRotuloRitmo(lblRitmo);
    btnConverter = Botao(this, "btnConverter", QRect(461, 431, 83, 25), QStringLiteral("Converter"), "converter");
    btnSair = Botao(this, "btnSair", QRect(549, 431, 83, 25), QStringLiteral("Sair"), "sair");

    connect(btnConectar, &QPushButton::clicked, this, &TFPrincipal::btnConectarClick);
    connect(btnAbrir, &QPushButton::clicked, this, &TFPrincipal::btnAbrirClick);
    connect(btnConverter, &QPushButton::clicked, this, &TFPrincipal::btnConverterClick);
    connect(btnSair, &QPushButton::clicked, this, &TFPrincipal::btnSairClick);
}

void TFPrincipal::FormCreate()
{
    pnlConectar->setEnabled(true);
    DesabilitaBotoes();
    btnSair->setEnabled(true);
    RbtUserWindows->setChecked(true);
    chkCopiaSeguranca->setChecked(FCopiaSegurancaPadrao);
}

void TFPrincipal::HabilitaBotoes()
{
    btnAbrir->setEnabled(true);
    btnConverter->setEnabled(true);
    btnSair->setEnabled(true);
    gbxTabelasConverter->setEnabled(true);
}

void TFPrincipal::DesabilitaBotoes()
{
    btnAbrir->setEnabled(false);
    btnConverter->setEnabled(false);
    btnSair->setEnabled(false);
    gbxTabelasConverter->setEnabled(false);
}

void TFPrincipal::ShowMessage(MessageKind Tipo, const QString& Texto) { FDialogos->Mensagem(this, Tipo, Texto); }

void TFPrincipal::ProcessMessages()
{
    QCoreApplication::processEvents();
    if (FInterromper) {
        // Stops the run at this row; the run rolls back to its last commit.
        FInterromper = false;
        throw platform::RunStopped();
    }
}

bool TFPrincipal::Confirm(const QString& Texto) { return FDialogos->Pergunta(this, Texto); }

void TFPrincipal::ExibeErro(const std::exception& Erro)
{
    FDialogos->Mensagem(this, MessageKind::Error, platform::ErrorText(Erro));
}

void TFPrincipal::AbreOrigemSemTravar(const QString& StringConexao)
{
    // The driver blocks while it logs in. A first login on a helper thread
    // (a connection of its own, as Qt wants one per thread) lets the window
    // paint meanwhile, and ends within the timeout whatever the server does;
    // the window's own connection then opens at once.
    adcOrigem.SetConnectionString(StringConexao);
    adcOrigem.OpenWithDeadline(true);
}

void TFPrincipal::btnConectarClick()
{
    adcOrigem.Close();
    TDadosConexao dados;
    dados.Host = edtHost->text();
    dados.Banco = edtDB->text();
    dados.Usuario = EdtUser->text();
    dados.Senha = EdtPass->text();
    dados.UsuarioWindows = RbtUserWindows->isChecked();

    FConectando = true;
    pnlConectar->setEnabled(false);
    lblInfo->SetCaption(QStringLiteral("Conectando ao servidor TELMORA..."));
    setCursor(Qt::WaitCursor);
    QString falha;
    try {
        AbreOrigemSemTravar(MontaStringConexao(FConfiguracao, dados));
    } catch (const std::exception& e) {
        falha = platform::ErrorText(e);
    }
    unsetCursor();
    lblInfo->SetCaption(QString());
    pnlConectar->setEnabled(true);
    FConectando = false;

    if (!falha.isEmpty() || !adcOrigem.Connected()) {
        QString texto = QStringLiteral("Não foi possível conectar na base de dados! Verifique os dados informados") +
                        kQuebraLinha + QStringLiteral("Motivo: ") + falha;
        const QString dica = DicaLoginIntegrado(FConfiguracao);
        if (dados.UsuarioWindows && !dica.isEmpty())
            texto += QString(2, QChar(kQuebraLinha)) + dica;
        FDialogos->Mensagem(this, MessageKind::Error, texto);
        return;
    }
    FDialogos->Mensagem(this, MessageKind::Information, QStringLiteral("Conectado!"));
    if (adcOrigem.Connected()) {
        HabilitaBotoes();
        pnlConectar->setEnabled(false);
    }
}

void TFPrincipal::btnAbrirClick()
{
    try {
        if (ibtTransacaoQuavino.Active())
            ibtTransacaoQuavino.Rollback();
        ibdQuavino.Disconnect();
        const QString arquivo = FDialogos->EscolheArquivo(this, QCoreApplication::applicationDirPath());
        if (arquivo.isEmpty())
            return;
        edtCaminhoBDDestino->setText(QDir::toNativeSeparators(arquivo));
        ibdQuavino.SetDatabaseName(arquivo);
        ConectaQuavino();
        if (ibdQuavino.ThroughServer()) {
            // The operator sees which server the run goes through.
            const platform::FbDatabase::Location Onde = platform::FbDatabase::Locate(ibdQuavino.Route());
            edtCaminhoBDDestino->setText(Onde.server + QDir::toNativeSeparators(Onde.path));
        }
        if (ibdQuavino.TestConnected())
            ibtTransacaoQuavino.StartTransaction();
    } catch (const std::exception& e) {
        ExibeErro(e);
    }
}

void TFPrincipal::ConectaQuavino()
{
    // Through a server the SYSDBA password counts: when the one this window
    // has is refused, the operator may type the right one (kept for this
    // session only) or cancel.
    for (;;) {
        try {
            ibdQuavino.Connect();
            return;
        } catch (const std::exception& e) {
            if (!platform::FbDatabase::LoginRefused(e))
                throw;
            const std::optional<QString> Senha = FDialogos->PedeSenha(
                this, platform::ErrorText(e) + QStringLiteral("\n\nSenha do usuário SYSDBA nesse servidor:"));
            if (!Senha)
                throw;
            ibdQuavino.SetPassword(*Senha);
        }
    }
}

bool TFPrincipal::VerificaCaminhoBDVazio()
{
    if (!edtCaminhoBDDestino->text().isEmpty())
        return false;
    FDialogos->Mensagem(this, MessageKind::Warning, QStringLiteral("O caminho do banco de dados está vazio!"));
    return true;
}

bool TFPrincipal::VerificaConexaoBD()
{
    if (ibdQuavino.TestConnected())
        return false;
    FDialogos->Mensagem(this, MessageKind::Warning,
                        QStringLiteral("Não foi possível se conectar ao Banco de Dados! Verifique sua conexão ou se o "
                                       "arquivo selecionado é válido! "));
    return true;
}

void TFPrincipal::pIniciaListaParametros(TListaParametros& MParams) { IniciaListaParametros(MParams); }

void TFPrincipal::pCarregaParametros(TListaParametros& MParams)
{
    TSelecaoTabelas s;
    for (const TTabelaConversao& t : TabelasConversao())
        s.*t.Marcada = gbxTabelasConverter->findChild<QCheckBox*>(QLatin1StringView(t.Caixa))->isChecked();
    s.ConverteEstoque = chkConverteEstoque->isChecked();
    CarregaParametros(MParams, s);
}

void TFPrincipal::btnConverterClick()
{
    try {
        if (VerificaCaminhoBDVazio() || VerificaConexaoBD())
            return;
    } catch (const std::exception& e) {
        ExibeErro(e);
        return;
    }
    DesabilitaBotoes();
    FEmConversao = true;
    try {
        TListaParametros MParams;
        pIniciaListaParametros(MParams);
        pCarregaParametros(MParams);
        TClassesConversaoController Controlador;
        Controlador.SetCopiaSeguranca(chkCopiaSeguranca->isChecked());
        Controlador.FEfetuaConversao(MParams, adcOrigem, ibdQuavino, ibtTransacaoQuavino, *Barra, *lblInfo);
        if (!Controlador.Relatorio().Vazio())
            FDialogos->Relatorio(this, Controlador.Relatorio());
    } catch (const std::exception& e) {
        ExibeErro(e);
    }
    FEmConversao = false;
    FInterromper = false;
    HabilitaBotoes();
    if (FFecharAoTerminar)
        close();
}

void TFPrincipal::btnSairClick()
{
    try {
        if (ibtTransacaoQuavino.Active())
            ibtTransacaoQuavino.Rollback();
    } catch (const std::exception& e) {
        ExibeErro(e);
    }
    close();
}

void TFPrincipal::EncerraPorSinal()
{
    FFecharAoTerminar = true;
    FInterromper = FEmConversao;
    // Every event loop ends, those of the modal boxes too, and any box opened
    // from here on returns at once: nothing waits for an operator.
    QCoreApplication::exit(0);
    if (!FEmConversao && !FConectando)
        close();
}

void TFPrincipal::closeEvent(QCloseEvent* Evento)
{
    if (FConectando) {
        // The login ends within its timeout; the window closes after that.
        Evento->ignore();
        return;
    }
    if (FEmConversao) {
        // The run works on this window's connections: it must stop before the
        // window goes. It stops at the next row and rolls back like an error.
        Evento->ignore();
        if (!FFecharAoTerminar && FDialogos->Pergunta(this, kPerguntaInterromper)) {
            FInterromper = true;
            FFecharAoTerminar = true;
        }
        return;
    }
    try {
        Encerra();
    } catch (const std::exception& e) {
        ExibeErro(e);
    }
    Evento->accept();
}

void TFPrincipal::Encerra()
{
    // Whatever was not committed is rolled back, never committed on the way out.
    if (ibtTransacaoQuavino.Active())
        ibtTransacaoQuavino.Rollback();
    ibdQuavino.Disconnect();
    adcOrigem.Close();
}
