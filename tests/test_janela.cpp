// The window driven as an operator drives it, off screen: a real SQLite
// source through ODBC stands in for the SQL Server, a real Firebird file for
// Quavino; only the modal dialogs are answered by the test.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QCryptographicHash>
#include <QDateTime>
#include <QListWidget>
#include <QSet>
#include <QTableWidget>
#include <QApplication>
#include <QStyle>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <functional>
#include <optional>

#include "platform/FbQuery.h"
#include "platform/SourceLogin.h"
#include "platform/StatementTrace.h"
#include "shell/execucao/TabelasConversao.h"
#include "shell/janela/Estilo.h"
#include "shell/janela/JanelaResultado.h"
#include "shell/janela/TelaPrincipal.h"
#include "core/Execucao.h"
#include "support/Fixtures.h"
#include "fb-server/ServidorFirebird.h"
#include "tds-server/TdsServer.h"

using namespace testsupport;
using Linhas = std::vector<QStringList>;

namespace {

// Answers the window's dialogs and records what they showed ("I: ", "W: ", "E: ").
class DialogosDeTeste final : public TDialogos {
public:
    void Mensagem(QWidget*, ui::MessageKind tipo, const QString& texto) override
    {
        const char* k = tipo == ui::MessageKind::Information ? "I: "
                        : tipo == ui::MessageKind::Warning   ? "W: "
                                                                   : "E: ";
        mensagens << QLatin1StringView(k) + texto;
    }
    bool Pergunta(QWidget*, const QString& texto) override
    {
        perguntas << texto;
        return resposta;
    }
    QString EscolheArquivo(QWidget*, const QString& pasta) override
    {
        pastaInicial = pasta;
        return arquivo;
    }
    // The run's message heads the result window: recorded with the boxes.
    void Resultado(QWidget*, const TRelatorioConversao& r) override
    {
        mensagens << (r.Sucesso ? QStringLiteral("I: ") : QStringLiteral("E: ")) + r.Mensagem;
        relatorios.push_back(r);
    }
    bool MensagemRepetida(QWidget* w, ui::MessageKind tipo, const QString& texto) override
    {
        Mensagem(w, tipo, texto);
        ++repetidas;
        return naoMostrarDeNovo;
    }
    std::optional<QString> PedeSenha(QWidget*, const QString& texto) override
    {
        pedidosSenha << texto;
        if (senhas.isEmpty())
            return std::nullopt;
        return senhas.takeFirst();
    }

    QStringList mensagens;
    QStringList pedidosSenha;
    QStringList senhas;  // what the operator types, one per question; none left: cancels
    QStringList perguntas;
    bool resposta = false;
    QString arquivo;  // empty: the operator cancels
    QString pastaInicial;
    std::vector<TRelatorioConversao> relatorios;
    int repetidas = 0;              // passed-over boxes shown
    bool naoMostrarDeNovo = false;  // the operator ticks "Não mostrar de novo nesta conversão"
};

TConfiguracaoOrigem Sqlite()
{
    TConfiguracaoOrigem c;
    c.Driver = QStringLiteral("SQLite3");
    c.TempoLimiteLogin = 5;
    return c;
}

// Which parts of the window the operator can use, as the state table names them.
struct Estado {
    bool conexao, abrir, converter, tabelas, sair;
    bool operator==(const Estado&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Estado& e)
{
    return o << "{conexao " << e.conexao << ", abrir " << e.abrir << ", converter " << e.converter << ", tabelas "
             << e.tabelas << ", sair " << e.sair << "}";
}
constexpr Estado kIniciada{true, false, false, false, true};
constexpr Estado kConectada{false, true, true, true, true};
constexpr Estado kConvertendo{false, false, false, false, false};

Estado EstadoDe(const TFPrincipal& w)
{
    return {w.pnlConectar->isEnabled(), w.btnAbrir->isEnabled(), w.btnConverter->isEnabled(),
            w.gbxTabelasConverter->isEnabled() && w.chkCidades->isEnabled(), w.btnSair->isEnabled()};
}

const QString kCidades = QStringLiteral("SELECT CODCIDADE, CIDADE FROM CIDADES ORDER BY 1");

// A window on fresh databases, as the operator finds it after start-up.
class Janela : public ::testing::Test {
protected:
    Janela() : w(std::make_unique<TFPrincipal>(&d, Sqlite()))
    {
        w->adcOrigem.SetStrict(true);  // as the real server: one pending result per connection
        w->show();
    }

    void Conecta()
    {
        w->edtHost->setText(QStringLiteral("servidor"));
        w->edtDB->setText(t.path);
        w->btnConectar->click();
    }
    void Abre(const QString& arquivo)
    {
        d.arquivo = arquivo;
        w->btnAbrir->click();
    }
    // A window set for FreeTDS with a 2 s login timeout (unless told), the
    // SQL Server login of user sa typed in, pointing at a server on the
    // loopback.
    void JanelaFreeTds(int porta, const QString& senha, int tempoLimite = 2)
    {
        TConfiguracaoOrigem freeTds;
        freeTds.Driver = QStringLiteral("FreeTDS");
        freeTds.TempoLimiteLogin = tempoLimite;
        w = std::make_unique<TFPrincipal>(&d, freeTds);
        w->show();
        w->edtHost->setText(QStringLiteral("127.0.0.1,%1").arg(porta));
        w->edtDB->setText(QStringLiteral("TELMORA"));
        w->rbtUserSQLServer->setChecked(true);
        w->EdtUser->setText(QStringLiteral("sa"));
        w->EdtPass->setText(senha);
    }
    // Keeps the first text a reader writes into the progress label once a
    // run starts: the readers pump the window's messages once before their
    // first row too, so the label is read at the first pump that finds a
    // reader's text there (the safety copy, before them, writes its own).
    void LeLegendaDuranteARun(QString& legenda)
    {
        le_ = [this, &legenda] {
            legenda = w->lblInfo->text();
            if (!legenda.startsWith(QStringLiteral("Convertendo ")))
                QTimer::singleShot(0, le_);
        };
        QTimer::singleShot(0, le_);
    }
    void InsereCidades(int quantas)
    {
        std::vector<QVariantList> linhas;
        for (int i = 1; i <= quantas; ++i)
            linhas.push_back({QString::number(i), QStringLiteral("Cidade %1").arg(i)});
        t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, linhas);
    }

