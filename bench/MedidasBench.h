#pragma once
// What every benchmark shares: a window stand-in that draws nothing and keeps
// the last message, the two databases opened as the window opens them, a
// timed run, and the process's peak memory.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "core/Execucao.h"
#include "core/Ui.h"
#include "platform/FbDatabase.h"
#include "platform/FbQuery.h"
#include "platform/FbTransaction.h"
#include "platform/SourceConnection.h"
#include "platform/SourceQuery.h"
#include "platform/TimeZone.h"
#include "platform/WriteBehind.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "shell/execucao/ListaParametros.h"

namespace bench {

class QuietUi final : public ui::Gauge, public ui::Label, public ui::Application {
public:
    int MaxValue() const override { return max; }
    void SetMaxValue(int v) override { max = v; }
    int Progress() const override { return progress; }
    void SetProgress(int v) override { progress = v; }
    QString Caption() const override { return caption; }
    void SetCaption(const QString& t) override { caption = t; }
    void ShowMessage(ui::MessageKind, const QString& t) override { last = t; }
    void ProcessMessages() override {}
    int max = 0, progress = 0;
    QString caption, last;
};

// A generated Telmora source (SQLite) and Quavino file, both open. The
// source is read straight from the file, or through `conexao` when given
// (FreeTDS to a server that serves the file).
struct Bancos {
    // With `servidorLocal` ("host/port"), the Quavino file is reached through
    // that Firebird server when the server holds it, as the tool does.
    Bancos(const QString& telmora, const QString& quavino, const QString& conexao = {},
           const QString& servidorLocal = {}, const QString& senha = {})
    {
        platform::PinLocalTimeZone();  // as the front ends do
        source.SetConnectionString(conexao.isEmpty()
                                       ? QStringLiteral("Driver=SQLite3;Database=%1;StepAPI=1;").arg(telmora)
                                       : conexao);
        source.Open();
        target.SetDefaultTransaction(&transaction);
        if (!servidorLocal.isEmpty()) {
            target.SetLocalServer(servidorLocal);
            target.SetPassword(senha);
        }
        target.SetDatabaseName(quavino);
        target.Connect();
    }
    platform::SourceConnection source;
    platform::FbDatabase target;
    platform::FbTransaction transaction{&target};
};

// Converts the selected tables as "Converter" does (with the check after
// the run, unless BENCH_SEM_CONFERENCIA is set, and the Telmora rows read
// ahead by a thread of their own, unless BENCH_SEM_LEITOR is set, and the
// rows' inserts written behind by another, unless BENCH_SEM_ESCRITA is set,
// through a server in blocks of rows as BENCH_BLOCOS says (see below):
// what each costs or gains is the difference); the seconds it took. Raises
// with the run's own message when the run fails.
inline double Converte(Bancos& b, const TSelecaoTabelas& selecao, QuietUi& ui)
{
    TListaParametros params;
    IniciaListaParametros(params);
    CarregaParametros(params, selecao);
    QElapsedTimer timer;
    timer.start();
    TClassesConversaoController controlador;
    const TFrenteDaExecucao frente(b.target, ui);
    controlador.SetConferencia(qEnvironmentVariableIsEmpty("BENCH_SEM_CONFERENCIA"));
    b.source.SetReadAhead(qEnvironmentVariableIsEmpty("BENCH_SEM_LEITOR"));
    b.target.SetWriteBehind(qEnvironmentVariableIsEmpty("BENCH_SEM_ESCRITA"));
    // Through a server the rows go in blocks, unless BENCH_BLOCOS says "nunca".
    b.target.SetRowBlocks(qgetenv("BENCH_BLOCOS") == "nunca" ? platform::FbDatabase::BlockMode::Never
                                                             : platform::FbDatabase::BlockMode::Always);
    if (!controlador.FEfetuaConversao(params, b.source, b.target, b.transaction, ui, ui))
        throw std::runtime_error("conversion failed: " + ui.last.toStdString());
    return timer.nsecsElapsed() / 1e9;
}

// The rows a Quavino table holds now.
inline int Conta(platform::FbDatabase& db, const char* tabela)
{
    platform::FbQuery q(&db);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM ") + QString::fromLatin1(tabela));
    q.Open();
    return static_cast<int>(q.FieldInteger(QStringLiteral("N")));
}

// The command line of a benchmark that runs at several sizes: the schema
// folder, then the scales (0.1 and 1 when none is given). Nothing, after the
// usage is printed, when the folder is missing.
struct Escalas {
    QString esquemas;
    QStringList escalas;
};
inline std::optional<Escalas> LeEscalas(const char* programa)
{
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 2) {
        std::fprintf(stderr, "usage: %s <schema folder> [scale ...]\n", programa);
        return std::nullopt;
    }
    Escalas e{a[1], a.mid(2)};
    if (e.escalas.isEmpty())
        e.escalas = {QStringLiteral("0.1"), QStringLiteral("1")};
    return e;
}

// Peak resident memory of this process so far, in kilobytes (-1 when unknown).
inline long PeakKilobytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

}  // namespace bench
