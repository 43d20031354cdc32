#pragma once
// The account of one run, table by table: rows read from Telmora, rows the
// Quavino table holds when its step ends, rows refused by the database (with
// the row's code and the database's reason), failures that were shown and
// passed over, and the seconds the step took. The run fills it; the window
// and the command line show it, and the command line can write it as CSV.
//
// The readers report into the table being converted through the functions
// in `relatorio`; outside a run they do nothing.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {
class SourceQuery;
}

struct TLinhaRecusada {
    QString Codigo;  // the row's key in Telmora
    QString Motivo;  // the reason as the run worded it (the step's words, then the database's)
    int Linha = 0;         // the row's place in the step's Telmora rows (1 for the first); 0: not a row's
    QString Descricao = {};  // the row's name or description in Telmora
    QString Coluna = {};     // "TABELA.COLUNA" of Quavino the refusal concerns, when known
    QString Explicacao = {};  // what happened in plain words, for the common kinds (see ui::MotivoDe)
    QString Original = {};    // the database's own text

    // "registro 3, código '012', "JOSE DA SILVA", coluna CIDADES.ESTADO":
    // what of it is known.
    QString Onde() const;
    // The plain words, then the database's own beneath them; the run's
    // words where there is neither.
    QString Porque() const;
};

// A difference the check after the run found between what was read and what
// Quavino holds.
struct TDiferenca {
    QString Codigo;  // the row's key in Telmora; empty for the table as a whole
    QString Coluna;  // the Quavino column; empty for a count or a sum
    QString Texto;   // what was expected and what is there
};

// How a table's step ended, as the window and the CSV show it.
enum class SituacaoTabela {
    Concluida,     // ended with nothing refused, passed over or found different
    ComRessalvas,  // ended, with refused rows, failures passed over or differences
    Interrompida,  // did not end: the table is empty or incomplete
    Pararia,       // a rehearsal's step that ended past rows that would stop the run
};
QString TextoSituacao(SituacaoTabela Situacao);

struct TTabelaRelatorio {
    QString Nome;           // as the run names it ("Clientes")
    QString TabelaDestino;  // the Quavino table whose rows are counted
    int Lidas = 0;
    int Gravadas = -1;  // rows in TabelaDestino when the step ended; -1 when it did not end
    std::vector<TLinhaRecusada> Recusadas;
    // In a rehearsal: the rows that would have stopped the run, which the
    // rehearsal recorded and went on after.
    std::vector<TLinhaRecusada> Parariam;
    // When the run stopped in this step: the rows the Quavino table holds
    // once the step's changes were undone (0: the table was left empty);
    // -1 when the step ended, or they could not be counted.
    int RestamAoParar = -1;
    QStringList Avisos;  // failures shown and passed over (a clearing, a reference row, the triggers)
    double Segundos = 0;
    int Conferidas = 0;  // rows of the sample read back from Quavino and compared
    std::vector<TDiferenca> Diferencas;

    bool Concluida() const { return Gravadas >= 0; }
    // How a step that did not end left its Quavino table ("interrompida; a
    // tabela CLIENTE ficou vazia"); empty for a step that ended.
    QString TextoEstado() const;
    // "a tabela CLIENTE ficou vazia", "... ficou com 12 linha(s)"; empty when
    // the step ended or what it left was not counted.
    QString ComoFicou() const;
    // Rows read that were neither written nor refused (nor, in a rehearsal,
    // recorded as stopping the run): those the reader leaves out by its
    // rules (out of use, a code already written, ...).
    int Puladas() const;
    SituacaoTabela Situacao() const;
};

struct TRelatorioConversao {
    std::vector<TTabelaRelatorio> Tabelas;
    bool Sucesso = false;
    QString Mensagem;  // the run's own closing message ("Conversão concluída com sucesso!", ...)
    QString Erro;      // why the run stopped, when it did
    QString Copia;     // the safety copy made before the run, if any
    QString Registro;  // the run's log file, if one was written
    // Why the run's log could not be made or written to the end, naming
    // where it would have been; empty when it was (or none was asked).
    QString FalhaRegistro;
    // A rehearsal: the run went into a copy of the Quavino file, which was
    // removed afterwards unless kept (CopiaSimulacao).
    bool Simulacao = false;
    QString CopiaSimulacao;
    // Why the converted copy is not where the operator asked it kept (the
    // rehearsal did not end whole, or it could not be put there).
    QString CopiaNaoGuardada;
    // The run's databases, which the CSV may never be written over.
    QString Quavino;
    QStringList ArquivosOrigem;

    // The tables ticked that the run never reached (it stopped before them):
    // left as they were.
    QStringList NaoIniciadas;

    int TotalRecusadas() const;
    int TotalParariam() const;
    int TotalAvisos() const;
    int TotalDiferencas() const;
    // The run touched the Quavino file itself with no safety copy made
    // first: tables were started, and not in a rehearsal. A run that asks
    // for the copy makes it before its first table, or stops before it.
    bool SemCopia() const { return !Simulacao && Copia.isEmpty() && !Tabelas.empty(); }
    // Nothing to show: no table was started and no copy made.
    bool Vazio() const { return Tabelas.empty() && Copia.isEmpty(); }
    // The run ended, nothing was refused or passed over, and the check
    // found no difference.
    bool Limpo() const
    {
        return Sucesso && TotalRecusadas() == 0 && TotalParariam() == 0 && TotalAvisos() == 0 && TotalDiferencas() == 0;
    }

    // A table for a terminal or the window: one line per table, then every
    // refused row and every warning.
    QString ComoTexto() const;
    // One line per table (kind "tabela"), per refused row ("recusada"), per
    // warning ("aviso"), per difference the check found ("diferenca"), and a
    // "falha" line when the run failed, under one header line; fields
    // separated by ";", quoted where needed, numbers with a decimal comma,
    // as a spreadsheet in Portuguese reads them. A rehearsal's file says so
    // in a line of its own before the header.
    QString ComoCsv() const;
    // Writes ComoCsv() into the file; empty text when it is written,
    // otherwise the operator's message of why not (a file of the run's
    // databases is refused, see ArquivoProibido).
    QString GravaCsv(const QString& Arquivo) const;

    // Why the report may not go to `Arquivo`: it is, links resolved, the
    // Quavino file, one of its safety or rehearsal copies, the place a
    // rehearsal keeps its converted copy (`CopiaGuardada`), or a file of the
    // Telmora source. Empty text when it may.
    static QString ArquivoProibido(const QString& Arquivo, const QString& Quavino, const QStringList& ArquivosOrigem,
                                   const QString& CopiaGuardada = {});
};

