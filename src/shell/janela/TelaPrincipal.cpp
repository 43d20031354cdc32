#include "shell/janela/TelaPrincipal.h"

#include "core/Execucao.h"

#include "shell/execucao/RegistroConversao.h"
#include "shell/execucao/TabelasConversao.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/classConversao.h"
#include "platform/FbError.h"
#include "platform/ThreadName.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "shell/execucao/EstruturaExigida.h"
#include "shell/execucao/RestauraCopia.h"
#include "shell/janela/Estilo.h"
#include "shell/janela/FrenteRemota.h"

using ui::MessageKind;

namespace {

const QString kPerguntaInterromper = QStringLiteral(
    "Há uma conversão em andamento.\nDeseja interrompê-la e fechar o conversor?\n\n"
    "O que foi gravado na tabela em conversão será desfeito; as tabelas já concluídas ficam convertidas.");

// The parent owns the widget, so nothing here is deleted by hand. The object name is more than a
// label: pCarregaParametros finds the check boxes by it.
template <class W>
W* Cria(QWidget* Pai, const char* Nome)
{
    auto* w = new W(Pai);
    w->setObjectName(QLatin1StringView(Nome));
    return w;
}

QLabel* Rotulo(QWidget* Pai, const char* Nome, const QString& Texto, const QFont& Fonte)
{
    auto* l = Cria<QLabel>(Pai, Nome);
    l->setFont(Fonte);
    l->setText(Texto);
    return l;
}

// The window's access keys (Alt and the underlined letter): one for every
// button and box, no letter twice; the texts are otherwise the controls' own.
const std::pair<const char*, const char*> kAtalhos[] = {
    {"btnConectar", "Co&nectar"},
    {"RbtUserWindows", "Usuário &Windows"},
    {"rbtUserSQLServer", "Usuário S&QL Server"},
    {"btnAbrir", "&Abrir"},
    {"chkCidades", "Ci&dades"},
    {"chkClientes", "C&lientes"},
    {"chkFornecedores", "&Fornecedores"},
    {"chkClassificacaoFiscal", "Class&ificação Fiscal"},
    {"chkGruposProdutos", "&Grupos"},
    {"chkFabricantes", "Fa&bricantes"},
    {"chkFamilias", "Fa&mílias"},
    {"chkProdutos", "&Produtos"},
    {"chkConverteEstoque", "Converter &Estoque"},
    {"chkCopiaSeguranca", "Cópia de segu&rança do Quavino"},
    {"btnRestaurar", "Res&taurar cópia..."},
    {"btnSimular", "Sim&ular"},
    {"btnConverter", "&Converter"},
    {"btnSair", "&Sair"},
};

// The boxes the window's code names, among those of the steps.
const std::pair<const char*, QCheckBox* TFPrincipal::*> kCaixasComNome[] = {
    {"chkCidades", &TFPrincipal::chkCidades},
    {"chkClientes", &TFPrincipal::chkClientes},
    {"chkFornecedores", &TFPrincipal::chkFornecedores},
    {"chkClassificacaoFiscal", &TFPrincipal::chkClassificacaoFiscal},
    {"chkGruposProdutos", &TFPrincipal::chkGruposProdutos},
    {"chkFabricantes", &TFPrincipal::chkFabricantes},
    {"chkFamilias", &TFPrincipal::chkFamilias},
    {"chkProdutos", &TFPrincipal::chkProdutos},
};

QCheckBox* Caixa(QWidget* Pai, const char* Nome, const QString& Texto)
{
    auto* c = Cria<QCheckBox>(Pai, Nome);
    c->setText(Texto);
    return c;
}

// A null Figura_ gives a button with text alone. The underscore keeps the parameter from hiding
// the function Figura, which is called below.
QPushButton* Botao(QWidget* Pai, const char* Nome, const QString& Texto, const char* Figura_)
{
    auto* b = Cria<QPushButton>(Pai, Nome);
    b->setText(Texto);
    if (Figura_) {
        b->setIcon(QIcon(Figura(QString::fromLatin1(Figura_), QSize(16, 16))));
        b->setIconSize(QSize(16, 16));
    }
    return b;
}

// A logo drawn at its size in the header, never squeezed by the layout.
QLabel* Logo(QWidget* Pai, const char* Nome, const QString& Figura_, const QSize& Tamanho)
{
    auto* l = Cria<QLabel>(Pai, Nome);
    l->setFixedSize(Tamanho);
    l->setPixmap(Figura(Figura_, Tamanho));
    return l;
}

// Enter and Return press the focused button, or tick the focused box, as
// Space does: an operator who reaches a control with Tab expects Enter to act
// on it (a push button outside a dialog answers Space only).
class TEnterPressiona final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* Alvo, QEvent* Evento) override
    {
        if (Evento->type() == QEvent::KeyPress) {
            const auto* Tecla = static_cast<const QKeyEvent*>(Evento);
            auto* Botao = qobject_cast<QAbstractButton*>(Alvo);
            if (Botao && (Tecla->key() == Qt::Key_Return || Tecla->key() == Qt::Key_Enter) &&
                (Tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (!Tecla->isAutoRepeat())
                    Botao->click();
                return true;
            }
        }
        return QObject::eventFilter(Alvo, Evento);
    }
};

