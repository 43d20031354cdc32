#include "shell/janela/JanelaResultado.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/FbDatabase.h"

namespace {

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
        break;
    }
    return QColor(0xef, 0x9a, 0x9a);  // red
}

QLabel* Titulo(QWidget* Dono, const QString& Texto)
{
    auto* l = new QLabel(Texto, Dono);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

QString ResumoRelatorio(const TRelatorioConversao& Relatorio)
{
    if (!Relatorio.Sucesso)
        return QStringLiteral("A conversão não terminou; as tabelas marcadas \"interrompida\" ficaram incompletas.");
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
    if (!Tabela.Concluida())
        return Situacao::Interrompida;
    if (!Tabela.Recusadas.empty() || !Tabela.Avisos.isEmpty() || !Tabela.Diferencas.empty())
        return Situacao::ComRessalvas;
    return Situacao::Concluida;
}

QString TJanelaResultado::TextoSituacao(Situacao S)
{
    switch (S) {
    case Situacao::Concluida:
        return QStringLiteral("Concluída");
    case Situacao::ComRessalvas:
        return QStringLiteral("Com ressalvas");
    case Situacao::Interrompida:
        break;
    }
    return QStringLiteral("Interrompida");
}

TJanelaResultado::TJanelaResultado(const TRelatorioConversao& Relatorio, QWidget* Dono)
    : QDialog(Dono), FRelatorio(Relatorio)
{
    setObjectName(QStringLiteral("JanelaResultado"));
    setWindowTitle(FRelatorio.Simulacao ? QStringLiteral("Resultado da simulação") : QStringLiteral("Resultado da conversão"));
    auto* layout = new QVBoxLayout(this);

    // The run's own message heads the window, with the icon of its kind.
    auto* cabeca = new QHBoxLayout;
    auto* icone = new QLabel(this);
    icone->setObjectName(QStringLiteral("imgSituacao"));
    icone->setPixmap(style()
                         ->standardIcon(FRelatorio.Sucesso ? QStyle::SP_MessageBoxInformation
                                                           : QStyle::SP_MessageBoxCritical)
                         .pixmap(32, 32));
    cabeca->addWidget(icone, 0, Qt::AlignTop);
    lblTitulo = new QLabel(FRelatorio.Mensagem, this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setWordWrap(true);
    lblTitulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont grande = lblTitulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.2);
    lblTitulo->setFont(grande);
    cabeca->addWidget(lblTitulo, 1);
    layout->addLayout(cabeca);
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
        numero(7, QString::number(t.Segundos, 'f', 1));
        const Situacao s = SituacaoDe(t);
        QTableWidgetItem* estado = Celula(TextoSituacao(s));
        estado->setBackground(CorDe(s));
        estado->setForeground(QColor(0x21, 0x21, 0x21));
        tblTabelas->setItem(linha, 8, estado);
    }
    tblTabelas->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tblTabelas->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tblTabelas->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tblTabelas->setMinimumHeight(tblTabelas->horizontalHeader()->sizeHint().height() * (1 + std::min<int>(tblTabelas->rowCount(), 8)) + 4);
    layout->addWidget(tblTabelas);

    tblRecusadas = Tabela(this, "tblRecusadas",
                          {QStringLiteral("Tabela"), QStringLiteral("Código TELMORA"), QStringLiteral("Motivo")});
    for (const TTabelaRelatorio& t : FRelatorio.Tabelas)
        for (const TLinhaRecusada& r : t.Recusadas)
            AcrescentaLinha(tblRecusadas, {t.Nome, r.Codigo, r.Motivo});
    AjustaTextoLongo(tblRecusadas);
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
    const std::pair<QWidget*, QString> partes[] = {
        {tblRecusadas, QStringLiteral("Registros recusados pelo Quavino")},
        {tblDiferencas, QStringLiteral("Diferenças achadas na conferência")},
        {lstAvisos, QStringLiteral("Falhas mostradas e ignoradas")}};
    for (const auto& [parte, nome] : partes) {
        const bool tem = qobject_cast<QListWidget*>(parte) ? lstAvisos->count() > 0
                                                            : static_cast<QTableWidget*>(parte)->rowCount() > 0;
        if (!tem) {
            parte->hide();
            continue;
        }
        layout->addWidget(Titulo(this, nome));
        layout->addWidget(parte, 1);
    }

    QStringList arquivos;
    if (!FRelatorio.Copia.isEmpty())
        arquivos << QStringLiteral("Cópia de segurança do Quavino: %1").arg(QDir::toNativeSeparators(FRelatorio.Copia));
    if (FRelatorio.SemCopia())
        arquivos << QStringLiteral("Esta conversão correu sem cópia de segurança do Quavino (nenhuma foi pedida).");
    if (!FRelatorio.CopiaSimulacao.isEmpty())
        arquivos << QStringLiteral("Cópia da simulação: %1").arg(QDir::toNativeSeparators(FRelatorio.CopiaSimulacao));
    if (!FRelatorio.FalhaRegistro.isEmpty())
        arquivos << QStringLiteral("O registro desta conversão não pôde ser gravado: %1").arg(FRelatorio.FalhaRegistro);
    else if (!FRelatorio.Registro.isEmpty())
        arquivos << QStringLiteral("Registro desta conversão: %1").arg(QDir::toNativeSeparators(FRelatorio.Registro));
    lblArquivos = new QLabel(arquivos.join(u'\n'), this);
    lblArquivos->setObjectName(QStringLiteral("lblArquivos"));
    lblArquivos->setWordWrap(true);
    lblArquivos->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblArquivos->setVisible(!arquivos.isEmpty());
    layout->addWidget(lblArquivos);

    // Where the CSV went, or why it could not go there.
    lblCsv = new QLabel(this);
    lblCsv->setObjectName(QStringLiteral("lblCsv"));
    lblCsv->setWordWrap(true);
    lblCsv->hide();
    layout->addWidget(lblCsv);

    auto* botoes = new QDialogButtonBox(this);
    btnSalvarCsv = botoes->addButton(QStringLiteral("Salvar CSV..."), QDialogButtonBox::ActionRole);
    btnCopiar = botoes->addButton(QStringLiteral("Copiar"), QDialogButtonBox::ActionRole);
    btnAbrirPasta = botoes->addButton(QStringLiteral("Abrir pasta"), QDialogButtonBox::ActionRole);
    btnFechar = botoes->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    btnAbrirPasta->setEnabled(!Pasta().isEmpty());
    btnFechar->setDefault(true);
    layout->addWidget(botoes);

    EscolheArquivoCsv = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar relatório"),
                                            QStringLiteral("relatorio-conversao.csv"), QStringLiteral("CSV (*.csv)"));
    };
    AbrePasta = [](const QString& P) { QDesktopServices::openUrl(QUrl::fromLocalFile(P)); };
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnSalvarCsv, &QPushButton::clicked, this, &TJanelaResultado::SalvaCsv);
    connect(btnCopiar, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(FRelatorio.Mensagem + u'\n' + ResumoRelatorio(FRelatorio) + u'\n' +
                                           FRelatorio.ComoTexto());
    });
    connect(btnAbrirPasta, &QPushButton::clicked, this, [this] { AbrePasta(Pasta()); });
    resize(sizeHint().expandedTo(QSize(760, 420)));
}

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
    lblCsv->setText(Falha.isEmpty() ? QStringLiteral("Relatório salvo em %1.").arg(QDir::toNativeSeparators(Nome)) : Falha);
    lblCsv->setStyleSheet(Falha.isEmpty() ? QString() : QStringLiteral("color: #b00020;"));
    lblCsv->show();
}
