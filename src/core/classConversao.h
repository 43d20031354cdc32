#pragma once
// TConversao: the base of every converter and the toolbox the readers and the
// run use directly. It binds a converter to the open Quavino database and
// owns the two queries a converter works through: QDestino for its own
// record, QAuxiliar for look-ups and table clearing. Every statement runs in
// the database's default transaction (the run's), with the rules of FbQuery.
#include <QString>
#include <memory>

#include "platform/FbDatabase.h"
#include "platform/FbQuery.h"
#include "platform/FbTransaction.h"

// Line break inside the texts of message boxes.
inline constexpr char16_t kQuebraLinha = u'\n';

class TConversao {
public:
    explicit TConversao(platform::FbDatabase* cBanco);
    virtual ~TConversao();
    TConversao(const TConversao&) = delete;
    TConversao& operator=(const TConversao&) = delete;

    int QuantRegistro() const { return FQuantRegistro; }
    void SetQuantRegistro(int Value) { FQuantRegistro = Value; }
    int NumRegistroAtual() const { return FNumRegistroAtual; }
    void SetNumRegistroAtual(int Value) { FNumRegistroAtual = Value; }

    // Puts "0" in front of Valor until it is Qtd characters long; never cuts.
    static QString StrZero(const QString& Valor, int Qtd);

    // Empties a Quavino table and commits the run's transaction. A failure is
    // shown to the operator and flagged in ErroGravacao, never raised.
    void PLimpaTabela(const QString& NomeTabela);

    void PIniciaTransacao(platform::FbTransaction& Transacao);
    void PConfirmaTransacao(platform::FbTransaction& Transacao);
    void PCancelaTransacao(platform::FbTransaction& Transacao);

    // Switch the triggers that fire on products and stock movements off and on.
    void DesativaTriggers(platform::FbDatabase& DbDestino, platform::FbTransaction& Transacao);
    void AtivaTriggers(platform::FbDatabase& DbDestino, platform::FbTransaction& Transacao);

protected:
    std::unique_ptr<platform::FbQuery> QDestino;
    std::unique_ptr<platform::FbQuery> QAuxiliar;
    platform::FbDatabase* cnBanco;
    bool ErroGravacao = false;
    bool Acao = false;

private:
    void TrocaTriggers(platform::FbDatabase& DbDestino, platform::FbTransaction& Transacao, const char* Estado,
                       const QString& TextoErro);

    int FQuantRegistro = 0;
    int FNumRegistroAtual = 0;
};
