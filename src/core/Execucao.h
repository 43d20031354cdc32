#pragma once
// What one conversion run keeps of its own: its front end (boxes, questions,
// the message pump), its regional settings, and which table and source row
// its report is at. It hangs on the Quavino database the run works on, so
// everything made on that database (converters, readers, the check after the
// run) reaches it there, and two runs on two databases never share any of it.
//
// A database no front end has claimed gets one the first time it is asked:
// its boxes go to the standard error stream and its pump does nothing.
#include <QString>
#include <optional>

#include "core/RegionalSettings.h"
#include "core/Ui.h"
#include "platform/FbDatabase.h"

namespace platform {
class SourceQuery;
}
struct TTabelaRelatorio;
struct TLinhaRecusada;

class TExecucao final : public platform::RunState {
public:
    // The front end that shows this run's boxes, answers its questions and
    // pumps its messages; nullptr: the standard error stream.
    ui::Application* Frente = nullptr;
    ui::Application& App() const;

    // Dates and numbers as the operator's settings write them. A run starts
    // with a Brazilian shop's machine's (see RegionalSettings.h).
    regional::RegionalSettings Regionais;

    // --- Where the report is -------------------------------------------------
    // The table the run is converting now; nullptr outside a step.
    void Acompanha(TTabelaRelatorio* Tabela)
    {
        FTabela = Tabela;
        FEsperaOperador = 0;
    }
    TTabelaRelatorio* TabelaAtual() const { return FTabela; }
    // A source row is about to be converted.
    void LinhaLida();
    // The place of the row being converted among the rows read (1 for the
    // first); 0 outside a step.
    int NumeroAtual() const;
    // The key of the source row being converted (nothing when it cannot be
    // read; CodigoAtual: empty then).
    std::optional<QString> ChaveAtual() const;
    QString CodigoAtual() const { return ChaveAtual().value_or(QString()); }
    // The database refused the row being converted (why: `Razao`), and the
    // run went on; `Motivo` is the run's wording of it.
    void Recusa(const QString& Motivo, const ui::Motivo& Razao);
    // In a rehearsal: the row being converted would have stopped the run
    // (why: `Razao`); the rehearsal goes on.
    void Pararia(const ui::Motivo& Razao);
    // A rehearsal goes on after a row that would stop the run, and says so.
    bool Simulacao = false;
    // The time boxes of the run kept the step waiting on the operator, which
    // its seconds leave out; starts again at 0 with each step.
    void EsperouOperador(qint64 Nanossegundos) { FEsperaOperador += Nanossegundos; }
    qint64 EsperaOperador() const { return FEsperaOperador; }
    // A failure was shown to the operator and the run went on.
    void Aviso(const QString& Texto);

    // While it lives, the rows being converted are those of `Origem`, named
    // by its column `Chave` and described by its column `Descricao` (none
    // when empty): a refused row's code is read from there when it is
    // refused, not for every row.
    class LinhasDe {
    public:
        LinhasDe(TExecucao& Execucao, const platform::SourceQuery& Origem, const QString& Chave,
                 const QString& Descricao = {});
        ~LinhasDe();
        LinhasDe(const LinhasDe&) = delete;
        LinhasDe& operator=(const LinhasDe&) = delete;

    private:
        TExecucao& FExecucao;
    };

    // A source row as the report names it: its key, its place among the
    // rows read, its description.
    struct TLinhaVista {
        std::optional<QString> Chave;
        int Linha = 0;
        QString Descricao;
    };
    // The row being converted, read from its source now.
    TLinhaVista LinhaVista() const;
    // While it lives, the row being converted is one seen before (a row held
    // back, run again once the rows after it were read), not the source's
    // current row.
    class Revendo {
    public:
        Revendo(TExecucao& Execucao, const TLinhaVista& Vista) : FExecucao(Execucao), FAntes(Execucao.FRevista)
        {
            FExecucao.FRevista = &Vista;
        }
        ~Revendo() { FExecucao.FRevista = FAntes; }
        Revendo(const Revendo&) = delete;
        Revendo& operator=(const Revendo&) = delete;

    private:
        TExecucao& FExecucao;
        const TLinhaVista* FAntes;
    };

private:
    const TLinhaVista* FRevista = nullptr;
    TTabelaRelatorio* FTabela = nullptr;
    const platform::SourceQuery* FOrigem = nullptr;  // the rows being converted
    QString FChave;                                   // the column that names them
    QString FDescricao;                               // the column that describes them
    qint64 FEsperaOperador = 0;
    // A refused row as the report keeps it.
    TLinhaRecusada LinhaAtual(const ui::Motivo& Razao) const;
};

// The run working on `Banco` (made, with nothing claimed, when there is none).
TExecucao& Execucao(platform::FbDatabase& Banco);

// While it lives, `Frente` is the front end of the run on `Banco`; the one
// before comes back after.
class TFrenteDaExecucao {
public:
    TFrenteDaExecucao(platform::FbDatabase& Banco, ui::Application& Frente);
    ~TFrenteDaExecucao();
    TFrenteDaExecucao(const TFrenteDaExecucao&) = delete;
    TFrenteDaExecucao& operator=(const TFrenteDaExecucao&) = delete;

private:
    TExecucao& FExecucao;
    ui::Application* FAnterior;
};