    DialogosDeTeste d;
    TelmoraDb t;
    QuavinoDb q;
    std::unique_ptr<TFPrincipal> w;

private:
    std::function<void()> le_;
};

TEST_F(Janela, StartsWhereTheOperatorCanOnlyConnectOrLeave)
{
    EXPECT_EQ(EstadoDe(*w), kIniciada);
    EXPECT_EQ(w->windowTitle(), "Conversor TELMORA");
    EXPECT_GE(w->width(), 633);
    EXPECT_GE(w->height(), 460);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->RbtUserWindows->isChecked());
    EXPECT_FALSE(w->rbtUserSQLServer->isChecked());
    for (QCheckBox* c : w->gbxTabelasConverter->findChildren<QCheckBox*>()) {
        if (c != w->chkCopiaSeguranca) {
            EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
        }
    }
    EXPECT_TRUE(w->chkCopiaSeguranca->isChecked()) << "the safety copy is on unless the settings file says otherwise";
    EXPECT_EQ(w->EdtPass->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(w->edtCaminhoBDDestino->isEnabled());
    EXPECT_TRUE(w->lblInfo->text().isEmpty());
    EXPECT_EQ(w->Barra->Progress(), 0);
    EXPECT_EQ(&Execucao(w->ibdQuavino).App(), w.get()) << "the readers report to the window";
}

struct Controle {
    const char* nome;
    const char* texto;
};

// What is wrong with how `janela` is drawn: a widget outside its parent, two
// siblings on top of each other, a text that does not fit its control.
QStringList ProblemasDeDesenho(const QWidget& janela)
{
    QStringList problemas;
    const auto nome = [](const QWidget* w) { return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(); };
    const auto visiveis = [&](const QWidget* pai) {
        QList<QWidget*> filhos;
        for (QWidget* f : pai->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (f->isVisibleTo(&janela) && !f->objectName().startsWith(u"qt_"))
                filhos << f;
        return filhos;
    };
    QList<const QWidget*> pais{&janela};
    for (QWidget* w : janela.findChildren<QWidget*>())
        if (w->isVisibleTo(&janela))
            pais << w;
    for (const QWidget* pai : pais) {
        const QList<QWidget*> filhos = visiveis(pai);
        for (qsizetype i = 0; i < filhos.size(); ++i) {
            const QWidget* f = filhos[i];
            if (!pai->rect().contains(f->geometry()))
                problemas << nome(f) + QStringLiteral(" sai de ") + nome(pai);
            for (qsizetype j = i + 1; j < filhos.size(); ++j)
                if (f->geometry().intersects(filhos[j]->geometry()))
                    problemas << nome(f) + QStringLiteral(" cobre ") + nome(filhos[j]);
            if (auto* l = qobject_cast<const QLabel*>(f); l && !l->text().isEmpty()) {  // a logo has no text
                const QRect dentro = l->contentsRect();
                const bool cabe = l->wordWrap() ? l->heightForWidth(l->width()) <= l->height()
                                                : l->sizeHint().width() <= l->width() && l->sizeHint().height() <= l->height();
                if (!cabe || dentro.isEmpty())
                    problemas << nome(f) + QStringLiteral(" corta o texto");
            } else if (auto* b = qobject_cast<const QAbstractButton*>(f)) {
                if (b->sizeHint().width() > b->width() || b->sizeHint().height() > b->height())
                    problemas << nome(f) + QStringLiteral(" corta o texto %1x%2 < %3x%4").arg(b->width()).arg(b->height()).arg(b->sizeHint().width()).arg(b->sizeHint().height());
            } else if (auto* g = qobject_cast<const QGroupBox*>(f)) {
                if (g->minimumSizeHint().width() > g->width() || g->minimumSizeHint().height() > g->height())
                    problemas << nome(f) + QStringLiteral(" corta o conteúdo");
            }
        }
    }
    return problemas;
}

// Opened, at its smallest, with the longest texts and grown: nothing out of
// place. Run at 100 %, and again by CTest with QT_SCALE_FACTOR at 1.5 and 2.
void ConfereDesenho(TFPrincipal& w)
{
    QCoreApplication::processEvents();
    EXPECT_EQ(ProblemasDeDesenho(w), QStringList()) << "as it opens";
    EXPECT_LE(w.minimumWidth(), 700) << "a sensible minimum";
    w.resize(w.minimumSize());
    QCoreApplication::processEvents();
    EXPECT_EQ(w.size(), w.minimumSize());
    EXPECT_EQ(ProblemasDeDesenho(w), QStringList()) << "at its smallest";
    // The longest progress texts wrap inside the window instead of leaving it.
    w.lblInfo->SetCaption(
        QStringLiteral("Aguardando outro programa liberar a tabela PRODUTODETALHE do Quavino (29 s de 30)..."));
    w.lblRitmo->setText(QStringLiteral("12.345 registros/s, faltam 1 h 02 min"));
    w.edtCaminhoBDDestino->setText(QString(300, u'x'));
    w.resize(w.minimumSize());
    QCoreApplication::processEvents();
    EXPECT_EQ(ProblemasDeDesenho(w), QStringList()) << "with long texts";
    w.resize(1400, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(ProblemasDeDesenho(w), QStringList()) << "grown";
    EXPECT_GT(w.edtCaminhoBDDestino->width(), 1000) << "the path grows with the window";
}

TEST_F(Janela, NothingClippedOrOverlappingAtItsSizeAtItsSmallestAndWithLongTexts)
{
    ConfereDesenho(*w);
    // Again in the program's own style, whose paddings take room of their own.
    const QString estilo = QApplication::style()->name();
    AplicaEstiloTurquoiseGray(*qApp);
    {
        TFPrincipal estilizada(&d, Sqlite());
        estilizada.show();
        ConfereDesenho(estilizada);
    }
    qApp->setStyleSheet(QString());
    QApplication::setStyle(estilo);
}

TEST_F(Janela, TheControlsTheirTextsAndTheirOrder)
{
    const Controle controles[] = {
        {"pnlCabecalho", nullptr},
        {"imgLogo", nullptr},
        {"imgComp", nullptr},
        {"Label2", "Ferramenta de Conversão de Dados - TELMORA "},
        {"pnlConectar", nullptr},
        {"Label5", "Servidor (Host):"},
        {"Label6", "Banco de Dados:"},
        {"Label3", "Usuário:"},
        {"Label4", "Senha:"},
        {"edtHost", ""},
        {"edtDB", ""},
        {"EdtUser", ""},
        {"EdtPass", ""},
        {"btnConectar", "Conectar"},
        {"RbtUserWindows", "Usuário Windows"},
        {"rbtUserSQLServer", "Usuário SQL Server"},
        {"Label1", "Caminho do Banco de Dados Quavino: "},
        {"edtCaminhoBDDestino", ""},
        {"btnAbrir", "Abrir"},
        {"gbxTabelasConverter", "Tabelas à converter"},
        {"chkCidades", "Cidades"},
        {"chkClientes", "Clientes"},
        {"chkFornecedores", "Fornecedores"},
        {"chkClassificacaoFiscal", "Classificação Fiscal"},
        {"chkGruposProdutos", "Grupos"},
        {"chkFabricantes", "Fabricantes"},
        {"chkFamilias", "Famílias"},
        {"chkProdutos", "Produtos"},
        {"chkConverteEstoque", "Converter Estoque"},
        {"chkCopiaSeguranca", "Cópia de segurança do Quavino"},
        {"lblInfo", ""},
        {"lblRitmo", ""},
        {"Barra", nullptr},
        {"btnSimular", "Simular"},
        {"btnConverter", "Converter"},
        {"btnSair", "Sair"},
    };
    for (const auto& c : controles) {
        const auto* widget = w->findChild<QWidget*>(QString::fromLatin1(c.nome));
        ASSERT_NE(widget, nullptr) << c.nome;
        if (!c.texto)
            continue;
        QString texto;
        if (auto* l = qobject_cast<const QLabel*>(widget))
            texto = l->text();
        else if (auto* b = qobject_cast<const QAbstractButton*>(widget))
            texto = b->text();
        else if (auto* e = qobject_cast<const QLineEdit*>(widget))
            texto = e->text();
        else if (auto* g = qobject_cast<const QGroupBox*>(widget))
            texto = g->title();
        EXPECT_EQ(texto, QString::fromUtf8(c.texto)) << c.nome;
    }
    EXPECT_TRUE(w->Label2->font().bold());
    EXPECT_EQ(w->Label2->font().pixelSize(), 15);
    EXPECT_EQ(w->font().pixelSize(), 11);
    EXPECT_FALSE(w->imgLogo->pixmap().isNull());

    // Read as the operator reads it: the header, the connection, the file,
    // the tables, the progress, the buttons; the tables in two rows of four.
    const auto topo = [&](QWidget* x) { return x->mapTo(w.get(), QPoint(0, 0)).y(); };
    const auto esquerda = [&](QWidget* x) { return x->mapTo(w.get(), QPoint(0, 0)).x(); };
    QWidget* descendo[] = {w->pnlCabecalho, w->pnlConectar, w->Label1, w->edtCaminhoBDDestino,
                           w->gbxTabelasConverter, w->lblInfo, w->Barra, w->btnConverter};
    for (std::size_t i = 1; i < std::size(descendo); ++i)
        EXPECT_LT(topo(descendo[i - 1]), topo(descendo[i])) << descendo[i]->objectName().toStdString();
    EXPECT_LT(esquerda(w->imgLogo), esquerda(w->Label2));
    EXPECT_LT(esquerda(w->Label2), esquerda(w->imgComp));
    EXPECT_LT(esquerda(w->Label5), esquerda(w->edtHost));
    EXPECT_LT(esquerda(w->edtHost), esquerda(w->RbtUserWindows));
    EXPECT_LT(esquerda(w->btnConverter), esquerda(w->btnSair));
    EXPECT_EQ(topo(w->chkCidades), topo(w->chkClassificacaoFiscal));
    EXPECT_LT(topo(w->chkCidades), topo(w->chkGruposProdutos));
    EXPECT_EQ(esquerda(w->chkProdutos), esquerda(w->chkConverteEstoque)) << "the stock sits under the products";

    // Tab goes through the controls in the order they are read.
    const auto proximo = [](QWidget* x) {
        do
            x = x->nextInFocusChain();
        while (!(x->focusPolicy() & Qt::TabFocus));
        return x;
    };
    QWidget* tab[] = {w->edtHost, w->edtDB, w->EdtUser, w->EdtPass, w->btnConectar, w->RbtUserWindows};
    for (std::size_t i = 1; i < std::size(tab); ++i)
        EXPECT_EQ(proximo(tab[i - 1]), tab[i]) << tab[i]->objectName().toStdString();
    // The table boxes row by row, as they stand in their grid, then the copy's.
    std::vector<std::pair<int, QString>> caixas;
    for (const TTabelaConversao& t : TabelasConversao())
        caixas.emplace_back(t.Lugar, QString::fromLatin1(t.Caixa));
    std::sort(caixas.begin(), caixas.end());
    QWidget* caixa = w->btnAbrir;
    for (const auto& [lugar, nome] : caixas) {
        QWidget* seguinte = w->gbxTabelasConverter->findChild<QCheckBox*>(nome);
        EXPECT_EQ(proximo(caixa), seguinte) << nome.toStdString();
        caixa = seguinte;
    }
    EXPECT_EQ(proximo(caixa), w->chkCopiaSeguranca);
    EXPECT_EQ(proximo(w->chkConverteEstoque), w->btnSimular);
    EXPECT_EQ(proximo(w->btnSimular), w->btnConverter);
}

TEST_F(Janela, AFailedConnectionSaysWhyAndLeavesTheWindowStarted)
{
    w->edtHost->setText(QStringLiteral("servidor"));
    w->edtDB->setText(QStringLiteral("/nonexistent/folder/telmora.db"));
    w->btnConectar->click();
    ASSERT_EQ(d.mensagens.size(), 1);
    EXPECT_TRUE(d.mensagens[0].startsWith(
        QStringLiteral("E: Não foi possível conectar na base de dados! Verifique os dados informados\nMotivo: ")))
        << d.mensagens[0].toStdString();
    EXPECT_GT(d.mensagens[0].size(), 90) << "the driver's reason follows";
    EXPECT_EQ(EstadoDe(*w), kIniciada);
    EXPECT_FALSE(w->adcOrigem.Connected());
    EXPECT_TRUE(w->lblInfo->text().isEmpty());
}

TEST_F(Janela, AConnectionFreezesItsDataAndOpensTheRest)
{
    Conecta();
    EXPECT_EQ(d.mensagens, QStringList{"I: Conectado!"});
    EXPECT_EQ(EstadoDe(*w), kConectada);
    EXPECT_TRUE(w->adcOrigem.Connected());
    EXPECT_FALSE(w->btnConectar->isEnabled()) << "the connection cannot be redone to another server";
}

// A listener that takes the connection and never answers: the window goes
// on painting, counts the seconds of the login timeout down, and then says
// the server did not answer in that time, for either login, with no word of
// the integrated login's needs (the server never got as far as a login).
TEST_F(Janela, ConnectingKeepsTheWindowPaintingAndEndsWithinTheTimeout)
{
    SilentServer servidor;
    JanelaFreeTds(servidor.port, QStringLiteral("s3nh4;secreta"));

    for (const bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "Usuário Windows" : "Usuário SQL Server");
        w->RbtUserWindows->setChecked(windows);
        w->rbtUserSQLServer->setChecked(!windows);
        d.mensagens.clear();
        int voltas = 0;
        QStringList legendas;
        bool grupoTravado = false;
        QTimer relogio;
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            ++voltas;
            grupoTravado = grupoTravado || !w->pnlConectar->isEnabled();
            if (legendas.isEmpty() || legendas.back() != w->lblInfo->text())
                legendas << w->lblInfo->text();
        });
        relogio.start(50);
        w->btnConectar->click();
        relogio.stop();

        EXPECT_GE(voltas, 10) << "the window went on handling events while the driver waited";
        EXPECT_TRUE(grupoTravado);
        // The seconds left, counted down and never up.
        const QString kConectando = QStringLiteral("Conectando ao servidor TELMORA... (tempo restante: %1 s)");
        EXPECT_TRUE(legendas.contains(kConectando.arg(2))) << legendas.join(u'|').toStdString();
        EXPECT_TRUE(legendas.contains(kConectando.arg(1))) << legendas.join(u'|').toStdString();
        EXPECT_LT(legendas.indexOf(kConectando.arg(2)), legendas.indexOf(kConectando.arg(1)));
        EXPECT_TRUE(w->lblInfo->text().isEmpty());
        ASSERT_EQ(d.mensagens.size(), 1);
        EXPECT_TRUE(d.mensagens[0].startsWith(QStringLiteral(
            "E: Não foi possível conectar na base de dados! O servidor \"127.0.0.1,%1\" aceitou a conexão mas não "
            "respondeu ao login em 2 segundos").arg(servidor.port)))
            << d.mensagens[0].toStdString();
        EXPECT_TRUE(d.mensagens[0].contains(QStringLiteral("\nMotivo: [FreeTDS]"))) << d.mensagens[0].toStdString();
        EXPECT_FALSE(d.mensagens[0].contains(QStringLiteral("s3nh4"))) << "the password is never shown";
        EXPECT_FALSE(d.mensagens[0].contains(QStringLiteral("Kerberos"))) << d.mensagens[0].toStdString();
        EXPECT_EQ(EstadoDe(*w), kIniciada);
    }
}

