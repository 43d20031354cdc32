// telmora-converter: the command-line front end. It builds the same parameter
// list the window builds and calls the same run.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <thread>

#include "cli/ConsoleUi.h"
#include "cli/Options.h"
#include "core/Execucao.h"
#include "platform/FbDatabase.h"
#include "platform/FbError.h"
#include "platform/FbTransaction.h"
#include "platform/SourceConnection.h"
#include "platform/SourceLogin.h"
#include "platform/Terminal.h"
#include "platform/TimeZone.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "shell/execucao/ConexaoOrigem.h"
#include "shell/execucao/EstruturaExigida.h"
#include "shell/execucao/ListaParametros.h"
#include "shell/execucao/RestauraCopia.h"

namespace {

// The text is passed as an argument and not as the format, so a "%" in an error message or a path
// is printed as it stands.
void Erro(const QString& texto) { std::fprintf(stderr, "[Erro] %s\n", texto.toUtf8().constData()); }

const char* const kVariavelSenha = "TELMORA_SOURCE_PASSWORD";

// The options, or the exit code when there is nothing to run: the help
// asked for (0) or options refused, with the help after the refusal (2).
std::optional<OpcoesLinhaComando> LeLinhaDeComando(int& codigo)
{
    OpcoesLinhaComando opcoes;
    try {
        opcoes = LeOpcoes(QCoreApplication::arguments(), LeConfiguracaoOrigem(), LeConfiguracaoDestino());
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "telmora-converter: %s\n\n%s", e.what(), TextoAjuda().toUtf8().constData());
        codigo = Saida::FalhaPreparo;
        return std::nullopt;
    }
    if (opcoes.Ajuda) {
        std::printf("%s", TextoAjuda().toUtf8().constData());
        codigo = Saida::Sucesso;
        return std::nullopt;
    }
    return opcoes;
}

// A report named like one of the run's databases would be written over it
// once the run ends: refused before anything is opened.
bool RelatorioPermitido(const OpcoesLinhaComando& opcoes)
{
    if (opcoes.ArquivoRelatorio.isEmpty())
        return true;
    const QString proibido = TRelatorioConversao::ArquivoProibido(
        opcoes.ArquivoRelatorio, opcoes.Destino, ArquivosDaConexao(opcoes.Origem), opcoes.ManterSimulacao);
    if (proibido.isEmpty())
        return true;
    std::fprintf(stderr, "telmora-converter: %s\n", proibido.toUtf8().constData());
    return false;
}

// Asks on the terminal with the echo off; nothing when the input is no terminal.
std::optional<QString> PerguntaSenha()
{
    // Tested before the prompt is printed, so a run with redirected input does not wait for an
    // answer; SenhaOrigem turns the empty result into an error.
    if (!platform::InputIsTerminal())
        return std::nullopt;
    // The prompt goes to stderr, so redirecting stdout neither hides it nor mixes it with the
    // run's own output.
    std::fprintf(stderr, "Senha do TELMORA: ");
    std::fflush(stderr);
    auto senha = platform::ReadHiddenLine();
    std::fprintf(stderr, "\n");
    return senha;
}

// The Telmora password from where the operator put it, off the command line:
// a file, the terminal, or the environment. Nothing when none was given.
std::optional<QString> SenhaOrigem(const OpcoesLinhaComando& opcoes)
{
    // The first source that was asked for decides: the file, then the terminal, then the
    // environment. A file that cannot be opened throws and does not fall through to the next
    // source, so a wrong path is reported as such.
    if (!opcoes.ArquivoSenha.isEmpty()) {
        QFile arquivo(opcoes.ArquivoSenha);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw std::invalid_argument(QStringLiteral("não foi possível ler o arquivo de senha %1: %2")
                                            .arg(opcoes.ArquivoSenha, arquivo.errorString())
                                            .toStdString());
        QString senha = QString::fromUtf8(arquivo.readLine());
        // Strips the line end in both its forms, "\n" and "\r\n". Spaces stay, since they may
        // belong to the password: "abc \r\n" gives "abc ". An empty file gives an empty password,
        // which still counts as given.
        while (senha.endsWith(u'\n') || senha.endsWith(u'\r'))
            senha.chop(1);
        return senha;
    }
    if (opcoes.PerguntaSenha) {
        auto senha = PerguntaSenha();
        if (!senha)
            throw std::invalid_argument("--ask-password precisa de um terminal na entrada");
        return senha;
    }
    // Only a null pointer means that no password was given; a variable present with empty text
    // returns an empty password, not nullopt.
    if (const char* ambiente = std::getenv(kVariavelSenha))
        return QString::fromUtf8(ambiente);
    return std::nullopt;
}

