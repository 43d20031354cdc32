/*
 * Turns the command line into an OpcoesLinhaComando and writes the help, both driven by one table,
 * Opcoes(), that pairs each option's declaration with the function applying its value. LeOpcoes
 * starts from the settings, lets QCommandLineParser read the arguments, then has PrimeiraRecusa
 * walk them again for the first one not accepted. Options found before that point are applied in
 * the order typed, so a bad value among them is reported first. Rules between options, such as a
 * missing one or two that exclude each other, are checked only afterwards. Refusals leave as
 * exceptions through Falha.
 */
#include "cli/Options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "shell/execucao/TabelasConversao.h"

namespace {

// The message travels in what() as UTF-8, and LeLinhaDeComando prints it ahead of the help. Being
// noreturn, it lets Segundos end in a refusal without a return value.
[[noreturn]] void Falha(const QString& texto) { throw std::invalid_argument(texto.toStdString()); }

// Names are looked up in TabelasConversao(), the list the help prints too, so a table added there
// is accepted here with no other change. Marks made before an unknown name are lost with it,
// because the exception leaves LeOpcoes without a result.
void MarcaTabelas(TSelecaoTabelas& s, const QString& lista)
{
    // The word counts only as the whole value: "all,X" goes on to the list below, where ALL is
    // looked up like a table key.
    if (lista.compare(QStringLiteral("all"), Qt::CaseInsensitive) == 0) {
        for (const TTabelaConversao& t : TabelasConversao())
            s.Marca(t.Chave);
        return;
    }
    const QStringList chaves = lista.split(u',', Qt::SkipEmptyParts);
    // Reached by an empty value or by commas alone, such as ",,". Without this the loop would mark
    // nothing, and LeOpcoes, which only asks whether --tables was given, would let an empty
    // selection through. Stray commas between names do no harm: "A,,B" gives two names.
    if (chaves.isEmpty())
        Falha(QStringLiteral("--tables precisa de ao menos uma tabela"));
    for (QString chave : chaves) {
        // The comparison below is exact, so keys in the table have to be upper case to be found.
        // Trimming allows "a, b" in quotes.
        chave = chave.trimmed().toUpper();
        const auto& Tabelas = TabelasConversao();
        const auto t = std::find_if(Tabelas.begin(), Tabelas.end(),
                                    [&](const TTabelaConversao& t) { return t.Chave == chave; });
        if (t == Tabelas.end())
            Falha(QStringLiteral("tabela desconhecida em --tables: %1").arg(chave));
        s.Marca(t->Chave);
    }
}

// The whole seconds of a timeout option, from `minimo` to a day
// (kMaximoSegundos, the settings file's bound too); `recusa` is what the
// refusal says first.
int Segundos(const QString& texto, int minimo, const QString& recusa)
{
    bool ok = false;
    // Read as 64 bits so that a number too large for an int, such as 3000000000, is still compared
    // with the bounds instead of wrapping. Text such as "10s", "1.5" or nothing leaves ok false.
    const qlonglong valor = texto.trimmed().toLongLong(&ok);
    // The narrowing to int comes only after the range check. With minimo 1, " 15 " gives 15 and
    // "0" is refused; with minimo 0, "0" passes.
    if (ok && valor >= minimo && valor <= kMaximoSegundos)
        return static_cast<int>(valor);
    Falha(QStringLiteral("%1, de %2 a %3").arg(recusa).arg(minimo).arg(kMaximoSegundos));
}

// The tables --tables takes, in the order a run converts them, with what a
// row Quavino refuses does to the run: lines of the option's help.
QString TabelasDaAjuda()
{
    // Each line begins with its line break, because the text is appended to the description of
    // --tables, which ends in a colon. TextoAjuda later splits the whole at those breaks to indent
    // it. The width of -20 pads the key on the right, which lines up the second column.
    QString s;
    for (const TTabelaConversao& t : TabelasConversao())
        s += QStringLiteral("\n  %1 %2")
                 .arg(t.Chave, -20)
                 .arg(t.Recusa == TRecusa::Para ? QStringLiteral("um registro recusado desfaz a conversão")
                                                : QStringLiteral("um registro recusado é mostrado, anotado no "
                                                                 "relatório e pulado"));
    return s;
}

// One option: how the parser knows it and the help tells it (the help's
// lines of it are its description, line by line), and what it does to the
// options read, given its value (empty for an option without one).
struct Opcao {
    QCommandLineOption declaracao;
    // A plain function pointer, so the lambdas in the table cannot capture: what they need arrives
    // through the two parameters. They may throw through Falha.
    void (*aplica)(OpcoesLinhaComando&, const QString&);
};

// An empty valor declares a switch: the parser then takes no value for it, and LeOpcoes and
// PrimeiraRecusa tell the two sorts of option apart by that same empty valueName(). The
// constructor wants the description before the value's name, the reverse of the order used here.
QCommandLineOption Declara(const QString& nome, const QString& valor, const QString& ajuda)
{
    return QCommandLineOption(nome, ajuda, valor);
}

// Every option, in the order the help lists them.
const std::vector<Opcao>& Opcoes()
{
    // Built once, on the first call. LeOpcoes takes an entry's position from its address, so this
    // must remain one contiguous vector that is not changed after it is built. A new option needs
    // just an entry here to be parsed, applied and shown in the help.
    static const std::vector<Opcao> opcoes = {
        {Declara(QStringLiteral("source"), QStringLiteral("conexão"),
                 QStringLiteral("string de conexão ODBC do banco TELMORA, por exemplo\n"
                                "\"Driver=FreeTDS;Server=servidor;Port=1433;Database=TELMORA;UID=usuario;PWD={senha};\"")),
         [](OpcoesLinhaComando& o, const QString& v) { o.Origem = v; }},
        {Declara(QStringLiteral("target"), QStringLiteral("arquivo"),
                 QStringLiteral("arquivo .FB do Quavino (caminho local, aberto pelo motor embutido, ou host:caminho)")),
         [](OpcoesLinhaComando& o, const QString& v) { o.Destino = v; }},
        {Declara(QStringLiteral("server"), QStringLiteral("host"),
                 QStringLiteral("servidor Firebird desta máquina pelo qual abrir o arquivo quando um servidor em\n"
                                "execução já o tem aberto (padrão localhost; host/porta para outra porta)")),
         [](OpcoesLinhaComando& o, const QString& v) {
             o.ConfiguracaoDestino.Servidor = v.trimmed();
             // A port is joined with a slash, so "localhost/3051" passes and "localhost:3051" is
             // refused. The value is stored before the test, which does no harm since a refusal
             // discards the whole result.
             if (o.ConfiguracaoDestino.Servidor.isEmpty() || o.ConfiguracaoDestino.Servidor.contains(u':'))
                 Falha(QStringLiteral("--server precisa de um servidor (host, ou host/porta)"));
         }},
        {Declara(QStringLiteral("tables"), QStringLiteral("TABELAS"),
                 QStringLiteral("all, ou uma lista separada por vírgulas (maiúsculas ou não) destas, convertidas\n"
                                "sempre nesta ordem:") +
                     TabelasDaAjuda()),
         [](OpcoesLinhaComando& o, const QString& v) { MarcaTabelas(o.Selecao, v); }},
        {Declara(QStringLiteral("estoque"), QString(),
                 QStringLiteral("marca \"Converter Estoque\" (estoque inicial dos produtos)")),
         [](OpcoesLinhaComando& o, const QString&) { o.Selecao.ConverteEstoque = true; }},
        {Declara(QStringLiteral("check"), QString(),
                 QStringLiteral("só verifica se os dois bancos têm as tabelas e colunas que as tabelas escolhidas\n"
                                "usam; não apaga nem grava nada (saída 0: tudo certo; 1: falta algo)")),
         [](OpcoesLinhaComando& o, const QString&) { o.SoVerifica = true; }},
        {Declara(QStringLiteral("no-copy"), QString(),
                 QStringLiteral("não faz a cópia de segurança do Quavino antes de apagar a primeira tabela\n"
                                "(por padrão ela é feita ao lado do arquivo: <nome>-copia-<data>-<hora>.FB)")),
         [](OpcoesLinhaComando& o, const QString&) { o.ConfiguracaoDestino.CopiaSeguranca = false; }},
        {Declara(QStringLiteral("simulate"), QString(),
                 QStringLiteral("simulação: faz a conversão inteira numa cópia do Quavino feita ao lado dele e\n"
                                "mostra o relatório; o arquivo do Quavino não é alterado, e a cópia é apagada")),
         [](OpcoesLinhaComando& o, const QString&) { o.Simula = true; }},
        {Declara(QStringLiteral("keep-simulation"), QStringLiteral("arq"),
                 QStringLiteral("como --simulate, e guarda a cópia convertida neste arquivo (que não pode existir)")),
         [](OpcoesLinhaComando& o, const QString& v) {
             // Absolute: a server of this machine may be the one that writes it.
             o.ManterSimulacao = QFileInfo(v).absoluteFilePath();
             // The run chooses between rehearsal and real conversion by Simula alone, so without
             // this line the option would convert the real file. It also makes the --restore check
             // cover this option.
             o.Simula = true;
         }},
        {Declara(QStringLiteral("restore"), QStringLiteral("cópia"),
                 QStringLiteral("em vez de converter, põe esta cópia de segurança (a que a conversão faz\n"
                                "ao lado do arquivo: <nome>-copia-<data>-<hora>.FB) no lugar do arquivo de\n"
                                "--target, que precisa estar fechado; o arquivo convertido fica guardado como\n"
                                "<nome>-convertido-<data>-<hora>.FB e a cópia fica onde está; num Quavino de\n"
                                "outra máquina (servidor:caminho), a cópia é o .nbk que a conversão deixou lá,\n"
                                "e o servidor dela faz a troca (saída 0: restaurada; 1: recusada ou falhou)")),
         [](OpcoesLinhaComando& o, const QString& v) { o.Restaura = v; }},
        {Declara(QStringLiteral("even-if-in-use"), QString(),
                 QStringLiteral("converte mesmo com outros programas conectados ao Quavino (sem esta opção a\n"
                                "conversão para antes de apagar qualquer tabela e diz quem está conectado)")),
         [](OpcoesLinhaComando& o, const QString&) { o.MesmoEmUso = true; }},
        {Declara(QStringLiteral("replace-opening-stock"), QString(),
                 QStringLiteral("com --estoque, apaga os movimentos de estoque inicial que uma conversão anterior\n"
                                "gravou em MVGERAL para estes produtos e grava os novos (sem esta opção a\n"
                                "conversão para, sem apagar nada, se os encontrar)")),
         [](OpcoesLinhaComando& o, const QString&) { o.SubstituiEstoque = true; }},
        {Declara(QStringLiteral("report"), QStringLiteral("arq.csv"),
                 QStringLiteral("grava o relatório da conversão em CSV para planilha (\";\", vírgula decimal): por\n"
                                "tabela lidas, gravadas, puladas, recusadas, avisos, conferidas, segundos e\n"
                                "situação; cada registro recusado, cada aviso e cada diferença da conferência")),
         [](OpcoesLinhaComando& o, const QString& v) { o.ArquivoRelatorio = v; }},
        {Declara(QStringLiteral("password-file"), QStringLiteral("arq"),
                 QStringLiteral("a senha do TELMORA é a primeira linha deste arquivo (deixe-o legível só por você)")),
         [](OpcoesLinhaComando& o, const QString& v) { o.ArquivoSenha = v; }},
        {Declara(QStringLiteral("ask-password"), QString(),
                 QStringLiteral("pergunta a senha do TELMORA no terminal, sem mostrá-la")),
         [](OpcoesLinhaComando& o, const QString&) { o.PerguntaSenha = true; }},
        {Declara(QStringLiteral("login-timeout"), QStringLiteral("s"),
                 QStringLiteral("segundos de espera pelo servidor TELMORA ao conectar (1 a 86400; padrão 15)")),
         [](OpcoesLinhaComando& o, const QString& v) {
             // The help states the bounds as written text, so a change to the minimum here or to
             // kMaximoSegundos has to be made there too. The same holds for the other three
             // timeouts.
             o.ConfiguracaoOrigem.TempoLimiteLogin =
                 Segundos(v, 1, QStringLiteral("--login-timeout precisa de um número de segundos"));
         }},
        {Declara(QStringLiteral("read-timeout"), QStringLiteral("s"),
                 QStringLiteral("segundos de silêncio do servidor TELMORA no meio de uma tabela até a conversão\n"
                                "ser desfeita (0 a 86400; padrão 300; 0: sem limite)")),
         [](OpcoesLinhaComando& o, const QString& v) {
             // Zero is a valid value here, unlike for --login-timeout, and means no limit, hence
             // the minimum of 0.
             o.ConfiguracaoOrigem.TempoLimiteLeitura =
                 Segundos(v, 0, QStringLiteral("--read-timeout precisa de um número de segundos (0: sem limite)"));
         }},
        {Declara(QStringLiteral("lock-timeout"), QStringLiteral("s"),
                 QStringLiteral("segundos de espera por uma alteração não confirmada de outro programa numa\n"
                                "tabela do Quavino até a conversão ser desfeita (0 a 86400; padrão 30; 0: não espera)")),
         [](OpcoesLinhaComando& o, const QString& v) {
             o.ConfiguracaoDestino.TempoLimiteBloqueio =
                 Segundos(v, 0, QStringLiteral("--lock-timeout precisa de um número de segundos (0: não espera)"));
         }},
        {Declara(QStringLiteral("connect-timeout"), QStringLiteral("s"),
                 QStringLiteral("segundos de espera por um servidor Firebird (host:caminho) ao abrir o Quavino\n"
                                "(1 a 86400; padrão 10)")),
         [](OpcoesLinhaComando& o, const QString& v) {
             o.ConfiguracaoDestino.TempoLimiteConexao =
                 Segundos(v, 1, QStringLiteral("--connect-timeout precisa de um número de segundos"));
         }},
        {QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("mostra esta ajuda")),
         [](OpcoesLinhaComando& o, const QString&) { o.Ajuda = true; }},
    };
    return opcoes;
}

