#pragma once
// The window a run ends with: the run's own message as its headline, a table
// of the tables (read, written, skipped, refused, seconds, state), then the
// refused rows, the differences the check found and the warnings, each whole.
// The operator can save it as CSV, copy it as text, and open the folder that
// holds the safety copy and the run's log.
#include <QDialog>
#include <functional>

#include "core/RelatorioConversao.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

// The first line under the headline: how the run ended, with the refused
// rows, the failures passed over and the differences counted, so that a
// success with reservations never reads as a plain success.
QString ResumoRelatorio(const TRelatorioConversao& Relatorio);

class TJanelaResultado final : public QDialog {
    Q_OBJECT
public:
    // The states a table's row shows, each in its colour.
    enum class Situacao { Concluida, ComRessalvas, Interrompida };
    static Situacao SituacaoDe(const TTabelaRelatorio& Tabela);
    static QString TextoSituacao(Situacao S);

    explicit TJanelaResultado(const TRelatorioConversao& Relatorio, QWidget* Dono = nullptr);

    // Where "Salvar CSV..." asks for its file (empty: cancelled) and how
    // "Abrir pasta" opens a folder; the system's own unless replaced.
    std::function<QString()> EscolheArquivoCsv;
    std::function<void(const QString& Pasta)> AbrePasta;
    // The folder "Abrir pasta" opens: the log's, else the safety copy's.
    QString Pasta() const;

    QLabel* lblTitulo;
    QLabel* lblSimulacao;
    QLabel* lblResumo;
    QLabel* lblArquivos;
    QLabel* lblCsv;
    QTableWidget* tblTabelas;
    QTableWidget* tblRecusadas;
    QTableWidget* tblDiferencas;
    QListWidget* lstAvisos;
    QPushButton* btnSalvarCsv;
    QPushButton* btnCopiar;
    QPushButton* btnAbrirPasta;
    QPushButton* btnFechar;

private:
    void SalvaCsv();
    TRelatorioConversao FRelatorio;
};
