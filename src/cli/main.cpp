// telmora-converter: the command-line front end. It builds the same parameter
// list the window builds and calls the same run.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "cli/ConsoleUi.h"
#include "cli/Options.h"
#include "platform/FbDatabase.h"
#include "platform/FbError.h"
#include "platform/FbTransaction.h"
#include "platform/SourceConnection.h"
#include "shell/ClassesConversaoController.h"
#include "shell/ListaParametros.h"

namespace {

constexpr int kSucesso = 0;
constexpr int kFalhaConversao = 1;
constexpr int kFalhaPreparo = 2;

void Erro(const QString& texto) { std::fprintf(stderr, "[Erro] %s\n", texto.toUtf8().constData()); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Progress that nobody reads any more (a closed pipe, "| head") is
    // dropped: a write that fails must never end a run half-way.
    std::signal(SIGPIPE, SIG_IGN);
    OpcoesLinhaComando opcoes;
    try {
        opcoes = LeOpcoes(QCoreApplication::arguments());
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "telmora-converter: %s\n\n%s", e.what(), TextoAjuda().toUtf8().constData());
        return kFalhaPreparo;
    }
    if (opcoes.Ajuda) {
        std::printf("%s", TextoAjuda().toUtf8().constData());
        return kSucesso;
    }

    ConsoleUi ui;
    platform::SetApp(&ui);

    platform::SourceConnection origem;
    origem.SetConnectionString(opcoes.Origem);
    origem.SetLoginTimeout(opcoes.TempoLogin);
    try {
        origem.Open();
    } catch (const std::exception& e) {
        Erro(QStringLiteral("Não foi possível conectar na base de dados! Verifique os dados informados\nMotivo: ") +
             platform::ErrorText(e));
        return kFalhaPreparo;
    }

    platform::FbDatabase destino;
    platform::FbTransaction transacao(&destino);
    destino.SetDefaultTransaction(&transacao);
    destino.SetDatabaseName(opcoes.Destino);
    try {
        destino.Connect();
        if (!destino.TestConnected())
            throw platform::FbError(QStringLiteral("o teste de conexão falhou."));
        transacao.StartTransaction();
    } catch (const std::exception& e) {
        Erro(QStringLiteral("Não foi possível se conectar ao Banco de Dados! Verifique sua conexão ou se o arquivo "
                            "selecionado é válido! \nMotivo: ") +
             platform::ErrorText(e));
        return kFalhaPreparo;
    }

    TListaParametros MParams;
    IniciaListaParametros(MParams);
    CarregaParametros(MParams, opcoes.Selecao);

    bool convertido = false;
    ui.CapturaInterrupcao();
    try {
        TClassesConversaoController controlador;
        convertido = controlador.FEfetuaConversao(MParams, origem, destino, transacao, ui, ui);
    } catch (const std::exception& e) {
        Erro(platform::ErrorText(e));
    }
    platform::SetApp(nullptr);
    if (convertido)
        std::printf("Banco Quavino convertido: %s\n", opcoes.Destino.toUtf8().constData());
    return convertido ? kSucesso : kFalhaConversao;
}
