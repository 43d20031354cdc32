#pragma once
// TClassesConversaoController: runs one conversion. Starts the Quavino
// transaction, checks that both databases have what the selected tables
// need, makes the safety copy when asked, runs the reader of every selected
// table in the fixed order, commits and tells the operator how it went. The
// run's account (TRelatorioConversao) stays readable afterwards.
#include <QDateTime>
#include <QString>
#include <mutex>
#include <optional>
#include <vector>

#include "core/Execucao.h"
#include "core/RelatorioConversao.h"

#include "core/Ui.h"
#include "platform/FbDatabase.h"
#include "platform/FbTransaction.h"
#include "platform/SourceConnection.h"
#include "products/EstoqueInicial.h"
#include "shell/execucao/Conferencia.h"
#include "shell/execucao/ListaParametros.h"
#include "shell/execucao/RegistroConversao.h"
#include "shell/execucao/TabelasConversao.h"

class TClassesConversaoController {
public:
    // True when every selected table was converted and the transaction committed.
    bool FEfetuaConversao(const TListaParametros& MParams, platform::SourceConnection& BDOrigem,
                          platform::FbDatabase& BDDestino, platform::FbTransaction& Transacao,
                          ui::Gauge& Barra, ui::Label& lblInfo);

    // The rehearsal: the whole run, as chosen, into a copy of the Quavino
    // file made next to it, then the report; no row of the file changes.
    // `Manter`: where to keep the converted copy afterwards (refused when a
    // file is there already), put there only when the rehearsed run ended
    // whole; empty: the copy is removed. BDDestino is the real file,
    // attached as for a run. True when the rehearsed run succeeded.
    bool FEfetuaSimulacao(const TListaParametros& MParams, platform::SourceConnection& BDOrigem,
                          platform::FbDatabase& BDDestino, ui::Gauge& Barra, ui::Label& lblInfo,
                          const QString& Manter = {});
    // The name of the rehearsal's copy of `Arquivo` made at `Quando`:
    // "<name>-simulacao-<yyyyMMdd-HHmmss>.<extension>" next to it, numbered
    // as NomeCopia numbers.
    static QString NomeSimulacao(const QString& Arquivo, const QDateTime& Quando);

    // Makes the statement running now on every database the run works on
    // (the Quavino file and, in a rehearsal, its copy; the Telmora
    // connection, and the one its look-ups go through) fail at once, as an
    // operator's stop. Safe to call from another thread while a run goes.
    void CancelaOperacao();

    // A safety copy of the Quavino file, made next to it before the first
    // table is emptied (off unless asked; the front ends ask by default).
    void SetCopiaSeguranca(bool Faz) { FFazCopia = Faz; }
    // Other programs attached to the Quavino file: the run asks the operator
    // whether to go on, unless told beforehand that it may.
    void SetMesmoEmUso(bool Pode) { FMesmoEmUso = Pode; }
    // Opening-stock movements an earlier run left for the products of this
    // one: the run asks whether to replace them, unless told beforehand.
    void SetSubstituiEstoqueInicial(bool Pode) { FSubstituiEstoque = Pode; }
    // The run's closing message (success or error) goes into the report
    // (TRelatorioConversao::Mensagem) instead of a box of its own: for a
    // front end that shows both in one window.
    void SetMensagemNoRelatorio(bool NoRelatorio) { FMensagemNoRelatorio = NoRelatorio; }
    // Each run writes its log (TRegistroConversao) and names it in the
    // report; off unless asked (the front ends ask).
    void SetRegistro(bool Registra) { FRegistra = Registra; }
    // After the run, what it wrote is read back and compared
    // (TConferencia); on unless turned off.
    void SetConferencia(bool Confere) { FConfere = Confere; }
    // The account of the last run.
    const TRelatorioConversao& Relatorio() const { return FRelatorio; }

    // The name of the safety copy of `Arquivo` made at `Quando`: next to it,
    // "<name>-copia-<yyyyMMdd-HHmmss>.<extension>", with "-2", "-3", ... when
    // a local file of that name is already there.
    static QString NomeCopia(const QString& Arquivo, const QDateTime& Quando);
    // The name the converted `Arquivo` is kept under when a safety copy is
    // put back in its place at `Quando` (see RestauraCopia): next to it,
    // "<name>-convertido-<yyyyMMdd-HHmmss>.<extension>", numbered likewise.
    static QString NomeGuardado(const QString& Arquivo, const QDateTime& Quando);
    // The partial backups a cut-off safety copy of `Arquivo` left beside it.
    static QStringList CopiasIncompletas(const QString& Arquivo);
    // What rehearsals of `Arquivo` that were cut off (a killed process) left
    // beside it: their copies and the engine's backups of them. A copy that
    // a program has open belongs to a rehearsal still under way and is not
    // named.
    static QStringList SobrasDeSimulacao(const QString& Arquivo);

private:
    // The list of tables names the operation that runs each reader.
    friend const std::vector<TTabelaConversao>& TabelasConversao();

