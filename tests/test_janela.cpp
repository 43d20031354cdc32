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
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTranslator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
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
    bool ConfirmaEsvaziar(QWidget*, const QString& texto) override
    {
        confirmacoes << texto;
        return esvazia;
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
    QStringList confirmacoes;  // the questions before "Converter" empties the tables
    bool esvazia = true;       // the operator's answer to them
    QString arquivo;  // empty: the operator cancels
    QString pastaInicial;
    std::vector<TRelatorioConversao> relatorios;
    int repetidas = 0;              // passed-over boxes shown
    bool naoMostrarDeNovo = false;  // the operator ticks "Não mostrar de novo nesta conversão"
};

// An environment variable as a test wants it (nothing: unset) while this
// lives, and as it was again after: the tests of one process share it.
class Ambiente {
public:
    Ambiente(const char* nome, const std::optional<QByteArray>& valor)
        : nome_(nome), antes_(qEnvironmentVariableIsSet(nome) ? std::optional(qgetenv(nome)) : std::nullopt)
    {
        Poe(valor);
    }
    ~Ambiente() { Poe(antes_); }
    Ambiente(const Ambiente&) = delete;
    Ambiente& operator=(const Ambiente&) = delete;

private:
    void Poe(const std::optional<QByteArray>& valor) const
    {
        if (valor)
            qputenv(nome_, *valor);
        else
            qunsetenv(nome_);
    }
    const char* nome_;
    std::optional<QByteArray> antes_;
};

// The settings file of one test: ConversorTelmora.ini in a folder of its own
// while this lives, the process's own folder again after. Qt takes the
// user's configuration folder once, at its first reading, so the folder
// moves with QSettings::setPath, not with XDG_CONFIG_HOME.
class ConfiguracaoDeTeste {
public:
    ConfiguracaoDeTeste() : antes_(PastaAtual())
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta_.path());
        QDir().mkpath(pasta_.filePath(QStringLiteral("Telmora")));
    }
    ~ConfiguracaoDeTeste() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, antes_); }
    ConfiguracaoDeTeste(const ConfiguracaoDeTeste&) = delete;
    ConfiguracaoDeTeste& operator=(const ConfiguracaoDeTeste&) = delete;

    QString Arquivo() const { return pasta_.filePath(QStringLiteral("Telmora/ConversorTelmora.ini")); }

private:
    // The folder that holds Telmora/ConversorTelmora.ini now.
    static QString PastaAtual()
    {
        const QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Telmora"),
                          QStringLiteral("ConversorTelmora"));
        return QFileInfo(QFileInfo(s.fileName()).absolutePath()).absolutePath();
    }
    QTemporaryDir pasta_;
    QString antes_;
};

// With this driver the database typed in the window is the path of the SQLite file, which is how
// Conecta uses it.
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
    // Compares all five flags, so a test states the whole state of the window and not only the
    // part it is about.
    bool operator==(const Estado&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Estado& e)
{
    return o << "{conexao " << e.conexao << ", abrir " << e.abrir << ", converter " << e.converter << ", tabelas "
             << e.tabelas << ", sair " << e.sair << "}";
}
constexpr Estado kIniciada{true, false, false, false, true};
constexpr Estado kConectada{false, true, true, true, true};
// "Sair" stays as the close box: it asks, and stops the run first.
constexpr Estado kConvertendo{false, false, false, false, true};

Estado EstadoDe(const TFPrincipal& w)
{
    // The tables count as usable only if both their group and the box inside it are enabled; the
    // cities' box speaks for the others.
    return {w.pnlConectar->isEnabled(), w.btnAbrir->isEnabled(), w.btnConverter->isEnabled(),
            w.gbxTabelasConverter->isEnabled() && w.chkCidades->isEnabled(), w.btnSair->isEnabled()};
}

const QString kCidades = QStringLiteral("SELECT CODCIDADE, CIDADE FROM CIDADES ORDER BY 1");

