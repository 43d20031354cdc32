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

std::optional<QString> TExecucao::ChaveAtual() const
{
    try {
        if (FOrigem)
            return FOrigem->FieldText(FChave);
    } catch (const std::exception&) {
        // the key cannot be read: what is said of the row still stands
    }
    return std::nullopt;
}

void TExecucao::Recusa(const QString& Motivo)
{
    if (FTabela)
        FTabela->Recusadas.push_back({CodigoAtual(), Motivo});
}

void TExecucao::Aviso(const QString& Texto)
{
    if (FTabela)
        FTabela->Avisos << Texto;
}

TExecucao::LinhasDe::LinhasDe(TExecucao& Execucao, const platform::SourceQuery& Origem, const QString& Chave)
    : FExecucao(Execucao)
{
    FExecucao.FOrigem = &Origem;
    FExecucao.FChave = Chave;
}

TExecucao::LinhasDe::~LinhasDe()
{
    FExecucao.FOrigem = nullptr;
    FExecucao.FChave.clear();
}

TExecucao& Execucao(platform::FbDatabase& Banco)
{
    if (auto* Ja = dynamic_cast<TExecucao*>(Banco.SharedRunState().get()))
        return *Ja;
    auto Nova = std::make_shared<TExecucao>();
    TExecucao& Ela = *Nova;
    Banco.SetRunState(std::move(Nova));
    return Ela;
}

TFrenteDaExecucao::TFrenteDaExecucao(platform::FbDatabase& Banco, ui::Application& Frente)
    : FExecucao(Execucao(Banco)), FAnterior(FExecucao.Frente)
{
    FExecucao.Frente = &Frente;
}

TFrenteDaExecucao::~TFrenteDaExecucao() { FExecucao.Frente = FAnterior; }
