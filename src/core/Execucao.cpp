/*
 * Keeps a run's place in its source and turns it into report entries. LinhasDe points the run at a
 * query, LinhaLida counts rows into the current table, and a refusal reads the key, place and
 * description back at that moment. With no table set, counting and recording do nothing.
 */
#include "core/Execucao.h"

#include <memory>

#include "core/RelatorioConversao.h"
#include "platform/SourceQuery.h"

ui::Application& TExecucao::App() const { return Frente ? *Frente : ui::StandardErrorApp(); }

void TExecucao::LinhaLida()
{
    if (FTabela)
        ++FTabela->Lidas;
}

int TExecucao::NumeroAtual() const
{
    // A row seen again keeps its own place: if row 3 is retried once 200 are read, this gives 3,
    // while Lidas is already 200.
    if (FRevista)
        return FRevista->Linha;
    return FTabela ? FTabela->Lidas : 0;
}

std::optional<QString> TExecucao::ChaveAtual() const
{
    if (FRevista)
        return FRevista->Chave;
    try {
        if (FOrigem)
            return FOrigem->FieldText(FChave);
    } catch (const std::exception&) {
        // the key cannot be read: what is said of the row still stands
    }
    return std::nullopt;
}

TExecucao::TLinhaVista TExecucao::LinhaVista() const
{
    if (FRevista)
        return *FRevista;
    TLinhaVista v{ChaveAtual(), NumeroAtual(), {}};
    try {
        if (FOrigem && !FDescricao.isEmpty())
            v.Descricao = FOrigem->FieldText(FDescricao).trimmed();
    } catch (const std::exception&) {
        // the row is still named by its code and place
    }
    return v;
}

TLinhaRecusada TExecucao::LinhaAtual(const ui::Motivo& Razao) const
{
    TLinhaVista v = LinhaVista();
    TLinhaRecusada r;
    r.Codigo = v.Chave.value_or(QString());
    r.Linha = v.Linha;
    r.Descricao = std::move(v.Descricao);
    r.Coluna = Razao.Coluna;
    r.Explicacao = Razao.Explicacao;
    r.Original = Razao.Original;
    return r;
}

void TExecucao::Recusa(const QString& Motivo, const ui::Motivo& Razao)
{
    if (!FTabela)
        return;
    TLinhaRecusada r = LinhaAtual(Razao);
    r.Motivo = Motivo;
    FTabela->Recusadas.push_back(std::move(r));
}

void TExecucao::Pararia(const ui::Motivo& Razao)
{
    if (!FTabela)
        return;
    TLinhaRecusada r = LinhaAtual(Razao);
    // LinhaAtual must have filled Original first; the caller passes no wording of its own here.
    r.Motivo = r.Original;
    FTabela->Parariam.push_back(std::move(r));
}

void TExecucao::Aviso(const QString& Texto)
{
    if (FTabela)
        FTabela->Avisos << Texto;
}

TExecucao::LinhasDe::LinhasDe(TExecucao& Execucao, const platform::SourceQuery& Origem, const QString& Chave,
                              const QString& Descricao)
    : FExecucao(Execucao)
{
    // Only the address is kept, so the query must outlive this object.
    FExecucao.FOrigem = &Origem;
    FExecucao.FChave = Chave;
    FExecucao.FDescricao = Descricao;
}

TExecucao::LinhasDe::~LinhasDe()
{
    // Clears rather than restoring what was there, so two of these must not overlap on one run.
    FExecucao.FOrigem = nullptr;
    FExecucao.FChave.clear();
    FExecucao.FDescricao.clear();
}

TExecucao& Execucao(platform::FbDatabase& Banco)
{
    // No state and a state of another type both give null here, and a new run is then set.
    if (auto* Ja = dynamic_cast<TExecucao*>(Banco.SharedRunState().get()))
        return *Ja;
    auto Nova = std::make_shared<TExecucao>();
    TExecucao& Ela = *Nova;
    Banco.SetRunState(std::move(Nova));
    return Ela;
}

// FAnterior is read through FExecucao, which is declared, and so initialised, before it.
TFrenteDaExecucao::TFrenteDaExecucao(platform::FbDatabase& Banco, ui::Application& Frente)
    : FExecucao(Execucao(Banco)), FAnterior(FExecucao.Frente)
{
    FExecucao.Frente = &Frente;
}

// Nested ones must end in reverse order, or an older front end comes back.
TFrenteDaExecucao::~TFrenteDaExecucao() { FExecucao.Frente = FAnterior; }
