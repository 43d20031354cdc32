#include "cli/Options.h"

#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

#include "shell/execucao/TabelasConversao.h"

namespace {

[[noreturn]] void Falha(const QString& texto) { throw std::invalid_argument(texto.toStdString()); }

void MarcaTabelas(TSelecaoTabelas& s, const QString& lista)
{
    if (lista.compare(QStringLiteral("all"), Qt::CaseInsensitive) == 0) {
        for (const TTabelaConversao& t : TabelasConversao())
            s.*t.Marcada = true;
        return;
    }
    const QStringList chaves = lista.split(u',', Qt::SkipEmptyParts);
    if (chaves.isEmpty())
        Falha(QStringLiteral("--tables precisa de ao menos uma tabela"));
    for (QString chave : chaves) {
        chave = chave.trimmed().toUpper();
        const auto& Tabelas = TabelasConversao();
        const auto t = std::find_if(Tabelas.begin(), Tabelas.end(),
                                    [&](const TTabelaConversao& t) { return *t.Chave == chave; });
        if (t == Tabelas.end())
            Falha(QStringLiteral("tabela desconhecida em --tables: %1").arg(chave));
        s.*t->Marcada = true;
    }
}

// The whole seconds of a timeout option, from `minimo` to a day
// (kMaximoSegundos, the settings file's bound too); `recusa` is what the
// refusal says first.
int Segundos(const QString& texto, int minimo, const QString& recusa)
{
    bool ok = false;
    const qlonglong valor = texto.trimmed().toLongLong(&ok);
    if (ok && valor >= minimo && valor <= kMaximoSegundos)
        return static_cast<int>(valor);
    Falha(QStringLiteral("%1, de %2 a %3").arg(recusa).arg(minimo).arg(kMaximoSegundos));
}

}  // namespace

OpcoesLinhaComando LeOpcoes(const QStringList& argumentos, const TConfiguracaoOrigem& Origem,
                            const TConfiguracaoDestino& Destino)
{
    OpcoesLinhaComando o;
    o.ConfiguracaoOrigem = Origem;
    o.ConfiguracaoDestino = Destino;
    int& TempoLogin = o.ConfiguracaoOrigem.TempoLimiteLogin;
    int& TempoLeitura = o.ConfiguracaoOrigem.TempoLimiteLeitura;
    int& TempoConexao = o.ConfiguracaoDestino.TempoLimiteConexao;
    int& TempoBloqueio = o.ConfiguracaoDestino.TempoLimiteBloqueio;
    bool temTabelas = false;
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        auto valor = [&]() -> QString {
            if (i + 1 >= argumentos.size())
                Falha(QStringLiteral("%1 precisa de um valor").arg(a));
            return argumentos[++i];
        };
        if (a == u"--help" || a == u"-h") {
            o.Ajuda = true;
        } else if (a == u"--source") {
            o.Origem = valor();
        } else if (a == u"--target") {
            o.Destino = valor();
        } else if (a == u"--server") {
            o.ConfiguracaoDestino.Servidor = valor().trimmed();
            if (o.ConfiguracaoDestino.Servidor.isEmpty() || o.ConfiguracaoDestino.Servidor.contains(u':'))
                Falha(QStringLiteral("--server precisa de um servidor (host, ou host/porta)"));
        } else if (a == u"--tables") {
            MarcaTabelas(o.Selecao, valor());
            temTabelas = true;
        } else if (a == u"--estoque") {
            o.Selecao.ConverteEstoque = true;
        } else if (a == u"--check") {
            o.SoVerifica = true;
        } else if (a == u"--no-copy") {
            o.ConfiguracaoDestino.CopiaSeguranca = false;
        } else if (a == u"--even-if-in-use") {
            o.MesmoEmUso = true;
        } else if (a == u"--replace-opening-stock") {
            o.SubstituiEstoque = true;
        } else if (a == u"--simulate") {
            o.Simula = true;
        } else if (a == u"--keep-simulation") {
            // Absolute: a server of this machine may be the one that writes it.
            o.ManterSimulacao = QFileInfo(valor()).absoluteFilePath();
            o.Simula = true;
        } else if (a == u"--report") {
            o.ArquivoRelatorio = valor();
        } else if (a == u"--password-file") {
            o.ArquivoSenha = valor();
        } else if (a == u"--ask-password") {
            o.PerguntaSenha = true;
        } else if (a == u"--connect-timeout") {
            TempoConexao = Segundos(valor(), 1, QStringLiteral("--connect-timeout precisa de um número de segundos"));
        } else if (a == u"--lock-timeout") {
            TempoBloqueio =
                Segundos(valor(), 0, QStringLiteral("--lock-timeout precisa de um número de segundos (0: não espera)"));
        } else if (a == u"--read-timeout") {
            TempoLeitura =
                Segundos(valor(), 0, QStringLiteral("--read-timeout precisa de um número de segundos (0: sem limite)"));
        } else if (a == u"--login-timeout") {
            TempoLogin = Segundos(valor(), 1, QStringLiteral("--login-timeout precisa de um número de segundos"));
        } else {
            Falha(QStringLiteral("opção desconhecida: %1").arg(a));
        }
    }
    if (o.Ajuda)
        return o;
    if (o.Origem.isEmpty())
        Falha(QStringLiteral("falta --source"));
    if (o.Destino.isEmpty())
        Falha(QStringLiteral("falta --target"));
    if (!temTabelas)
        Falha(QStringLiteral("falta --tables"));
    if (!o.ArquivoSenha.isEmpty() && o.PerguntaSenha)
        Falha(QStringLiteral("use --password-file ou --ask-password, não os dois"));
    return o;
}

