#include "shell/janela/JanelaResultado.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QMargins>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <tuple>

#include "platform/FbDatabase.h"

namespace {

// The flags leave out editing but keep selection. The tooltip repeats the text, so that a cell cut
// short by its column can still be read; Numero aligns figures to the right so that their digits
// line up.
QTableWidgetItem* Celula(const QString& Texto, bool Numero = false)
{
    auto* c = new QTableWidgetItem(Texto);
    c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    c->setToolTip(Texto);
    if (Numero)
        c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return c;
}

// A row of texts at the end of the table.
void AcrescentaLinha(QTableWidget* Tabela, const QStringList& Textos)
{
    const int Linha = Tabela->rowCount();
    Tabela->insertRow(Linha);
    for (int Coluna = 0; Coluna < Textos.size(); ++Coluna)
        Tabela->setItem(Linha, Coluna, Celula(Textos[Coluna]));
}

// Starts with no rows: the callers append them. The table belongs to Dono, and its object name
// lets it be found from outside.
QTableWidget* Tabela(QWidget* Dono, const char* Nome, const QStringList& Titulos)
{
    auto* t = new QTableWidget(0, static_cast<int>(Titulos.size()), Dono);
    t->setObjectName(QLatin1StringView(Nome));
    t->setHorizontalHeaderLabels(Titulos);
    t->verticalHeader()->setVisible(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setWordWrap(true);
    t->setAlternatingRowColors(true);
    return t;
}

// A long reason wraps in its column, which takes the room left, and the
// rows grow to show it whole.
void AjustaTextoLongo(QTableWidget* t)
{
    // The call for the whole header sets every column, so the last column's stretch has to come
    // after it or it would be overwritten.
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setSectionResizeMode(t->columnCount() - 1, QHeaderView::Stretch);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

QColor CorDe(TJanelaResultado::Situacao S)
{
    switch (S) {
    case TJanelaResultado::Situacao::Concluida:
        return QColor(0xc8, 0xe6, 0xc9);  // green
    case TJanelaResultado::Situacao::ComRessalvas:
        return QColor(0xff, 0xe0, 0x82);  // amber
    case TJanelaResultado::Situacao::Interrompida:
    case TJanelaResultado::Situacao::Pararia:
        break;
    }
    return QColor(0xef, 0x9a, 0x9a);  // red
}

// Where a path may break: after each separator. The text engine breaks a line
// at "/" but never at Windows' "\", so a long path would widen the window.
constexpr QChar kQuebra(0x200B);  // zero width space

QString Quebravel(QString Texto)
{
    Texto.replace(u'\\', QStringLiteral("\\") + kQuebra);
    Texto.replace(u'/', QStringLiteral("/") + kQuebra);
    return Texto;
}

// A path as the system writes it, able to wrap.
QString Caminho(const QString& Arquivo)
{
    return Quebravel(QDir::toNativeSeparators(Arquivo));
}

// A label whose paths (written by Caminho) wrap in the window's width; what
// the operator copies from it holds the paths as they are, with no trace of
// the breaks.
class TRotuloCaminhos final : public QLabel {
public:
    explicit TRotuloCaminhos(QWidget* Dono) : QLabel(Dono)
    {
        setWordWrap(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->matches(QKeySequence::Copy)) {
            Copia();
            e->accept();
            return;
        }
        QLabel::keyPressEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Copiar"), this, &TRotuloCaminhos::Copia)->setEnabled(hasSelectedText());
        menu.addAction(QStringLiteral("Selecionar tudo"), this, [this] { setSelection(0, static_cast<int>(text().size())); });
        menu.exec(e->globalPos());
    }

private:
    void Copia()
    {
        if (!hasSelectedText())
            return;
        // The selection ends its lines with the text engine's separators.
        QString texto = selectedText().remove(kQuebra);
        texto.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
        QApplication::clipboard()->setText(texto);
    }
};

// The height that shows a table's header and `Linhas` rows of one line:
// the least a list keeps on a small screen, scrolling the rest.
int AlturaDeLinhas(const QTableWidget* t, int Linhas)
{
    return t->horizontalHeader()->sizeHint().height() * (1 + Linhas) + 2 * t->frameWidth();
}

// After a run that stopped: how it left each table ticked, and the way back.
QString ComoFicaram(const TRelatorioConversao& Relatorio)
{
    QStringList Convertidas, Partes;
    for (const TTabelaRelatorio& t : Relatorio.Tabelas) {
        if (t.Concluida())
            Convertidas << t.Nome;
        else
            Partes << QStringLiteral("A conversão parou em %1%2.")
                          .arg(t.Nome, t.ComoFicou().isEmpty() ? QString() : QStringLiteral(": ") + t.ComoFicou());
    }
    if (!Convertidas.isEmpty())
        Partes << QStringLiteral("Convertidas antes: %1.").arg(Convertidas.join(QStringLiteral(", ")));
    if (!Relatorio.NaoIniciadas.isEmpty())
        Partes << QStringLiteral("Não foram tocadas (ficaram como estavam): %1.")
                      .arg(Relatorio.NaoIniciadas.join(QStringLiteral(", ")));
    if (!Relatorio.Copia.isEmpty())
        Partes << QStringLiteral("Para voltar o Quavino a como estava antes desta conversão, use \"Restaurar cópia...\" "
                                 "na janela principal com a cópia de segurança abaixo.");
    else if (Relatorio.SemCopia())
        Partes << QStringLiteral("Não há cópia de segurança desta conversão para voltar atrás.");
    return Partes.join(u' ');
}

}  // namespace

QString ResumoRelatorio(const TRelatorioConversao& Relatorio)
{
    if (Relatorio.Simulacao && Relatorio.TotalParariam() > 0)
        return QStringLiteral("Corrija no TELMORA os %1 registro(s) da lista \"Estes registros fariam a conversão "
                              "parar\" e simule de novo: a conversão de verdade pararia no primeiro deles.")
            .arg(Relatorio.TotalParariam());
    if (!Relatorio.Sucesso && Relatorio.Simulacao)
        return QStringLiteral("A simulação não terminou; o Quavino não foi alterado.");
    if (!Relatorio.Sucesso)
        return Relatorio.Tabelas.empty() ? QStringLiteral("A conversão não começou; nenhuma tabela foi alterada.")
                                         : ComoFicaram(Relatorio);
    const bool Conferida = std::any_of(Relatorio.Tabelas.begin(), Relatorio.Tabelas.end(),
                                       [](const TTabelaRelatorio& t) { return t.Conferidas > 0; });
    if (Relatorio.Limpo())
        return Conferida ? QStringLiteral("Conversão concluída sem registros recusados nem falhas ignoradas; a "
                                          "conferência não achou diferenças.")
                         : QStringLiteral("Conversão concluída sem registros recusados nem falhas ignoradas.");
    QString Texto = QStringLiteral("Conversão concluída COM RESSALVAS: %1 registro(s) recusado(s) e %2 falha(s) "
                                   "ignorada(s)")
                        .arg(Relatorio.TotalRecusadas())
                        .arg(Relatorio.TotalAvisos());
    if (Relatorio.TotalDiferencas() > 0)
        Texto += QStringLiteral("; a conferência achou %1 diferença(s)").arg(Relatorio.TotalDiferencas());
    return Texto + QStringLiteral(", listados abaixo.");
}

TJanelaResultado::Situacao TJanelaResultado::SituacaoDe(const TTabelaRelatorio& Tabela)
{
    return Tabela.Situacao();
}

QString TJanelaResultado::TextoSituacao(Situacao S)
{
    return ::TextoSituacao(S);
}

QString TJanelaResultado::Manchete(const TRelatorioConversao& Relatorio)
{
    return ComRessalvas(Relatorio) ? QStringLiteral("Conversão concluída com ressalvas") : Relatorio.Mensagem;
}

bool TJanelaResultado::ComRessalvas(const TRelatorioConversao& Relatorio)
{
    return Relatorio.Sucesso && !Relatorio.Limpo();
}

TJanelaResultado::TJanelaResultado(const TRelatorioConversao& Relatorio, QWidget* Dono)
    : QDialog(Dono), FRelatorio(Relatorio)
{
    setObjectName(QStringLiteral("JanelaResultado"));
    setWindowTitle(FRelatorio.Simulacao ? QStringLiteral("Resultado da simulação") : QStringLiteral("Resultado da conversão"));
    auto* layout = new QVBoxLayout(this);

    // The headline says how the run ended, with the icon of its kind: a run
    // that ended with reservations says so above the run's own message.
    const bool ressalvas = ComRessalvas(FRelatorio);
    auto* cabeca = new QHBoxLayout;
    imgSituacao = new QLabel(this);
    imgSituacao->setObjectName(QStringLiteral("imgSituacao"));
    // A rehearsal that went through every row, past some that would stop the
    // run, warns: the run is what would fail.
    const bool EnsaioComParadas = FRelatorio.Simulacao && FRelatorio.TotalParariam() > 0;
    const QStyle::StandardPixmap icone = EnsaioComParadas     ? QStyle::SP_MessageBoxWarning
                                         : !FRelatorio.Sucesso ? QStyle::SP_MessageBoxCritical
                                         : ressalvas         ? QStyle::SP_MessageBoxWarning
                                                             : QStyle::SP_MessageBoxInformation;
    imgSituacao->setPixmap(style()->standardIcon(icone).pixmap(32, 32));
    cabeca->addWidget(imgSituacao, 0, Qt::AlignTop);
    lblTitulo = new QLabel(Manchete(FRelatorio), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setWordWrap(true);
    lblTitulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont grande = lblTitulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.2);
    lblTitulo->setFont(grande);
    // A long word of the run's message (a path in the database's error) is
    // cut at the window's edge rather than widening it past the screen.
    lblTitulo->setMinimumWidth(1);
    cabeca->addWidget(lblTitulo, 1);
    layout->addLayout(cabeca);
    lblMensagem = new QLabel(QStringLiteral("Mensagem da conversão: %1").arg(FRelatorio.Mensagem), this);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setWordWrap(true);
    lblMensagem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblMensagem->setMinimumWidth(1);
    lblMensagem->setVisible(lblTitulo->text() != FRelatorio.Mensagem);
    layout->addWidget(lblMensagem);
    lblSimulacao = new QLabel(QStringLiteral("SIMULAÇÃO: a conversão foi feita numa cópia; o Quavino não foi "
                                             "alterado. Nada foi apagado nem gravado nele."),
                              this);
    lblSimulacao->setObjectName(QStringLiteral("lblSimulacao"));
    lblSimulacao->setWordWrap(true);
    lblSimulacao->setStyleSheet(QStringLiteral("background: #fff3c4; color: #5d4200; padding: 4px; font-weight: bold;"));
    lblSimulacao->setVisible(FRelatorio.Simulacao);
    layout->addWidget(lblSimulacao);
    lblResumo = new QLabel(ResumoRelatorio(FRelatorio), this);
    lblResumo->setObjectName(QStringLiteral("lblResumo"));
    lblResumo->setWordWrap(true);
    layout->addWidget(lblResumo);

    tblTabelas = Tabela(this, "tblTabelas",
                        {QStringLiteral("Tabela"), QStringLiteral("Lidas"), QStringLiteral("Gravadas"),
                         QStringLiteral("Puladas"), QStringLiteral("Recusadas"), QStringLiteral("Avisos"),
                         QStringLiteral("Conferidas"), QStringLiteral("Segundos"), QStringLiteral("Situação")});
    tblTabelas->setAlternatingRowColors(false);
    // A table reached shows its counts and state, one never reached that it
    // was left as it was.
    const auto Estado = [&](int linha, const QString& texto, const QColor& cor) {
        QTableWidgetItem* estado = Celula(texto);
        estado->setBackground(cor);
        estado->setForeground(QColor(0x21, 0x21, 0x21));
        tblTabelas->setItem(linha, 8, estado);
    };
    for (const TTabelaRelatorio& t : FRelatorio.Tabelas) {
        const int linha = tblTabelas->rowCount();
        tblTabelas->insertRow(linha);
        const auto numero = [&](int coluna, const QString& texto) { tblTabelas->setItem(linha, coluna, Celula(texto, true)); };
        tblTabelas->setItem(linha, 0, Celula(t.Nome));
        numero(1, QString::number(t.Lidas));
        numero(2, t.Concluida() ? QString::number(t.Gravadas) : QStringLiteral("-"));
        numero(3, t.Concluida() ? QString::number(t.Puladas()) : QStringLiteral("-"));
        numero(4, QString::number(t.Recusadas.size()));
        numero(5, QString::number(t.Avisos.size()));
        numero(6, QString::number(t.Conferidas));
        numero(7, QString::number(t.Segundos, 'f', 1).replace(u'.', u','));  // as a Brazilian reads a fraction
        const Situacao s = SituacaoDe(t);
        Estado(linha, t.ComoFicou().isEmpty() ? TextoSituacao(s) : TextoSituacao(s) + QStringLiteral(": ") + t.ComoFicou(),
               CorDe(s));
    }
    for (const QString& Nome : FRelatorio.NaoIniciadas) {
        const int linha = tblTabelas->rowCount();
        tblTabelas->insertRow(linha);
        tblTabelas->setItem(linha, 0, Celula(Nome));
        for (int coluna = 1; coluna < 8; ++coluna)
            tblTabelas->setItem(linha, coluna, Celula(QStringLiteral("-"), true));
        Estado(linha, QStringLiteral("Não iniciada: ficou como estava"), QColor(0xe0, 0xe0, 0xe0));
    }
    tblTabelas->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tblTabelas->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tblTabelas->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // As tall as its rows ask (up to a limit), never less than two of them:
    // on a small screen it scrolls.
    tblTabelas->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    tblTabelas->setMinimumHeight(AlturaDeLinhas(tblTabelas, std::min<int>(tblTabelas->rowCount(), 2)));
    layout->addWidget(tblTabelas, 2);

    // A row is named by its place, its code and its description, and its
    // reason given once: in plain words, the database's beneath.
    const QStringList TitulosLinhas = {QStringLiteral("Tabela"),    QStringLiteral("Registro"),
                                       QStringLiteral("Código TELMORA"), QStringLiteral("Descrição"),
                                       QStringLiteral("Coluna"),    QStringLiteral("Motivo")};
    const auto Linhas = [&](const char* Nome, std::vector<TLinhaRecusada> TTabelaRelatorio::*Lista) {
        QTableWidget* t = Tabela(this, Nome, TitulosLinhas);
        for (const TTabelaRelatorio& tabela : FRelatorio.Tabelas)
            for (const TLinhaRecusada& r : tabela.*Lista)
                AcrescentaLinha(t, {tabela.Nome, r.Linha > 0 ? QString::number(r.Linha) : QString(), r.Codigo,
                                    r.Descricao, r.Coluna, r.Porque()});
        AjustaTextoLongo(t);
        return t;
    };
    tblParariam = Linhas("tblParariam", &TTabelaRelatorio::Parariam);
    tblRecusadas = Linhas("tblRecusadas", &TTabelaRelatorio::Recusadas);
    tblDiferencas = Tabela(this, "tblDiferencas",
                           {QStringLiteral("Tabela"), QStringLiteral("Código TELMORA"), QStringLiteral("Coluna"),
                            QStringLiteral("Diferença")});
    for (const TTabelaRelatorio& t : FRelatorio.Tabelas)
        for (const TDiferenca& d : t.Diferencas)
            AcrescentaLinha(tblDiferencas, {t.Nome, d.Codigo, d.Coluna, d.Texto});
    AjustaTextoLongo(tblDiferencas);
    lstAvisos = new QListWidget(this);
    lstAvisos->setObjectName(QStringLiteral("lstAvisos"));
    lstAvisos->setWordWrap(true);
    lstAvisos->setTextElideMode(Qt::ElideNone);
    for (const TTabelaRelatorio& t : FRelatorio.Tabelas)
        for (const QString& a : t.Avisos)
            lstAvisos->addItem(t.Nome + QStringLiteral(": ") + a);
    // The lists share one place, a tab each, and scroll inside it: the
    // window stays the size of the screen however long they are.
    tabListas = new QTabWidget(this);
    tabListas->setObjectName(QStringLiteral("tabListas"));
    tabListas->setUsesScrollButtons(false);
    tabListas->setElideMode(Qt::ElideRight);
    const std::tuple<QAbstractItemView*, int, QString> partes[] = {
        {tblParariam, tblParariam->rowCount(), QStringLiteral("Estes registros fariam a conversão parar")},
        {tblRecusadas, tblRecusadas->rowCount(), QStringLiteral("Registros recusados")},
        {tblDiferencas, tblDiferencas->rowCount(), QStringLiteral("Diferenças na conferência")},
        {lstAvisos, lstAvisos->count(), QStringLiteral("Falhas ignoradas")}};
    for (const auto& [parte, quantas, nome] : partes) {
        parte->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        if (quantas > 0)
            tabListas->addTab(parte, QStringLiteral("%1 (%2)").arg(nome).arg(quantas));
        else
            parte->hide();
    }
    tabListas->setMinimumHeight(tabListas->tabBar()->sizeHint().height() + AlturaDeLinhas(tblRecusadas, 2));
    tabListas->setVisible(tabListas->count() > 0);
    layout->addWidget(tabListas, 3);

    QStringList arquivos;
    if (!FRelatorio.Copia.isEmpty())
        arquivos << QStringLiteral("Cópia de segurança do Quavino: %1").arg(Caminho(FRelatorio.Copia));
    if (FRelatorio.SemCopia())
        arquivos << QStringLiteral("Esta conversão correu sem cópia de segurança do Quavino (nenhuma foi pedida).");
    if (!FRelatorio.CopiaSimulacao.isEmpty())
        arquivos << QStringLiteral("Cópia da simulação: %1").arg(Caminho(FRelatorio.CopiaSimulacao));
    if (!FRelatorio.FalhaRegistro.isEmpty())
        arquivos << QStringLiteral("O registro desta conversão não pôde ser gravado: %1").arg(FRelatorio.FalhaRegistro);
    else if (!FRelatorio.Registro.isEmpty())
        arquivos << QStringLiteral("Registro desta conversão: %1").arg(Caminho(FRelatorio.Registro));
    lblArquivos = new TRotuloCaminhos(this);
    lblArquivos->setText(arquivos.join(u'\n'));
    lblArquivos->setObjectName(QStringLiteral("lblArquivos"));
    lblArquivos->setVisible(!arquivos.isEmpty());
    layout->addWidget(lblArquivos);

    // Where the CSV went, or why it could not go there.
    lblCsv = new TRotuloCaminhos(this);
    lblCsv->setObjectName(QStringLiteral("lblCsv"));
    lblCsv->hide();
    layout->addWidget(lblCsv);

    auto* botoes = new QDialogButtonBox(this);
    // Each with an access key of its own, as the main window's buttons.
    btnSalvarCsv = botoes->addButton(QStringLiteral("&Salvar CSV..."), QDialogButtonBox::ActionRole);
    btnCopiar = botoes->addButton(QStringLiteral("&Copiar"), QDialogButtonBox::ActionRole);
    btnAbrirPasta = botoes->addButton(QStringLiteral("Abrir &pasta"), QDialogButtonBox::ActionRole);
    btnFechar = botoes->addButton(QStringLiteral("&Fechar"), QDialogButtonBox::RejectRole);
    btnAbrirPasta->setEnabled(!Pasta().isEmpty());
    btnFechar->setDefault(true);
    layout->addWidget(botoes);

    // The dialog starts in the user's home, never the program's own folder.
    EscolheArquivoCsv = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar relatório"),
                                            QDir(QDir::homePath()).filePath(QStringLiteral("relatorio-conversao.csv")),
                                            QStringLiteral("CSV (*.csv)"));
    };
    AbrePasta = [](const QString& P) { return QDesktopServices::openUrl(QUrl::fromLocalFile(P)); };
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnSalvarCsv, &QPushButton::clicked, this, &TJanelaResultado::SalvaCsv);
    connect(btnCopiar, &QPushButton::clicked, this, [this] {
        QString texto = lblTitulo->text() + u'\n';
        if (lblMensagem->isVisibleTo(this))
            texto += lblMensagem->text() + u'\n';
        QApplication::clipboard()->setText(texto + ResumoRelatorio(FRelatorio) + u'\n' + FRelatorio.ComoTexto());
    });
    connect(btnAbrirPasta, &QPushButton::clicked, this, [this] {
        const QString P = Pasta();
        if (AbrePasta(P))
            return;
        // No file manager answered (none is installed, or none is set): the
        // operator gets the path, to open or copy.
        QMessageBox Caixa(QMessageBox::Information, windowTitle(),
                          QStringLiteral("Nenhum programa deste computador abriu a pasta. Ela fica em:\n\n%1")
                              .arg(QDir::toNativeSeparators(P)),
                          QMessageBox::Ok, this);
        Caixa.setObjectName(QStringLiteral("caixaPasta"));
        Caixa.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        Caixa.exec();
    });
}