// A window on fresh databases, as the operator finds it after start-up.
class Janela : public ::testing::Test {
protected:
    // The window is given the address of d, so d has to be constructed before it. The order of the
    // members below sees to that.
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
    // Declared after the dialogs and the databases, so it is destroyed before them and never
    // outlives the dialogs it points to.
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

// A null text means the control only has to exist; an empty string means it must exist and show
// nothing.
struct Controle {
    const char* nome;
    const char* texto;
};

// What is wrong with how `janela` is drawn: a widget outside its parent, two
// siblings on top of each other, a text that does not fit its control.
QStringList ProblemasDeDesenho(const QWidget& janela)
{
    QStringList problemas;
    // A widget with no object name is reported by its class, so that a problem can still be traced
    // to something.
    const auto nome = [](const QWidget* w) { return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(); };
    // Direct children only, because a widget's geometry is given in its parent's coordinates and
    // is comparable just among siblings. Names starting with "qt_" belong to helper widgets Qt
    // makes for itself.
    const auto visiveis = [&](const QWidget* pai) {
        QList<QWidget*> filhos;
        for (QWidget* f : pai->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (f->isVisibleTo(&janela) && !f->objectName().startsWith(u"qt_"))
                filhos << f;
        return filhos;
    };
    // The window and every visible widget in it take their turn as parent, so a fault deep inside
    // a group is found as well as one at the top.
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
            // Starting after i checks each pair once. Siblings that merely touch do not intersect
            // and are allowed.
            for (qsizetype j = i + 1; j < filhos.size(); ++j)
                if (f->geometry().intersects(filhos[j]->geometry()))
                    problemas << nome(f) + QStringLiteral(" cobre ") + nome(filhos[j]);
            if (auto* l = qobject_cast<const QLabel*>(f); l && !l->text().isEmpty()) {  // a logo has no text
                const QRect dentro = l->contentsRect();
                // A wrapping label has a height that depends on its width, so it is asked what it
                // needs at the width it has. Any other label must fit its size hint both ways.
                const bool cabe = l->wordWrap() ? l->heightForWidth(l->width()) <= l->height()
                                                : l->sizeHint().width() <= l->width() && l->sizeHint().height() <= l->height();
                if (!cabe || dentro.isEmpty())
                    problemas << nome(f) + QStringLiteral(" corta o texto");
            } else if (auto* b = qobject_cast<const QAbstractButton*>(f)) {
                // A button whose size hint exceeds its size would cut its text; the problem
                // reports the size it has and then the size it needs.
                if (b->sizeHint().width() > b->width() || b->sizeHint().height() > b->height())
                    problemas << nome(f) + QStringLiteral(" corta o texto %1x%2 < %3x%4").arg(b->width()).arg(b->height()).arg(b->sizeHint().width()).arg(b->sizeHint().height());
            } else if (auto* g = qobject_cast<const QGroupBox*>(f)) {
                // The minimum hint of a group takes in its layout, so this catches a group
                // squeezed below what its contents need.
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
    // Pending layout work happens in the event loop. Without this, and the same call after each
    // resize, the geometry measured would be the one before the change.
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
    // A path of 300 characters must scroll inside its field and not push the window wider.
    w.edtCaminhoBDDestino->setText(QString(300, u'x'));
    // The minimum is read again after the texts are set, so the check holds for the minimum that
    // applies to them.
    w.resize(w.minimumSize());
    QCoreApplication::processEvents();
    EXPECT_EQ(ProblemasDeDesenho(w), QStringList()) << "with long texts";
    // Most of the extra width must go to the path: at 1400 pixels it has to be wider than 1000.
    w.resize(1400, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(ProblemasDeDesenho(w), QStringList()) << "grown";
    EXPECT_GT(w.edtCaminhoBDDestino->width(), 1000) << "the path grows with the window";
}

// The same checks run under two styles, because the room a control needs depends on the paddings
// of the style that draws it.
TEST_F(Janela, NothingClippedOrOverlappingAtItsSizeAtItsSmallestAndWithLongTexts)
{
    ConfereDesenho(*w);
    // Again in the program's own style, whose paddings take room of their own.
    const QString estilo = QApplication::style()->name();
    AplicaEstiloTurquoiseGray(*qApp);
    {
        // This window is built after the style is applied, and its block ends before the style is
        // put back, so it is drawn in one style throughout.
        TFPrincipal estilizada(&d, Sqlite());
        estilizada.show();
        ConfereDesenho(estilizada);
    }
    // The style sheet and the style both belong to the whole application. Both are restored, or
    // windows made later would be drawn and measured with them.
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
        {"btnRestaurar", "Restaurar cópia..."},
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
            texto = QString(b->text()).remove(u'&');  // as drawn: the access key is underlined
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
    QWidget* tab[] = {w->edtHost,     w->edtDB,   w->RbtUserWindows, w->rbtUserSQLServer,
                      w->EdtUser,     w->EdtPass, w->btnConectar,    w->btnAbrir};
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
    EXPECT_EQ(proximo(w->chkConverteEstoque), w->btnRestaurar) << "the buttons from left to right";
    EXPECT_EQ(proximo(w->btnRestaurar), w->btnSimular);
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

// The opposite of the failed attempt: every flag of the starting state except leaving is reversed.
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
    // The server answers from the same SQLite file the cities were put into, so the rows expected
    // at the end come from InsereCidades.
    o.arquivoSqlite = t.path;
    tdsserver::TdsServer servidor(o);

    // The wrong password comes first. The refusal must name the user as the server does and must
    // not show the password that was typed.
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
    // The same window goes back to the SQL Server login after two failures, now with the password
    // the server expects.
    w->rbtUserSQLServer->setChecked(true);
    w->EdtPass->setText(o.senha);
    w->btnConectar->click();
    // Everything after this needs the connection, so the test stops here if it failed and prints
    // the boxes that were shown.
    ASSERT_EQ(EstadoDe(*w), kConectada) << d.mensagens.join(u'\n').toStdString();
    // JanelaFreeTds made a new window, so the setting the fixture gave the first one has to be
    // repeated.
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
    EXPECT_NE(d.pastaInicial, QCoreApplication::applicationDirPath()) << "the user's folder, not the program's";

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
    // A real database is created first and one byte of it is changed after, so that everything but
    // the version is valid.
    platform::FbDatabase::CreateDatabase(arquivo, QStringLiteral("WIN1252"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(0x12));  // the header page's structure version: 12 becomes 11
    // Checks that the byte is where it is expected before changing it. The read moves the position
    // on by one, hence the second seek before the write.
    ASSERT_EQ(f.read(1), QByteArray(1, char(12)));
    ASSERT_TRUE(f.seek(0x12));
    f.write(QByteArray(1, char(11)));
    // Closing writes the change out, so the window reads the altered header and not the old one.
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
    const ConfiguracaoDeTeste configuracao;
    const Ambiente senhaPadrao("ISC_PASSWORD", std::nullopt);
    QFile ini(configuracao.Arquivo());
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
    const Ambiente senha("ISC_PASSWORD", servidor.Senha().toUtf8());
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
    const Ambiente senha("ISC_PASSWORD", servidor.Senha().toUtf8());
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
        EXPECT_TRUE(d.confirmacoes.isEmpty()) << "refused before the question";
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
    // The list is the program's own, so a table added to it is tested here without a change, and
    // fails if it has no box. Within the loop t is the list entry and hides the fixture's source
    // database.
    for (const TTabelaConversao& t : TabelasConversao()) {
        // Every box in the group is cleared in each turn, or the table of the turn before would
        // run again. This includes the safety copy and the stock.
        for (QCheckBox* c : w->gbxTabelasConverter->findChildren<QCheckBox*>())
            c->setChecked(false);
        QCheckBox* caixa = w->gbxTabelasConverter->findChild<QCheckBox*>(QLatin1StringView(t.Caixa));
        ASSERT_NE(caixa, nullptr) << t.Caixa;
        caixa->setChecked(true);
        d.relatorios.clear();
        w->btnConverter->click();
        // The reports were cleared before the click, so exactly one here means that this run, and
        // no other, produced it. The source tables are empty, and a run over no rows still counts
        // as a success.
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
    // Counts the copies by name in the folder of the Quavino file. It is called again after each
    // run, so it always tells what is on disk at that moment.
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
    // The report and the folder must agree on the name; a report naming some other file would pass
    // the count alone.
    EXPECT_EQ(QFileInfo(r.Copia).fileName(), copias().value(0));
    EXPECT_TRUE(ResumoRelatorio(r).startsWith(QStringLiteral("Conversão concluída sem registros recusados")));
    EXPECT_TRUE(w->lblRitmo->text().isEmpty());

    // Same window and same tables, with only the box changed, so the missing second copy can be
    // due to nothing else.
    w->chkCopiaSeguranca->setChecked(false);
    w->btnConverter->click();
    ASSERT_EQ(d.relatorios.size(), 2u);
    EXPECT_TRUE(d.relatorios[1].Copia.isEmpty());
    EXPECT_EQ(copias().size(), 1) << "no second copy";
}

// "Restaurar cópia..." puts the run's safety copy back: the dialog starts in
// the file's folder; a file another attachment holds is refused with nothing
// asked; the question names the copy, the file and the name the converted
// file is kept under, and declining moves nothing; agreed, the label shows
// the copy going in, the box says how it went and the window attaches the
// file put back.
TEST_F(Janela, RestaurarCopiaPutsTheRunsSafetyCopyBackOnceAgreed)
{
    InsereCidades(3);
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00009', 'Antiga', 'MG');"));
    Conecta();
    Abre(q.path);
    w->chkCidades->setChecked(true);
    w->btnConverter->click();
    ASSERT_EQ(d.relatorios.size(), 1u);
    const QString copia = d.relatorios[0].Copia;
    ASSERT_TRUE(QFileInfo::exists(copia)) << copia.toStdString();
    const auto guardados = [&] {
        return QDir(QFileInfo(q.path).absolutePath()).entryList({QStringLiteral("*-convertido-*")}, QDir::Files);
    };
    d.arquivo = copia;

    d.mensagens.clear();
    w->btnRestaurar->click();
    EXPECT_EQ(d.pastaInicial, QFileInfo(q.path).absolutePath());
    ASSERT_EQ(d.mensagens.size(), 1);
    EXPECT_TRUE(d.mensagens[0].startsWith(QStringLiteral("E: O Quavino ")) &&
                d.mensagens[0].contains(QStringLiteral("está aberto por outro programa desta máquina")))
        << d.mensagens[0].toStdString();
    EXPECT_TRUE(d.perguntas.isEmpty());
    EXPECT_TRUE(w->ibdQuavino.Connected()) << "the window attached the file again";
    q.db.Disconnect();

    d.mensagens.clear();
    d.resposta = false;
    w->btnRestaurar->click();
    ASSERT_EQ(d.perguntas.size(), 1);
    EXPECT_TRUE(d.perguntas[0].contains(copia) && d.perguntas[0].contains(q.path) &&
                d.perguntas[0].contains(QStringLiteral("QUAVINO-convertido-")))
        << d.perguntas[0].toStdString();
    EXPECT_TRUE(d.mensagens.isEmpty());
    EXPECT_TRUE(guardados().isEmpty());
    EXPECT_EQ(q.Committed(kCidades).size(), 3u);

    d.resposta = true;
    QString legenda;
    Estado durante{};
    QObject::connect(w->lblInfo, &TRotuloInfo::Mudou, w.get(), [&](const QString& texto) {
        if (legenda.isEmpty() && texto.startsWith(QStringLiteral("Restaurando a cópia de segurança do Quavino... "))) {
            legenda = texto;
            durante = EstadoDe(*w);
        }
    });
    w->btnRestaurar->click();
    ASSERT_EQ(d.mensagens.size(), 1);
    EXPECT_TRUE(d.mensagens[0].startsWith(QStringLiteral("I: A cópia de segurança ")) &&
                d.mensagens[0].contains(QStringLiteral("foi restaurada no lugar do Quavino")))
        << d.mensagens[0].toStdString();
    ASSERT_EQ(guardados().size(), 1);
    ASSERT_EQ(d.perguntas.size(), 2);
    EXPECT_TRUE(d.perguntas[1].contains(guardados()[0])) << "kept under the name the question gave";
    EXPECT_FALSE(legenda.isEmpty());
    // Nothing to press while the copy goes in, "Sair" neither: closing waits for it.
    EXPECT_EQ(durante, (Estado{false, false, false, false, false}));
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00009", "Antiga"}}));
    EXPECT_TRUE(QFileInfo::exists(copia));
    EXPECT_TRUE(w->ibdQuavino.Connected());
    EXPECT_TRUE(w->ibtTransacaoQuavino.Active());
    EXPECT_EQ(EstadoDe(*w), kConectada);
    EXPECT_TRUE(w->lblInfo->text().isEmpty());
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
    // The answer is given at the first box that appears. Three rows are refused, so without it
    // there would be three boxes.
    d.naoMostrarDeNovo = true;
    d.mensagens.clear();
    w->btnConverter->click();

    EXPECT_EQ(d.repetidas, 1) << "ticked at the first box: the other two go to the report only";
    ASSERT_EQ(d.relatorios.size(), 1u);
    ASSERT_EQ(d.relatorios[0].Tabelas.size(), 1u);
    EXPECT_EQ(d.relatorios[0].Tabelas[0].Recusadas.size(), 3u);
    // Looked up from the end because the box of the first refusal comes before it.
    EXPECT_EQ(d.mensagens.last(), "I: Conversão concluída com sucesso!");
    // The run's log has all three, and the message the result window headed.
    QFile registro(d.relatorios[0].Registro);
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly)) << d.relatorios[0].Registro.toStdString();
    const QString log = QString::fromUtf8(registro.readAll());
    // Silencing concerns the boxes alone: one was shown, and the log still has all three refusals.
    EXPECT_EQ(log.count(QStringLiteral("Mensagem (erro): Ocorreu um erro durante a conversão de Fabricantes")), 3) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Mensagem (informação): Conversão concluída com sucesso!")));

    d.naoMostrarDeNovo = false;
    w->btnConverter->click();
    // One box from the first run and three from this one make four. The table is emptied at the
    // start, so the first row is accepted again and the same three are refused.
    EXPECT_EQ(d.repetidas, 4) << "a new run shows its boxes again, all three when not ticked";
    EXPECT_EQ(d.relatorios.back().Tabelas[0].Recusadas.size(), 3u);
}

// A digest of the whole file, to compare it before and after. It is empty when the file cannot be
// opened, so the caller checks for that first; otherwise two failed reads would look like an
// unchanged file.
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
    EXPECT_TRUE(d.confirmacoes.isEmpty()) << "a rehearsal empties nothing and does not ask";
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
    EXPECT_EQ(d.confirmacoes.size(), 1);
    ASSERT_EQ(d.relatorios.size(), 2u);
    EXPECT_FALSE(d.relatorios[1].Simulacao);
    EXPECT_EQ(d.relatorios[1].Tabelas[0].Gravadas, 3);
    EXPECT_EQ(q.Committed(kCidades).size(), 3u);
}

TEST_F(Janela, WhatTheCheckFindsShowsInTheResultWithItsRowAndColumn)
{
    InsereCidades(2);
    // The trigger changes the second city as it is inserted. The insert succeeds, so no row is
    // refused, and only reading the rows back can reveal that "Cidade 2" became "OUTRA". SET TERM
    // allows semicolons inside the body of the trigger.
    q.Apply(QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER TROCA FOR CIDADES BEFORE INSERT AS BEGIN "
                           "IF (NEW.CODCIDADE = '00002') THEN NEW.CIDADE = 'OUTRA'; END^\nSET TERM ; ^\n"));
    Conecta();
    Abre(q.path);
    w->chkCidades->setChecked(true);
    w->btnConverter->click();

    ASSERT_EQ(d.relatorios.size(), 1u);
    const TRelatorioConversao& r = d.relatorios[0];
    // A difference does not turn the run into a failure. It is told by the state of the table and
    // by the summary below.
    EXPECT_EQ(r.Mensagem, "Conversão concluída com sucesso!");
    TJanelaResultado resultado(r);
    ASSERT_EQ(resultado.tblDiferencas->rowCount(), 1);
    // The row is named by its code as the source has it, "2", and not as the padded 00002 of the
    // target.
    EXPECT_EQ(resultado.tblDiferencas->item(0, 1)->text(), "2");
    EXPECT_EQ(resultado.tblDiferencas->item(0, 2)->text(), "CIDADES.CIDADE");
    EXPECT_EQ(resultado.tblTabelas->item(0, 8)->text(), "Com ressalvas");
    EXPECT_TRUE(resultado.lblResumo->text().contains(QStringLiteral("a conferência achou 1 diferença")));
}

TEST_F(Janela, CustomersAndSuppliersWithTheirCities)
{
    // Two customers and the supplier all live in Betim, so the look-ups of both tables must end in
    // a single city, 00001.
    t.Insert(QStringLiteral("TBL_CLIENTE"), {"CLIENTE", "RAZAO_SOCIAL", "CIDADE", "ESTADO", "CPF"},
             {{"1", QStringLiteral("Zé d'Ávila"), "Betim", "MG", "123.456.789-01"}, {"2", "Ana", "Betim", "MG", ""}});
    t.Insert(QStringLiteral("TBL_FORNECEDOR"), {"FORNECEDOR", "RAZAO_SOCIAL", "CIDADE", "UF"}, {{"5", "F", "Betim", "MG"}});
    Conecta();
    Abre(q.path);
    w->chkClientes->setChecked(true);
    w->chkFornecedores->setChecked(true);
    QString legenda;
    // Set up before the click, because the click returns only when the run is over and the label
    // is empty again. The safety copy is on here, and its captions are passed over.
    LeLegendaDuranteARun(legenda);
    d.mensagens.clear();
    w->btnConverter->click();

    EXPECT_EQ(legenda, "Convertendo Clientes - Registro 1 de 2");
    EXPECT_EQ(d.mensagens, QStringList{"I: Conversão concluída com sucesso!"});
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00001", "BETIM"}}));
    // The customer's name keeps its apostrophe, unlike the supplier's, and the document number is
    // reduced to its digits.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCLIENTE, NOME, CODCIDADE, CGCCPF FROM CLIENTE ORDER BY 1")),
              (Linhas{{"00000001", QStringLiteral("Zé D'AVILA"), "00001", "12345678901"}, {"00000002", "ANA", "00001", ""}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODFORNEC, CODCIDADE FROM FORNECE")), (Linhas{{"000005", "00001"}}));
}

TEST_F(Janela, ProductsWithTheirStockWhenConverterEstoqueIsTicked)
{
    // The product's data is spread over four source tables: the unit comes through GRADE, the tax
    // situation through CT, and the bar code from a table keyed by the product.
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
    // The label is read at the first row, and its total of 2 counts both products, the one out of
    // use included.
    LeLegendaDuranteARun(legenda);
    d.mensagens.clear();
    w->btnConverter->click();

    EXPECT_EQ(legenda, "Convertendo Produtos - Registro 1 de 2");
    EXPECT_EQ(d.mensagens, QStringList{"I: Conversão concluída com sucesso!"});
    // Only the product in use gets a record. Its bar code 789 becomes the reference, "pc" becomes
    // "PC", and the tax situation 500 becomes 060 here and 0500 in the detail table.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, REFERENCIA, UNIDADEENT, CODTRIBUT00, ESTOQUE FROM PRODUTO")),
              (Linhas{{"000001", "789", "PC", "060", "12"}}));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, CODCSOSN FROM PRODUTODETALHE")), (Linhas{{"000001", "0500"}}));
    // The stock follows another rule than the products: the one out of use has no record in
    // PRODUTO, yet its balance of 4 is entered as a movement.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODPROD, QUANTIDADE FROM MVGERAL ORDER BY SEQUENCIA")),
              (Linhas{{"000001", "12"}, {"000002", "4"}}));
    EXPECT_EQ(EstadoDe(*w), kConectada);
}

TEST_F(Janela, SairRollsBackWhatIsNotCommitted)
{
    Conecta();
    Abre(q.path);
    // The insert goes through the window's own database and is left uncommitted, so only what
    // leaving does with the transaction decides whether the row remains.
    platform::FbQuery insere(&w->ibdQuavino);
    insere.SetSQL(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00001', 'PENDENTE')"));
    insere.ExecSQL();
    w->btnSair->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->ibtTransacaoQuavino.Active());
    EXPECT_FALSE(w->ibdQuavino.Connected());
    // Read after the window has let go of the file; a commit on the way out would leave the
    // pending city here.
    EXPECT_TRUE(q.Committed(kCidades).empty());
}

TEST_F(Janela, ClosingDuringARunAsksThenStopsRollsBackAndCloses)
{
    // Fifty rows leave plenty of the run ahead when the fifth tick closes the window.
    InsereCidades(50);
    Conecta();
    Abre(q.path);
    w->chkCidades->setChecked(true);
    w->chkCopiaSeguranca->setChecked(false);  // stopped in the middle of the rows, not of the copy
    d.resposta = true;
    int linhas = 0;
    QTimer relogio;
    // With an interval of zero the timer fires whenever the run lets the window handle events, so
    // the count follows the run's progress and not the clock.
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (++linhas == 5)
            w->close();
    });
    relogio.start(0);
    d.mensagens.clear();
    w->btnConverter->click();
    relogio.stop();