// Each field the login needs, left empty, is refused by name before anything
// reaches the driver: the server on the port the host names never hears of it.
TEST_F(Janela, EmptyFieldsAreRefusedByNameBeforeAnyDriverIsCalled)
{
    std::atomic<int> conexoes{0};
    LoopbackServer servidor([&](int, const std::atomic<bool>&) { ++conexoes; });
    const QString host = QStringLiteral("127.0.0.1,%1").arg(servidor.port);
    const struct {
        const char* nome;
        bool windows;
        const char* host;  // nullptr: the server's
        const char* banco;
        const char* usuario;
        const char* senha;
        const char* campo;
    } casos[] = {
        {"no host", false, "", "TELMORA", "sa", "s", "Servidor (Host)"},
        {"host of blanks, integrated login", true, "   ", "TELMORA", "", "", "Servidor (Host)"},
        {"no database", false, nullptr, "", "sa", "s", "Banco de Dados"},
        {"no user", false, nullptr, "TELMORA", "", "s", "Usuário"},
        {"no password", false, nullptr, "TELMORA", "sa", "", "Senha"},
    };
    JanelaFreeTds(servidor.port, QString());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        d.mensagens.clear();
        w->RbtUserWindows->setChecked(c.windows);
        w->rbtUserSQLServer->setChecked(!c.windows);
        w->edtHost->setText(c.host ? QString::fromUtf8(c.host) : host);
        w->edtDB->setText(QString::fromUtf8(c.banco));
        w->EdtUser->setText(QString::fromUtf8(c.usuario));
        w->EdtPass->setText(QString::fromUtf8(c.senha));
        w->btnConectar->click();
        EXPECT_EQ(d.mensagens, QStringList{QStringLiteral("W: Preencha o campo \"%1\" para conectar ao servidor "
                                                          "TELMORA.").arg(QString::fromUtf8(c.campo))});
        EXPECT_EQ(EstadoDe(*w), kIniciada);
    }
    // The same window, every field filled: the driver is called and reaches the server.
    d.mensagens.clear();
    w->EdtPass->setText(QStringLiteral("s"));
    w->EdtUser->setText(QStringLiteral("sa"));
    w->edtDB->setText(QStringLiteral("TELMORA"));
    w->edtHost->setText(host);
    w->btnConectar->click();
    ASSERT_EQ(d.mensagens.size(), 1);
    EXPECT_TRUE(d.mensagens[0].startsWith(QStringLiteral("E: Não foi possível conectar na base de dados!")));
    EXPECT_GE(conexoes.load(), 1) << "only the login with every field reached the server";
}

// "Sair", closing the window, or the system's signal to end, while the login
// waits on a server that never answers: the login is given up within a
// second, the window closes with no box, and the helper left in the driver
// ends on its own once the server goes, its result dropped.
TEST_F(Janela, LeavingWhileTheLoginWaitsGivesItUpAtOnce)
{
    enum class Como { Sair, Fechar, Sinal };
    for (const Como como : {Como::Sair, Como::Fechar, Como::Sinal}) {
        SCOPED_TRACE(como == Como::Sair ? "Sair" : como == Como::Fechar ? "closing the window" : "signal to end");
        std::optional<SilentServer> servidor(std::in_place);
        d.mensagens.clear();
        JanelaFreeTds(servidor->port, QStringLiteral("s"), 30);
        ASSERT_TRUE(w->btnSair->isEnabled());
        QElapsedTimer desde;
        QString legenda;
        QTimer relogio;
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            if (!desde.isValid() && w->lblInfo->text().contains(QStringLiteral("tempo restante"))) {
                legenda = w->lblInfo->text();
                desde.start();
                if (como == Como::Sair)
                    w->btnSair->click();
                else if (como == Como::Fechar)
                    w->close();
                else
                    w->EncerraPorSinal();
            }
        });
        relogio.start(50);
        w->btnConectar->click();
        relogio.stop();

        ASSERT_TRUE(desde.isValid()) << d.mensagens.join(u'\n').toStdString();
        EXPECT_LT(desde.elapsed(), 1000) << "the login was given up after " << desde.elapsed() << " ms";
        EXPECT_EQ(legenda, QStringLiteral("Conectando ao servidor TELMORA... (tempo restante: 30 s)"));
        EXPECT_TRUE(d.mensagens.isEmpty()) << d.mensagens.join(u'\n').toStdString();
        EXPECT_FALSE(w->isVisible()) << "closed once the login was given up";
        EXPECT_FALSE(w->adcOrigem.Connected());
        EXPECT_TRUE(platform::SourceLoginAbandoned()) << "the helper is still waiting in the driver";

        // The server goes: the driver lets go of the helper, which ends.
        servidor.reset();
        QElapsedTimer espera;
        espera.start();
        while (platform::SourceLoginAbandoned() && espera.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(platform::SourceLoginAbandoned());
    }
}

// A server that sends a byte now and then keeps the driver waiting for ever;
// the window stops waiting at the timeout and says so.
TEST_F(Janela, ATricklingServerStillEndsTheLoginAtTheTimeout)
{
    std::optional<TrickleServer> servidor(std::in_place);
    JanelaFreeTds(servidor->port, QStringLiteral("s3nh4"));
    int voltas = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++voltas; });
    relogio.start(50);
    QElapsedTimer tempo;
    tempo.start();

    w->btnConectar->click();

    EXPECT_LT(tempo.elapsed(), 15000);
    EXPECT_GE(voltas, 10) << "the window kept handling events";
    ASSERT_EQ(d.mensagens.size(), 1);
    EXPECT_TRUE(d.mensagens[0].contains(QStringLiteral("O servidor TELMORA não respondeu ao login em 2 segundos.")))
        << d.mensagens[0].toStdString();
    EXPECT_FALSE(d.mensagens[0].contains(QStringLiteral("s3nh4")));
    EXPECT_EQ(EstadoDe(*w), kIniciada);

    // The login given up is still in the driver; the next try, to a server
    // that answers, owes it nothing and connects.
    EXPECT_TRUE(platform::SourceLoginAbandoned());
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer outro(o);
    w->edtHost->setText(QStringLiteral("127.0.0.1,%1").arg(outro.port));
    w->EdtPass->setText(o.senha);
    d.mensagens.clear();
    w->btnConectar->click();
    EXPECT_EQ(d.mensagens, QStringList{"I: Conectado!"});
    EXPECT_EQ(EstadoDe(*w), kConectada);
    // The trickling server goes: the helper left there ends, its result dropped.
    servidor.reset();
    QElapsedTimer espera;
    espera.start();
    while (platform::SourceLoginAbandoned() && espera.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(platform::SourceLoginAbandoned());
    EXPECT_TRUE(w->adcOrigem.Connected());
}

// The window's own connection code through FreeTDS to the test TDS server:
// the SQL Server login converts the cities; a wrong password is the server's
// refusal; the integrated login fails with its hint.
TEST_F(Janela, ThroughFreeTdsToASqlServerBothLoginsAndARun)
{
    InsereCidades(3);
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);

    JanelaFreeTds(servidor.port, QStringLiteral("errada"));
    w->btnConectar->click();
    ASSERT_EQ(d.mensagens.size(), 1);
    EXPECT_TRUE(d.mensagens[0].contains(QStringLiteral("Login failed for user 'sa'"))) << d.mensagens[0].toStdString();
    EXPECT_FALSE(d.mensagens[0].contains(QStringLiteral("errada")));
    EXPECT_EQ(EstadoDe(*w), kIniciada);

    d.mensagens.clear();
    w->RbtUserWindows->setChecked(true);
    w->btnConectar->click();
    ASSERT_EQ(d.mensagens.size(), 1);
    EXPECT_TRUE(d.mensagens[0].startsWith(QStringLiteral("E: Não foi possível conectar na base de dados!")));
    EXPECT_TRUE(d.mensagens[0].contains(QStringLiteral("kinit"))) << d.mensagens[0].toStdString();
    EXPECT_EQ(EstadoDe(*w), kIniciada);

    d.mensagens.clear();
    w->rbtUserSQLServer->setChecked(true);
    w->EdtPass->setText(o.senha);
    w->btnConectar->click();
    ASSERT_EQ(EstadoDe(*w), kConectada) << d.mensagens.join(u'\n').toStdString();
    w->adcOrigem.SetStrict(true);
    Abre(q.path);
    w->chkCidades->setChecked(true);
    d.mensagens.clear();
    w->btnConverter->click();
    EXPECT_EQ(d.mensagens, QStringList{"I: Conversão concluída com sucesso!"});
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00001", "Cidade 1"}, {"00002", "Cidade 2"}, {"00003", "Cidade 3"}}));
}