void TJanelaResultado::setVisible(bool Visivel)
{
    if (Visivel && !FMedida) {
        FMedida = true;
        CabeNaTela();
    }
    QDialog::setVisible(Visivel);
}

// The size it opens at: what its contents ask, at least a comfortable
// minimum, at most the free area of the screen it opens on (taskbar left
// out) less the frame the system draws around it.
void TJanelaResultado::CabeNaTela()
{
    create();  // the frame's size is known once the window is
    QMargins moldura = windowHandle()->frameMargins();
    if (moldura.isNull()) {  // not told before the window shows (X11): a title bar and thin borders
        const int borda = style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2;
        moldura = QMargins(borda, style()->pixelMetric(QStyle::PM_TitleBarHeight) + borda, borda, borda);
    }
    QScreen* tela = parentWidget() ? parentWidget()->screen() : screen();
    const QSize livre = tela->availableGeometry().size().shrunkBy(moldura);
    resize(sizeHint().expandedTo(QSize(760, 420)).boundedTo(livre));
}

// The log is tried before the safety copy. A path that names a server is passed over, because its
// folder is not one this machine can open; when neither path serves, the result is empty and the
// button stays disabled.
QString TJanelaResultado::Pasta() const
{
    for (const QString& Arquivo : {FRelatorio.Registro, FRelatorio.Copia})
        if (!Arquivo.isEmpty() && platform::FbDatabase::Locate(Arquivo).server.isEmpty())
            return QFileInfo(Arquivo).absolutePath();
    return QString();
}

void TJanelaResultado::SalvaCsv()
{
    const QString Nome = EscolheArquivoCsv();
    if (Nome.isEmpty())
        return;
    const QString Falha = FRelatorio.GravaCsv(Nome);
    lblCsv->setText(Falha.isEmpty() ? QStringLiteral("Relatório salvo em %1.").arg(Caminho(Nome)) : Falha);
    lblCsv->setStyleSheet(Falha.isEmpty() ? QString() : QStringLiteral("color: #b00020;"));
    lblCsv->show();
}