    EXPECT_EQ(d.perguntas.size(), 1);
    // The stop is reported as an error with its reason, and it is the only box: the success
    // message must not follow.
    EXPECT_EQ(d.mensagens,
              QStringList{"E: Ocorreu um erro durante a conversão! Motivo: Conversão interrompida pelo operador."});
    EXPECT_FALSE(w->isVisible());
    // Closing has to wait for the run to end. By the time the click returns, the rollback is done
    // and the database is released.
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
        // The answer to questions is left at "no" here. If the window did ask, the run would go on
        // and the checks on the rollback would fail as well.
        if (++linhas == 5)
            w->EncerraPorSinal();
    });
    relogio.start(0);
    d.mensagens.clear();
    w->btnConverter->click();
    relogio.stop();

    // This is what sets a signal apart from the operator closing the window, who is asked once.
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
    // Qt keeps what it read of a file while its size and time stay the same:
    // one file, a time per case.
    const ConfiguracaoDeTeste configuracao;
    const QString ini = configuracao.Arquivo();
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
    // The program gets an empty home of its own, so it neither reads nor changes the settings of
    // whoever runs the tests.
    QTemporaryDir casa;
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("HOME"), casa.path());
    ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), casa.path());
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(TELMORA_JANELA), {});
    ASSERT_TRUE(p.waitForStarted());
    // A false result means that the program was still running after three seconds; one that ended
    // early for lack of a display, for example, would be found here.
    EXPECT_FALSE(p.waitForFinished(3000)) << "the window stays up by itself";
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    EXPECT_TRUE(p.waitForFinished(5000));
    // An unhandled SIGTERM would kill the process and count as a crash exit. A normal exit with
    // code 0 shows that the program received the signal and closed by itself.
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
    // Asks to close at the first pump of the run. With the answer "no" the run has to finish as if
    // nothing had happened.
    QTimer::singleShot(0, [&] { w->close(); });
    d.mensagens.clear();
    w->btnConverter->click();
    EXPECT_EQ(d.perguntas.size(), 1);
    EXPECT_EQ(d.mensagens, QStringList{"I: Conversão concluída com sucesso!"});
    EXPECT_TRUE(w->isVisible());
    // All twenty rows are there, so the question in the middle of the run cost none of them.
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