// A wrong password on the test TDS server: the login is said refused, with
// no word of the integrated login; every field of the group can be put
// right and "Conectar" pressed again.
TEST_F(Janela, ARefusedLoginSaysSoAndTheDataCanBePutRightAndTriedAgain)
{
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);
    JanelaFreeTds(servidor.port, QStringLiteral("errada"));
    w->btnConectar->click();

    ASSERT_EQ(d.mensagens.size(), 1);
    const QStringList linhas = d.mensagens[0].split(u'\n');
    EXPECT_EQ(linhas[0], QStringLiteral("E: Não foi possível conectar na base de dados! O SQL Server recusou o login: o "
                                        "usuário ou a senha estão errados. Verifique os campos \"Usuário\" e "
                                        "\"Senha\"."));
    ASSERT_GE(linhas.size(), 2);
    EXPECT_EQ(linhas[1], QStringLiteral("Motivo: [FreeTDS][SQL Server]Login failed for user 'sa'."));
    EXPECT_FALSE(d.mensagens[0].contains(QStringLiteral("Kerberos")));
    EXPECT_EQ(EstadoDe(*w), kIniciada);
    for (QWidget* campo : std::initializer_list<QWidget*>{w->edtHost, w->edtDB, w->EdtUser, w->EdtPass, w->btnConectar,
                                                         w->RbtUserWindows, w->rbtUserSQLServer})
        EXPECT_TRUE(campo->isEnabled()) << campo->objectName().toStdString();

    d.mensagens.clear();
    w->EdtPass->setText(o.senha);
    w->btnConectar->click();
    EXPECT_EQ(d.mensagens, QStringList{"I: Conectado!"});
    EXPECT_EQ(EstadoDe(*w), kConectada);
}

TEST_F(Janela, AClosingBraceInThePasswordIsRefusedOnFreeTds)
{
    TConfiguracaoOrigem freeTds;
    freeTds.Driver = QStringLiteral("FreeTDS");
    w = std::make_unique<TFPrincipal>(&d, freeTds);
    w->rbtUserSQLServer->setChecked(true);
    w->edtHost->setText(QStringLiteral("servidor"));
    w->edtDB->setText(QStringLiteral("TELMORA"));
    w->EdtUser->setText(QStringLiteral("sa"));
    w->EdtPass->setText(QStringLiteral("ab}c"));
    w->btnConectar->click();
    ASSERT_EQ(d.mensagens.size(), 1);
    EXPECT_TRUE(d.mensagens[0].contains(QStringLiteral("\"Senha\""))) << d.mensagens[0].toStdString();
    EXPECT_FALSE(d.mensagens[0].contains(QStringLiteral("ab}c")));
}

TEST_F(Janela, ChoosingCancellingAndChoosingAgainTheQuavinoFile)
{
    Conecta();
    Abre(QString());
    EXPECT_TRUE(w->edtCaminhoBDDestino->text().isEmpty());
    EXPECT_FALSE(w->ibdQuavino.Connected());
    EXPECT_EQ(d.pastaInicial, QCoreApplication::applicationDirPath());

    Abre(q.path);
    EXPECT_EQ(w->edtCaminhoBDDestino->text(), q.path);
    EXPECT_TRUE(w->ibdQuavino.Connected());
    EXPECT_TRUE(w->ibtTransacaoQuavino.Active());

    // Cancelling after a choice keeps the old path shown, with the database closed.
    Abre(QString());
    EXPECT_EQ(w->edtCaminhoBDDestino->text(), q.path);
    EXPECT_FALSE(w->ibdQuavino.Connected());
    EXPECT_FALSE(w->ibtTransacaoQuavino.Active());
    d.mensagens.clear();
    w->btnConverter->click();
    EXPECT_EQ(d.mensagens, QStringList{"W: Não foi possível se conectar ao Banco de Dados! Verifique sua conexão ou "
                                       "se o arquivo selecionado é válido! "});
    EXPECT_EQ(EstadoDe(*w), kConectada);
}

TEST_F(Janela, AFileOfAnotherFirebirdVersionIsRefusedAtAbrirWithTheWayForward)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("OUTRO.FB"));
    platform::FbDatabase::CreateDatabase(arquivo, QStringLiteral("WIN1252"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(0x12));  // the header page's structure version: 12 becomes 11
    ASSERT_EQ(f.read(1), QByteArray(1, char(12)));
    ASSERT_TRUE(f.seek(0x12));
    f.write(QByteArray(1, char(11)));
    f.close();
    Conecta();
    d.mensagens.clear();

    Abre(arquivo);

    ASSERT_EQ(d.mensagens.size(), 1);
    EXPECT_TRUE(d.mensagens[0].contains(QStringLiteral("tem a estrutura em disco (ODS) 11.0"))) << d.mensagens[0].toStdString();
    EXPECT_TRUE(d.mensagens[0].contains(QStringLiteral("servidor:caminho")));
    EXPECT_FALSE(w->ibdQuavino.Connected());
}

// A file that is no Quavino database is refused at "Abrir", before it
// becomes the run's target: the first line says what the file is, the
// engine's words follow, the path shown before is cleared and no database
// stays attached.
TEST_F(Janela, AFileThatIsNoQuavinoDatabaseIsRefusedAtAbrir)
{
    QTemporaryDir dir;
    const auto Escreve = [&](const char* nome, const QByteArray& conteudo) {
        const QString caminho = dir.filePath(QString::fromLatin1(nome));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    };
    const QString texto = Escreve("TEXTO.FB", "Lista de compras\narroz\nfeijao\n");
    const QString outro = Escreve("PLANILHA.FB", QByteArray("PK\x03\x04", 4) + QByteArray(40000, 'x'));
    QFile quavino(q.path);
    ASSERT_TRUE(quavino.open(QIODevice::ReadOnly));
    const QString cortado = Escreve("CORTADO.FB", quavino.read(12000));  // a copy that did not finish
    const QString vazio = dir.filePath(QStringLiteral("VAZIO.FB"));
    platform::FbDatabase::CreateDatabase(vazio, QStringLiteral("WIN1252"));
    const struct {
        QString arquivo;
        const char* primeiraLinha;
        const char* doFirebird;
    } casos[] = {
        {texto, "não é um banco de dados Firebird", "I/O error during \"read\" operation"},
        {outro, "não é um banco de dados Firebird", "is not a valid database"},
        {cortado, "é um banco de dados Firebird danificado", "I/O error during \"read\" operation"},
        {vazio, "é um banco de dados Firebird, mas não tem a estrutura do Quavino", ""},
    };
    Conecta();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        Abre(q.path);
        ASSERT_EQ(w->edtCaminhoBDDestino->text(), q.path);
        d.mensagens.clear();

        Abre(c.arquivo);

        ASSERT_EQ(d.mensagens.size(), 1);
        const QString primeira = d.mensagens[0].section(u'\n', 0, 0);
        EXPECT_EQ(primeira.left(3 + 10 + c.arquivo.size()), QStringLiteral("E: O arquivo ") + c.arquivo)
            << d.mensagens[0].toStdString();
        EXPECT_TRUE(primeira.contains(QString::fromUtf8(c.primeiraLinha))) << d.mensagens[0].toStdString();
        EXPECT_TRUE(d.mensagens[0].section(u'\n', 1).contains(QString::fromUtf8(c.doFirebird)))
            << d.mensagens[0].toStdString();
        EXPECT_TRUE(w->edtCaminhoBDDestino->text().isEmpty());
        EXPECT_FALSE(w->ibdQuavino.Connected());
        EXPECT_FALSE(w->ibtTransacaoQuavino.Active());
        EXPECT_EQ(EstadoDe(*w), kConectada) << "another file can be chosen";
    }
    d.mensagens.clear();
    w->btnConverter->click();
    EXPECT_EQ(d.mensagens, QStringList{"W: O caminho do banco de dados está vazio!"});
}