// The Telmora connection string with the password put in it; nothing when
// the password could not be had (said already). A password written in
// --source itself is warned about.
std::optional<QString> ConexaoComSenha(const OpcoesLinhaComando& opcoes, ConsoleUi& ui)
{
    try {
        if (const auto senha = SenhaOrigem(opcoes))
            return AcrescentaSenha(opcoes.Origem, *senha);
        if (StringConexaoTemSenha(opcoes.Origem))
            ui.ShowMessage(ui::MessageKind::Warning,
                           QStringLiteral("A senha escrita em --source fica visível a todos os usuários desta máquina "
                                          "enquanto a conversão roda. Prefira --password-file, --ask-password ou a "
                                          "variável %1.")
                               .arg(QString::fromLatin1(kVariavelSenha)));
        return opcoes.Origem;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "telmora-converter: %s\n", ui::ErrorText(e).toUtf8().constData());
        return std::nullopt;
    }
}

// Logs in to Telmora; false when it could not (said already).
bool ConectaOrigem(platform::SourceConnection& origem, const QString& conexao, const OpcoesLinhaComando& opcoes)
{
    origem.SetConnectionString(conexao);
    origem.SetLoginTimeout(opcoes.ConfiguracaoOrigem.TempoLimiteLogin);
    origem.SetReadTimeout(opcoes.ConfiguracaoOrigem.TempoLimiteLeitura);
    try {
        origem.OpenWithDeadline(false);
        return true;
    } catch (const std::exception& e) {
        Erro(TextoFalhaConexao(e, opcoes.ConfiguracaoOrigem, DadosDaConexao(conexao), TFrenteConexao::LinhaDeComando));
        if (platform::SourceLoginAbandoned()) {
            // A login is still blocked inside the driver: leave without
            // unloading the driver under it.
            std::fflush(nullptr);
            std::_Exit(Saida::FalhaPreparo);
        }
        return false;
    }
}

// Attaches the Quavino file and starts the run's transaction; false when it
// could not (said already).
bool ConectaDestino(platform::FbDatabase& destino, platform::FbTransaction& transacao,
                    const OpcoesLinhaComando& opcoes)
{
    destino.SetDefaultTransaction(&transacao);
    destino.SetDatabaseName(opcoes.Destino);
    const TConfiguracaoDestino& configuracao = opcoes.ConfiguracaoDestino;
    destino.SetLocalServer(configuracao.Servidor);
    destino.SetAlwaysThroughServer(configuracao.SempreServidor);
    destino.SetConnectTimeout(configuracao.TempoLimiteConexao);
    destino.SetLockTimeout(configuracao.TempoLimiteBloqueio);
    try {
        destino.Connect();
        if (!destino.TestConnected())
            throw platform::FbError(QStringLiteral("o teste de conexão falhou."));
        transacao.StartTransaction();
        if (destino.Route() != opcoes.Destino)
            std::printf("O Quavino está aberto por um servidor Firebird desta máquina; a conversão vai por ele (%s).\n",
                        destino.Route().toUtf8().constData());
        return true;
    } catch (const std::exception& e) {
        Erro(QStringLiteral("Não foi possível se conectar ao Banco de Dados! Verifique sua conexão ou se o arquivo "
                            "selecionado é válido! \nMotivo: ") +
             ui::ErrorText(e) +
             (platform::FbDatabase::HeldByAnotherProgram(e)
                  ? QStringLiteral("\nO servidor Firebird desta máquina é o de --server (sem ela, o da configuração "
                                   "Servidor da seção [Destino] do arquivo de configurações).")
                  : QString()));
        return false;
    }
}

// --check: whether both databases have what the chosen tables use; nothing
// is written.
int VerificaEstrutura(const TListaParametros& MParams, platform::SourceConnection& origem,
                      platform::FbDatabase& destino, platform::FbTransaction& transacao)
{
    try {
        const QStringList faltas = FaltasNaEstrutura(MParams, origem, destino);
        transacao.Rollback();
        if (!faltas.isEmpty()) {
            Erro(TextoFaltas(faltas));
            return Saida::FalhaConversao;
        }
        std::printf("Os bancos TELMORA e Quavino têm tudo o que as tabelas escolhidas usam.\n");
        return Saida::Sucesso;
    } catch (const std::exception& e) {
        Erro(QStringLiteral("A verificação não pôde ser feita: ") + ui::ErrorText(e));
        return Saida::FalhaConversao;
    }
}

