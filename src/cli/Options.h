#pragma once
// Command-line options of telmora-converter.
#include <QString>
#include <QStringList>
#include <optional>

#include "shell/execucao/ConexaoOrigem.h"
#include "shell/execucao/ListaParametros.h"

struct OpcoesLinhaComando {
    QString Origem;   // ODBC connection string of the Telmora database
    QString Destino;  // Quavino .FB file (or host:path)
    // The settings file's, which the options below override.
    TConfiguracaoOrigem ConfiguracaoOrigem;
    // --server (and the rest of the Quavino settings: timeouts, the copy):
    // the Firebird server of this machine a local file goes through when a
    // running server holds it (empty: localhost).
    TConfiguracaoDestino ConfiguracaoDestino;
    TSelecaoTabelas Selecao;
    QString ArquivoSenha;       // --password-file: the Telmora password is its first line
    bool PerguntaSenha = false;  // --ask-password: asked on the terminal, not echoed
    bool Ajuda = false;
    bool SoVerifica = false;     // --check: only the structure check, nothing written
    QString ArquivoRelatorio;    // --report: the run's report as CSV
    bool MesmoEmUso = false;           // --even-if-in-use: convert although other programs use the file
    bool SubstituiEstoque = false;     // --replace-opening-stock: replace an earlier run's opening stock
    bool Simula = false;               // --simulate: the run into a copy of the file, which is left as it is
    QString ManterSimulacao;           // --keep-simulation: where the rehearsal's copy stays
    QString Restaura;                  // --restore: the safety copy to put back in place of --target, as typed
};

// Exit codes of the command line.
namespace Saida {
inline constexpr int Sucesso = 0;
inline constexpr int FalhaConversao = 1;   // the run failed (or --check found something missing)
inline constexpr int FalhaPreparo = 2;     // options or connections
inline constexpr int ComRessalvas = 3;     // converted, but rows were refused, failures passed over or the check found differences
}  // namespace Saida

// The options over the settings file's values (the window's own settings);
// throws std::invalid_argument with a message for the operator.
OpcoesLinhaComando LeOpcoes(const QStringList& argumentos, const TConfiguracaoOrigem& Origem,
                            const TConfiguracaoDestino& Destino);
QString TextoAjuda();