// The shop's server holds the file: "Abrir" on its plain path goes through the
// server the settings file names, asks for the SYSDBA password that server
// wants (the default one is refused), shows the way taken, and a run, safety
// copy included, converts through it.
TEST_F(Janela, AFileTheShopsServerHoldsOpensThroughItAskingForItsPassword)
{
    fbserver::ServidorFirebird servidor;
    QTemporaryDir configuracao;
    // Each test runs in a process of its own: the settings folder may move.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configuracao.path());
    qunsetenv("ISC_PASSWORD");
    QDir().mkpath(configuracao.filePath(QStringLiteral("Telmora")));
    QFile ini(configuracao.filePath(QStringLiteral("Telmora/ConversorTelmora.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Destino]\nServidor=%1\n").arg(servidor.Host()).toUtf8());
    ini.close();
    w = std::make_unique<TFPrincipal>(&d, Sqlite());
    w->adcOrigem.SetStrict(true);
    w->show();
    InsereCidades(3);
    q.db.Disconnect();
    q.servidorLocal = servidor.Host();
    q.senha = servidor.Senha();
    fbserver::ErpAberto erp(servidor, q.path);
    Conecta();
    d.mensagens.clear();

    Abre(q.path);  // the operator cancels the question

    ASSERT_EQ(d.pedidosSenha.size(), 1);
    EXPECT_TRUE(d.pedidosSenha[0].contains(QStringLiteral("O servidor Firebird %1 recusou o usuário SYSDBA")
                                               .arg(servidor.Host())))
        << d.pedidosSenha[0].toStdString();
    ASSERT_EQ(d.mensagens.size(), 1);
    EXPECT_TRUE(d.mensagens[0].startsWith(QStringLiteral("E: O servidor Firebird"))) << d.mensagens[0].toStdString();
    EXPECT_FALSE(w->ibdQuavino.Connected());

    d.mensagens.clear();
    d.pedidosSenha.clear();
    d.senhas = {QStringLiteral("errada-99"), servidor.Senha()};
    Abre(q.path);

    EXPECT_EQ(d.pedidosSenha.size(), 2) << "asked again after a wrong one";
    EXPECT_TRUE(d.mensagens.isEmpty()) << d.mensagens.join(u'\n').toStdString();
    ASSERT_TRUE(w->ibdQuavino.Connected());
    EXPECT_EQ(w->edtCaminhoBDDestino->text(), servidor.Rota(q.path));

    w->chkCidades->setChecked(true);
    w->btnConverter->click();

    EXPECT_EQ(d.mensagens, QStringList{"I: Conversão concluída com sucesso!"});
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00001", "Cidade 1"}, {"00002", "Cidade 2"}, {"00003", "Cidade 3"}}));
    ASSERT_EQ(d.relatorios.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(d.relatorios[0].Copia)) << d.relatorios[0].Copia.toStdString();
    for (const QString& texto : d.mensagens + d.pedidosSenha) {
        EXPECT_FALSE(texto.contains(QStringLiteral("errada-99")));
        EXPECT_FALSE(texto.contains(servidor.Senha()));
    }
}

// The server stops in the middle of a run: one error box says so, and "Abrir"
// on the same file then simply opens it (no server holds it any more).
TEST_F(Janela, TheServerStoppingMidRunIsToldAndTheFileOpensAgain)
{
    fbserver::ServidorFirebird servidor;
    qputenv("ISC_PASSWORD", servidor.Senha().toUtf8());  // each test runs in a process of its own
    w = std::make_unique<TFPrincipal>(&d, Sqlite());
    w->adcOrigem.SetStrict(true);
    w->show();
    w->ibdQuavino.SetLocalServer(servidor.Host());
    InsereCidades(5);
    q.db.Disconnect();
    std::optional<fbserver::ErpAberto> erp(std::in_place, servidor, q.path);
    Conecta();
    Abre(q.path);
    ASSERT_TRUE(w->ibdQuavino.ThroughServer());
    int insercoes = 0;
    w->ibdQuavino.Trace().Set([&](platform::StatementSide lado, const QString& texto) {
        if (lado == platform::StatementSide::Target && texto.startsWith(QStringLiteral("INSERT INTO CIDADES"),
                                                                        Qt::CaseInsensitive) && ++insercoes == 3)
            // The run is on a thread of its own; the server process is the window's thread's.
            QMetaObject::invokeMethod(qApp, [&] { servidor.Para(); }, Qt::BlockingQueuedConnection);
    });
    w->chkCidades->setChecked(true);
    w->chkCopiaSeguranca->setChecked(false);
    d.mensagens.clear();

    w->btnConverter->click();
    w->ibdQuavino.Trace().Set({});

    ASSERT_EQ(d.mensagens.size(), 1) << d.mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(d.mensagens[0].contains(QStringLiteral("A conexão com o Quavino caiu no meio da conversão")))
        << d.mensagens[0].toStdString();
    EXPECT_EQ(EstadoDe(*w), kConectada);

    erp.reset();
    d.mensagens.clear();
    Abre(q.path);
    EXPECT_TRUE(d.mensagens.isEmpty()) << d.mensagens.join(u'\n').toStdString();
    ASSERT_TRUE(w->ibdQuavino.Connected());
    EXPECT_FALSE(w->ibdQuavino.ThroughServer());
    EXPECT_EQ(w->edtCaminhoBDDestino->text(), q.path);
    EXPECT_TRUE(q.Committed(kCidades).empty()) << "emptied and committed before the rows; the rows are undone";
}

// The shop's ERP is open on another program: before emptying anything the
// window names it and asks; "Não" leaves every table as it was.
TEST_F(Janela, OtherProgramsOnTheFileAreNamedAndTheOperatorDecides)
{
    fbserver::ServidorFirebird servidor;
    qputenv("ISC_PASSWORD", servidor.Senha().toUtf8());  // each test runs in a process of its own
    w = std::make_unique<TFPrincipal>(&d, Sqlite());
    w->adcOrigem.SetStrict(true);
    w->show();
    w->ibdQuavino.SetLocalServer(servidor.Host());
    InsereCidades(2);
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00009', 'Antiga');"));
    q.db.Disconnect();
    q.servidorLocal = servidor.Host();
    q.senha = servidor.Senha();
    fbserver::ErpEmOutroProcesso erp(servidor, q.path);
    Conecta();
    Abre(q.path);
    ASSERT_TRUE(w->ibdQuavino.ThroughServer());
    w->chkCidades->setChecked(true);
    w->chkCopiaSeguranca->setChecked(false);
    d.mensagens.clear();
    d.resposta = false;

    w->btnConverter->click();

    ASSERT_EQ(d.perguntas.size(), 1);
    EXPECT_TRUE(d.perguntas[0].startsWith(QStringLiteral("Outros programas estão conectados ao Quavino agora:\n- %1 "
                                                         "(usuário SYSDBA em ")
                                              .arg(fbserver::ErpEmOutroProcesso::Programa())))
        << d.perguntas[0].toStdString();
    ASSERT_EQ(d.mensagens.size(), 1);
    EXPECT_TRUE(d.mensagens[0].contains(QStringLiteral("Nada foi apagado."))) << d.mensagens[0].toStdString();
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00009", "Antiga"}}));
    EXPECT_EQ(EstadoDe(*w), kConectada);

    d.perguntas.clear();
    d.mensagens.clear();
    d.resposta = true;
    w->btnConverter->click();

    EXPECT_EQ(d.perguntas.size(), 1);
    EXPECT_EQ(d.mensagens, QStringList{"I: Conversão concluída com sucesso!"});
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00001", "Cidade 1"}, {"00002", "Cidade 2"}}));
}

TEST_F(Janela, ConverterWithoutAFileOrWithAnUnreachableOne)
{
    Conecta();
    d.mensagens.clear();
    w->btnConverter->click();
    EXPECT_EQ(d.mensagens, QStringList{"W: O caminho do banco de dados está vazio!"});

    // A file that cannot be opened is refused at "Abrir": a first line of
    // the window's own, the database's message below, and no path kept.
    d.mensagens.clear();
    Abre(QStringLiteral("/nonexistent/QUAVINO.FB"));
    ASSERT_EQ(d.mensagens.size(), 1);
    EXPECT_TRUE(d.mensagens[0].startsWith(QStringLiteral(
        "E: O arquivo /nonexistent/QUAVINO.FB não pôde ser aberto como banco de dados do Quavino.\n")))
        << d.mensagens[0].toStdString();
    EXPECT_TRUE(d.mensagens[0].section(u'\n', 1).contains(QStringLiteral("/nonexistent/QUAVINO.FB")))
        << d.mensagens[0].toStdString();
    EXPECT_TRUE(w->edtCaminhoBDDestino->text().isEmpty());
    EXPECT_EQ(EstadoDe(*w), kConectada) << "the window stays usable";

    d.mensagens.clear();
    w->btnConverter->click();
    EXPECT_EQ(d.mensagens, QStringList{"W: O caminho do banco de dados está vazio!"});
}

// With no table ticked, neither "Converter" nor "Simular" runs: nothing is
// emptied, copied or reported as a success.
TEST_F(Janela, NoTableTickedIsRefusedBeforeAnythingRuns)
{
    InsereCidades(2);
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00009', 'Antiga', 'MG');"));
    Conecta();
    Abre(q.path);
    for (QPushButton* botao : {w->btnConverter, w->btnSimular}) {
        SCOPED_TRACE(botao->objectName().toStdString());
        d.mensagens.clear();
        d.perguntas.clear();
        botao->click();
        EXPECT_EQ(d.mensagens, QStringList{"W: Marque ao menos uma tabela"});
        EXPECT_TRUE(d.perguntas.isEmpty());
        EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00009", "Antiga"}}));
        EXPECT_EQ(EstadoDe(*w), kConectada);
    }
}

TEST_F(Janela, AFullRunOfCities)
{
    InsereCidades(3);
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00009', 'Antiga', 'MG');"));
    Conecta();
    Abre(q.path);
    w->chkCidades->setChecked(true);
    w->chkCopiaSeguranca->setChecked(false);  // the copy pumps the messages first; it has tests of its own
    Estado duranteARun{};
    QString legenda;
    // The ERP holds a change in CIDADES: the run waits in its clearing, and
    // the window, which goes on answering, shows what it is at.
    std::optional<ErpAlterando> erp(std::in_place, q.path,
                                    QStringLiteral("UPDATE CIDADES SET CIDADE = 'Mudando' WHERE CODCIDADE = '00009'"));
    QObject::connect(w->lblInfo, &TRotuloInfo::Mudou, w.get(), [&](const QString& texto) {
        if (!legenda.isEmpty() || texto.isEmpty())
            return;
        duranteARun = EstadoDe(*w);
        legenda = texto;
        erp.reset();
    });
    d.mensagens.clear();
    w->btnConverter->click();

    EXPECT_EQ(duranteARun, kConvertendo);
    EXPECT_EQ(legenda, Esvaziando("CIDADES"));
    EXPECT_EQ(d.mensagens, QStringList{"I: Conversão concluída com sucesso!"});
    EXPECT_EQ(EstadoDe(*w), kConectada) << "after a run";
    EXPECT_TRUE(w->lblInfo->text().isEmpty());
    EXPECT_EQ(w->Barra->Progress(), 0);
    EXPECT_EQ(w->Barra->MaxValue(), 0);
    EXPECT_FALSE(w->ibtTransacaoQuavino.Active());
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00001", "Cidade 1"}, {"00002", "Cidade 2"}, {"00003", "Cidade 3"}}));
}

// The run works on a thread of its own: the window goes on answering while
// a statement waits, here the clearing of a table another program holds a
// change in.
TEST_F(Janela, TheWindowKeepsAnsweringWhileTheRunWaitsOnAClearing)
{
    InsereCidades(3);
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00009', 'Antiga', 'MG');"));
    Conecta();
    Abre(q.path);
    w->chkCidades->setChecked(true);
    w->chkCopiaSeguranca->setChecked(false);
    std::optional<ErpAlterando> erp(std::in_place, q.path,
                                    QStringLiteral("UPDATE CIDADES SET CIDADE = 'Mudando' WHERE CODCIDADE = '00009'"));
    QElapsedTimer desde, total;
    qint64 maiorIntervalo = 0;
    int voltas = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        maiorIntervalo = std::max(maiorIntervalo, desde.restart());
        ++voltas;
        if (erp && total.elapsed() > 2500)
            erp.reset();  // the ERP lets go; the run goes on
    });
    d.mensagens.clear();
    desde.start();
    total.start();
    relogio.start(20);
    w->btnConverter->click();
    relogio.stop();

    EXPECT_GE(total.elapsed(), 2500) << "the run waited for the ERP";
    EXPECT_GE(voltas, 60);
    EXPECT_LE(maiorIntervalo, 100) << "the window's timer went unserved for longer than a tenth of a second";
    EXPECT_EQ(d.mensagens, QStringList{"I: Conversão concluída com sucesso!"});
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00001", "Cidade 1"}, {"00002", "Cidade 2"}, {"00003", "Cidade 3"}}));
}