namespace {

// The tables --tables takes, in the order a run converts them, with what a
// row Quavino refuses does to the run.
QString TabelasDaAjuda()
{
    QString s;
    for (const TTabelaConversao& t : TabelasConversao())
        s += QStringLiteral("                           %1 %2\n")
                 .arg(*t.Chave, -20)
                 .arg(t.Recusa == TRecusa::Para ? QStringLiteral("um registro recusado desfaz a conversão")
                                                : QStringLiteral("um registro recusado é mostrado, anotado no "
                                                                 "relatório e pulado"));
    return s;
}

}  // namespace

QString TextoAjuda()
{
    return QStringLiteral(
        "Uso: telmora-converter --source <conexão ODBC> --target <arquivo.FB> --tables <TABELAS> [--estoque]\n"
        "\n"
        "Converte as tabelas escolhidas do banco TELMORA (lido por ODBC) para o banco Quavino (Firebird).\n"
        "\n"
        "  --source <conexão>     string de conexão ODBC do banco TELMORA, por exemplo\n"
        "                         \"Driver=FreeTDS;Server=servidor;Port=1433;Database=TELMORA;UID=usuario;PWD={senha};\"\n"
        "  --target <arquivo>     arquivo .FB do Quavino (caminho local, aberto pelo motor embutido, ou host:caminho)\n"
        "  --server <host>        servidor Firebird desta máquina pelo qual abrir o arquivo quando um servidor em\n"
        "                         execução já o tem aberto (padrão localhost; host/porta para outra porta)\n"
        "  --tables <TABELAS>     all, ou uma lista separada por vírgulas (maiúsculas ou não) destas, convertidas\n"
        "                         sempre nesta ordem:\n") +
           TabelasDaAjuda() +
           QStringLiteral(
        "  --estoque              marca \"Converter Estoque\" (estoque inicial dos produtos)\n"
        "  --check                só verifica se os dois bancos têm as tabelas e colunas que as tabelas escolhidas\n"
        "                         usam; não apaga nem grava nada (saída 0: tudo certo; 1: falta algo)\n"
        "  --no-copy              não faz a cópia de segurança do Quavino antes de apagar a primeira tabela\n"
        "                         (por padrão ela é feita ao lado do arquivo: <nome>-copia-<data>-<hora>.FB)\n"
        "  --simulate             simulação: faz a conversão inteira numa cópia do Quavino feita ao lado dele e\n"
        "                         mostra o relatório; o arquivo do Quavino não é alterado, e a cópia é apagada\n"
        "  --keep-simulation <arq>  como --simulate, e guarda a cópia convertida neste arquivo (que não pode existir)\n"
        "  --even-if-in-use       converte mesmo com outros programas conectados ao Quavino (sem esta opção a\n"
        "                         conversão para antes de apagar qualquer tabela e diz quem está conectado)\n"
        "  --replace-opening-stock  com --estoque, apaga os movimentos de estoque inicial que uma conversão anterior\n"
        "                         gravou em MVGERAL para estes produtos e grava os novos (sem esta opção a\n"
        "                         conversão para, sem apagar nada, se os encontrar)\n"
        "  --report <arq.csv>     grava o relatório da conversão (por tabela: lidas, gravadas, puladas,\n"
        "                         recusadas, segundos; cada registro recusado e cada aviso) em CSV\n"
        "  --password-file <arq>  a senha do TELMORA é a primeira linha deste arquivo (deixe-o legível só por você)\n"
        "  --ask-password         pergunta a senha do TELMORA no terminal, sem mostrá-la\n"
        "  --login-timeout <s>    segundos de espera pelo servidor TELMORA ao conectar (1 a 86400; padrão 15)\n"
        "  --read-timeout <s>     segundos de silêncio do servidor TELMORA no meio de uma tabela até a conversão\n"
        "                         ser desfeita (0 a 86400; padrão 300; 0: sem limite)\n"
        "  --lock-timeout <s>     segundos de espera por uma alteração não confirmada de outro programa numa\n"
        "                         tabela do Quavino até a conversão ser desfeita (0 a 86400; padrão 30; 0: não espera)\n"
        "  --connect-timeout <s>  segundos de espera por um servidor Firebird (host:caminho) ao abrir o Quavino\n"
        "                         (1 a 86400; padrão 10)\n"
        "  --help                 mostra esta ajuda\n"
        "\n"
        "Os padrões acima valem quando o arquivo de configurações da janela (ConversorTelmora.ini, seções [Origem]\n"
        "e [Destino]) não diz outro; as opções valem sobre ele. Servidor, SempreServidor e CopiaSeguranca vêm de lá.\n"
        "Uma configuração do arquivo vazia ou sem sentido (CopiaSeguranca= sem valor, um tempo fora dos limites\n"
        "acima) é recusada como uma opção inválida (saída 2). Sim ou não se escreve true, sim, 1 ou false, não, nao, 0.\n"
        "Sem --password-file nem --ask-password, a senha do TELMORA vem da variável TELMORA_SOURCE_PASSWORD, se houver.\n"
        "Uma senha escrita em --source (PWD=) fica visível a todos os usuários da máquina (ps): evite.\n"
        "A senha do SYSDBA do Quavino vem da variável ISC_PASSWORD (padrão masterkey); nunca da linha de comando.\n"
        "Saída 0: conversão concluída com sucesso, sem ressalvas; 1: a conversão falhou (ou --check achou faltas);\n"
        "2: opções ou conexões inválidas; 3: conversão concluída, mas com registros recusados, falhas\n"
        "ignoradas ou diferenças achadas na conferência (veja o relatório). Uma simulação sai com os mesmos códigos.\n"
        "Cada conversão grava um registro (log) em ~/.local/state/Telmora/ (%LOCALAPPDATA%\\Telmora no Windows).\n");
}