// "Converter" asks once before it empties anything, naming the file and the
// Quavino tables of every ticked step; the question warns when the safety
// copy is off, and only then.
TEST_F(Janela, ConverterAsksOnceNamingTheFileAndEveryTableItEmpties)
{
    Conecta();
    Abre(q.path);
    const auto caixa = [&](const TTabelaConversao& t) {
        return w->gbxTabelasConverter->findChild<QCheckBox*>(QLatin1StringView(t.Caixa));
    };
    std::vector<const char*> todas;
    for (const TTabelaConversao& t : TabelasConversao())
        todas.push_back(t.Caixa);
    const struct {
        const char* nome;
        std::vector<const char*> marcadas;
        bool copia;
    } casos[] = {
        {"cities and products, copy on", {"chkCidades", "chkProdutos"}, true},
        {"customers and suppliers, copy off", {"chkClientes", "chkFornecedores"}, false},
        {"every table, copy on", todas, true},
        {"the catalogue, copy off",
         {"chkClassificacaoFiscal", "chkGruposProdutos", "chkFabricantes", "chkFamilias"},
         false},
    };
    const QString aviso = QStringLiteral("\"Cópia de segurança do Quavino\" está desmarcada");
    d.esvazia = false;  // nothing runs: each case is the question alone
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const TTabelaConversao& t : TabelasConversao())
            caixa(t)->setChecked(std::find_if(c.marcadas.begin(), c.marcadas.end(), [&](const char* n) {
                                     return qstrcmp(n, t.Caixa) == 0;
                                 }) != c.marcadas.end());
        w->chkCopiaSeguranca->setChecked(c.copia);
        d.confirmacoes.clear();
        w->btnConverter->click();

        ASSERT_EQ(d.confirmacoes.size(), 1);
        const QString& pergunta = d.confirmacoes[0];
        EXPECT_TRUE(pergunta.contains(q.path)) << pergunta.toStdString();
        const QStringList palavras = pergunta.split(QRegularExpression(QStringLiteral("[^A-Z_]+")), Qt::SkipEmptyParts);
        QSet<QString> esvaziadas;
        for (const TTabelaConversao& t : TabelasConversao())
            if (caixa(t)->isChecked())
                for (const char* tabela : t.Esvazia)
                    esvaziadas.insert(QString::fromLatin1(tabela));
        for (const TTabelaConversao& t : TabelasConversao())
            for (const char* tabela : t.Esvazia)
                EXPECT_EQ(palavras.contains(QLatin1StringView(tabela)), esvaziadas.contains(QLatin1StringView(tabela)))
                    << tabela << " in: " << pergunta.toStdString();
        EXPECT_EQ(pergunta.contains(aviso), !c.copia) << pergunta.toStdString();
        EXPECT_TRUE(d.relatorios.empty()) << "answered no: nothing ran";
    }
}

// "Não" runs nothing: no copy, no table emptied, no result; "Sim" then runs.
TEST_F(Janela, AnsweringNoLeavesTheQuavinoFileAsItWas)
{
    InsereCidades(2);
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00009', 'Antiga', 'MG');"));
    Conecta();
    Abre(q.path);
    w->chkCidades->setChecked(true);
    ASSERT_TRUE(w->chkCopiaSeguranca->isChecked());
    const auto copias = [&] {
        return QFileInfo(q.path).absoluteDir().entryList({QStringLiteral("*-copia-*")}, QDir::Files);
    };
    d.esvazia = false;
    d.mensagens.clear();
    w->btnConverter->click();

    EXPECT_EQ(d.confirmacoes.size(), 1);
    EXPECT_TRUE(d.mensagens.isEmpty()) << d.mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(d.relatorios.empty());
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00009", "Antiga"}}));
    EXPECT_TRUE(copias().isEmpty()) << "no safety copy either";
    EXPECT_EQ(EstadoDe(*w), kConectada);

    d.esvazia = true;
    w->btnConverter->click();
    EXPECT_EQ(d.confirmacoes.size(), 2);
    EXPECT_EQ(d.mensagens, QStringList{"I: Conversão concluída com sucesso!"});
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00001", "Cidade 1"}, {"00002", "Cidade 2"}}));
    EXPECT_EQ(copias().size(), 1);
}

