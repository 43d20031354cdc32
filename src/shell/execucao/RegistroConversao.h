#pragma once
// The log of one run, for the operator to send to support: a text file per
// run in the user's state folder (~/.local/state/Telmora/ on Linux,
// %LOCALAPPDATA%\Telmora\ on Windows). It holds the tool's version, the two
// databases (the Telmora password never), every message shown and every
// question asked with its answer, each table's timings, the report and the
// check. Each line is written through at once, so a run that dies leaves
// its log up to that point.
#include <QFile>
#include <QString>

#include "core/Execucao.h"
#include "core/Ui.h"

class TRegistroConversao {
public:
    // The folder the logs go to.
    static QString Pasta();

    // Opens a new log, "conversao-<yyyyMMdd-HHmmss>.log" in Pasta(), made
    // readable and writable by this user alone from the start; false (and
    // no log) when the folder or the file cannot be made.
    bool Abre();
    // Opens a log that is there already, to add to its end; false when it
    // cannot be opened.
    bool AbreParaAcrescentar(const QString& Arquivo);
    bool Aberto() const { return FArquivo.isOpen(); }
    QString Arquivo() const { return FArquivo.fileName(); }
    // Why the log could not be opened, or the first line that could not be
    // written to it (a full disk), naming the file or folder it would have
    // been in; empty while all is well. A log that failed once takes no
    // more lines: what is there stays as it was.
    QString Falha() const { return FFalha; }

    // A line with the time in front; a text of several lines keeps them,
    // indented under it.
    void Escreve(const QString& Texto);

    // A message shown (or, in a window that shows it otherwise, given) to
    // the operator, with its kind.
    void EscreveMensagem(ui::MessageKind Tipo, const QString& Texto);

    // A line added to a log already closed (what happened after its run).
    static void Acrescenta(const QString& Arquivo, const QString& Texto);

private:
    QFile FArquivo;
    QString FFalha;
};

// While a run lasts, every message the front end shows and every question
// with its answer also goes into the run's log.
class TMensagensRegistradas final : public ui::Application {
public:
    // Stands in for the run's front end until destroyed, and hands every
    // message and question on to it.
    TMensagensRegistradas(TRegistroConversao& Registro, TExecucao& Execucao);
    ~TMensagensRegistradas() override;
    TMensagensRegistradas(const TMensagensRegistradas&) = delete;
    TMensagensRegistradas& operator=(const TMensagensRegistradas&) = delete;

    void ShowMessage(ui::MessageKind Tipo, const QString& Texto) override;
    void ShowPassedOver(ui::MessageKind Tipo, const QString& Texto) override;
    void ProcessMessages() override;
    bool Confirm(const QString& Texto) override;

private:
    TRegistroConversao& Registro_;
    TExecucao& Execucao_;
    ui::Application* Frente_;  // the run's own, given back at the end
    ui::Application& Anterior_;
};