// The folder the Quavino file was last chosen in, kept beside the runs' logs
// (the settings file is the operator's, written by hand: the program never
// rewrites it).
const QString kChaveUltimaPasta = QStringLiteral("Janela/UltimaPasta");

QString ArquivoEstadoJanela() { return TRegistroConversao::Pasta() + QStringLiteral("/janela.ini"); }

// Where the file dialog starts: the last folder used while it still exists,
// else the user's home, never the program's own folder.
QString PastaInicialQuavino()
{
    const QString Ultima = QSettings(ArquivoEstadoJanela(), QSettings::IniFormat).value(kChaveUltimaPasta).toString();
    return !Ultima.isEmpty() && QFileInfo(Ultima).isDir() ? Ultima : QDir::homePath();
}

void GuardaPastaQuavino(const QString& Arquivo)
{
    QSettings Estado(ArquivoEstadoJanela(), QSettings::IniFormat);
    Estado.setValue(kChaveUltimaPasta, QFileInfo(Arquivo).absolutePath());
}

// The question before "Converter" empties anything: the file, and the
// Quavino tables of each ticked step, in the run's order.
QString PerguntaAntesDeEsvaziar(const QString& Arquivo, const std::vector<QCheckBox*>& Caixas, bool Copia)
{
    QString Texto = QStringLiteral("A conversão vai apagar e gravar de novo estas tabelas do Quavino %1:")
                        .arg(Arquivo);
    for (std::size_t i = 0; i < Caixas.size(); ++i)
        if (Caixas[i]->isChecked())
            Texto += QStringLiteral("\n- ") + QString::fromUtf8(TabelasConversao()[i].Rotulo) + QStringLiteral(": ") +
                     TabelasEsvaziadas(TabelasConversao()[i]);
    if (!Copia)
        Texto += QStringLiteral("\n\nAtenção: \"Cópia de segurança do Quavino\" está desmarcada. Nenhuma cópia do "
                                "arquivo será feita antes de apagar; o que for apagado não poderá ser recuperado pelo "
                                "conversor.");
    return Texto + QStringLiteral("\n\nDeseja continuar?");
}

}  // namespace

TFPrincipal::TFPrincipal(TDialogos* Dialogos, const std::optional<TConfiguracaoOrigem>& Configuracao, QWidget* Pai)
    : QWidget(Pai)
{
    QStringList Recusas;
    FConfiguracao = Configuracao ? *Configuracao : LeConfiguracaoOrigem(&Recusas);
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
    const TConfiguracaoDestino Destino = LeConfiguracaoDestino(&Recusas);
    ibdQuavino.SetConnectTimeout(Destino.TempoLimiteConexao);
    ibdQuavino.SetLockTimeout(Destino.TempoLimiteBloqueio);
    ibdQuavino.SetLocalServer(Destino.Servidor);
    ibdQuavino.SetAlwaysThroughServer(Destino.SempreServidor);
    FCopiaSegurancaPadrao = Destino.CopiaSeguranca;
    // The window shows the boxes of every run on its database.
    Execucao(ibdQuavino).Frente = this;
    MontaTela();
    FormCreate();
    if (!Recusas.isEmpty()) {
        // Once the window is up, so that the box stands over it.
        QTimer::singleShot(0, this, [this, Recusas] {
            FDialogos->Mensagem(this, MessageKind::Error,
                                QStringLiteral("Há configurações que não valem; no lugar delas a janela usa os "
                                               "valores padrão (a cópia de segurança do Quavino ligada, os tempos "
                                               "limite de sempre):\n") +
                                    Recusas.join(u'\n') +
                                    QStringLiteral("\nCorrija o arquivo e abra o programa de novo para usar os "
                                                   "valores dele."));
        });
    }
}

TFPrincipal::~TFPrincipal()
{
    try {
        Encerra();
    } catch (const std::exception&) {
        // The program is ending; nothing is left to tell the operator.
    }
    Execucao(ibdQuavino).Frente = nullptr;
}