// "Sair" during a run does what the close box does: it asks; "Sim" stops the
// run, rolls back and closes, "Não" lets the run end.
TEST_F(Janela, SairDuringARunAsksAsTheCloseBoxDoes)
{
    InsereCidades(50);
    const struct {
        bool sim;
        const char* mensagem;
        const char* cidades;
    } casos[] = {
        {true, "E: Ocorreu um erro durante a conversão! Motivo: Conversão interrompida pelo operador.", "0"},
        {false, "I: Conversão concluída com sucesso!", "50"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sim ? "Sim" : "Não");
        w = std::make_unique<TFPrincipal>(&d, Sqlite());
        w->adcOrigem.SetStrict(true);
        w->show();
        Conecta();
        Abre(q.path);
        w->chkCidades->setChecked(true);
        w->chkCopiaSeguranca->setChecked(false);
        d.resposta = c.sim;
        d.perguntas.clear();
        d.mensagens.clear();
        bool habilitado = false;
        int voltas = 0;
        QTimer relogio;
        QObject::connect(&relogio, &QTimer::timeout, [&] {
            if (++voltas == 5) {
                habilitado = w->btnSair->isEnabled();
                w->btnSair->click();
            }
        });
        relogio.start(0);
        w->btnConverter->click();
        relogio.stop();

        EXPECT_TRUE(habilitado);
        ASSERT_EQ(d.perguntas.size(), 1) << "pressed during the run";
        EXPECT_TRUE(d.perguntas[0].startsWith(QStringLiteral("Há uma conversão em andamento.")))
            << d.perguntas[0].toStdString();
        EXPECT_EQ(d.mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(w->isVisible(), !c.sim);
        EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES")), (Linhas{{c.cidades}}));
    }
}

// A key pressed and let go on a widget, as the keyboard sends it.
void Tecla(QWidget* alvo, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QKeyEvent aperta(QEvent::KeyPress, tecla, mod);
    QApplication::sendEvent(alvo, &aperta);
    QKeyEvent solta(QEvent::KeyRelease, tecla, mod);
    QApplication::sendEvent(alvo, &solta);
}

// Turns the event loop until `feito` holds or two seconds pass.
bool EsperaAte(const std::function<bool()>& feito)
{
    QElapsedTimer desde;
    desde.start();
    while (!feito() && desde.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return feito();
}

// The window made the active one, as the operator's click on it makes it.
bool Ativa(QWidget& janela)
{
    janela.activateWindow();
    return EsperaAte([&] { return QApplication::activeWindow() == &janela; });
}

TEST_F(Janela, TheHostFieldHasTheKeyboardWhenTheWindowOpensAndTabWalksTheConnection)
{
    ASSERT_TRUE(Ativa(*w));
    EXPECT_EQ(QApplication::focusWidget(), w->edtHost);
    // Tab as the operator presses it: the login's kind before its user. Tab
    // stops at the chosen radio; the arrow keys choose the other.
    const auto tab = [](QWidget* seguinte) {
        Tecla(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), seguinte) << seguinte->objectName().toStdString();
    };
    tab(w->edtDB);
    tab(w->RbtUserWindows);
    Tecla(w->RbtUserWindows, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w->rbtUserSQLServer);
    EXPECT_TRUE(w->rbtUserSQLServer->isChecked());
    for (QWidget* seguinte :
         std::initializer_list<QWidget*>{w->EdtUser, w->EdtPass, w->btnConectar, w->btnSair, w->edtHost})
        tab(seguinte);
}

// Enter acts where the keyboard is: in a connection field it presses
// "Conectar"; on a focused button it presses it; on a box it ticks it.
TEST_F(Janela, EnterActsOnTheFocusedControl)
{
    const struct {
        const char* campo;
        int tecla;
    } campos[] = {
        {"edtHost", Qt::Key_Return},
        {"edtDB", Qt::Key_Enter},
        {"EdtUser", Qt::Key_Return},
        {"EdtPass", Qt::Key_Return},
    };
    for (const auto& c : campos) {
        SCOPED_TRACE(c.campo);
        w = std::make_unique<TFPrincipal>(&d, Sqlite());
        w->show();
        ASSERT_TRUE(Ativa(*w));
        // Enter on a radio chooses it, as Space does.
        w->rbtUserSQLServer->setFocus();
        Tecla(w->rbtUserSQLServer, Qt::Key_Return);
        EXPECT_TRUE(w->rbtUserSQLServer->isChecked());
        w->RbtUserWindows->setFocus();
        Tecla(w->RbtUserWindows, Qt::Key_Return);
        EXPECT_TRUE(w->RbtUserWindows->isChecked());
        w->edtHost->setText(QStringLiteral("servidor"));
        w->edtDB->setText(t.path);
        auto* campo = w->findChild<QLineEdit*>(QLatin1StringView(c.campo));
        campo->setFocus();
        ASSERT_TRUE(campo->hasFocus());
        d.mensagens.clear();
        Tecla(campo, c.tecla, c.tecla == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(d.mensagens, QStringList{"I: Conectado!"});
        EXPECT_EQ(EstadoDe(*w), kConectada);
    }

    // "Abrir" pressed with Enter, then Tab to the first box, ticked with
    // Enter and unticked with Return.
    d.arquivo = q.path;
    w->btnAbrir->setFocus();
    ASSERT_TRUE(w->btnAbrir->hasFocus());
    Tecla(w->btnAbrir, Qt::Key_Return);
    EXPECT_EQ(w->edtCaminhoBDDestino->text(), q.path);
    EXPECT_TRUE(w->ibdQuavino.Connected());
    Tecla(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->chkCidades);
    Tecla(w->chkCidades, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(w->chkCidades->isChecked());
    Tecla(w->chkCidades, Qt::Key_Return);
    EXPECT_FALSE(w->chkCidades->isChecked());

    // "Converter" pressed with Enter gets as far as its question.
    w->chkCidades->setChecked(true);
    d.esvazia = false;
    w->btnConverter->setFocus();
    Tecla(w->btnConverter, Qt::Key_Return);
    EXPECT_EQ(d.confirmacoes.size(), 1);
}

// Every button and box has an access key of its own (Alt and the underlined
// letter), and Alt with it acts on its control.
TEST_F(Janela, EveryButtonAndBoxHasAnAccessKeyOfItsOwn)
{
    const QList<QAbstractButton*> botoes = w->findChildren<QAbstractButton*>();
    ASSERT_GE(botoes.size(), 17);
    QHash<QString, QString> donos;
    for (const QAbstractButton* b : botoes) {
        const QString nome = b->objectName();
        const QKeySequence atalho = QKeySequence::mnemonic(b->text());
        EXPECT_FALSE(atalho.isEmpty()) << nome.toStdString() << ": " << b->text().toStdString();
        EXPECT_EQ(b->text().count(u'&'), 1) << nome.toStdString();
        const QString tecla = atalho.toString();
        EXPECT_FALSE(donos.contains(tecla)) << tecla.toStdString() << ": " << nome.toStdString() << " and "
                                            << donos.value(tecla).toStdString();
        donos.insert(tecla, nome);
    }

    Conecta();
    ASSERT_EQ(EstadoDe(*w), kConectada);
    ASSERT_TRUE(Ativa(*w));
    const auto alt = [&](const QAbstractButton* b) {
        QWidget* foco = QApplication::focusWidget();
        Tecla(foco ? foco : w.get(), QKeySequence::mnemonic(b->text())[0].key(), Qt::AltModifier);
    };
    for (QCheckBox* c : w->gbxTabelasConverter->findChildren<QCheckBox*>()) {
        const bool antes = c->isChecked();
        alt(c);
        EXPECT_TRUE(EsperaAte([&] { return c->isChecked() != antes; })) << c->objectName().toStdString();
    }
    d.arquivo = q.path;
    alt(w->btnAbrir);
    EXPECT_TRUE(EsperaAte([&] { return w->edtCaminhoBDDestino->text() == q.path; }));
}

// The window's own yes/no questions, the real boxes: each answer has its
// access key (Alt+S "Sim", Alt+N "Não"); Esc answers "Não" in both, Enter
// "Sim" in the plain question and "Não" in the one before the tables are
// emptied, so a key pressed there by mistake empties nothing.
TEST(JanelaDialogos, TheYesNoQuestionsAnswerByAccessKeyEnterAndEsc)
{
    enum class Caixa { Pergunta, ConfirmaEsvaziar };
    const struct {
        const char* nome;
        Caixa caixa;
        int tecla;
        Qt::KeyboardModifiers mod;
        bool sim;
    } casos[] = {
        {"Pergunta, Alt+S", Caixa::Pergunta, Qt::Key_S, Qt::AltModifier, true},
        {"Pergunta, Alt+N", Caixa::Pergunta, Qt::Key_N, Qt::AltModifier, false},
        {"Pergunta, Enter", Caixa::Pergunta, Qt::Key_Return, Qt::NoModifier, true},
        {"Pergunta, Esc", Caixa::Pergunta, Qt::Key_Escape, Qt::NoModifier, false},
        {"ConfirmaEsvaziar, Alt+S", Caixa::ConfirmaEsvaziar, Qt::Key_S, Qt::AltModifier, true},
        {"ConfirmaEsvaziar, Alt+N", Caixa::ConfirmaEsvaziar, Qt::Key_N, Qt::AltModifier, false},
        {"ConfirmaEsvaziar, Enter", Caixa::ConfirmaEsvaziar, Qt::Key_Return, Qt::NoModifier, false},
        {"ConfirmaEsvaziar, Esc", Caixa::ConfirmaEsvaziar, Qt::Key_Escape, Qt::NoModifier, false},
    };
    TDialogosQt dialogos;
    QWidget dono;
    dono.show();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList botoes;
        bool apertada = false, esgotada = false;
        QTimer::singleShot(0, [&] {
            QPointer caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caixa)
                return;
            for (const QAbstractButton* b : caixa->buttons())
                botoes << b->text();
            // The access keys answer in the active window, as the box is on screen.
            caixa->activateWindow();
            EsperaAte([&] { return QApplication::activeWindow() == caixa; });
            QWidget* foco = QApplication::focusWidget();
            Tecla(foco && foco->window() == caixa ? foco : caixa.get(), c.tecla, c.mod);
            apertada = true;
            // A key the box does not take leaves it up: closed without an
            // answer, and told, rather than waiting for ever.
            QTimer::singleShot(3000, caixa.get(), [&esgotada, caixa] {
                esgotada = true;
                caixa->reject();
            });
        });
        const QString texto = QStringLiteral("Continuar?");
        const bool sim = c.caixa == Caixa::Pergunta ? dialogos.Pergunta(&dono, texto)
                                                    : dialogos.ConfirmaEsvaziar(&dono, texto);
        ASSERT_TRUE(apertada) << "the box was not up";
        EXPECT_FALSE(esgotada) << "the key answered nothing";
        botoes.sort();
        EXPECT_EQ(botoes, (QStringList{"&Não", "&Sim"}));
        EXPECT_EQ(sim, c.sim);
    }
}

// The focused button, tick or radio has a dark ring in the program's style,
// at any screen scale (CTest runs this again at 150 % and 200 %); without
// the keyboard the same pixels are not dark.
TEST_F(Janela, TheFocusedButtonShowsARingInTheProgramsStyle)
{
    const QString estilo = QApplication::style()->name();
    AplicaEstiloTurquoiseGray(*qApp);
    {
        TFPrincipal janela(&d, Sqlite());
        janela.show();
        ASSERT_TRUE(Ativa(janela));
        // The ticks answer once the window is connected, the radios before.
        const struct {
            QAbstractButton* controle;
            bool conectada;
        } casos[] = {
            {janela.btnSair, false},
            {janela.RbtUserWindows, false},
            {janela.rbtUserSQLServer, false},
            {janela.chkCidades, true},
            {janela.chkCopiaSeguranca, true},
            {janela.chkConverteEstoque, true},
        };
        for (const auto& c : casos) {
            QAbstractButton* b = c.controle;
            SCOPED_TRACE(b->objectName().toStdString());
            if (c.conectada && janela.pnlConectar->isEnabled()) {
                janela.edtHost->setText(QStringLiteral("servidor"));
                janela.edtDB->setText(t.path);
                janela.btnConectar->click();
                ASSERT_EQ(EstadoDe(janela), kConectada);
            }
            // The dark device pixels of the four outermost at the middle of
            // each side (top, bottom, left, right); at 150 % the outer one
            // of a side may be blended with what lies next to it.
            const auto escuros = [&] {
                QCoreApplication::processEvents();
                const QImage img = janela.grab(QRect(b->mapTo(&janela, QPoint(0, 0)), b->size())).toImage();
                const int x = img.width() / 2, y = img.height() / 2, l = img.width() - 1, a = img.height() - 1;
                std::vector<int> lados(4, 0);
                for (int i = 0; i < 4; ++i) {
                    lados[0] += qGray(img.pixel(x, i)) < 80;
                    lados[1] += qGray(img.pixel(x, a - i)) < 80;
                    lados[2] += qGray(img.pixel(i, y)) < 80;
                    lados[3] += qGray(img.pixel(l - i, y)) < 80;
                }
                return lados;
            };
            // The keyboard first on a field or button of the window's state.
            (c.conectada ? static_cast<QWidget*>(janela.btnAbrir) : janela.edtHost)->setFocus();
            ASSERT_FALSE(b->hasFocus());
            EXPECT_EQ(escuros(), (std::vector<int>{0, 0, 0, 0})) << "no ring without the keyboard";
            b->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(b->hasFocus());
            for (const int n : escuros())
                EXPECT_GE(n, 2) << "a ring two device pixels deep all round";
            EXPECT_LE(b->width(), b->sizeHint().width()) << "the ring goes round the control, not round its cell";
        }
    }
    qApp->setStyleSheet(QString());
    QApplication::setStyle(estilo);
}

// The file dialog starts in the user's home, then in the folder the last
// file was chosen in (also once the program is opened again), never in the
// program's own folder.
TEST_F(Janela, TheFileDialogStartsAtHomeThenWhereTheLastFileWas)
{
    QTemporaryDir casa;
    const Ambiente home("HOME", casa.path().toUtf8());
    const Ambiente estado("XDG_STATE_HOME", casa.filePath(QStringLiteral("estado")).toUtf8());
    Conecta();
    d.arquivo.clear();  // cancelled
    w->btnAbrir->click();
    EXPECT_EQ(d.pastaInicial, casa.path());
    EXPECT_NE(d.pastaInicial, QCoreApplication::applicationDirPath());
    Abre(q.path);
    ASSERT_TRUE(w->ibdQuavino.Connected());

    w = std::make_unique<TFPrincipal>(&d, Sqlite());
    w->show();
    Conecta();
    d.pastaInicial.clear();
    d.arquivo.clear();
    w->btnAbrir->click();
    EXPECT_EQ(d.pastaInicial, QFileInfo(q.path).absolutePath());
    EXPECT_TRUE(QFileInfo::exists(casa.filePath(QStringLiteral("estado/Telmora")))) << "kept with the program's state";

    // A folder that is gone: home again.
    {
        QTemporaryDir outra;
        d.arquivo = outra.filePath(QStringLiteral("QUAVINO.FB"));
        w->btnAbrir->click();
        EXPECT_EQ(d.pastaInicial, QFileInfo(q.path).absolutePath());
    }
    d.arquivo.clear();
    w->btnAbrir->click();
    EXPECT_EQ(d.pastaInicial, casa.path());
}

// Qt's own buttons in Portuguese once its translation is installed (Debian's
// qt6-translations-l10n, which the package depends on).
TEST(JanelaTraducao, QtsOwnButtonsSpeakPortuguese)
{
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pt_BR.qm")))
        GTEST_SKIP() << "Qt's Portuguese translation is not installed here (qt6-translations-l10n)";
    const auto textos = [] {
        QMessageBox caixa;
        caixa.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
        QStringList t;
        for (auto b : {QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No})
            t << QString(caixa.button(b)->text()).remove(u'&');
        QFileDialog dialogo;
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        if (auto* botoes = dialogo.findChild<QDialogButtonBox*>())
            t << QString(botoes->button(QDialogButtonBox::Open)->text()).remove(u'&');
        return t;
    };
    EXPECT_EQ(textos(), (QStringList{"Cancel", "Yes", "No", "Open"})) << "English before";
    ASSERT_TRUE(InstalaTraducaoQt(*qApp));
    EXPECT_EQ(textos(), (QStringList{"Cancelar", "Sim", "Não", "Abrir"}));
    for (auto* traducao : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(traducao);
        delete traducao;
    }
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
    limpa.Segundos = 11.081;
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
    cortada.TabelaDestino = QStringLiteral("PRODUTO");
    cortada.Lidas = 3;
    cortada.RestamAoParar = 0;
    r.Tabelas = {limpa, ressalvas, cortada};
    r.NaoIniciadas = {QStringLiteral("Grupos")};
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
    // After a run that stopped: each table as it was left, and the way back.
    EXPECT_EQ(j.lblResumo->text(),
              QStringLiteral("A conversão parou em Produtos: a tabela PRODUTO ficou vazia. Convertidas antes: Cidades, "
                             "Fabricantes. Não foram tocadas (ficaram como estavam): Grupos. Não há cópia de segurança "
                             "desta conversão para voltar atrás."));
    ASSERT_EQ(j.tblTabelas->rowCount(), 4);
    const QString estados[] = {QStringLiteral("Concluída"), QStringLiteral("Com ressalvas"),
                               QStringLiteral("Interrompida: a tabela PRODUTO ficou vazia"),
                               QStringLiteral("Não iniciada: ficou como estava")};
    QSet<QRgb> cores;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(j.tblTabelas->item(i, 8)->text(), estados[i]);
        cores << j.tblTabelas->item(i, 8)->background().color().rgb();
    }
    EXPECT_EQ(cores.size(), 4) << "each state in a colour of its own";
    EXPECT_EQ(j.tblTabelas->item(3, 1)->text(), "-") << "a table never reached read nothing";
    EXPECT_EQ(j.tblTabelas->item(0, 7)->text(), "11,1") << "seconds with a decimal comma";
    EXPECT_EQ(j.tblTabelas->item(1, 4)->text(), "1") << "refused";
    EXPECT_EQ(j.tblTabelas->item(1, 3)->text(), "0") << "skipped: read 5, written 4, refused 1";
    EXPECT_EQ(j.tblTabelas->item(2, 2)->text(), "-") << "an interrupted table wrote nothing that counts";

    ASSERT_EQ(j.tblRecusadas->rowCount(), 1);
    EXPECT_EQ(j.tblRecusadas->item(0, 2)->text(), "012");
    EXPECT_EQ(j.tblRecusadas->item(0, 5)->text(), r.Tabelas[1].Recusadas[0].Motivo) << "the reason whole";
    EXPECT_TRUE(j.tblRecusadas->wordWrap());
    const QRect celula = j.tblRecusadas->visualRect(j.tblRecusadas->model()->index(0, 5));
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
    j.AbrePasta = [&](const QString& p) {
        aberta = p;
        return true;
    };
    j.btnAbrirPasta->click();
    EXPECT_EQ(aberta, QFileInfo(r.Registro).absolutePath());

    // Where no program opens it, the window gives the path in a box.
    j.AbrePasta = [](const QString&) { return false; };
    QString naCaixa;
    QTimer::singleShot(0, [&] {
        if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            naCaixa = caixa->text();
            caixa->accept();
        }
    });
    j.btnAbrirPasta->click();
    EXPECT_TRUE(naCaixa.endsWith(QDir::toNativeSeparators(QFileInfo(r.Registro).absolutePath()))) << naCaixa.toStdString();

    TRelatorioConversao semArquivos = r;
    semArquivos.Registro.clear();
    EXPECT_FALSE(TJanelaResultado(semArquivos).btnAbrirPasta->isEnabled()) << "no log and no copy: no folder";
}