// The name must be one the parser reported as found: those belong to declared options, so the
// search cannot miss, and its result is used without a test. The reference points into the static
// table, which the caller relies on to work out the entry's index.
const Opcao& OpcaoChamada(const QString& nome)
{
    const auto& opcoes = Opcoes();
    return *std::find_if(opcoes.begin(), opcoes.end(),
                         [&](const Opcao& o) { return o.declaracao.names().contains(nome); });
}

// Whether `argumento` is an option written as the help writes it: "--name",
// or "-h" for the one option with a one-letter name too.
bool EscritaDeOpcao(const QString& argumento)
{
    // The comparison is with the whole argument, so "--source=X", "-help" and "--h" do not match,
    // while "-h" and "--help" do.
    for (const Opcao& o : Opcoes())
        for (const QString& nome : o.declaracao.names())
            if (argumento == (nome.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nome)
                return true;
    return false;
}

// An argument refused, and how many of the options found come before it:
// those are taken first, so that whatever is wrong first on the line is what
// the operator is told.
struct Recusa {
    // Also an index into the parser's list of found options: the one at this position is the first
    // not to be applied.
    qsizetype opcoesAntes;
    QString texto;
};

// Every argument is an option written so, or a value the parser gave the
// option before it; the first other one is refused as it was typed (a word
// of its own, "--", "--name=value", an unknown name). An option the parser
// found without its value can only be the last argument.
std::optional<Recusa> PrimeiraRecusa(const QCommandLineParser& parser, const QStringList& argumentos,
                                     bool entendidos)
{
    // How many times the parser took each text as a value. A count is needed, not a set: in
    // "--source A A" the first A uses up the single count and the second is refused, with
    // opcoesAntes 1.
    QHash<QString, qsizetype> valores;
    for (const Opcao& o : Opcoes())
        if (!o.declaracao.valueName().isEmpty())
            for (const QString& valor : parser.values(o.declaracao.names().first()))
                ++valores[valor];
    qsizetype opcoes = 0;
    // Starts at 1 because the first argument is the program's name.
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        // Tested before the option names, since the parser takes whatever follows an option as its
        // value, even a word like "--check". Which equal word uses up the count does not matter,
        // as only the number of options is kept.
        if (const auto valor = valores.find(a); valor != valores.end() && *valor > 0) {
            --*valor;
            continue;
        }
        if (!EscritaDeOpcao(a))
            return Recusa{opcoes, QStringLiteral("opção desconhecida: %1").arg(a)};
        ++opcoes;
    }
    // The option lacking its value was counted in the walk and is in the parser's list too, so one
    // is taken off to stop before it. For "--check --source" the count is 2 and opcoesAntes 1:
    // --check is applied, then --source is refused rather than applied with an empty value.
    if (!entendidos)
        return Recusa{opcoes - 1, QStringLiteral("%1 precisa de um valor").arg(argumentos.last())};
    return std::nullopt;
}

}  // namespace