void TFPrincipal::MontaTela()
{
    // Laid out, not placed: every control takes the room its text needs at
    // the screen's scale, and the window can grow.
    setObjectName(QStringLiteral("TFPrincipal"));
    setWindowTitle(QStringLiteral("Conversor TELMORA"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    const QFont normal = FonteTahoma(11);
    const QFont negrito = FonteTahoma(11, true);
    setFont(normal);

    pnlCabecalho = Cria<QFrame>(this, "pnlCabecalho");
    imgLogo = Logo(pnlCabecalho, "imgLogo", QStringLiteral("logo_telmora"), QSize(137, 64));
    Label2 = Rotulo(pnlCabecalho, "Label2", QStringLiteral("Ferramenta de Conversão de Dados - TELMORA "),
                    FonteTahoma(15, true));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);
    imgComp = Logo(pnlCabecalho, "imgComp", QStringLiteral("logo_quavino"), QSize(138, 71));
    auto* cabecalho = new QHBoxLayout(pnlCabecalho);
    cabecalho->setContentsMargins(1, 1, 1, 4);  // the frame's turquoise line runs below
    cabecalho->addWidget(imgLogo, 0, Qt::AlignBottom);
    cabecalho->addWidget(Label2, 1);
    cabecalho->addWidget(imgComp, 0, Qt::AlignTop);

    pnlConectar = Cria<QFrame>(this, "pnlConectar");
    Label5 = Rotulo(pnlConectar, "Label5", QStringLiteral("Servidor (Host):"), negrito);
    edtHost = Cria<QLineEdit>(pnlConectar, "edtHost");
    Label6 = Rotulo(pnlConectar, "Label6", QStringLiteral("Banco de Dados:"), negrito);
    edtDB = Cria<QLineEdit>(pnlConectar, "edtDB");
    Label3 = Rotulo(pnlConectar, "Label3", QStringLiteral("Usuário:"), negrito);
    EdtUser = Cria<QLineEdit>(pnlConectar, "EdtUser");
    Label4 = Rotulo(pnlConectar, "Label4", QStringLiteral("Senha:"), negrito);
    EdtPass = Cria<QLineEdit>(pnlConectar, "EdtPass");
    EdtPass->setEchoMode(QLineEdit::Password);
    btnConectar = Botao(pnlConectar, "btnConectar", QStringLiteral("Conectar"), nullptr);
    RbtUserWindows = Cria<QRadioButton>(pnlConectar, "RbtUserWindows");
    RbtUserWindows->setText(QStringLiteral("Usuário Windows"));
    rbtUserSQLServer = Cria<QRadioButton>(pnlConectar, "rbtUserSQLServer");
    rbtUserSQLServer->setText(QStringLiteral("Usuário SQL Server"));
    const std::pair<QLabel*, QLineEdit*> linhas[] = {{Label5, edtHost}, {Label6, edtDB}, {Label3, EdtUser}, {Label4, EdtPass}};
    auto* conexao = new QGridLayout(pnlConectar);
    conexao->setContentsMargins(19, 12, 12, 12);
    conexao->setHorizontalSpacing(12);
    conexao->setVerticalSpacing(6);
    for (int i = 0; i < 4; ++i) {
        auto [rotulo, campo] = linhas[i];
        rotulo->setBuddy(campo);
        campo->setFont(negrito);
        campo->setMinimumWidth(121);
        conexao->addWidget(rotulo, i, 0);
        conexao->addWidget(campo, i, 1);
    }
    RbtUserWindows->setFont(negrito);
    rbtUserSQLServer->setFont(negrito);
    conexao->addWidget(btnConectar, 3, 2, Qt::AlignBottom);
    // Each radio and tick as wide as its words (Qt::AlignLeft), so that its
    // focus ring goes round them and not round the whole cell.
    conexao->addWidget(RbtUserWindows, 1, 3, Qt::AlignLeft);
    conexao->addWidget(rbtUserSQLServer, 2, 3, Qt::AlignLeft);
    conexao->setColumnStretch(1, 2);
    conexao->setColumnStretch(4, 1);

    Label1 = Rotulo(this, "Label1", QStringLiteral("Caminho do Banco de Dados Quavino: "), negrito);
    edtCaminhoBDDestino = Cria<QLineEdit>(this, "edtCaminhoBDDestino");
    edtCaminhoBDDestino->setEnabled(false);
    btnAbrir = Botao(this, "btnAbrir", QStringLiteral("Abrir"), "abrir");
    Label1->setBuddy(btnAbrir);

    gbxTabelasConverter = Cria<QGroupBox>(this, "gbxTabelasConverter");
    gbxTabelasConverter->setTitle(QStringLiteral("Tabelas à converter"));
    gbxTabelasConverter->setFont(negrito);
    // One box per step of the run, made from the list of steps.
    for (const TTabelaConversao& t : TabelasConversao())
        FCaixasTabelas.push_back(Caixa(gbxTabelasConverter, t.Caixa, QString::fromUtf8(t.Rotulo)));
    for (const auto& [Nome, Membro] : kCaixasComNome) {
        this->*Membro = nullptr;
        for (QCheckBox* c : FCaixasTabelas)
            if (c->objectName() == QLatin1StringView(Nome))
                this->*Membro = c;
        if (!(this->*Membro))
            throw std::logic_error(std::string("no step of the run has the box ") + Nome);
    }
    chkCopiaSeguranca = Caixa(gbxTabelasConverter, "chkCopiaSeguranca", QStringLiteral("Cópia de segurança do Quavino"));
    chkCopiaSeguranca->setToolTip(QStringLiteral(
        "Antes de apagar a primeira tabela, copia o arquivo do Quavino para o lado dele, com a data e a hora no nome."));
    chkConverteEstoque = Caixa(gbxTabelasConverter, "chkConverteEstoque", QStringLiteral("Converter Estoque"));
    auto* tabelas = new QGridLayout(gbxTabelasConverter);
    tabelas->setContentsMargins(18, 14, 12, 8);
    tabelas->setHorizontalSpacing(16);
    tabelas->setVerticalSpacing(6);
    int Linhas = 0;
    for (std::size_t i = 0; i < FCaixasTabelas.size(); ++i) {
        const int Lugar = TabelasConversao()[i].Lugar;
        tabelas->addWidget(FCaixasTabelas[i], Lugar / 4, Lugar % 4, Qt::AlignLeft);
        Linhas = std::max(Linhas, Lugar / 4 + 1);
    }
    tabelas->addWidget(chkCopiaSeguranca, Linhas, 0, 1, 3, Qt::AlignLeft);
    tabelas->addWidget(chkConverteEstoque, Linhas, 3, Qt::AlignLeft);
    for (int coluna = 0; coluna < 4; ++coluna)
        tabelas->setColumnStretch(coluna, 1);

    lblInfo = new TRotuloInfo(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setFont(negrito);
    // A long text (a wait on another program, a copy) wraps onto a second
    // line kept for it instead of running out of the window.
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lblInfo->setMinimumHeight(2 * QFontMetrics(negrito).lineSpacing());
    lblRitmo = Cria<QLabel>(this, "lblRitmo");
    lblRitmo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Barra = new TBarra(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setMinimumHeight(15);
    Barra->SetRotuloRitmo(lblRitmo);
    btnSimular = Botao(this, "btnSimular", QStringLiteral("Simular"), nullptr);
    btnSimular->setToolTip(QStringLiteral("Faz a conversão inteira numa cópia do Quavino e mostra o resultado, sem "
                                          "apagar nem gravar nada no Quavino."));
    btnConverter = Botao(this, "btnConverter", QStringLiteral("Converter"), "converter");
    btnSair = Botao(this, "btnSair", QStringLiteral("Sair"), "sair");
    btnRestaurar = Botao(this, "btnRestaurar", QStringLiteral("Restaurar cópia..."), nullptr);
    btnRestaurar->setToolTip(QStringLiteral("Põe uma cópia de segurança do Quavino de volta no lugar dele; o arquivo "
                                            "convertido fica guardado com a data no nome."));

    auto* janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->setSpacing(0);
    janela->addWidget(pnlCabecalho);
    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(6, 4, 6, 6);
    corpo->setSpacing(4);
    corpo->addWidget(pnlConectar);
    corpo->addSpacing(8);
    corpo->addWidget(Label1);
    auto* caminho = new QHBoxLayout;
    caminho->addWidget(edtCaminhoBDDestino, 1);
    caminho->addWidget(btnAbrir);
    corpo->addLayout(caminho);
    corpo->addWidget(gbxTabelasConverter);
    corpo->addStretch(1);
    auto* progresso = new QHBoxLayout;
    progresso->addWidget(lblInfo, 1);
    progresso->addWidget(lblRitmo, 0, Qt::AlignBottom);
    corpo->addLayout(progresso);
    corpo->addWidget(Barra);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnRestaurar);
    botoes->addWidget(btnSimular);
    botoes->addWidget(btnConverter);
    botoes->addWidget(btnSair);
    corpo->addLayout(botoes);
    janela->addLayout(corpo, 1);

    for (const auto& [Nome, Texto] : kAtalhos) {
        auto* b = findChild<QAbstractButton*>(QLatin1StringView(Nome));
        const QString ComAtalho = QString::fromUtf8(Texto);
        if (!b || QString(ComAtalho).remove(u'&') != b->text())
            throw std::logic_error(std::string("the access key of ") + Nome + " does not fit its control");
        b->setText(ComAtalho);
    }
    // Enter acts on the focused button or box; in a connection field it
    // presses "Conectar".
    auto* Enter = new TEnterPressiona(this);
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        b->installEventFilter(Enter);
    for (QLineEdit* campo : {edtHost, edtDB, EdtUser, EdtPass})
        connect(campo, &QLineEdit::returnPressed, btnConectar, &QPushButton::click);

    // The keyboard goes through the window as the operator reads it; the
    // login's kind comes before the user and password it asks for.
    std::vector<QWidget*> ordem = {edtHost, edtDB, RbtUserWindows, rbtUserSQLServer, EdtUser, EdtPass, btnConectar,
                                   btnAbrir};
    // The table boxes as they stand in their grid, row by row.
    std::vector<std::pair<int, QCheckBox*>> PorLugar;
    for (std::size_t i = 0; i < FCaixasTabelas.size(); ++i)
        PorLugar.emplace_back(TabelasConversao()[i].Lugar, FCaixasTabelas[i]);
    std::sort(PorLugar.begin(), PorLugar.end());
    for (const auto& [Lugar, c] : PorLugar)
        ordem.push_back(c);
    ordem.insert(ordem.end(), {chkCopiaSeguranca, chkConverteEstoque, btnRestaurar, btnSimular, btnConverter, btnSair});
    for (std::size_t i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // Opens at the size the window always had, or larger where the screen's
    // scale or its fonts need more; the layout keeps it from getting smaller
    // than its controls need.
    resize(sizeHint().expandedTo(QSize(633, 460)));

    connect(btnConectar, &QPushButton::clicked, this, &TFPrincipal::btnConectarClick);
    connect(btnAbrir, &QPushButton::clicked, this, &TFPrincipal::btnAbrirClick);
    connect(btnSimular, &QPushButton::clicked, this, &TFPrincipal::btnSimularClick);
    connect(btnConverter, &QPushButton::clicked, this, &TFPrincipal::btnConverterClick);
    connect(btnSair, &QPushButton::clicked, this, &TFPrincipal::btnSairClick);
    connect(btnRestaurar, &QPushButton::clicked, this, &TFPrincipal::btnRestaurarClick);
}

void TFPrincipal::FormCreate()
{
    pnlConectar->setEnabled(true);
    DesabilitaBotoes();
    btnSair->setEnabled(true);
    RbtUserWindows->setChecked(true);
    chkCopiaSeguranca->setChecked(FCopiaSegurancaPadrao);
    edtHost->setFocus();  // the first thing the operator types
}

void TFPrincipal::HabilitaBotoes()
{
    btnAbrir->setEnabled(true);
    btnRestaurar->setEnabled(true);
    btnSimular->setEnabled(true);
    btnConverter->setEnabled(true);
    btnSair->setEnabled(true);
    gbxTabelasConverter->setEnabled(true);
}

void TFPrincipal::DesabilitaBotoes()
{
    btnAbrir->setEnabled(false);
    btnRestaurar->setEnabled(false);
    btnSimular->setEnabled(false);
    btnConverter->setEnabled(false);
    btnSair->setEnabled(false);
    gbxTabelasConverter->setEnabled(false);
}

void TFPrincipal::ShowMessage(MessageKind Tipo, const QString& Texto) { FDialogos->Mensagem(this, Tipo, Texto); }

// Once the operator ticks the box, the remaining messages of the run return at once without a
// dialog. Executa clears the flag, so the next run shows them again.
void TFPrincipal::ShowPassedOver(MessageKind Tipo, const QString& Texto)
{
    if (FSemMaisAvisos)
        return;
    if (FDialogos->MensagemRepetida(this, Tipo, Texto))
        FSemMaisAvisos = true;
}

void TFPrincipal::ProcessMessages()
{
    QCoreApplication::processEvents();
    if (FInterromper) {
        // Stops the run at this row; the run rolls back to its last commit.
        FInterromper = false;
        throw ui::RunStopped();
    }
}

bool TFPrincipal::Confirm(const QString& Texto) { return FDialogos->Pergunta(this, Texto); }

void TFPrincipal::ExibeErro(const std::exception& Erro)
{
    FDialogos->Mensagem(this, MessageKind::Error, ui::ErrorText(Erro));
}

void TFPrincipal::AbreOrigemSemTravar(const QString& StringConexao)
{
    // The driver blocks while it logs in. A first login on a helper thread
    // (a connection of its own) lets the window paint meanwhile, shows the
    // seconds left, and ends within the timeout whatever the server does, or
    // at once when the operator leaves; the window's own connection then
    // opens at once.
    adcOrigem.SetConnectionString(StringConexao);
    adcOrigem.OpenWithDeadline(true, [this](int Restam) {
        lblInfo->SetCaption(QStringLiteral("Conectando ao servidor TELMORA... (tempo restante: %1 s)").arg(Restam));
        return !FCancelarConexao;
    });
}

void TFPrincipal::btnConectarClick()
{
    if (FConectando)
        return;
    TDadosConexao dados;
    dados.Host = edtHost->text();
    dados.Banco = edtDB->text();
    dados.Usuario = EdtUser->text();
    dados.Senha = EdtPass->text();
    dados.UsuarioWindows = RbtUserWindows->isChecked();
    // Nothing reaches the driver with a field the login needs left empty.
    if (const QString Campo = CampoConexaoVazio(dados); !Campo.isEmpty()) {
        FDialogos->Mensagem(this, MessageKind::Warning,
                            QStringLiteral("Preencha o campo \"%1\" para conectar ao servidor TELMORA.").arg(Campo));
        const std::pair<const char*, QLineEdit*> Campos[] = {
            {"Servidor (Host)", edtHost}, {"Banco de Dados", edtDB}, {"Usuário", EdtUser}, {"Senha", EdtPass}};
        for (const auto& [Nome, Edit] : Campos)
            if (Campo == QString::fromUtf8(Nome))
                Edit->setFocus();
        return;
    }

    adcOrigem.Close();
    FConectando = true;
    FCancelarConexao = false;
    pnlConectar->setEnabled(false);
    lblInfo->SetCaption(QStringLiteral("Conectando ao servidor TELMORA..."));
    setCursor(Qt::WaitCursor);
    QString falha;
    bool Desistiu = false;
    try {
        AbreOrigemSemTravar(MontaStringConexao(FConfiguracao, dados));
    } catch (const platform::Stopped&) {
        // The operator left while the login waited: whatever it gets is dropped.
        Desistiu = true;
    } catch (const std::exception& e) {
        falha = TextoFalhaConexao(e, FConfiguracao, dados);
    }
    unsetCursor();
    lblInfo->SetCaption(QString());
    FConectando = false;
    if (Desistiu || FCancelarConexao) {
        adcOrigem.Close();
        pnlConectar->setEnabled(true);
        if (FFecharAoTerminar)
            close();
        return;
    }

    if (!falha.isEmpty() || !adcOrigem.Connected()) {
        // The data can be put right and "Conectar" pressed again.
        pnlConectar->setEnabled(true);
        FDialogos->Mensagem(this, MessageKind::Error,
                            falha.isEmpty() ? QStringLiteral("Não foi possível conectar na base de dados! Verifique os "
                                                             "dados informados")
                                            : falha);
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
        const QString arquivo = FDialogos->EscolheArquivo(this, PastaInicialQuavino());
        if (arquivo.isEmpty())
            return;
        GuardaPastaQuavino(arquivo);
        ibdQuavino.SetDatabaseName(arquivo);
        // A file that is no Quavino database is refused here, before it is
        // shown as the run's target.
        if (const QString Recusa = AbreArquivoQuavino(arquivo); !Recusa.isEmpty()) {
            ibdQuavino.Disconnect();
            edtCaminhoBDDestino->clear();
            FDialogos->Mensagem(this, MessageKind::Error, Recusa);
            return;
        }
        edtCaminhoBDDestino->setText(QDir::toNativeSeparators(arquivo));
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

QString TFPrincipal::AbreArquivoQuavino(const QString& Arquivo)
{
    const QString Nome = QDir::toNativeSeparators(Arquivo);
    try {
        ConectaQuavino();
        const bool Quavino = TemTabelaDoQuavino(ibdQuavino);
        if (ibtTransacaoQuavino.Active())
            ibtTransacaoQuavino.Rollback();  // the catalogue's reading; the run starts its own
        return Quavino ? QString() : TextoNaoEQuavino(Nome);
    } catch (const std::exception& e) {
        // The Firebird layer's facts give the first line (not a database,
        // damaged, held by another program, another Firebird version); an
        // error without them gets one of its own.
        const auto* Fb = dynamic_cast<const platform::FbError*>(&e);
        QString Texto = ui::ErrorText(e);
        if (!Fb || Fb->Facts().kind == platform::FbErrorFacts::Kind::None)
            Texto = QStringLiteral("O arquivo %1 não pôde ser aberto como banco de dados do Quavino.").arg(Nome) +
                    kQuebraLinha + Texto;
        if (platform::FbDatabase::HeldByAnotherProgram(e))
            Texto += QStringLiteral("\nO servidor Firebird desta máquina que a janela usa é o da configuração "
                                    "Servidor da seção [Destino] do arquivo de configurações.");
        return Texto;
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
                this, ui::ErrorText(e) + QStringLiteral("\n\nSenha do usuário SYSDBA nesse servidor:"));
            if (!Senha)
                throw;
            ibdQuavino.SetPassword(*Senha);
        }
    }
}

// True means the run must not start and the operator has already been told why. VerificaConexaoBD
// answers in the same sense, so it returns true when there is no connection.
bool TFPrincipal::VerificaCaminhoBDVazio()
{
    if (!edtCaminhoBDDestino->text().isEmpty())
        return false;
    FDialogos->Mensagem(this, MessageKind::Warning, QStringLiteral("O caminho do banco de dados está vazio!"));
    return true;
}

bool TFPrincipal::VerificaTabelasMarcadas()
{
    for (const QCheckBox* Caixa : FCaixasTabelas)
        if (Caixa->isChecked())
            return false;
    // A run of no table would empty nothing and say it ended well.
    FDialogos->Mensagem(this, MessageKind::Warning, QStringLiteral("Marque ao menos uma tabela"));
    return true;
}

bool TFPrincipal::VerificaConexaoBD()
{
    // A path can be on the screen without a connection, for instance after a failed login, so the
    // path check alone is not enough.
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
    for (std::size_t i = 0; i < FCaixasTabelas.size(); ++i)
        s.Marca(TabelasConversao()[i].Chave, FCaixasTabelas[i]->isChecked());
    s.ConverteEstoque = chkConverteEstoque->isChecked();
    CarregaParametros(MParams, s);
}

void TFPrincipal::btnConverterClick() { Executa(false); }

void TFPrincipal::btnSimularClick() { Executa(true); }

void TFPrincipal::Executa(bool Simula)
{
    try {
        if (VerificaCaminhoBDVazio() || VerificaConexaoBD() || VerificaTabelasMarcadas())
            return;
    } catch (const std::exception& e) {
        ExibeErro(e);
        return;
    }
    // A rehearsal works on a copy; the run itself empties the file's tables.
    if (!Simula) {
        const QString Pergunta =
            PerguntaAntesDeEsvaziar(edtCaminhoBDDestino->text(), FCaixasTabelas, chkCopiaSeguranca->isChecked());
        if (!FDialogos->ConfirmaEsvaziar(this, Pergunta))
            return;
    }
    DesabilitaBotoes();
    // "Sair" stays as the close box does: it asks, and stops the run first.
    btnSair->setEnabled(true);
    FEmConversao = true;
    FSemMaisAvisos = false;
    try {
        TListaParametros MParams;
        pIniciaListaParametros(MParams);
        pCarregaParametros(MParams);
        TClassesConversaoController Controlador;
        Controlador.SetCopiaSeguranca(chkCopiaSeguranca->isChecked());
        // The run's closing message heads the result window, one window
        // for the operator to read and close.
        Controlador.SetMensagemNoRelatorio(true);
        Controlador.SetRegistro(true);
        TFrenteRemota Frente(*this, *Barra, *lblInfo);
        const TFrenteDaExecucao NaJanela(ibdQuavino, Frente);
        FFrente = &Frente;
        FControlador = &Controlador;
        if (FInterromper)
            Frente.Para();
        RodaForaDaJanela([&] {
            if (Simula)
                Controlador.FEfetuaSimulacao(MParams, adcOrigem, ibdQuavino, Frente, Frente);
            else
                Controlador.FEfetuaConversao(MParams, adcOrigem, ibdQuavino, ibtTransacaoQuavino, Frente, Frente);
        });
        FFrente = nullptr;
        FControlador = nullptr;
        Frente.Mostra();
        FDialogos->Resultado(this, Controlador.Relatorio());
    } catch (const std::exception& e) {
        FFrente = nullptr;
        FControlador = nullptr;
        ExibeErro(e);
    }
    FEmConversao = false;
    FInterromper = false;
    HabilitaBotoes();
    if (FFecharAoTerminar)
        close();
}

void TFPrincipal::btnRestaurarClick()
{
    if (VerificaCaminhoBDVazio())
        return;
    const QString Arquivo = ibdQuavino.DatabaseName();
    const platform::FbDatabase::Location Onde = platform::FbDatabase::Locate(Arquivo);
    if (!Onde.OnThisMachine()) {
        // Another machine's folder is no place for this machine's dialog.
        FDialogos->Mensagem(this, MessageKind::Error,
                            QStringLiteral("O Quavino %1 está em outra máquina, e a cópia de segurança dele ficou lá, "
                                           "com o servidor dele. A linha de comando a põe de volta por esse servidor: "
                                           "telmora-converter --restore <cópia> --target %1 (veja o manual). Nada "
                                           "foi alterado.")
                                .arg(Arquivo));
        return;
    }
    const QString Local = Onde.path;
    const QString Copia = FDialogos->EscolheArquivo(this, QFileInfo(Local).absolutePath());
    if (Copia.isEmpty())
        return;
    // The window's own attachment would hold the file: it lets go, and
    // attaches again to whatever file has the name afterwards.
    const auto Reabre = [this] {
        try {
            ConectaQuavino();
            if (ibdQuavino.TestConnected())
                ibtTransacaoQuavino.StartTransaction();
        } catch (const std::exception& e) {
            ExibeErro(e);
        }
    };
    try {
        if (ibtTransacaoQuavino.Active())
            ibtTransacaoQuavino.Rollback();
        ibdQuavino.Disconnect();
    } catch (const std::exception& e) {
        ExibeErro(e);
        return;
    }
    if (const QString Recusa = RecusaRestauracao(Copia, Arquivo, ibdQuavino); !Recusa.isEmpty()) {
        FDialogos->Mensagem(this, MessageKind::Error, Recusa);
        Reabre();
        return;
    }
    const QString Guardado = NomeDoGuardado(Arquivo, QDateTime::currentDateTime());
    if (!FDialogos->Pergunta(this, QStringLiteral("Restaurar a cópia de segurança %1 no lugar do Quavino %2?\n\nO "
                                                  "arquivo convertido fica guardado em %3, e a cópia continua onde "
                                                  "está.")
                                       .arg(QDir::toNativeSeparators(Copia), QDir::toNativeSeparators(Local),
                                            QDir::toNativeSeparators(Guardado)))) {
        Reabre();
        return;
    }
    DesabilitaBotoes();
    FRestaurando = true;
    const TRestauracao Feita = RestauraCopia(*this, ibdQuavino, Copia, Arquivo, Guardado, *Barra, *lblInfo);
    FRestaurando = false;
    HabilitaBotoes();
    FDialogos->Mensagem(this, Feita.Feita ? MessageKind::Information : MessageKind::Error, Feita.Mensagem);
    Reabre();
    if (FFecharAoTerminar)
        close();
}

void TFPrincipal::RodaForaDaJanela(const std::function<void()>& Trabalho)
{
    std::exception_ptr Falha;
    std::atomic<bool> Feito{false};
    QEventLoop Espera;
    std::thread Execucao([&] {
        platform::NameThisThread("conversao");
        try {
            Trabalho();
        } catch (...) {
            Falha = std::current_exception();
        }
        Feito = true;
        QMetaObject::invokeMethod(&Espera, &QEventLoop::quit, Qt::QueuedConnection);
    });
    Espera.exec();
    // A loop told to end by the system (EncerraPorSinal) returns at once:
    // the run, told to stop, still gets its boxes answered until it ends.
    while (!Feito)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    Execucao.join();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    if (Falha)
        std::rethrow_exception(Falha);
}

// Asks the run under way to stop: at its next row, and at once for a
// statement waiting on Quavino or on the source.
void TFPrincipal::InterrompeConversao()
{
    FInterromper = true;
    if (FFrente)
        FFrente->Para();
    if (FControlador)
        FControlador->CancelaOperacao();
}

void TFPrincipal::btnSairClick()
{
    // During a run the transaction is the run's: closing asks, and the run
    // stops and rolls back on its own thread.
    if (FEmConversao) {
        close();
        return;
    }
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
    if (FEmConversao)
        InterrompeConversao();
    // Every event loop ends, those of the modal boxes too, and any box opened
    // from here on returns at once: nothing waits for an operator.
    QCoreApplication::exit(0);
    if (FConectando)
        FCancelarConexao = true;  // "Conectar" closes the window once the login is given up
    else if (!FEmConversao)
        close();
}

void TFPrincipal::closeEvent(QCloseEvent* Evento)
{
    if (FConectando || FRestaurando) {
        // The login waiting on the server is given up at its next tick, and
        // the window closes as soon as "Conectar" has let go; a restore ends
        // with its copy first.
        Evento->ignore();
        FCancelarConexao = FConectando;
        FFecharAoTerminar = true;
        return;
    }
    if (FEmConversao) {
        // The run works on this window's connections: it must stop before the
        // window goes. It stops at the next row and rolls back like an error.
        Evento->ignore();
        if (!FFecharAoTerminar && FDialogos->Pergunta(this, kPerguntaInterromper)) {
            FFecharAoTerminar = true;
            InterrompeConversao();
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
    // A read a stop left inside the driver, on a server that does not answer,
    // would hold the window here until the driver's read timeout.
    if (!adcOrigem.ReaderLeftInDriver())
        adcOrigem.Close();
}