// The files of a run, and what stands for the ones it could not make: a run
// on the file itself with no safety copy says so, a log that could not be
// written says why and where instead of naming a log.
// A rehearsal that went past rows that would stop the run lists them first,
// each named by its place, code, description and column, its reason in
// plain words over the database's; the CSV has them too.
TEST(JanelaResultado, ARehearsalListsTheRowsThatWouldStopTheRunFirst)
{
    QTemporaryDir pasta;
    TRelatorioConversao r = RelatorioMisto(pasta.path());
    r.Simulacao = true;
    r.NaoIniciadas.clear();
    r.Tabelas.pop_back();
    TLinhaRecusada pararia;
    pararia.Codigo = QStringLiteral("3");
    pararia.Linha = 3;
    pararia.Descricao = QStringLiteral("Carla");
    pararia.Coluna = QStringLiteral("CIDADES.ESTADO");
    pararia.Explicacao = QStringLiteral("O valor \"MGX\" tem 3 caracteres, e a coluna CIDADES.ESTADO do Quavino guarda só 2.");
    pararia.Original = QStringLiteral("arithmetic exception, numeric overflow, or string truncation");
    pararia.Motivo = pararia.Original;
    r.Tabelas[0].Parariam.push_back(pararia);
    TJanelaResultado j(r);
    j.show();

    ASSERT_GT(j.tabListas->count(), 1);
    EXPECT_EQ(j.tabListas->widget(0), j.tblParariam);
    EXPECT_EQ(j.tabListas->tabText(0), QStringLiteral("Estes registros fariam a conversão parar (1)"));
    ASSERT_EQ(j.tblParariam->rowCount(), 1);
    const QStringList esperado = {QStringLiteral("Cidades"), QStringLiteral("3"), QStringLiteral("3"),
                                  QStringLiteral("Carla"), QStringLiteral("CIDADES.ESTADO"),
                                  pararia.Explicacao + u'\n' + pararia.Original};
    for (int coluna = 0; coluna < esperado.size(); ++coluna)
        EXPECT_EQ(j.tblParariam->item(0, coluna)->text(), esperado[coluna]) << coluna;
    EXPECT_EQ(j.tblTabelas->item(0, 8)->text(), QStringLiteral("Pararia a conversão"));
    EXPECT_TRUE(j.lblResumo->text().startsWith(QStringLiteral("Corrija no TELMORA os 1 registro(s) da lista")))
        << j.lblResumo->text().toStdString();
    EXPECT_TRUE(r.ComoCsv().contains(QStringLiteral("\npararia;Cidades;;;;;;;;;3;3;Carla;CIDADES.ESTADO;\"O valor "
                                                    "\"\"MGX\"\" tem 3")))
        << r.ComoCsv().toStdString();
}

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