// A source that falls silent in the middle of a table: the window goes on
// answering, and closing it stops the run within a second, as the
// operator's stop, however long the driver would wait for the server.
TEST_F(Janela, ASilentSourceLeavesTheWindowAnsweringAndClosingStopsTheRunAtOnce)
{
    InsereCidades(10);
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    o.paraAposLinhas = 3;
    o.silencia = true;
    tdsserver::TdsServer servidor(o);
    JanelaFreeTds(servidor.port, o.senha);
    w->btnConectar->click();
    ASSERT_EQ(EstadoDe(*w), kConectada) << d.mensagens.join(u'\n').toStdString();
    Abre(q.path);
    w->chkCidades->setChecked(true);
    w->chkCopiaSeguranca->setChecked(false);
    d.resposta = true;  // "stop the run?" yes

    QElapsedTimer desde, total, fechada;
    qint64 maiorIntervalo = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        maiorIntervalo = std::max(maiorIntervalo, desde.restart());
        // The rows stopped coming; a while later the operator closes the window.
        if (!fechada.isValid() && total.elapsed() > 2000) {
            fechada.start();
            w->close();
        }
    });
    d.mensagens.clear();
    desde.start();
    total.start();
    relogio.start(20);
    w->btnConverter->click();
    relogio.stop();

    ASSERT_TRUE(fechada.isValid()) << "the run ended before the window was closed: "
                                   << d.mensagens.join(u'\n').toStdString();
    EXPECT_LT(fechada.elapsed(), 1000) << "the stop took " << fechada.elapsed() << " ms";
    EXPECT_LE(maiorIntervalo, 100) << "the window's timer went unserved for longer than a tenth of a second";
    EXPECT_EQ(d.mensagens,
              QStringList{"E: Ocorreu um erro durante a conversão! Motivo: Conversão interrompida pelo operador."});
    EXPECT_FALSE(w->isVisible()) << "closed once the run stopped";
}

// A file another program holds, with no server of this machine answering:
// the window says which of its settings names that server.
TEST_F(Janela, AFileAnotherProgramHoldsNamesTheWindowsServerSetting)
{
    fbserver::ServidorFirebird servidor;
    q.db.Disconnect();
    fbserver::ErpAberto erp(servidor, q.path);  // the shop's server holds the file
    Conecta();
    w->ibdQuavino.SetLocalServer(QStringLiteral("127.0.0.1/1"));  // not the one that answers
    w->ibdQuavino.SetConnectTimeout(3);
    d.mensagens.clear();
    Abre(q.path);
    ASSERT_EQ(d.mensagens.size(), 1) << d.mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(d.mensagens[0].contains(QStringLiteral("está aberto por outro programa desta máquina")))
        << d.mensagens[0].toStdString();
    EXPECT_TRUE(d.mensagens[0].contains(QStringLiteral("configuração Servidor da seção [Destino]")))
        << d.mensagens[0].toStdString();
    EXPECT_FALSE(d.mensagens[0].contains(QStringLiteral("--server"))) << "the window has no command line";
    EXPECT_FALSE(w->ibdQuavino.Connected());
}

// Each table of the run has its box in the window, and ticking it alone runs
// that table alone.
TEST_F(Janela, EachTableOfTheRunHasItsBoxAndRunsAlone)
{
    Conecta();
    Abre(q.path);
    w->chkCopiaSeguranca->setChecked(false);
    for (const TTabelaConversao& t : TabelasConversao()) {
        for (QCheckBox* c : w->gbxTabelasConverter->findChildren<QCheckBox*>())
            c->setChecked(false);
        QCheckBox* caixa = w->gbxTabelasConverter->findChild<QCheckBox*>(QLatin1StringView(t.Caixa));
        ASSERT_NE(caixa, nullptr) << t.Caixa;
        caixa->setChecked(true);
        d.relatorios.clear();
        w->btnConverter->click();
        ASSERT_EQ(d.relatorios.size(), 1u) << t.Nome;
        ASSERT_EQ(d.relatorios[0].Tabelas.size(), 1u) << t.Nome;
        EXPECT_EQ(d.relatorios[0].Tabelas[0].Nome, QString::fromUtf8(t.Nome));
        EXPECT_TRUE(d.relatorios[0].Sucesso) << t.Nome;
    }
}

// After the run's own box the window shows the run's report; the safety
// copy is made unless its box is unticked.
TEST_F(Janela, TheReportFollowsTheRunAndTheCopyBoxDecides)
{
    InsereCidades(3);
    Conecta();
    Abre(q.path);
    const auto copias = [&] {
        return QDir(QFileInfo(q.path).absolutePath()).entryList({QStringLiteral("*-copia-*")}, QDir::Files);
    };
    EXPECT_TRUE(w->chkCopiaSeguranca->isChecked()) << "on by default";
    w->chkCidades->setChecked(true);
    d.mensagens.clear();
    w->btnConverter->click();

    EXPECT_EQ(d.mensagens, QStringList{"I: Conversão concluída com sucesso!"});
    ASSERT_EQ(d.relatorios.size(), 1u);
    const TRelatorioConversao& r = d.relatorios[0];
    ASSERT_EQ(r.Tabelas.size(), 1u);
    EXPECT_EQ(r.Tabelas[0].Nome, QStringLiteral("Cidades"));
    EXPECT_EQ(r.Tabelas[0].Lidas, 3);
    EXPECT_EQ(r.Tabelas[0].Gravadas, 3);
    EXPECT_EQ(copias().size(), 1);
    EXPECT_EQ(QFileInfo(r.Copia).fileName(), copias().value(0));
    EXPECT_TRUE(ResumoRelatorio(r).startsWith(QStringLiteral("Conversão concluída sem registros recusados")));
    EXPECT_TRUE(w->lblRitmo->text().isEmpty());

    w->chkCopiaSeguranca->setChecked(false);
    w->btnConverter->click();
    ASSERT_EQ(d.relatorios.size(), 2u);
    EXPECT_TRUE(d.relatorios[1].Copia.isEmpty());
    EXPECT_EQ(copias().size(), 1) << "no second copy";
}

TEST_F(Janela, RepeatedRefusalsCanBeSilencedForTheRestOfTheRunOnly)
{
    // Four manufacturers whose codes all become 00012: three refused.
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"},
             {{"12", "A"}, {"012", "B"}, {"0012", "C"}, {"00012", "D"}});
    Conecta();
    Abre(q.path);
    w->chkFabricantes->setChecked(true);
    w->chkCopiaSeguranca->setChecked(false);
    d.naoMostrarDeNovo = true;
    d.mensagens.clear();
    w->btnConverter->click();

    EXPECT_EQ(d.repetidas, 1) << "ticked at the first box: the other two go to the report only";
    ASSERT_EQ(d.relatorios.size(), 1u);
    ASSERT_EQ(d.relatorios[0].Tabelas.size(), 1u);
    EXPECT_EQ(d.relatorios[0].Tabelas[0].Recusadas.size(), 3u);
    EXPECT_EQ(d.mensagens.last(), "I: Conversão concluída com sucesso!");
    // The run's log has all three, and the message the result window headed.
    QFile registro(d.relatorios[0].Registro);
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly)) << d.relatorios[0].Registro.toStdString();
    const QString log = QString::fromUtf8(registro.readAll());
    EXPECT_EQ(log.count(QStringLiteral("Mensagem (erro): Ocorreu um erro durante a conversão de Fabricantes")), 3) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Mensagem (informação): Conversão concluída com sucesso!")));

    d.naoMostrarDeNovo = false;
    w->btnConverter->click();
    EXPECT_EQ(d.repetidas, 4) << "a new run shows its boxes again, all three when not ticked";
    EXPECT_EQ(d.relatorios.back().Tabelas[0].Recusadas.size(), 3u);
}

QByteArray Resumo(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST_F(Janela, SimularRehearsesTheWholeRunOnACopyAndLeavesTheFileUntouched)
{
    InsereCidades(3);
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"}, {{"12", "A"}, {"012", "B"}});
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00009', 'Antiga');"));
    Conecta();
    Abre(q.path);
    w->chkCidades->setChecked(true);
    w->chkFabricantes->setChecked(true);
    const QByteArray antes = Resumo(q.path);
    ASSERT_FALSE(antes.isEmpty());
    d.mensagens.clear();
    bool desabilitada = false;
    QTimer::singleShot(0, [&] { desabilitada = EstadoDe(*w) == kConvertendo; });
    w->btnSimular->click();

    EXPECT_TRUE(desabilitada) << "the window waits for the rehearsal as for a run";
    EXPECT_EQ(EstadoDe(*w), kConectada);
    ASSERT_EQ(d.relatorios.size(), 1u);
    const TRelatorioConversao& r = d.relatorios[0];
    EXPECT_TRUE(r.Simulacao);
    EXPECT_TRUE(r.Sucesso);
    ASSERT_EQ(r.Tabelas.size(), 2u);
    EXPECT_EQ(r.Tabelas[0].Gravadas, 3) << "what the run would write";
    EXPECT_EQ(r.Tabelas[1].Recusadas.size(), 1u) << "and what it would refuse";
    EXPECT_EQ(r.Tabelas[0].Conferidas, 3) << "the rehearsal's rows are checked too";
    EXPECT_EQ(r.TotalDiferencas(), 0);
    EXPECT_EQ(d.repetidas, 1) << "the refused row's box shows as in a run";
    EXPECT_EQ(Resumo(q.path), antes) << "the Quavino file's bytes are the same";
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00009", "Antiga"}}));
    EXPECT_TRUE(QDir(QFileInfo(q.path).absolutePath()).entryList({QStringLiteral("*-simulacao-*")}).isEmpty())
        << "the copy is removed";
    EXPECT_TRUE(r.Copia.isEmpty()) << "no safety copy of a copy";
    TJanelaResultado resultado(r);
    EXPECT_FALSE(resultado.lblSimulacao->isHidden());
    EXPECT_EQ(resultado.windowTitle(), "Resultado da simulação");

    // The real run then does what the rehearsal showed.
    w->btnConverter->click();
    ASSERT_EQ(d.relatorios.size(), 2u);
    EXPECT_FALSE(d.relatorios[1].Simulacao);
    EXPECT_EQ(d.relatorios[1].Tabelas[0].Gravadas, 3);
    EXPECT_EQ(q.Committed(kCidades).size(), 3u);
}

TEST_F(Janela, WhatTheCheckFindsShowsInTheResultWithItsRowAndColumn)
{
    InsereCidades(2);
    q.Apply(QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER TROCA FOR CIDADES BEFORE INSERT AS BEGIN "
                           "IF (NEW.CODCIDADE = '00002') THEN NEW.CIDADE = 'OUTRA'; END^\nSET TERM ; ^\n"));
    Conecta();
    Abre(q.path);
    w->chkCidades->setChecked(true);
    w->btnConverter->click();

    ASSERT_EQ(d.relatorios.size(), 1u);
    const TRelatorioConversao& r = d.relatorios[0];
    EXPECT_EQ(r.Mensagem, "Conversão concluída com sucesso!");
    TJanelaResultado resultado(r);
    ASSERT_EQ(resultado.tblDiferencas->rowCount(), 1);
    EXPECT_EQ(resultado.tblDiferencas->item(0, 1)->text(), "2");
    EXPECT_EQ(resultado.tblDiferencas->item(0, 2)->text(), "CIDADES.CIDADE");
    EXPECT_EQ(resultado.tblTabelas->item(0, 8)->text(), "Com ressalvas");
    EXPECT_TRUE(resultado.lblResumo->text().contains(QStringLiteral("a conferência achou 1 diferença")));
}