// While it lives, a stop (Ctrl+C, a request to terminate) is watched for. The
// run takes a stop at its next row; when no row comes within half a second,
// a statement is waiting (on another program's lock, a long clearing): the
// watcher cancels it, and the stop comes at once.
class VigiaDeParada {
public:
    explicit VigiaDeParada(TClassesConversaoController& controlador)
        : vigia_([this, &controlador] {
              int pendente = 0;
              while (!fim_) {
                  pendente = ConsoleUi::InterrupcaoPendente() ? pendente + 1 : 0;
                  if (pendente == 5) {
                      // The file, and in a rehearsal its copy too.
                      controlador.CancelaOperacao();
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
          })
    {
    }
    ~VigiaDeParada()
    {
        fim_ = true;
        vigia_.join();
    }
    VigiaDeParada(const VigiaDeParada&) = delete;
    VigiaDeParada& operator=(const VigiaDeParada&) = delete;

private:
    std::atomic<bool> fim_{false};
    std::thread vigia_;
};

// The run (or the rehearsal), with Ctrl+C taken as a stop; whether it
// converted everything.
bool Converte(TClassesConversaoController& controlador, const TListaParametros& MParams,
              platform::SourceConnection& origem, platform::FbDatabase& destino, platform::FbTransaction& transacao,
              const OpcoesLinhaComando& opcoes, ConsoleUi& ui)
{
    controlador.SetCopiaSeguranca(opcoes.ConfiguracaoDestino.CopiaSeguranca);
    controlador.SetMesmoEmUso(opcoes.MesmoEmUso);
    controlador.SetSubstituiEstoqueInicial(opcoes.SubstituiEstoque);
    controlador.SetRegistro(true);
    ui.CapturaInterrupcao();
    const VigiaDeParada vigia(controlador);
    try {
        return opcoes.Simula ? controlador.FEfetuaSimulacao(MParams, origem, destino, ui, ui, opcoes.ManterSimulacao)
                             : controlador.FEfetuaConversao(MParams, origem, destino, transacao, ui, ui);
    } catch (const std::exception& e) {
        Erro(ui::ErrorText(e));
        return false;
    }
}

// 0 for a clean run, 3 for one with refused rows, passed-over failures or
// differences found (or a report that could not be written), 1 for a run
// that failed.
int CodigoDeSaida(bool convertido, const TRelatorioConversao& relatorio, const OpcoesLinhaComando& opcoes)
{
    int codigo = convertido ? (relatorio.Limpo() ? Saida::Sucesso : Saida::ComRessalvas) : Saida::FalhaConversao;
    if (!opcoes.ArquivoRelatorio.isEmpty()) {
        if (const QString falha = relatorio.GravaCsv(opcoes.ArquivoRelatorio); !falha.isEmpty()) {
            Erro(falha);
            if (codigo == Saida::Sucesso)
                codigo = Saida::ComRessalvas;
        }
    }
    return codigo;
}

// The run's account after it: the report, where its log is, and what became
// of the file (or of the rehearsal's copy).
void MostraDesfecho(bool convertido, int codigo, const TRelatorioConversao& relatorio,
                    const OpcoesLinhaComando& opcoes)
{
    if (!relatorio.FalhaRegistro.isEmpty())
        std::fprintf(stderr, "O registro da conversão não pôde ser gravado: %s\n",
                     relatorio.FalhaRegistro.toUtf8().constData());
    else if (!relatorio.Registro.isEmpty())
        std::printf("Registro da conversão: %s\n", QDir::toNativeSeparators(relatorio.Registro).toUtf8().constData());
    if (opcoes.Simula) {
        std::printf("SIMULAÇÃO: a conversão foi feita numa cópia; o Quavino %s não foi alterado.\n",
                    opcoes.Destino.toUtf8().constData());
        if (!relatorio.CopiaSimulacao.isEmpty())
            std::printf("Cópia convertida guardada em: %s\n",
                        QDir::toNativeSeparators(relatorio.CopiaSimulacao).toUtf8().constData());
        else if (!relatorio.CopiaNaoGuardada.isEmpty())
            std::printf("%s\n", relatorio.CopiaNaoGuardada.toUtf8().constData());
        if (codigo == Saida::ComRessalvas)
            std::printf("Atenção: a conversão teria registros recusados, falhas ignoradas ou diferenças; veja o "
                        "relatório acima.\n");
    } else if (convertido) {
        std::printf("Banco Quavino convertido: %s\n", opcoes.Destino.toUtf8().constData());
        if (codigo == Saida::ComRessalvas)
            std::printf("Atenção: houve registros recusados, falhas ignoradas ou diferenças na conferência; veja o "
                        "relatório acima.\n");
    }
}

// --restore: the safety copy back in place of the Quavino file, the
// converted file kept aside. Nothing is asked: the command is the consent.
int Restaura(const OpcoesLinhaComando& opcoes)
{
    platform::FbDatabase modelo;
    const TConfiguracaoDestino& configuracao = opcoes.ConfiguracaoDestino;
    modelo.SetLocalServer(configuracao.Servidor);
    modelo.SetAlwaysThroughServer(configuracao.SempreServidor);
    modelo.SetConnectTimeout(configuracao.TempoLimiteConexao);
    // A file of this machine and its copy are found from the working folder;
    // the names of another machine's are that machine's.
    const bool local = platform::FbDatabase::Locate(opcoes.Destino).server.isEmpty();
    const QString arquivo = local ? QFileInfo(opcoes.Destino).absoluteFilePath() : opcoes.Destino;
    const QString copia = local ? QFileInfo(opcoes.Restaura).absoluteFilePath() : opcoes.Restaura;
    ConsoleUi ui;
    ui.CapturaInterrupcao();  // Ctrl+C stops the copy, and nothing is moved
    const TRestauracao restauracao =
        RestauraCopia(ui, modelo, copia, arquivo, NomeDoGuardado(arquivo, QDateTime::currentDateTime()), ui, ui);
    if (!restauracao.Feita) {
        Erro(restauracao.Mensagem);
        return Saida::FalhaConversao;
    }
    std::printf("%s\n", restauracao.Mensagem.toUtf8().constData());
    return Saida::Sucesso;
}

// A stop left a Telmora reader in the driver, waiting on a server that does
// not answer: the program leaves now, the Quavino file detached, instead of
// waiting for the driver to let go (closing the connection would).
[[noreturn]] void SaiSemEsperarAOrigem(platform::FbDatabase& destino, int codigo)
{
    try {
        destino.Disconnect();
    } catch (const std::exception&) {
        // The engine drops the attachment of a process that has gone.
    }
    std::fflush(nullptr);
    std::_Exit(codigo);
}

}  // namespace

int main(int argc, char** argv)
{
    platform::PrepareRuntime();
    platform::RouteStopSignals();
    platform::PinLocalTimeZone();
    QCoreApplication app(argc, argv);
    // Progress that nobody reads any more (a closed pipe, "| head") is
    // dropped: a write that fails must never end a run half-way.
    platform::IgnoreBrokenPipe();
    int codigo = Saida::Sucesso;
    const std::optional<OpcoesLinhaComando> lidas = LeLinhaDeComando(codigo);
    if (!lidas)
        return codigo;
    const OpcoesLinhaComando& opcoes = *lidas;
    if (!opcoes.Restaura.isEmpty())
        return Restaura(opcoes);
    if (!RelatorioPermitido(opcoes))
        return Saida::FalhaPreparo;

    ConsoleUi ui;
    const std::optional<QString> conexao = ConexaoComSenha(opcoes, ui);
    if (!conexao)
        return Saida::FalhaPreparo;
    platform::SourceConnection origem;
    if (!ConectaOrigem(origem, *conexao, opcoes))
        return Saida::FalhaPreparo;
    platform::FbDatabase destino;
    platform::FbTransaction transacao(&destino);
    const TFrenteDaExecucao frente(destino, ui);  // the run's boxes go to the terminal
    if (!ConectaDestino(destino, transacao, opcoes))
        return Saida::FalhaPreparo;

    TListaParametros MParams;
    IniciaListaParametros(MParams);
    CarregaParametros(MParams, opcoes.Selecao);
    if (opcoes.SoVerifica)
        return VerificaEstrutura(MParams, origem, destino, transacao);

    TClassesConversaoController controlador;
    const bool convertido = Converte(controlador, MParams, origem, destino, transacao, opcoes, ui);
    const TRelatorioConversao& relatorio = controlador.Relatorio();
    if (!relatorio.Vazio())
        std::printf("\n%s", relatorio.ComoTexto().toUtf8().constData());
    codigo = CodigoDeSaida(convertido, relatorio, opcoes);
    MostraDesfecho(convertido, codigo, relatorio, opcoes);
    if (origem.ReaderLeftInDriver())
        SaiSemEsperarAOrigem(destino, codigo);
    return codigo;
}
