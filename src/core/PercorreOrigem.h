#pragma once
// The loop every source reader runs over its open Telmora query: the gauge
// gets the row count, and for each row the label shows "Convertendo <what> -
// Registro <n> de <total>", pending window messages are processed, the row
// is converted and the gauge moves on. At the end the label and the gauge are
// reset; an error leaves them as they were for the run to report, with the
// source row it happened on added after its own text.
//
// With EscritaAtras::Sim, the rows' statements are written behind (see
// platform::WriteBehind) while the next rows are cleaned; the row a failed
// statement came from is the one its error names. AoFim runs after the last
// row, before the label is reset; a DeferredRowFailure it raises names its
// row as one written behind does. The run's own state (its
// pump, its report) is the one of the Quavino database the reader works on.
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <optional>

#include "core/Execucao.h"
#include "core/RelatorioConversao.h"

#include "core/Ui.h"
#include "platform/FbError.h"
#include "platform/SourceQuery.h"
#include "platform/WriteBehind.h"

// What every reader's Busca...BDOrigem does: set its statement and open it.
inline platform::SourceQuery& AbreOrigem(platform::SourceQuery& qryBusca, const QString& Sql)
{
    qryBusca.ClearSQL();
    qryBusca.SetSQL(Sql);
    qryBusca.Open();
    return qryBusca;
}

// Where a failed row came from: the Telmora table, the column that names
// its rows and the one that describes them (none when empty).
struct LinhaOrigem {
    QString Tabela;
    QString Chave;
    QString Descricao = {};
};

// "Tabela de origem TBL_X, registro n de N, CHAVE = 'valor'.": enough for the
// operator to find the row and mend it.
QString DescreveLinha(const LinhaOrigem& Origem, int Registro, int Total, const std::optional<QString>& Chave);

// The error of a row, raised again with `Linha` (its description) after its
// text; a Quavino error keeps its codes: what follows tells a lost server
// from a refused row by them.
[[noreturn]] void LancaDaLinha(const std::exception& e, const QString& Linha);
// The same for a statement written behind that failed, naming its own row;
// a stop stays a stop.
[[noreturn]] void LancaDaLinha(const platform::DeferredRowFailure& Falha, const LinhaOrigem& Origem, int Total);

// "Convertendo <what> - Registro <n> de <total>": the label of each row.
class TextoDoRegistro {
public:
    TextoDoRegistro(const QString& OQue, int Total)
        : Prefixo_(QStringLiteral("Convertendo ") + OQue + QStringLiteral(" - Registro ")),
          Total_(QStringLiteral(" de ") + QString::number(Total))
    {
    }
    QString operator()(int Registro) const { return Prefixo_ + QString::number(Registro) + Total_; }

private:
    QString Prefixo_, Total_;
};

// "1.234 registros/s, faltam 2:05" after `Feitas` of `Total` rows in
// `Milissegundos`; empty while too little has been done to tell.
QString TextoRitmo(int Feitas, int Total, qint64 Milissegundos);

// Keeps the gauge's rate text current, at most twice a second.
class Ritmo {
public:
    explicit Ritmo(ui::Gauge& Barra) : Barra_(Barra) { Relogio_.start(); }
    void Linha(int Feitas, int Total)
    {
        const qint64 Agora = Relogio_.elapsed();
        if (Agora - UltimoMostrado_ < 500)
            return;
        UltimoMostrado_ = Agora;
        Barra_.SetRateText(TextoRitmo(Feitas, Total, Agora));
    }
    ~Ritmo() { Barra_.SetRateText(QString()); }

private:
    ui::Gauge& Barra_;
    QElapsedTimer Relogio_;
    qint64 UltimoMostrado_ = 0;
};

enum class EscritaAtras { Nao, Sim };

template <class ConverteLinha>
void PercorreOrigem(platform::FbDatabase& BDQuavino, platform::SourceQuery& qryBusca, ui::Gauge& Barra,
                    ui::Label& lblInfo, const QString& OQue, const LinhaOrigem& Origem,
                    ConverteLinha&& Converte, EscritaAtras Atrasar = EscritaAtras::Nao,
                    const std::function<void()>& AoFim = {})
{
    TExecucao& Run = Execucao(BDQuavino);
    Barra.SetMaxValue(qryBusca.RecordCount());
    qryBusca.First();
    const TextoDoRegistro Texto(OQue, Barra.MaxValue());
    int vContaRegistro = 1;
    Ritmo Andamento(Barra);
    const TExecucao::LinhasDe Linhas(Run, qryBusca, Origem.Chave, Origem.Descricao);
    std::optional<platform::WriteBehind> Atras;
    if (Atrasar == EscritaAtras::Sim && BDQuavino.WritesBehind())
        Atras.emplace(BDQuavino);
    // A row written behind that failed: the label and the gauge go back to
    // it, as they stood when it was converted.
    const auto FalhouAtras = [&](const platform::DeferredRowFailure& Falha) {
        lblInfo.SetCaption(Texto(Falha.row));
        Barra.SetProgress(Falha.row - 1);
        LancaDaLinha(Falha, Origem, Barra.MaxValue());
    };
    while (!qryBusca.Eof()) {
        lblInfo.SetCaption(Texto(vContaRegistro));
        Run.App().ProcessMessages();
        // The counter names the row being converted, then the row being read.
        try {
            if (Atras)
                Atras->SetRow(vContaRegistro, Run.ChaveAtual());
            Run.LinhaLida();
            Converte();
            ++vContaRegistro;
            qryBusca.Next();
        } catch (const platform::Stopped&) {
            throw;
        } catch (const platform::DeferredRowFailure& Falha) {
            FalhouAtras(Falha);
        } catch (const std::exception& e) {
            const QString Linha =
                DescreveLinha(Origem, vContaRegistro, Barra.MaxValue(), Run.ChaveAtual());
            // A row written behind that fails came first, and is what a
            // run writing at once would have stopped at.
            try {
                if (Atras)
                    Atras->Drain();
            } catch (const platform::DeferredRowFailure& Falha) {
                FalhouAtras(Falha);
            }
            LancaDaLinha(e, Linha);
        }
        Barra.AddProgress(1);
        Andamento.Linha(vContaRegistro - 1, Barra.MaxValue());
    }
    if (Atras) {
        try {
            Atras->Drain();
        } catch (const platform::DeferredRowFailure& Falha) {
            FalhouAtras(Falha);
        }
    }
    // The reader's own work after its last row (rows it held back written).
    if (AoFim) {
        try {
            AoFim();
        } catch (const platform::Stopped&) {
            throw;
        } catch (const platform::DeferredRowFailure& Falha) {
            FalhouAtras(Falha);
        } catch (const std::exception& e) {
            LancaDaLinha(e, DescreveLinha(Origem, vContaRegistro - 1, Barra.MaxValue(), Run.ChaveAtual()));
        }
    }
    lblInfo.SetCaption(QString());
    Barra.SetProgress(0);
    Barra.SetMaxValue(0);
}