OpcoesLinhaComando LeOpcoes(const QStringList& argumentos, const TConfiguracaoOrigem& Origem,
                            const TConfiguracaoDestino& Destino)
{
    OpcoesLinhaComando o;
    // Copied before any option is applied; done later, it would overwrite what the options set.
    o.ConfiguracaoOrigem = Origem;
    o.ConfiguracaoDestino = Destino;
    QCommandLineParser parser;
    for (const Opcao& opcao : Opcoes())
        parser.addOption(opcao.declaracao);
    // parse() only reports failure, where process() would print its own message and end the
    // program. The result alone does not say which argument was at fault, so PrimeiraRecusa works
    // that out.
    const bool entendidos = parser.parse(argumentos);
    const std::optional<Recusa> recusa = PrimeiraRecusa(parser, argumentos, entendidos);
    // Each option in the order given, so that the first bad value is the one
    // named, a repeated option's last value wins and --tables adds up.
    std::vector<qsizetype> vistas(Opcoes().size(), 0);
    const QStringList achadas = parser.optionNames();
    for (qsizetype i = 0; i < achadas.size(); ++i) {
        // "--login-timeout 0 --foo" is refused for the timeout, "--foo --login-timeout 0" for the
        // unknown option.
        if (recusa && i == recusa->opcoesAntes)
            Falha(recusa->texto);
        const QString& nome = achadas[i];
        const Opcao& opcao = OpcaoChamada(nome);
        // Uses are counted by option, not by the name typed, because values() returns the values
        // of an option under its names together.
        qsizetype& vez = vistas[static_cast<std::size_t>(&opcao - Opcoes().data())];
        const QStringList valores = parser.values(nome);
        // The nth use of an option takes its nth value: with "--tables A --tables B", vez is 0 for
        // A and 1 for B.
        opcao.aplica(o, opcao.declaracao.valueName().isEmpty() ? QString() : valores.value(vez));
        ++vez;
    }
    // Reached when the refused argument comes after the last option found, as in "--check foo",
    // where the loop ends at index 1 before meeting opcoesAntes.
    if (recusa)
        Falha(recusa->texto);
    // Help needs no other option, so it leaves before the checks for missing ones. A bad value or
    // an unknown argument on the same line has already been refused by now.
    if (o.Ajuda)
        return o;
    // A restore takes no Telmora connection or tables, so it has its own checks and returns before
    // those of a conversion.
    if (!o.Restaura.isEmpty()) {
        if (o.Destino.isEmpty())
            Falha(QStringLiteral("--restore precisa de --target, o arquivo do Quavino"));
        // --keep-simulation is caught through Simula, which it sets.
        if (!o.Origem.isEmpty() || parser.isSet(QStringLiteral("tables")) || o.Simula || o.SoVerifica)
            Falha(QStringLiteral("--restore não se junta a uma conversão (--source, --tables, --simulate, --check)"));
        return o;
    }
    // An empty value counts as missing for --source and --target. For --tables it is enough to ask
    // whether it was given, as MarcaTabelas has refused an empty list.
    if (o.Origem.isEmpty())
        Falha(QStringLiteral("falta --source"));
    if (o.Destino.isEmpty())
        Falha(QStringLiteral("falta --target"));
    if (!parser.isSet(QStringLiteral("tables")))
        Falha(QStringLiteral("falta --tables"));
    // SenhaOrigem looks at the file first and would never get to ask, so giving both is refused
    // instead of one being passed over.
    if (!o.ArquivoSenha.isEmpty() && o.PerguntaSenha)
        Falha(QStringLiteral("use --password-file ou --ask-password, não os dois"));
    return o;
}