TEST_F(Janela, CustomersAndSuppliersWithTheirCities)
{
    t.Insert(QStringLiteral("TBL_CLIENTE"), {"CLIENTE", "RAZAO_SOCIAL", "CIDADE", "ESTADO", "CPF"},
             {{"1", QStringLiteral("Zé d'Ávila"), "Betim", "MG", "123.456.789-01"}, {"2", "Ana", "Betim", "MG", ""}});
    t.Insert(QStringLiteral("TBL_FORNECEDOR"), {"FORNECEDOR", "RAZAO_SOCIAL", "CIDADE", "UF"}, {{"5", "F", "Betim", "MG"}});
    Conecta();
    Abre(q.path);
    w->chkClientes->setChecked(true);
    w->chkFornecedores->setChecked(true);
    QString legenda;
    LeLegendaDuranteARun(legenda);
    d.mensagens.clear();
    w->btnConverter->click();

    EXPECT_EQ(legenda, "Convertendo Clientes - Registro 1 de 2");
    EXPECT_EQ(d.mensagens, QStringList{"I: Conversão concluída com sucesso!"});
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00001", "BETIM"}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCLIENTE, NOME, CODCIDADE, CGCCPF FROM CLIENTE ORDER BY 1")),
              (Linhas{{"00000001", QStringLiteral("Zé D'AVILA"), "00001", "12345678901"}, {"00000002", "ANA", "00001", ""}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODFORNEC, CODCIDADE FROM FORNECE")), (Linhas{{"000005", "00001"}}));
}

TEST_F(Janela, ProductsWithTheirStockWhenConverterEstoqueIsTicked)
{
    t.Insert(QStringLiteral("TBL_GRADE"), {"GRADE", "UNIDADE"}, {{"1", "pc"}});
    t.Insert(QStringLiteral("TBL_CT"), {"CT", "ALIQUOTA_ICMS", "SITUACAO_TRIBUTARIA"}, {{"A", 18, "500"}});
    t.Insert(QStringLiteral("TBL_PRODUTO_ESTOCADO_COD_BARRA"), {"PRODUTO_ESTOCADO", "COD_BARRA"}, {{"1", "789"}});
    t.Insert(QStringLiteral("TBL_PRODUTO_ESTOCADO"), {"PRODUTO_ESTOCADO", "DESCRICAO", "FORA_DE_USO", "GRADE", "SALDO", "CT"},
             {{"1", "Caneta", 0, "1", 12, "A"}, {"2", "Antiga", 1, "1", 4, "A"}});
    Conecta();
    Abre(q.path);
    w->chkProdutos->setChecked(true);
    w->chkConverteEstoque->setChecked(true);
    QString legenda;
    LeLegendaDuranteARun(legenda);
    d.mensagens.clear();
    w->btnConverter->click();

    EXPECT_EQ(legenda, "Convertendo Produtos - Registro 1 de 2");
    EXPECT_EQ(d.mensagens, QStringList{"I: Conversão concluída com sucesso!"});
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, REFERENCIA, UNIDADEENT, CODTRIBUT00, ESTOQUE FROM PRODUTO")),
              (Linhas{{"000001", "789", "PC", "060", "12"}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, CODCSOSN FROM PRODUTODETALHE")), (Linhas{{"000001", "0500"}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, QUANTIDADE FROM MVGERAL ORDER BY SEQUENCIA")),
              (Linhas{{"000001", "12"}, {"000002", "4"}}));
    EXPECT_EQ(EstadoDe(*w), kConectada);
}

TEST_F(Janela, SairRollsBackWhatIsNotCommitted)
{
    Conecta();
    Abre(q.path);
    platform::FbQuery insere(&w->ibdQuavino);
    insere.SetSQL(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00001', 'PENDENTE')"));
    insere.ExecSQL();
    w->btnSair->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->ibtTransacaoQuavino.Active());
    EXPECT_FALSE(w->ibdQuavino.Connected());
    EXPECT_TRUE(q.Committed(kCidades).empty());
}

TEST_F(Janela, ClosingDuringARunAsksThenStopsRollsBackAndCloses)
{
    InsereCidades(50);
    Conecta();
    Abre(q.path);
    w->chkCidades->setChecked(true);
    w->chkCopiaSeguranca->setChecked(false);  // stopped in the middle of the rows, not of the copy
    d.resposta = true;
    int linhas = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (++linhas == 5)
            w->close();
    });
    relogio.start(0);
    d.mensagens.clear();
    w->btnConverter->click();
    relogio.stop();

    EXPECT_EQ(d.perguntas.size(), 1);
    EXPECT_EQ(d.mensagens,
              QStringList{"E: Ocorreu um erro durante a conversão! Motivo: Conversão interrompida pelo operador."});
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->ibdQuavino.Connected());
    EXPECT_TRUE(q.Committed(kCidades).empty()) << "the cities written since the clearing are undone";
}

// SIGTERM in the middle of a run: stopped, rolled back and closed, with
// nobody asked.
TEST_F(Janela, ASignalToEndStopsTheRunRollsBackAndClosesWithoutAsking)
{
    InsereCidades(50);
    Conecta();
    Abre(q.path);
    w->chkCidades->setChecked(true);
    w->chkCopiaSeguranca->setChecked(false);
    int linhas = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (++linhas == 5)
            w->EncerraPorSinal();
    });
    relogio.start(0);
    d.mensagens.clear();
    w->btnConverter->click();
    relogio.stop();

    EXPECT_TRUE(d.perguntas.isEmpty()) << d.perguntas.join(u'\n').toStdString();
    EXPECT_EQ(d.mensagens,
              QStringList{"E: Ocorreu um erro durante a conversão! Motivo: Conversão interrompida pelo operador."});
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->ibdQuavino.Connected());
    EXPECT_TRUE(q.Committed(kCidades).empty()) << "the cities written since the clearing are undone";
}

// A setting the file holds but that is no value is shown in a box once the
// window is up, and the window keeps the safe default: the safety copy on.
// Only a word that says no leaves the copy out.
TEST(JanelaConfiguracao, ASettingThatIsNoValueIsShownAndTheCopyStaysOn)
{
    const struct {
        const char* linha;
        bool marcada;
        const char* recusa;  // empty: no box
    } casos[] = {
        {"CopiaSeguranca=false", false, ""},
        {"CopiaSeguranca=não", false, ""},
        {"CopiaSeguranca=", true, "[Destino] CopiaSeguranca=\"\", que não vale"},
        {"CopiaSeguranca=desligada", true, "[Destino] CopiaSeguranca=\"desligada\", que não vale"},
        {"TempoLimiteBloqueio=99999999", true, "[Destino] TempoLimiteBloqueio=\"99999999\", que não vale"},
    };
    // Qt takes the folder at its first reading, and keeps what it read of a
    // file while its size and time stay the same: one folder, a time per case.
    QTemporaryDir casa;
    qputenv("XDG_CONFIG_HOME", casa.path().toUtf8());
    QDir().mkpath(casa.filePath(QStringLiteral("Telmora")));
    const QString ini = casa.filePath(QStringLiteral("Telmora/ConversorTelmora.ini"));
    int vez = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        QFile arquivo(ini);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(QByteArray("[Destino]\n") + c.linha + "\n");
        arquivo.close();
        ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
        arquivo.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(++vez), QFileDevice::FileModificationTime);
        arquivo.close();

        DialogosDeTeste d;
        TFPrincipal w(&d, Sqlite());
        w.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.chkCopiaSeguranca->isChecked(), c.marcada);
        if (*c.recusa) {
            ASSERT_EQ(d.mensagens.size(), 1) << d.mensagens.join(u'\n').toStdString();
            const QString& caixa = d.mensagens[0];
            EXPECT_TRUE(caixa.startsWith(QStringLiteral("E: Há configurações que não valem"))) << caixa.toStdString();
            EXPECT_TRUE(caixa.contains(ini)) << caixa.toStdString();
            EXPECT_TRUE(caixa.contains(QString::fromUtf8(c.recusa))) << caixa.toStdString();
            EXPECT_TRUE(caixa.contains(QStringLiteral("a cópia de segurança do Quavino ligada"))) << caixa.toStdString();
        } else {
            EXPECT_TRUE(d.mensagens.isEmpty()) << d.mensagens.join(u'\n').toStdString();
        }
    }
}

// The window program itself, idle with its window up: SIGTERM ends it.
TEST(JanelaProcesso, EndsOnSigterm)
{
    QTemporaryDir casa;
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("HOME"), casa.path());
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), casa.path());
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(TELMORA_JANELA), {});
    ASSERT_TRUE(p.waitForStarted());
    EXPECT_FALSE(p.waitForFinished(3000)) << "the window stays up by itself";
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    EXPECT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

