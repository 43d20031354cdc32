#pragma once
// The window a run ends with: a headline of how the run ended, a table of the
// tables (read, written, skipped, refused, warnings, checked, seconds, state),
// then the refused rows, the differences the check found and the warnings,
// each whole, a tab each. It opens no larger than its screen: the lists
// scroll inside, the run's files and the buttons stay in sight. The operator
// can save it as CSV, copy it as text, and open the folder that holds the
// safety copy and the run's log.
#include <QDialog>
#include <functional>

#include "core/RelatorioConversao.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The line under the headline and the run's message: how the run ended, with
// the refused rows, the failures passed over and the differences counted, so
// that a success with reservations never reads as a plain success.
QString ResumoRelatorio(const TRelatorioConversao& Relatorio);

class TJanelaResultado final : public QDialog {
    Q_OBJECT
public:
    // The states a table's row shows, each in its colour.
    using Situacao = SituacaoTabela;
    static Situacao SituacaoDe(const TTabelaRelatorio& Tabela);
    static QString TextoSituacao(Situacao S);
    // The run ended, but rows were refused, failures passed over or the
    // check found differences.
    static bool ComRessalvas(const TRelatorioConversao& Relatorio);
    // The headline: "Conversão concluída com ressalvas" for such a run (the
    // run's own message then stands beneath, in lblMensagem), otherwise the
    // run's own message.
    static QString Manchete(const TRelatorioConversao& Relatorio);

    explicit TJanelaResultado(const TRelatorioConversao& Relatorio, QWidget* Dono = nullptr);

    // Where "Salvar CSV..." asks for its file (empty: cancelled) and how
    // "Abrir pasta" opens a folder; the system's own unless replaced.
    std::function<QString()> EscolheArquivoCsv;
    // (false: no program of the system opened it; the window then shows the
    // folder's path in a box, to be opened by hand.)
    std::function<bool(const QString& Pasta)> AbrePasta;
    // The folder "Abrir pasta" opens: the log's, else the safety copy's.
    QString Pasta() const;

    QLabel* imgSituacao;
    QLabel* lblTitulo;
    QLabel* lblMensagem;
    QLabel* lblSimulacao;
    QLabel* lblResumo;
    QLabel* lblArquivos;
    QLabel* lblCsv;
    QTableWidget* tblTabelas;
    QTableWidget* tblParariam;  // a rehearsal's rows that would stop the run
    QTableWidget* tblRecusadas;
    QTableWidget* tblDiferencas;
    QListWidget* lstAvisos;
    QTabWidget* tabListas;  // the refused rows, the differences and the warnings, those there are
    QPushButton* btnSalvarCsv;
    QPushButton* btnCopiar;
    QPushButton* btnAbrirPasta;
    QPushButton* btnFechar;

    void setVisible(bool Visivel) override;

private:
    void CabeNaTela();
    void SalvaCsv();
    TRelatorioConversao FRelatorio;
    bool FMedida = false;  // sized to its screen, once, as it first shows
};
