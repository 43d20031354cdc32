#pragma once
// Command-line options of telmora-converter.
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"
#include "shell/ListaParametros.h"

struct OpcoesLinhaComando {
    QString Origem;   // ODBC connection string of the Telmora database
    QString Destino;  // Quavino .FB file (or host:path)
    TSelecaoTabelas Selecao;
    int TempoLogin = 15;
    int TempoLeitura = platform::SourceConnection::kDefaultReadTimeout;
    int TempoConexaoDestino = platform::FbDatabase::kDefaultConnectTimeout;
    QString ArquivoSenha;       // --password-file: the Telmora password is its first line
    bool PerguntaSenha = false;  // --ask-password: asked on the terminal, not echoed
    bool Ajuda = false;
};

// Throws std::invalid_argument with a message for the operator.
OpcoesLinhaComando LeOpcoes(const QStringList& argumentos);
QString TextoAjuda();