// The result's buttons answer Alt and their own letter too: Alt+C copies
// the account, Alt+P opens the folder, Alt+F closes the window.
TEST(JanelaResultado, EachButtonHasAnAccessKeyOfItsOwn)
{
    QTemporaryDir pasta;
    TJanelaResultado j(RelatorioMisto(pasta.path()));
    const QList<QPushButton*> botoes{j.btnSalvarCsv, j.btnCopiar, j.btnAbrirPasta, j.btnFechar};
    QSet<QString> teclas;
    for (const QPushButton* b : botoes) {
        const QKeySequence atalho = QKeySequence::mnemonic(b->text());
        EXPECT_FALSE(atalho.isEmpty()) << b->text().toStdString();
        teclas.insert(atalho.toString());
    }
    EXPECT_EQ(teclas.size(), botoes.size()) << "one key each";

    j.show();
    ASSERT_TRUE(Ativa(j));
    const auto alt = [&](const QPushButton* b) {
        QWidget* foco = QApplication::focusWidget();
        Tecla(foco ? foco : &j, QKeySequence::mnemonic(b->text())[0].key(), Qt::AltModifier);
    };
    QApplication::clipboard()->clear();
    alt(j.btnCopiar);
    EXPECT_TRUE(EsperaAte([] { return !QApplication::clipboard()->text().isEmpty(); }));
    QString aberta;
    j.AbrePasta = [&](const QString& p) {
        aberta = p;
        return true;
    };
    alt(j.btnAbrirPasta);
    EXPECT_TRUE(EsperaAte([&] { return !aberta.isEmpty(); }));
    alt(j.btnFechar);
    EXPECT_TRUE(EsperaAte([&] { return !j.isVisible(); }));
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
    EXPECT_TRUE(conteudo.contains(QStringLiteral("\nrecusada;Fabricantes;;;;;;;;;;012;;;"))) << conteudo.toStdString();
    EXPECT_TRUE(conteudo.contains(QStringLiteral("\ndiferenca;Fabricantes;;;;;;;;;;7;;DESCRICAO;lido 'A', gravado 'B'\n")))
        << conteudo.toStdString();
    EXPECT_TRUE(conteudo.contains(QStringLiteral("\ntabela;Fabricantes;5;4;0;1;1;0;0,000;Com ressalvas;;;;;\n")))
        << "every column of the window: " << conteudo.toStdString();
    EXPECT_TRUE(conteudo.contains(QStringLiteral("\ntabela;Produtos;3;;;0;0;0;0,000;Interrompida;;;;;a tabela PRODUTO "
                                                 "ficou vazia\ntabela;Grupos;;;;;;;;Não iniciada;;;;;ficou como estava\n")))
        << "and how the run left each table: " << conteudo.toStdString();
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

// The headline says how the run ended: a run that refused rows, passed over a
// failure or whose check found a difference never heads the window as a plain
// success, and its own message stays in sight beneath; a run that stopped
// keeps its failure.
TEST(JanelaResultado, TheHeadlineAndItsIconFollowTheOutcome)
{
    QTemporaryDir pasta;
    const QString sucesso = QStringLiteral("Conversão concluída com sucesso!");
    const QString ressalvas = QStringLiteral("Conversão concluída com ressalvas");
    const auto terminou = [&](std::function<void(TTabelaRelatorio&)> muda) {
        return [=](TRelatorioConversao& r) {
            r.Sucesso = true;
            r.Erro.clear();
            r.Mensagem = sucesso;
            r.Tabelas.resize(1);
            r.Tabelas[0].Recusadas.clear();
            r.Tabelas[0].Avisos.clear();
            r.Tabelas[0].Diferencas.clear();
            muda(r.Tabelas[0]);
        };
    };
    const struct {
        const char* nome;
        std::function<void(TRelatorioConversao&)> muda;
        QString manchete;
        QStyle::StandardPixmap icone;
    } casos[] = {
        {"a clean success", terminou([](TTabelaRelatorio&) {}), sucesso, QStyle::SP_MessageBoxInformation},
        {"rows refused", terminou([](TTabelaRelatorio& t) { t.Recusadas.push_back({QStringLiteral("1"), QStringLiteral("x")}); }),
         ressalvas, QStyle::SP_MessageBoxWarning},
        {"a failure passed over", terminou([](TTabelaRelatorio& t) { t.Avisos << QStringLiteral("não esvaziou"); }), ressalvas,
         QStyle::SP_MessageBoxWarning},
        {"a difference found", terminou([](TTabelaRelatorio& t) { t.Diferencas.push_back({{}, {}, QStringLiteral("5 de 6")}); }),
         ressalvas, QStyle::SP_MessageBoxWarning},
        {"a rehearsal past rows that would stop the run",
         [](TRelatorioConversao& r) {
             r.Simulacao = true;
             r.Mensagem = QStringLiteral("A simulação foi até o fim, mas a conversão pararia: 1 registro(s)");
             r.Tabelas[2].Parariam.push_back({QStringLiteral("3"), QStringLiteral("x")});
         },
         QStringLiteral("A simulação foi até o fim, mas a conversão pararia: 1 registro(s)"), QStyle::SP_MessageBoxWarning},
        {"a run that stopped, with rows refused", [](TRelatorioConversao&) {},
         QStringLiteral("Ocorreu um erro durante a conversão! Motivo: a rede caiu."), QStyle::SP_MessageBoxCritical},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TRelatorioConversao r = RelatorioMisto(pasta.path());
        c.muda(r);
        const QString mensagem = r.Mensagem;
        TJanelaResultado j(r);
        j.show();
        EXPECT_EQ(j.lblTitulo->text(), c.manchete);
        EXPECT_EQ(j.imgSituacao->pixmap().toImage(), j.style()->standardIcon(c.icone).pixmap(32, 32).toImage());
        // The run's own message, word for word: as the headline, or beneath it.
        const bool embaixo = c.manchete != mensagem;
        EXPECT_EQ(j.lblMensagem->isVisible(), embaixo);
        if (embaixo) {
            EXPECT_TRUE(j.lblMensagem->text().endsWith(mensagem)) << j.lblMensagem->text().toStdString();
        }
        QApplication::clipboard()->clear();
        j.btnCopiar->click();
        const QString copiado = QApplication::clipboard()->text();
        EXPECT_TRUE(copiado.startsWith(c.manchete + u'\n')) << copiado.toStdString();
        EXPECT_TRUE(copiado.contains(mensagem)) << copiado.toStdString();
    }
}

// A report of a large shop's rehearsal that went badly: every table, many
// refused rows with long reasons, differences, warnings, and files in deep
// folders. A window that grew to show it would leave any laptop's screen.
TRelatorioConversao RelatorioGrande()
{
    TRelatorioConversao r;
    r.Sucesso = true;
    r.Simulacao = true;
    r.Mensagem = QStringLiteral("Conversão concluída com sucesso!");
    const QString pasta = QStringLiteral("/srv/loja/Arquivos do Quavino da Loja Central de Vendas/Conversão do TELMORA "
                                         "em janeiro de 2027/");
    r.CopiaSimulacao = pasta + QStringLiteral("QUAVINO-convertido-para-conferir-antes-da-conversão-de-verdade.FB");
    // As Windows writes it: the text engine breaks no line after a "\".
    r.Registro = QStringLiteral("C:\\Users\\Caixa01\\AppData\\Local\\Telmora\\ConversorTelmora\\RegistrosDasConversoes"
                                "DaLojaCentral\\conversao-20270102-171359.log");
    for (const char* nome : {"Cidades", "Clientes", "Fornecedores", "Classificações fiscais", "Fabricantes", "Famílias",
                             "Grupos de produtos", "Produtos"}) {
        TTabelaRelatorio& t = r.Tabelas.emplace_back();
        t.Nome = QString::fromUtf8(nome);
        t.Lidas = 123456;
        t.Gravadas = 123000;
        t.Conferidas = 100;
        t.Segundos = 1234.5;
        for (int i = 0; i < 40; ++i)
            t.Recusadas.push_back({QString::number(100000 + i),
                                   QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_%1\" on table "
                                                  "\"%1\"; Problematic key value is (\"CODIGO\" = '%2') ")
                                           .arg(t.Nome.toUpper())
                                           .arg(i) +
                                       QString(120, u'x')});
        for (int i = 0; i < 6; ++i) {
            t.Avisos << QStringLiteral("Erro na Exclusão da tabela %1. Motivo: lock conflict on no wait transaction %2")
                            .arg(t.Nome.toUpper())
                            .arg(i);
            t.Diferencas.push_back({QString::number(i), QStringLiteral("DESCRICAO"),
                                    QStringLiteral("lido 'PRODUTO %1', gravado 'PRODUTO %1 ALTERADO PELO GATILHO'").arg(i)});
        }
    }
    return r;
}