TEST_F(Janela, ClosingDuringARunCanBeDeclined)
{
    InsereCidades(20);
    Conecta();
    Abre(q.path);
    w->chkCidades->setChecked(true);
    w->chkCopiaSeguranca->setChecked(false);  // stopped in the middle of the rows, not of the copy
    d.resposta = false;
    QTimer::singleShot(0, [&] { w->close(); });
    d.mensagens.clear();
    w->btnConverter->click();
    EXPECT_EQ(d.perguntas.size(), 1);
    EXPECT_EQ(d.mensagens, QStringList{"I: Conversão concluída com sucesso!"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES")), (Linhas{{"20"}}));
}

// Closing while the safety copy is being made: the window kept answering,
// the copy is cut short and nothing of it is left, and nothing was emptied.
TEST_F(Janela, ClosingDuringTheCopyStopsBeforeAnythingIsEmptied)
{
    InsereCidades(3);
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00009', 'Antiga', 'MG');"));
    Conecta();
    Abre(q.path);
    w->chkCidades->setChecked(true);
    d.resposta = true;
    QString legenda;
    // The window is closed as it shows the copy under way.
    QObject::connect(w->lblInfo, &TRotuloInfo::Mudou, w.get(), [&](const QString& texto) {
        if (legenda.isEmpty() && texto.startsWith(QStringLiteral("Fazendo a cópia"))) {
            legenda = texto;
            w->close();
        }
    });
    d.mensagens.clear();
    w->btnConverter->click();

    EXPECT_TRUE(legenda.startsWith(QStringLiteral("Fazendo a cópia de segurança do Quavino..."))) << legenda.toStdString();
    EXPECT_EQ(d.perguntas.size(), 1);
    EXPECT_EQ(d.mensagens,
              QStringList{"E: Ocorreu um erro durante a conversão! Motivo: Conversão interrompida pelo operador."});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00009", "Antiga"}})) << "nothing emptied";
    ASSERT_EQ(d.relatorios.size(), 1u) << "the result window says how the run ended";
    EXPECT_TRUE(d.relatorios[0].Tabelas.empty()) << "no table started";
    EXPECT_TRUE(d.relatorios[0].Copia.isEmpty()) << "no copy made";
    const QStringList copias =
        QFileInfo(q.path).absoluteDir().entryList({QStringLiteral("*-copia-*")}, QDir::Files);
    EXPECT_TRUE(copias.isEmpty()) << copias.join(u' ').toStdString();
}

// A run with one table done cleanly, one with a refused row, a warning and a
// difference, and one cut off by the error the run ended with.
TRelatorioConversao RelatorioMisto(const QString& pasta)
{
    TRelatorioConversao r;
    r.Sucesso = false;
    r.Mensagem = QStringLiteral("Ocorreu um erro durante a conversão! Motivo: a rede caiu.");
    r.Erro = QStringLiteral("a rede caiu.");
    r.Registro = pasta + QStringLiteral("/conversao.log");
    r.Quavino = pasta + QStringLiteral("/QUAVINO.FB");
    TTabelaRelatorio limpa;
    limpa.Nome = QStringLiteral("Cidades");
    limpa.Lidas = limpa.Gravadas = 10;
    limpa.Conferidas = 10;
    TTabelaRelatorio ressalvas;
    ressalvas.Nome = QStringLiteral("Fabricantes");
    ressalvas.Lidas = 5;
    ressalvas.Gravadas = 4;
    ressalvas.Recusadas.push_back({QStringLiteral("012"), QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint "
                                                                         "\"PK_CADFABR\" on table \"CADFABR\"; ") +
                                                              QString(200, u'x') + QStringLiteral(" FIM")});
    ressalvas.Avisos << QStringLiteral("A tabela CADFABR não pôde ser esvaziada.");
    ressalvas.Diferencas.push_back({QStringLiteral("7"), QStringLiteral("DESCRICAO"), QStringLiteral("lido 'A', gravado 'B'")});
    TTabelaRelatorio cortada;
    cortada.Nome = QStringLiteral("Produtos");
    cortada.Lidas = 3;
    r.Tabelas = {limpa, ressalvas, cortada};
    return r;
}

TEST(JanelaResultado, HeadlineTablesStatesAndEveryReasonWhole)
{
    QTemporaryDir pasta;
    const TRelatorioConversao r = RelatorioMisto(pasta.path());
    TJanelaResultado j(r);
    j.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(j.lblTitulo->text(), r.Mensagem) << "the run's own message heads the window";
    EXPECT_TRUE(j.lblResumo->text().startsWith(QStringLiteral("A conversão não terminou")));
    ASSERT_EQ(j.tblTabelas->rowCount(), 3);
    const QString estados[] = {QStringLiteral("Concluída"), QStringLiteral("Com ressalvas"), QStringLiteral("Interrompida")};
    QSet<QRgb> cores;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(j.tblTabelas->item(i, 8)->text(), estados[i]);
        cores << j.tblTabelas->item(i, 8)->background().color().rgb();
    }
    EXPECT_EQ(cores.size(), 3) << "each state in a colour of its own";
    EXPECT_EQ(j.tblTabelas->item(1, 4)->text(), "1") << "refused";
    EXPECT_EQ(j.tblTabelas->item(1, 3)->text(), "0") << "skipped: read 5, written 4, refused 1";
    EXPECT_EQ(j.tblTabelas->item(2, 2)->text(), "-") << "an interrupted table wrote nothing that counts";

    ASSERT_EQ(j.tblRecusadas->rowCount(), 1);
    EXPECT_EQ(j.tblRecusadas->item(0, 1)->text(), "012");
    EXPECT_EQ(j.tblRecusadas->item(0, 2)->text(), r.Tabelas[1].Recusadas[0].Motivo) << "the reason whole";
    EXPECT_TRUE(j.tblRecusadas->wordWrap());
    const QRect celula = j.tblRecusadas->visualRect(j.tblRecusadas->model()->index(0, 2));
    EXPECT_LE(celula.right(), j.tblRecusadas->viewport()->width()) << "the reason wraps inside the window";
    EXPECT_GT(celula.height(), j.tblRecusadas->fontMetrics().height() * 2) << "its row grows to show it";
    ASSERT_EQ(j.tblDiferencas->rowCount(), 1);
    EXPECT_EQ(j.tblDiferencas->item(0, 2)->text(), "DESCRICAO");
    ASSERT_EQ(j.lstAvisos->count(), 1);
    EXPECT_TRUE(j.lstAvisos->item(0)->text().contains(QStringLiteral("não pôde ser esvaziada")));
    EXPECT_TRUE(j.lblArquivos->text().contains(QStringLiteral("conversao.log")));

    QApplication::clipboard()->clear();
    j.btnCopiar->click();
    const QString copiado = QApplication::clipboard()->text();
    EXPECT_TRUE(copiado.startsWith(r.Mensagem));
    EXPECT_TRUE(copiado.contains(QStringLiteral(" FIM"))) << "the reason whole in the copy too";

    QString aberta;
    j.AbrePasta = [&](const QString& p) { aberta = p; };
    j.btnAbrirPasta->click();
    EXPECT_EQ(aberta, QFileInfo(r.Registro).absolutePath());

    TRelatorioConversao semArquivos = r;
    semArquivos.Registro.clear();
    EXPECT_FALSE(TJanelaResultado(semArquivos).btnAbrirPasta->isEnabled()) << "no log and no copy: no folder";
}

// The files of a run, and what stands for the ones it could not make: a run
// on the file itself with no safety copy says so, a log that could not be
// written says why and where instead of naming a log.
TEST(JanelaResultado, ARunWithoutACopyOrWithoutItsLogSaysSo)
{
    QTemporaryDir pasta;
    const QString semCopia = QStringLiteral("sem cópia de segurança do Quavino");
    const QString falha = QStringLiteral("não foi possível gravar no arquivo %1/conversao.log: No space left on device").arg(pasta.path());
    const struct {
        const char* nome;
        std::function<void(TRelatorioConversao&)> muda;
        bool mostraSemCopia;
        bool nomeiaRegistro;
    } casos[] = {
        {"a safety copy made", [&](TRelatorioConversao& r) { r.Copia = pasta.filePath(QStringLiteral("Q-copia.FB")); }, false, true},
        {"no copy", [](TRelatorioConversao&) {}, true, true},
        {"a rehearsal, the file untouched", [](TRelatorioConversao& r) { r.Simulacao = true; }, false, true},
        {"no copy and no table started", [](TRelatorioConversao& r) { r.Tabelas.clear(); }, false, true},
        {"the log not written", [&](TRelatorioConversao& r) { r.FalhaRegistro = falha; }, true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TRelatorioConversao r = RelatorioMisto(pasta.path());
        c.muda(r);
        const TJanelaResultado j(r);
        const QString arquivos = j.lblArquivos->text();
        EXPECT_EQ(arquivos.contains(semCopia), c.mostraSemCopia) << arquivos.toStdString();
        EXPECT_EQ(r.ComoTexto().contains(semCopia), c.mostraSemCopia) << r.ComoTexto().toStdString();
        EXPECT_EQ(arquivos.contains(QStringLiteral("Registro desta conversão: ")), c.nomeiaRegistro) << arquivos.toStdString();
        EXPECT_EQ(arquivos.contains(QStringLiteral("O registro desta conversão não pôde ser gravado: ") + falha),
                  !c.nomeiaRegistro)
            << arquivos.toStdString();
    }
}

TEST(JanelaResultado, SavesTheCsvButNeverOverTheQuavinoFile)
{
    QTemporaryDir pasta;
    const TRelatorioConversao r = RelatorioMisto(pasta.path());
    TJanelaResultado j(r);
    const QString csv = pasta.filePath(QStringLiteral("relatorio.csv"));
    j.EscolheArquivoCsv = [&] { return csv; };
    j.btnSalvarCsv->click();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString conteudo = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(conteudo.contains(QStringLiteral("recusada;Fabricantes;;;;;;012;")));
    EXPECT_TRUE(conteudo.contains(QStringLiteral("diferenca;Fabricantes;;;;;;7;DESCRICAO: lido 'A', gravado 'B'")));
    EXPECT_TRUE(j.lblCsv->text().startsWith(QStringLiteral("Relatório salvo em")));

    QFile banco(r.Quavino);
    ASSERT_TRUE(banco.open(QIODevice::WriteOnly));
    banco.write("FB");
    banco.close();
    j.EscolheArquivoCsv = [&] { return r.Quavino; };
    j.btnSalvarCsv->click();
    EXPECT_TRUE(j.lblCsv->text().contains(QStringLiteral("o banco Quavino"))) << j.lblCsv->text().toStdString();
    ASSERT_TRUE(banco.open(QIODevice::ReadOnly));
    EXPECT_EQ(banco.readAll(), QByteArray("FB")) << "the Quavino file untouched";
}

TEST(Capturas, TheScreenshotCommandDrawsTheWindowStartedMidRunAndDone)
{
    QTemporaryDir pasta;
    QProcess p;
    p.start(QStringLiteral(TELMORA_SCREENSHOTS), {QStringLiteral(TELMORA_TEST_SCHEMA_DIR), pasta.path()});
    ASSERT_TRUE(p.waitForFinished(110000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const char* nome : {"janela-inicio.png", "janela-conversao.png", "janela-concluida.png"}) {
        const QImage imagem(pasta.filePath(QString::fromLatin1(nome)));
        EXPECT_GE(imagem.width(), 633) << nome;
        EXPECT_GE(imagem.height(), 460) << nome;
    }
}

}  // namespace