QString TextoAjuda()
{
    // Each option's name (and its value's) in a column of its own, its
    // description beside it and under it.
    constexpr qsizetype kColuna = 25;
    QString opcoes;
    for (const Opcao& opcao : Opcoes()) {
        const QCommandLineOption& d = opcao.declaracao;
        // The last name is the long one, so the help option is listed as --help.
        QString nome = QStringLiteral("  --") + d.names().last();
        if (!d.valueName().isEmpty())
            nome += QStringLiteral(" <%1>").arg(d.valueName());
        // "  --source <conexão>" is 20 characters and gets 5 spaces to reach column 25. "
        // --replace-opening-stock" already fills 25, so the minimum of 2 keeps its description
        // apart, starting at 27 while its further lines stay at 25.
        opcoes += nome + QString(std::max<qsizetype>(kColuna - nome.size(), 2), u' ') +
                  d.description().split(u'\n').join(u'\n' + QString(kColuna, u' ')) + u'\n';
    }
    // The exit codes are written out as digits, so they have to be kept in step with the constants
    // in Saida.
    return QStringLiteral(
               "Uso: telmora-converter --source <conexão ODBC> --target <arquivo.FB> --tables <TABELAS> [--estoque]\n"
               "     telmora-converter --restore <cópia> --target <arquivo.FB>\n"
               "\n"
               "Converte as tabelas escolhidas do banco TELMORA (lido por ODBC) para o banco Quavino (Firebird).\n"
               "\n") +
           opcoes +
           QStringLiteral(
               "\n"
               "Os padrões acima valem quando o arquivo de configurações da janela (ConversorTelmora.ini, seções "
               "[Origem]\n"
               "e [Destino]) não diz outro; as opções valem sobre ele. Servidor, SempreServidor e CopiaSeguranca vêm "
               "de lá.\n"
               "Uma configuração do arquivo vazia ou sem sentido (CopiaSeguranca= sem valor, um tempo fora dos "
               "limites\n"
               "acima) é recusada como uma opção inválida (saída 2). Sim ou não se escreve true, sim, 1 ou false, "
               "não, nao, 0.\n"
               "Sem --password-file nem --ask-password, a senha do TELMORA vem da variável TELMORA_SOURCE_PASSWORD, "
               "se houver.\n"
               "Uma senha escrita em --source (PWD=) fica visível a todos os usuários da máquina (ps): evite.\n"
               "A senha do SYSDBA do Quavino vem da variável ISC_PASSWORD (padrão masterkey); nunca da linha de "
               "comando.\n"
               "Saída 0: conversão concluída com sucesso, sem ressalvas; 1: a conversão falhou (ou --check achou "
               "faltas);\n"
               "2: opções ou conexões inválidas; 3: conversão concluída, mas com registros recusados, falhas\n"
               "ignoradas ou diferenças achadas na conferência (veja o relatório). Uma simulação sai com os mesmos "
               "códigos.\n"
               "Cada conversão grava um registro (log) em ~/.local/state/Telmora/ (%LOCALAPPDATA%\\Telmora no "
               "Windows).\n");
}