// Inside a process whose offscreen screen is a laptop's (TELMORA_TELA, its
// pixels; the scale in QT_SCALE_FACTOR): the window opens within the screen's
// free area, nothing in it clipped, the lists scrolling.
void ConfereNaTela(const QString& tela)
{
    QScreen* s = QGuiApplication::primaryScreen();
    const QStringList lados = tela.split(u'x');
    ASSERT_EQ(lados.size(), 2);
    ASSERT_NEAR(s->geometry().width() * s->devicePixelRatio(), lados[0].toInt(), 1.5) << "the screen asked for";
    ASSERT_NEAR(s->geometry().height() * s->devicePixelRatio(), lados[1].toInt(), 1.5);
    const QRect area = s->availableGeometry();

    const TRelatorioConversao r = RelatorioGrande();
    TJanelaResultado j(r);
    j.show();
    QCoreApplication::processEvents();
    ASSERT_GT(j.tblRecusadas->verticalHeader()->length(), area.height()) << "the rows alone are taller than the screen";

    EXPECT_TRUE(area.contains(j.frameGeometry())) << "frame " << j.frameGeometry().x() << "," << j.frameGeometry().y()
                                                  << " " << j.frameGeometry().width() << "x"
                                                  << j.frameGeometry().height() << " on " << area.width() << "x"
                                                  << area.height();
    for (QWidget* w : std::initializer_list<QWidget*>{j.lblTitulo, j.lblMensagem, j.lblResumo, j.lblSimulacao,
                                                      j.lblArquivos, j.btnSalvarCsv, j.btnCopiar, j.btnAbrirPasta,
                                                      j.btnFechar}) {
        SCOPED_TRACE(w->objectName().isEmpty() ? qobject_cast<QPushButton*>(w)->text().toStdString()
                                               : w->objectName().toStdString());
        EXPECT_TRUE(w->isVisible());
        const QRect naJanela(w->mapTo(&j, QPoint(0, 0)), w->size());
        EXPECT_TRUE(j.rect().contains(naJanela)) << "within the window";
        EXPECT_TRUE(area.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))) << "within the screen";
    }
    // The paths wrap at their separators (a zero width space after each);
    // what the operator copies from the label is each path as it is.
    const QString arquivos = j.lblArquivos->text().remove(QChar(0x200B));
    EXPECT_TRUE(arquivos.contains(r.CopiaSimulacao)) << "the path whole";
    EXPECT_TRUE(arquivos.contains(r.Registro));
    EXPECT_GT(j.lblArquivos->height(), 3 * j.lblArquivos->fontMetrics().height()) << "the long paths wrap";
    j.lblArquivos->setSelection(0, static_cast<int>(j.lblArquivos->text().size()));
    QKeyEvent copia(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::clipboard()->clear();
    QCoreApplication::sendEvent(j.lblArquivos, &copia);
    EXPECT_EQ(QApplication::clipboard()->text(), arquivos);
    EXPECT_EQ(ProblemasDeDesenho(j), QStringList());
    EXPECT_GT(j.tblRecusadas->verticalScrollBar()->maximum(), 0) << "the refused rows scroll inside";
    EXPECT_TRUE(j.tblRecusadas->verticalScrollBar()->isVisible());
    ASSERT_EQ(j.tabListas->count(), 3);
    EXPECT_GE(j.tblTabelas->viewport()->height(), 2 * j.tblTabelas->rowHeight(0)) << "some tables in sight";
}

// The window on the screens of two laptops in use at shops, 1366x768 at
// 150 % and 1920x1080 at 200 %, each in a process of its own: the offscreen
// platform reads its screen from a file as it starts.
TEST(JanelaResultado, OpensWithinTheScreenWithItsFilesAndButtonsInSight)
{
    if (const QString tela = qEnvironmentVariable("TELMORA_TELA"); !tela.isEmpty()) {
        ConfereNaTela(tela);
        return;
    }
    QTemporaryDir pasta;
    const struct {
        int largura, altura;
        const char* escala;
    } telas[] = {{1366, 768, "1.5"}, {1920, 1080, "2"}};
    for (const auto& t : telas) {
        const QString tela = QStringLiteral("%1x%2").arg(t.largura).arg(t.altura);
        SCOPED_TRACE(tela.toStdString() + " at " + t.escala);
        const QString config = pasta.filePath(tela + QStringLiteral(".json"));
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("{\"screens\": [{\"name\": \"tela\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2}]}")
                    .arg(t.largura)
                    .arg(t.altura)
                    .toUtf8());
        f.close();
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        ambiente.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(t.escala));
        ambiente.insert(QStringLiteral("TELMORA_TELA"), tela);
        QProcess p;
        p.setProcessEnvironment(ambiente);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=JanelaResultado.OpensWithinTheScreenWithItsFilesAndButtonsInSight")});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString saida = QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << saida.toStdString();
        EXPECT_TRUE(saida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << saida.toStdString();
    }
}

TEST(Capturas, TheScreenshotCommandDrawsTheWindowStartedMidRunAndDone)
{
    QTemporaryDir pasta;
    QProcess p;
    p.start(QStringLiteral(TELMORA_SCREENSHOTS), {QStringLiteral(TELMORA_TEST_SCHEMA_DIR), pasta.path()});
    // The command takes the window through a whole conversion, so it has 110 s instead of Qt's
    // usual 30.
    ASSERT_TRUE(p.waitForFinished(110000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const char* nome : {"janela-inicio.png", "janela-conversao.png", "janela-concluida.png"}) {
        // An image that is missing or cannot be read loads as a null one with a width of 0, so the
        // size checks also prove that each file was written.
        const QImage imagem(pasta.filePath(QString::fromLatin1(nome)));
        EXPECT_GE(imagem.width(), 633) << nome;
        EXPECT_GE(imagem.height(), 460) << nome;
    }
}

}  // namespace