    void PConverteCidades(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                          ui::Gauge& Barra, ui::Label& lblInfo);
    void PConverteClientes(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                           ui::Gauge& Barra, ui::Label& lblInfo);
    void PConverteFornecedores(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                               ui::Gauge& Barra, ui::Label& lblInfo);
    void PConverteClassificacaoFiscal(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                                      ui::Gauge& Barra, ui::Label& lblInfo);
    void PConverteFabricantes(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                              ui::Gauge& Barra, ui::Label& lblInfo);
    void PConverteFamilias(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                           ui::Gauge& Barra, ui::Label& lblInfo);
    void PConverteGruposProdutos(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                                 ui::Gauge& Barra, ui::Label& lblInfo);
    void PConverteProdutos(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                           ui::Gauge& Barra, ui::Label& lblInfo, const QString& ConverteEstoque);
    // The products' entry in the run's table: PConverteProdutos with the
    // run's "CONVERTEESTOQUE".
    void PConverteProdutosDaLista(platform::SourceConnection& BDOrigem, platform::FbDatabase& BDQuavino,
                                  ui::Gauge& Barra, ui::Label& lblInfo);

    // Refuses the run, before anything is emptied, when a database lacks
    // what the selection needs; then makes the safety copy if asked, with
    // the label saying so and the window kept alive meanwhile.
    void PreparaConversao(const TListaParametros& MParams, platform::SourceConnection& BDOrigem,
                          platform::FbDatabase& BDDestino, ui::Gauge& Barra, ui::Label& lblInfo);

    // A Quavino file left in physical backup mode: put back when the copy of
    // a run of ours was cut off half-way (its partial backup beside the file
    // is the proof); otherwise the run stops and says how to end that mode.
    void ConfereModoBackup(platform::FbDatabase& BDDestino);
    // Removes what SobrasDeSimulacao finds, and says so.
    void ApagaSobrasDeSimulacao(const QString& Arquivo);
    // Stops the run, before anything is emptied, when the operator does not
    // agree to what it found: other programs on the file, earlier opening stock.
    void ConfereUsoEEstoque(const TListaParametros& MParams, platform::SourceConnection& BDOrigem,
                            platform::FbDatabase& BDDestino, ui::Label& lblInfo);

    // After a run that stopped: the ticked tables it never reached, and what
    // the table it stopped in holds (unless Quavino was lost).
    void ContaOQueFicou(const TListaParametros& MParams, platform::FbDatabase& BDDestino, bool Caiu);
    // The run's closing message: a box, or (SetMensagemNoRelatorio) only the
    // report, which already holds it, and the log.
    void Anuncia(ui::MessageKind Tipo, const QString& Texto);
    // Reads back what the run wrote and puts the differences in the report.
    void Confere(std::optional<TConferencia>& Conferencia, platform::FbDatabase& BDDestino);

    QString FConverteEstoque;
    bool FFazCopia = false;
    bool FMesmoEmUso = false;
    bool FSubstituiEstoque = false;
    bool FMensagemNoRelatorio = false;
    bool FRegistra = false;
    bool FConfere = true;
    QString FSimulacaoDe;  // during a rehearsal: the real file the run's file is a copy of
    // The databases CancelaOperacao reaches, while the run works on them.
    class BancoEmUso;
    class NaExecucao;
    class OrigemEmUso;
    std::mutex FBancosMutex;
    std::vector<platform::FbDatabase*> FBancos;
    platform::SourceConnection* FOrigem = nullptr;  // under FBancosMutex too
    TRegistroConversao* FRegistro = nullptr;  // the run's log while it runs
    // The state of the run under way (of the first database it works on).
    TExecucao* FExecucao = nullptr;
    ui::Application& App() const;
    std::optional<TEstoqueInicialAnterior> FEstoqueASubstituir;
    TRelatorioConversao FRelatorio;
};
