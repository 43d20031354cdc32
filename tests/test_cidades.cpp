// Cities end to end: a Telmora source read through ODBC, the run controller,
// a real Quavino file; and the same through the command-line front end.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <unistd.h>
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "platform/FbError.h"
#include "platform/FbQuery.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "shell/execucao/TabelasConversao.h"
#include "support/Fixtures.h"
#include "tds-server/TdsServer.h"

using namespace platform;
using namespace testsupport;

namespace {

// State and municipality are read although the source rows give neither: a converted row has empty
// text there and a row inserted by hand has null, shown as "<null>". That tells the two kinds
// apart.
const QString kCidades = QStringLiteral("SELECT CODCIDADE, CIDADE, ESTADO, CODMUNICIPIO FROM CIDADES ORDER BY CODCIDADE");

TListaParametros SoCidades()
{
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    return Parametros(s);
}

// Each row must give the code and then the name, in the order of the columns named here.
void InsereCidades(TelmoraDb& t, const std::vector<QVariantList>& linhas)
{
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, linhas);
}

// A city code is padded with zeros to five characters or cut to its first five: 7 becomes 00007,
// 1234567 becomes 12345, and a null code becomes 00000. Names keep their first 30 characters.
TEST(Cidades, ConvertsEveryRowWithCodesAndNamesCut)
{
    TelmoraDb t;
    const QString longo = QStringLiteral("Município de São João del-Rei e Arredores");  // 41 characters
    InsereCidades(t, {{QStringLiteral("7"), QStringLiteral("Belo Horizonte")},
                      {QStringLiteral("1234567"), longo},
                      {QVariant(), QStringLiteral("sem código")}});
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('99999', 'OLD');"));
    RecordingUi ui(q.db);

    EXPECT_TRUE(Converte(SoCidades(), t, q, ui));

    // Sorted by code, so the null code that was inserted last comes first. The old city 99999 is
    // gone.
    EXPECT_EQ(q.Committed(kCidades),
              (std::vector<QStringList>{{"00000", "sem código", "", ""},
                                        {"00007", "Belo Horizonte", "", ""},
                                        {"12345", longo.left(30), "", ""}}));
    EXPECT_EQ(ui.Captions(), (QStringList{Esvaziando("CIDADES"), "Convertendo Cidades - Registro 1 de 3",
                                          "Convertendo Cidades - Registro 2 de 3",
                                          "Convertendo Cidades - Registro 3 de 3", ""}));
    EXPECT_EQ(ui.Messages(), QStringList{kSucesso});
    // The run ends its own transaction and leaves none open for the caller.
    EXPECT_FALSE(q.transaction.Active());
    EXPECT_EQ(ui.max, 0);
    EXPECT_EQ(ui.progress, 0);
    // The gauge counts the rows after each one is written, and messages are
    // processed before each row (and once as the table is emptied).
    int pumps = 0, maxima = 0;
    for (const auto& e : ui.events) {
        // The comparison adds 0 or 1. With three rows the total is four: one for the clearing and
        // one before each row.
        pumps += e.kind == RecordingUi::Kind::Pump;
        // Only the setting to the row count is counted. The gauge's maximum goes back to 0 when
        // the run ends, and that event must not be taken for a second setting.
        if (e.kind == RecordingUi::Kind::Max && e.value == 3)
            ++maxima;
    }
    EXPECT_EQ(pumps, 4);
    EXPECT_EQ(maxima, 1);
    std::vector<int> progresso;
    for (const auto& e : ui.events)
        if (e.kind == RecordingUi::Kind::Progress)
            progresso.push_back(e.value);
    // The leading 0 comes before the first row and the two closing zeros after the last one, when
    // the gauge is put back.
    EXPECT_EQ(progresso, (std::vector<int>{0, 1, 2, 3, 0, 0}));
}

// A QString counts UTF-16 units, and this emoji takes two of them. The limit of 30 is in
// characters, so a name may keep 31 units when the thirtieth character is such a pair.
TEST(Cidades, ACutNeverStoresHalfACharacter)
{
    const QString emoji = QStringLiteral("\U0001F600");
    TelmoraDb t;
    // The first name has the emoji as its thirtieth character, so a plain left(30) would keep half
    // of it. The second has it as the thirty-first, so it must go entirely.
    InsereCidades(t, {{QStringLiteral("1"), QString(29, u'a') + emoji + QStringLiteral("zz")},
                      {QStringLiteral("2"), QString(30, u'b') + emoji}});
    {
        // A file in UTF-8 can hold the emoji, so here only the cut is under test. The block ends
        // this database before the second one, in the default character set, is made.
        QuavinoDb q(QStringLiteral("UTF8"));
        RecordingUi ui(q.db);
        EXPECT_TRUE(Converte(SoCidades(), t, q, ui));
        EXPECT_EQ(q.Committed(kCidades), (std::vector<QStringList>{{"00001", QString(29, u'a') + emoji, "", ""},
                                                                   {"00002", QString(30, u'b'), "", ""}}));
    }
    // A file that cannot hold the character says so, as when nothing is cut.
    QuavinoDb q;
    RecordingUi ui(q.db);
    // The same source now fails: a character the file cannot hold ends the run, it is not replaced
    // or dropped.
    EXPECT_FALSE(Converte(SoCidades(), t, q, ui));
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("Cannot transliterate character"))) << ui.Messages()[0].toStdString();
    // The character named whole, not its first half.
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("O caractere '") + emoji + QStringLiteral("' (U+1f600)")))
        << ui.Messages()[0].toStdString();
    EXPECT_TRUE(q.Committed(kCidades).empty());
}

// With no rows the run still empties the table, commits and reports success, so an empty source
// leaves an empty target and not the old cities.
TEST(Cidades, EmptySourceStillClearsAndCommits)
{
    TelmoraDb t;
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00001', 'OLD');"));
    RecordingUi ui(q.db);
    EXPECT_TRUE(Converte(SoCidades(), t, q, ui));
    EXPECT_TRUE(q.Committed(kCidades).empty());
    EXPECT_EQ(ui.Captions(), (QStringList{Esvaziando("CIDADES"), ""}));  // the label is never set to a record
    EXPECT_EQ(ui.Messages(), QStringList{kSucesso});
}

// Codes 1 and 00001 both become 00001. The second row is refused, which undoes the first and keeps
// the third from being tried.
TEST(Cidades, RefusedRowRollsBackToTheClearingAndReportsTheDatabaseMessage)
{
    TelmoraDb t;
    InsereCidades(t, {{QStringLiteral("1"), QStringLiteral("A")},
                      {QStringLiteral("00001"), QStringLiteral("B")},
                      {QStringLiteral("3"), QStringLiteral("C")}});
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00009', 'OLD');"));
    RecordingUi ui(q.db);

    EXPECT_FALSE(Converte(SoCidades(), t, q, ui));

    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(kErro + QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
        << ui.Messages()[0].toStdString();
    // The constraint's name is part of the database's text and must reach the operator with it.
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("PK_CIDADES")));
    // The clearing was committed; the rows after it were undone.
    EXPECT_TRUE(q.Committed(kCidades).empty());
    // The rollback ended the transaction, so a failed run also leaves none open.
    EXPECT_FALSE(q.transaction.Active());
    // A failed run does not blank the label: it stays at the record that was refused, while the
    // gauge goes back to zero.
    EXPECT_EQ(ui.caption, QStringLiteral("Convertendo Cidades - Registro 2 de 3"));
    EXPECT_EQ(ui.max, 0);
    EXPECT_EQ(ui.progress, 0);
}

// Here the clearing itself fails, so unlike with a refused row the old city survives.
TEST(Cidades, FailingClearingEndsTheRunBeforeAnyCityIsWritten)
{
    TelmoraDb t;
    InsereCidades(t, {{QStringLiteral("1"), QStringLiteral("A")}});
    QuavinoDb q;
    // The client refers to city 00009, so the foreign key refuses to let that city be deleted. The
    // order matters: the city must exist before the client that points to it.
    q.Apply(QStringLiteral(
        "ALTER TABLE CLIENTE ADD CONSTRAINT FK_CLIENTE_CIDADE FOREIGN KEY (CODCIDADE) REFERENCES CIDADES (CODCIDADE);"
        "INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00009', 'OLD');"
        "INSERT INTO CLIENTE (CODCLIENTE, CODCIDADE) VALUES ('00000001', '00009');"));
    RecordingUi ui(q.db);
    EXPECT_FALSE(Converte(SoCidades(), t, q, ui));
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(kErro + QStringLiteral("violation of FOREIGN KEY"))) << ui.Messages()[0].toStdString();
    EXPECT_EQ(ui.Captions(), QStringList{Esvaziando("CIDADES")}) << "no row was reached";
    // The nulls show that this is the row inserted above, left as it was, and not one the
    // conversion wrote.
    EXPECT_EQ(q.Committed(kCidades), (std::vector<QStringList>{{"00009", "OLD", "<null>", "<null>"}}));
}

// The table is missing from the source, so the failure comes from the ODBC side. It ends the run
// through the same error message as a failure of the Quavino database.
TEST(Cidades, SourceErrorEndsTheRunWithTheDriverText)
{
    TelmoraDb t;
    t.Exec(QStringLiteral("DROP TABLE TBL_CIDADE"));
    QuavinoDb q;
    RecordingUi ui(q.db);
    EXPECT_FALSE(Converte(SoCidades(), t, q, ui));
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(kErro));
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("TBL_CIDADE")));
}

// A run with no table marked is not an error: it reports success and leaves no transaction open.
TEST(Execucao, NothingSelectedCommitsAndSucceeds)
{
    TelmoraDb t;
    QuavinoDb q;
    RecordingUi ui(q.db);
    EXPECT_TRUE(Converte(Parametros({}), t, q, ui));
    EXPECT_EQ(ui.Messages(), QStringList{kSucesso});
    EXPECT_FALSE(q.transaction.Active());
}

// Starting the transaction lies outside the run's error handling: a failure
// there leaves at once, without a message of the run's own.
TEST(Execucao, TransactionThatCannotStartLeavesWithoutAMessage)
{
    TelmoraDb t;
    QuavinoDb q;
    // With the database disconnected the transaction cannot be started.
    q.db.Disconnect();
    RecordingUi ui(q.db);
    TClassesConversaoController controlador;
    // The exception passes through to the caller instead of becoming a false result, so a caller
    // must be ready for both.
    EXPECT_THROW(controlador.FEfetuaConversao(SoCidades(), t.connection, q.db, q.transaction, ui, ui),
                 platform::FbError);
    EXPECT_TRUE(ui.Messages().isEmpty());
}

// The selection compares the value exactly: a small s leaves the table out, without any complaint.
TEST(Execucao, OnlyAnExactCapitalSSelects)
{
    TelmoraDb t;
    InsereCidades(t, {{QStringLiteral("1"), QStringLiteral("A")}});
    QuavinoDb q;
    RecordingUi ui(q.db);
    TListaParametros l;
    l.SetValor(QStringLiteral("CIDADES"), QStringLiteral("s"));
    l.SetValor(QStringLiteral("CONVERTEESTOQUE"), QStringLiteral("S"));  // the stock option alone does nothing
    EXPECT_TRUE(Converte(l, t, q, ui));
    // No caption at all, not even the clearing: a table that is not selected keeps its rows
    // untouched.
    EXPECT_TRUE(ui.Captions().isEmpty());
    EXPECT_TRUE(q.Committed(kCidades).empty());
}

// A stop reaches the run as an exception thrown while messages are processed. It is then handled
// like any other failure: rollback, and the exception's text after the usual opening.
TEST(Execucao, StopRequestedWhileConvertingRollsBack)
{
    TelmoraDb t;
    InsereCidades(t, {{QStringLiteral("1"), QStringLiteral("A")}, {QStringLiteral("2"), QStringLiteral("B")}});
    QuavinoDb q;
    RecordingUi ui(q.db);
    int pumps = 0;
    ui.onPump = [&] {
        // The first call comes with the clearing and the second before the first row, so the stop
        // falls after the clearing has been committed.
        if (++pumps == 2)
            throw std::runtime_error("Conversão interrompida pelo operador.");
    };
    EXPECT_FALSE(Converte(SoCidades(), t, q, ui));
    EXPECT_EQ(ui.Messages(), QStringList{kErro + QStringLiteral("Conversão interrompida pelo operador.")});
    EXPECT_TRUE(q.Committed(kCidades).empty());
}

// The command line prints the captions and the messages to standard output, a message with its
// kind in brackets before it. Table names are accepted in small letters.
TEST(LinhaDeComando, ConvertsCitiesAndExitsZero)
{
    TelmoraDb t;
    InsereCidades(t, {{QStringLiteral("7"), QStringLiteral("São João")}, {QStringLiteral("8"), QStringLiteral("B")}});
    QuavinoDb q;
    q.db.Disconnect();  // one process holds an embedded file at a time
    const Saida s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "cidades"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Convertendo Cidades - Registro 1 de 2"))) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("[Informação] Conversão concluída com sucesso!")));
    EXPECT_EQ(q.Committed(kCidades),
              (std::vector<QStringList>{{"00007", "São João", "", ""}, {"00008", "B", "", ""}}));
}

// The repeated code 7 and 007 makes the run fail: exit code 1, with the message on standard error.
TEST(LinhaDeComando, FailedRunExitsNonZeroWithTheReason)
{
    TelmoraDb t;
    InsereCidades(t, {{QStringLiteral("7"), QStringLiteral("A")}, {QStringLiteral("007"), QStringLiteral("B")}});
    QuavinoDb q;
    q.db.Disconnect();
    const Saida s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "all"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("[Erro] Ocorreu um erro durante a conversão! Motivo: ")))
        << s.err.toStdString();

    // With all tables selected the first run shows only that a failure is reported. Converting the
    // cities alone ties the failure to the repeated city code.
    const Saida dup = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "CIDADES"});
    EXPECT_EQ(dup.codigo, 1);
    EXPECT_TRUE(dup.err.contains(QStringLiteral("PK_CIDADES"))) << dup.err.toStdString();
    // Neither run may leave the first of the two cities behind.
    EXPECT_TRUE(q.Committed(kCidades).empty());
}

// Progress written into a pipe nobody reads ("| head -n 1" after head ended)
// neither kills the program nor changes the run.
TEST(LinhaDeComando, AClosedOutputDoesNotStopTheRun)
{
    TelmoraDb t;
    std::vector<QVariantList> linhas;
    // Fifty cities make the program go on writing progress long after the first line has failed.
    for (int i = 1; i <= 50; ++i)
        linhas.push_back({QString::number(i), QStringLiteral("Cidade %1").arg(i)});
    InsereCidades(t, linhas);
    QuavinoDb q;
    q.db.Disconnect();
    // With the reading end closed, every write to this pipe fails, and by default the SIGPIPE that
    // comes with it would end the process.
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    ::close(tubo[0]);  // the reader is gone before the first line
    QProcess p;
    // The modifier runs in the child after QProcess has set up its channels and before the program
    // starts, so this dup2 has the last word on standard output. Only async-signal-safe calls such
    // as dup2 belong here.
    p.setChildProcessModifier([fd = tubo[1]] { ::dup2(fd, STDOUT_FILENO); });
    p.start(QStringLiteral(TELMORA_CLI),
            {"--source", t.ConnectionString(), "--target", q.path, "--tables", "CIDADES"});
    ASSERT_TRUE(p.waitForFinished(60000));
    ::close(tubo[1]);
    // A process ended by SIGPIPE would show as CrashExit, so this is checked apart from the exit
    // code.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "killed by a signal";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Every city was written, so the lost output did not cut the run short either.
    EXPECT_EQ(q.Committed(kCidades).size(), 50u);
}

// The Telmora password never needs to be on the command line, and a warning
// says so when it is; the value is never printed.
TEST(LinhaDeComando, ThePasswordComesFromAFileTheEnvironmentOrWithAWarning)
{
    TelmoraDb t;
    InsereCidades(t, {{QStringLiteral("1"), QStringLiteral("A")}});
    QuavinoDb q;
    q.db.Disconnect();
    // The list ends with --source on purpose: the first item each run appends is that option's
    // value, the connection string.
    const QStringList base{"--target", q.path, "--tables", "CIDADES", "--source"};
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("senha"));
    {
        // The block closes the file, and so flushes it, before another process reads it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("segredo-do-arquivo\n");
    }

    // The quiet way: the password is read from a file, so the run succeeds and no warning appears.
    const Saida comArquivo = Cli(base + QStringList{t.ConnectionString(), "--password-file", arquivo});
    EXPECT_EQ(comArquivo.codigo, 0) << comArquivo.err.toStdString();
    EXPECT_FALSE(comArquivo.err.contains(QStringLiteral("[Aviso]")));

    // A password inside the connection string still works, but it draws a warning, and the value
    // may appear in neither output stream.
    const Saida naLinha = Cli(base + QStringList{t.ConnectionString() + QStringLiteral("PWD=segredo-visivel;")});
    EXPECT_EQ(naLinha.codigo, 0) << naLinha.err.toStdString();
    EXPECT_TRUE(naLinha.err.contains(QStringLiteral("[Aviso] A senha escrita em --source fica visível")))
        << naLinha.err.toStdString();
    EXPECT_FALSE((naLinha.out + naLinha.err).contains(QStringLiteral("segredo-visivel")));

    // A QProcess is started by hand because this run needs an environment of its own. It begins as
    // a copy of the test's environment, so that the program still finds whatever it needs there,
    // and adds the password.
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("TELMORA_SOURCE_PASSWORD"), QStringLiteral("segredo-do-ambiente"));
    p.setProcessEnvironment(ambiente);
    // The connection string holds a password and the environment another. The program refuses the
    // pair instead of choosing one.
    p.start(QStringLiteral(TELMORA_CLI), base + QStringList{t.ConnectionString() + QStringLiteral("PWD=outra;")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 2) << "a password given twice is refused before anything moves";
    // Neither of the two values may be printed, even in the message that refuses them.
    EXPECT_FALSE(saida.contains(QStringLiteral("segredo")) || saida.contains(QStringLiteral("outra"))) << saida.toStdString();

    // A password file that does not exist is refused with the same exit code as a wrong option.
    EXPECT_EQ(Cli(base + QStringList{t.ConnectionString(), "--password-file", pasta.filePath("nada")}).codigo, 2);
    EXPECT_EQ(Cli(base + QStringList{t.ConnectionString(), "--ask-password"}).codigo, 2) << "no terminal to ask on";
    // The single city comes from the runs that succeeded; the refused ones left it in place.
    EXPECT_EQ(q.Committed(kCidades).size(), 1u);
}

// Each run leaves a log in the user's state folder, named on the command
// line: the version, both databases, every message, the timings and the
// report; never the password.
TEST(LinhaDeComando, EachRunWritesItsOwnLogWithoutThePassword)
{
    TelmoraDb t;
    InsereCidades(t, {{QStringLiteral("1"), QStringLiteral("A")}});
    QuavinoDb q;
    q.db.Disconnect();
    QTemporaryDir estado;
    // The variable belongs to the whole test process and is inherited by the programs it starts,
    // so it is put back once both runs are over.
    const QByteArray antes = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", estado.path().toUtf8());
    // In an ODBC string, braces let a value contain a semicolon, and }} stands for one closing
    // brace. This password therefore goes on past its first semicolon, and hiding it only up to
    // there would leave the rest readable in the log.
    const QStringList argumentos{"--target", q.path, "--tables", "CIDADES", "--no-copy", "--source",
                                 t.ConnectionString() + QStringLiteral("PWD={segredo;do}}log};")};
    // The same arguments twice in a row, so that two runs close together must still choose
    // different file names.
    const Saida primeira = Cli(argumentos);
    const Saida segunda = Cli(argumentos);
    qputenv("XDG_STATE_HOME", antes);

    const QStringList logs = QDir(estado.filePath(QStringLiteral("Telmora"))).entryList({"conversao-*.log"}, QDir::Files, QDir::Name);
    // Stops the test here if a log is missing, as the first name is read next.
    ASSERT_EQ(logs.size(), 2) << "one log per run, the second never over the first";
    const QString arquivo = estado.filePath(QStringLiteral("Telmora/") + logs[0]);
    EXPECT_TRUE(primeira.out.contains(QStringLiteral("sem cópia de segurança do Quavino (nenhuma foi pedida)")))
        << "--no-copy: the report says so" << primeira.out.toStdString();
    // The first log by name need not belong to the first run, so either output may be the one that
    // announces it.
    EXPECT_TRUE(primeira.out.contains(QStringLiteral("Registro da conversão: ") + arquivo) ||
                segunda.out.contains(QStringLiteral("Registro da conversão: ") + arquivo))
        << primeira.out.toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    // The connection string must be in the log with PWD=*** in place of the password: hidden, not
    // left out.
    for (const QString& parte : {QStringLiteral("Conversor TELMORA 1."), QStringLiteral("Quavino: ") + q.path,
                                 QStringLiteral("PWD=***"), QStringLiteral("Tabelas: CIDADES"),
                                 QStringLiteral("Início de Cidades"), QStringLiteral("Fim de Cidades: 1 lidas, 1 gravadas"),
                                 QStringLiteral("Mensagem (informação): Conversão concluída com sucesso!"),
                                 QStringLiteral("Relatório:"), QStringLiteral("Fim da conversão: concluída")})
        EXPECT_TRUE(log.contains(parte)) << parte.toStdString() << "\n" << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("segredo"))) << log.toStdString();
    EXPECT_EQ(f.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0) << "only its user reads it";
}

// A simulation converts a copy of the Quavino file. The target keeps its rows, the report opens by
// saying it was a simulation, and the copy is deleted unless a path to keep it is given.
TEST(LinhaDeComando, SimulateRunsOnACopyKeptOnlyWhenAsked)
{
    TelmoraDb t;
    InsereCidades(t, {{QStringLiteral("1"), QStringLiteral("Betim")}, {QStringLiteral("2"), QStringLiteral("Contagem")}});
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00009', 'Antiga');"));
    q.db.Disconnect();
    const QStringList base{"--source", t.ConnectionString(), "--target", q.path, "--tables", "CIDADES"};
    // Lists the simulation copies lying beside the target. It looks at the folder each time it is
    // called, so it must be called after the run it is to judge.
    const auto simulacoes = [&] {
        return QDir(QFileInfo(q.path).absolutePath()).entryList({QStringLiteral("*-simulacao-*")}, QDir::Files);
    };

    QTemporaryDir relatorios;
    const QString csv = relatorios.filePath(QStringLiteral("ensaio.csv"));
    // Without --keep-simulation the copy serves this run only, and the report is all that remains
    // of it.
    const Saida s = Cli(base + QStringList{"--simulate", "--report", csv});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("SIMULAÇÃO: a conversão foi feita numa cópia"))) << s.out.toStdString();
    QFile relatorio(csv);
    ASSERT_TRUE(relatorio.open(QIODevice::ReadOnly));
    const QByteArray bytes = relatorio.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "the UTF-8 mark, for the accents";
    // The mark takes three bytes, which are skipped so that the first line begins with its text.
    const QStringList linhas = QString::fromUtf8(bytes.mid(3)).split(u'\n');
    // Checked before the first two lines are read, so a short report fails the test instead of
    // reading past the list.
    ASSERT_GE(linhas.size(), 3);
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("SIMULAÇÃO: "))) << "the report says it first: " << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("tipo;tabela;"))) << linhas[1].toStdString();
    // The columns are padded with blanks, so the pattern allows any number of them between the
    // name and its two counts.
    EXPECT_TRUE(s.out.contains(QRegularExpression(QStringLiteral("Cidades +2 +2 ")))) << s.out.toStdString();
    EXPECT_FALSE(s.out.contains(QStringLiteral("Banco Quavino convertido")));
    // The nulls again tell the original row from a converted one.
    EXPECT_EQ(q.Committed(kCidades), (std::vector<QStringList>{{"00009", "Antiga", "<null>", "<null>"}})) << "the file keeps its rows";
    EXPECT_TRUE(simulacoes().isEmpty()) << "the copy is removed";

    QTemporaryDir pasta;
    const QString guardada = pasta.filePath(QStringLiteral("ensaio.FB"));
    const Saida k = Cli(base + QStringList{"--keep-simulation", guardada});
    EXPECT_EQ(k.codigo, 0) << k.err.toStdString();
    EXPECT_TRUE(k.out.contains(QStringLiteral("Cópia convertida guardada em: ") + guardada)) << k.out.toStdString();
    // Two rows, not three: the old city was cleared from the copy just as a real run would clear
    // it.
    EXPECT_EQ(ContaNoArquivo(guardada, "CIDADES"), 2) << "the kept copy holds the converted rows";

    // The path is taken by the copy from the run before. The program refuses to write over it and
    // exits with 1.
    const Saida de_novo = Cli(base + QStringList{"--keep-simulation", guardada});
    EXPECT_EQ(de_novo.codigo, 1);
    EXPECT_TRUE((de_novo.out + de_novo.err).contains(QStringLiteral("já existe um arquivo em"))) << de_novo.err.toStdString();
    // After three simulations the target still has its one old city.
    EXPECT_EQ(q.Committed(kCidades).size(), 1u);
}

// --simulate goes through every row that would stop the run, lists each, and
// exits as the run would: failed.
TEST(LinhaDeComando, SimulateListsEveryRowThatWouldStopTheRun)
{
    // 01 repeats 1, and 002 repeats 2, so records 2 and 4 are refused. A real run would stop at
    // record 2; reaching the second repeat shows that the simulation goes on.
    TelmoraDb t;
    InsereCidades(t, {{QStringLiteral("1"), QStringLiteral("Betim")},
                      {QStringLiteral("01"), QStringLiteral("Outra Betim")},
                      {QStringLiteral("2"), QStringLiteral("Contagem")},
                      {QStringLiteral("002"), QStringLiteral("Outra Contagem")}});
    QuavinoDb q;
    q.db.Disconnect();
    QTemporaryDir relatorios;
    const QString csv = relatorios.filePath(QStringLiteral("ensaio.csv"));
    const Saida s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "CIDADES", "--simulate",
                         "--report", csv});
    EXPECT_EQ(s.codigo, 1) << s.out.toStdString() << s.err.toStdString();
    // The first line is checked through to the column and the reason, the second only as far as
    // the row it names.
    for (const QString& linha : {QStringLiteral("Pararia a conversão em Cidades, registro 2, código '01', \"Outra Betim\", "
                                                "coluna CIDADES.CODCIDADE: O Quavino já tem um registro com esta chave"),
                                 QStringLiteral("Pararia a conversão em Cidades, registro 4, código '002', \"Outra "
                                                "Contagem\"")})
        EXPECT_TRUE(s.out.contains(linha)) << linha.toStdString() << "\n" << s.out.toStdString();
    // The number of stopping rows goes to standard error, for the failed exit, and also into the
    // report on standard output.
    EXPECT_TRUE(s.err.contains(QStringLiteral("2 registro(s) fariam a conversão parar"))) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("\nA conversão de verdade pararia: 2 registro(s)"))) << s.out.toStdString();
    EXPECT_FALSE(s.out.contains(QStringLiteral("A conversão falhou"))) << "a rehearsal changed nothing to fail";
    QFile relatorio(csv);
    ASSERT_TRUE(relatorio.open(QIODevice::ReadOnly));
    // The line break in front ties the match to the start of a line, so only rows of that kind are
    // counted: one for record 2 and one for record 4.
    EXPECT_EQ(QString::fromUtf8(relatorio.readAll()).count(QStringLiteral("\npararia;Cidades;")), 2);
    EXPECT_TRUE(q.Committed(kCidades).empty()) << "the file keeps its rows";
}

// The rows go in without any error, yet the stored data is not what the conversion wrote. That has
// an exit code of its own, 3, apart from 1 for a failed run and 2 for bad options or connections.
TEST(LinhaDeComando, ADifferenceTheCheckFindsIsReportedAndExitsThree)
{
    TelmoraDb t;
    InsereCidades(t, {{QStringLiteral("1"), QStringLiteral("Betim")}});
    QuavinoDb q;
    // The trigger writes XX into a column the conversion leaves empty, so the difference arises
    // inside the database. The terminator is changed while the trigger is created because its body
    // contains a semicolon.
    q.Apply(QStringLiteral("SET TERM ^ ;\nCREATE TRIGGER TROCA FOR CIDADES BEFORE INSERT AS BEGIN NEW.ESTADO = 'XX'; "
                           "END^\nSET TERM ; ^\n"));
    q.db.Disconnect();
    const Saida s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "CIDADES", "--no-copy"});
    EXPECT_EQ(s.codigo, 3) << s.out.toStdString() << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Diferença em Cidades, código '1', coluna CIDADES.ESTADO: a conversão "
                                              "gravou ''; o Quavino tem 'XX'")))
        << s.out.toStdString();
}

// A Firebird server that accepts and never answers no longer holds the run
// for minutes: the attach gives up after the timeout the operator set.
TEST(LinhaDeComando, ASilentQuavinoServerEndsTheConnectionAfterTheTimeout)
{
    // The source is a working one, so the wait can only be on the Quavino side.
    TelmoraDb t;
    SilentServer servidor;
    QElapsedTimer relogio;
    relogio.start();
    // The target is written as host/port:path, the form Firebird uses for a server on a port of
    // its own.
    const Saida s = Cli({"--source", t.ConnectionString(), "--tables", "CIDADES", "--connect-timeout", "2", "--target",
                         QStringLiteral("127.0.0.1/%1:/quavino/QUAVINO.FB").arg(servidor.port)});
    EXPECT_EQ(s.codigo, 2);
    // Far above the two seconds asked for, so a slow machine passes, yet well short of a wait of
    // minutes.
    EXPECT_LT(relogio.elapsed(), 30000) << "waited " << relogio.elapsed() << " ms";
    EXPECT_TRUE(s.err.contains(QStringLiteral("Não foi possível se conectar ao Banco de Dados!"))) << s.err.toStdString();
}

// A Telmora server that sends a byte now and then would hold the driver's
// login for ever: the command line gives up after the login timeout.
TEST(LinhaDeComando, ATricklingTelmoraServerEndsTheLoginAtTheTimeout)
{
    // Bytes keep arriving, so a limit on the silence between them would never run out. The timeout
    // has to cover the login as a whole.
    TrickleServer servidor;
    QuavinoDb q;
    q.db.Disconnect();
    QElapsedTimer relogio;
    relogio.start();
    // The Quavino file exists and could be opened, so the failure can only come from the source.
    const Saida s = Cli({"--source", FreeTdsLocal(servidor.port), "--target", q.path, "--tables", "CIDADES",
                         "--login-timeout", "2"});
    EXPECT_EQ(s.codigo, 2);
    EXPECT_LT(relogio.elapsed(), 15000) << "waited " << relogio.elapsed() << " ms";
    EXPECT_TRUE(s.err.contains(QStringLiteral("O servidor TELMORA não respondeu ao login em 2 segundos.")))
        << s.err.toStdString();
}

// A Telmora server that falls silent in the middle of the table ends the run
// after the read timeout: rolled back, with the driver's words and the row.
TEST(LinhaDeComando, ATelmoraServerSilentMidTableEndsTheRunAfterTheReadTimeout)
{
    // The rows are put into the test source's own file, which a small TDS server then serves. The
    // driver therefore speaks to a real network peer that can be made to fall silent.
    TelmoraDb t;
    std::vector<QVariantList> cidades;
    for (int i = 1; i <= 10; ++i)
        cidades.push_back({QString::number(i), QStringLiteral("Cidade %1").arg(i)});
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, cidades);
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    // Three rows arrive and the fourth never does, which is why the message names record 4 of 10.
    // The server stays silent instead of answering with an error, so only the read timeout can end
    // the wait.
    o.paraAposLinhas = 3;
    o.silencia = true;
    tdsserver::TdsServer servidor(o);
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00009', 'OLD');"));
    q.db.Disconnect();
    QElapsedTimer relogio;
    relogio.start();
    const Saida s = Cli({"--source", tdsserver::StringConexao(servidor.port, o.usuario, o.senha, "7.1"), "--target",
                         q.path, "--tables", "CIDADES", "--read-timeout", "2"});
    EXPECT_EQ(s.codigo, 1) << s.err.toStdString();
    // The timeout asked for is two seconds; the wide margin allows for starting the program and
    // for a busy machine.
    EXPECT_LT(relogio.elapsed(), 30000) << "waited " << relogio.elapsed() << " ms";
    EXPECT_TRUE(s.err.contains(QStringLiteral("[Erro] Ocorreu um erro durante a conversão! Motivo: "))) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Tabela de origem TBL_CIDADE, registro 4 de 10."))) << s.err.toStdString();
    // The old city is gone, because the clearing was committed before the first row was read.
    EXPECT_TRUE(q.Committed(kCidades).empty()) << "emptied and committed, the three cities read undone";
}

// The same silent server, and the operator stops the run (a request to
// terminate, Ctrl+C): the statement waiting on the server is cancelled, and
// the run ends within a second as the operator's stop, not minutes later as a
// read timeout; the three cities read are undone.
TEST(LinhaDeComando, AStopEndsARunWaitingOnASilentTelmoraServerAtOnce)
{
    // The same source as in the test before, but no --read-timeout is given, so that a quick end
    // can be credited to the signal alone.
    TelmoraDb t;
    std::vector<QVariantList> cidades;
    for (int i = 1; i <= 10; ++i)
        cidades.push_back({QString::number(i), QStringLiteral("Cidade %1").arg(i)});
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, cidades);
    tdsserver::Opcoes o;
    o.arquivoSqlite = t.path;
    o.paraAposLinhas = 3;
    o.silencia = true;
    // One server serves both rounds, so it must still answer the second connection after the first
    // run was stopped in the middle of its table.
    tdsserver::TdsServer servidor(o);
    // Both signals must act the same. Each round gets a new Quavino file, as the run before has
    // emptied its own.
    for (int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal);
        QuavinoDb q;
        q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00009', 'OLD');"));
        q.db.Disconnect();
        QProcess p;
        // The read timeout as it comes by default (minutes): only the stop can end the wait.
        p.start(QStringLiteral(TELMORA_CLI), {"--source", tdsserver::StringConexao(servidor.port, o.usuario, o.senha, "7.1"),
                                              "--target", q.path, "--tables", "CIDADES", "--no-copy"});
        ASSERT_TRUE(p.waitForStarted());
        // The signal must not be sent too early: before the run starts it simply ends the program.
        // Once the caption of record 3 is out, the next thing the run does is wait for the row
        // that never comes.
        const QString saida = LeSaidaAte(p, QStringLiteral("Convertendo Cidades - Registro 3 de 10"));
        ASSERT_TRUE(saida.contains(QStringLiteral("Convertendo Cidades - Registro 3 de 10"))) << saida.toStdString();
        ::kill(static_cast<pid_t>(p.processId()), sinal);
        // Started after the signal was sent, so the time taken to connect and read three rows is
        // left out.
        QElapsedTimer tempo;
        tempo.start();
        const bool terminou = p.waitForFinished(30000);
        const qint64 demorou = tempo.elapsed();
        // A process that hangs is killed and waited for before the test is failed, so it does not
        // outlive the test or keep the Quavino file open.
        if (!terminou) {
            p.kill();
            p.waitForFinished();
        }
        ASSERT_TRUE(terminou) << "the process hangs";
        EXPECT_LT(demorou, 2000) << "ended " << demorou << " ms after the signal";
        // A normal exit shows that the program handled the signal itself and had time to roll
        // back; the signal did not kill it.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        const QString erros = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(erros.contains(QStringLiteral("[Erro] Ocorreu um erro durante a conversão! Motivo: Conversão "
                                                  "interrompida pelo operador.")))
            << erros.toStdString();
        // Failed reads name the source table and the record. The cancelled statement is also a
        // driver error, so without care it would be reported like one.
        EXPECT_FALSE(erros.contains(QStringLiteral("Tabela de origem"))) << "a stop, not a failed row: " << erros.toStdString();
        EXPECT_TRUE(q.Committed(kCidades).empty()) << "emptied and committed, the three cities read undone";
    }
}

// Before the run starts, Ctrl+C (here SIGTERM) still ends the program: a
// connection to a server that hangs can be abandoned.
TEST(LinhaDeComando, InterruptDuringAHangingConnectEndsTheProgram)
{
    // The login timeout is 60 seconds, longer than this test waits in all, so the program cannot
    // end by itself and be taken for one the signal ended.
    testsupport::SilentServer server;
    QProcess p;
    p.start(QStringLiteral(TELMORA_CLI),
            {"--login-timeout", "60", "--source",
             QStringLiteral("Driver=FreeTDS;Server=127.0.0.1;Port=%1;Database=X;UID=u;PWD={p};TDS_Version=7.3;")
                 .arg(server.port),
             "--target", "/nonexistent/Q.FB", "--tables", "cidades"});
    ASSERT_TRUE(p.waitForStarted());
    // Waiting 1.5 seconds also gives the program time to reach the connection before it is
    // interrupted.
    EXPECT_FALSE(p.waitForFinished(1500));  // it is waiting for the server
    // On Unix this sends SIGTERM.
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(10000));
    // CrashExit means that the signal itself ended the process. This is the reverse of a stop
    // during the run, which is handled and exits normally with 1.
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
}

// Exit code 2 means that nothing was converted, because of either the options or a connection. The
// cases follow the order in which a start can fail: options, source, target.
TEST(LinhaDeComando, BadOptionsAndConnectionsExitTwo)
{
    EXPECT_EQ(Cli({"--tables", "cidades"}).codigo, 2);
    // Neither x nor y could be connected to, so naming the unknown table shows that the list is
    // checked first. The blank after the comma is not part of the name.
    const Saida casas = Cli({"--source", "x", "--target", "y", "--tables", "cidades, CASAS"});
    EXPECT_EQ(casas.codigo, 2);
    EXPECT_TRUE(casas.err.contains(QStringLiteral("tabela desconhecida em --tables: CASAS"))) << casas.err.toStdString();
    // The server option takes a host only; a path after it is refused, not ignored.
    const Saida servidorComCaminho =
        Cli({"--source", "x", "--target", "y", "--tables", "cidades", "--server", "localhost:/dados/Q.FB"});
    EXPECT_EQ(servidorComCaminho.codigo, 2);
    EXPECT_TRUE(servidorComCaminho.err.contains(QStringLiteral("--server precisa de um servidor")))
        << servidorComCaminho.err.toStdString();
    const Saida semDriver =
        Cli({"--source", "Driver=NoSuchDriver;", "--target", "/nonexistent/Q.FB", "--tables", "cidades"});
    EXPECT_EQ(semDriver.codigo, 2);
    EXPECT_TRUE(semDriver.err.contains(QStringLiteral("Não foi possível conectar na base de dados!")));
    // A source that works is needed here, so that the program gets as far as the target that does
    // not exist.
    TelmoraDb t;
    const Saida semArquivo =
        Cli({"--source", t.ConnectionString(), "--target", "/nonexistent/Q.FB", "--tables", "cidades"});
    EXPECT_EQ(semArquivo.codigo, 2);
    EXPECT_TRUE(semArquivo.err.contains(QStringLiteral("/nonexistent/Q.FB"))) << semArquivo.err.toStdString();
    const Saida ajuda = Cli({"--help"});
    EXPECT_EQ(ajuda.codigo, 0);
    // The help lists the run's tables in the run's order, each with what a refused row does.
    qsizetype antes = -1;
    for (const TTabelaConversao& tabela : TabelasConversao()) {
        // The pattern expects the key at the start of a help line, after the indentation, so a
        // mention of the name elsewhere does not count.
        const qsizetype onde = ajuda.out.indexOf(QRegularExpression(QStringLiteral("\\n +%1 +um registro recusado ").arg(tabela.Chave)));
        // A table missing from the help gives -1 and fails too, even the first, because antes
        // starts at -1 and the comparison is strict.
        EXPECT_GT(onde, antes) << tabela.Chave.toStdString() << ":\n" << ajuda.out.toStdString();
        antes = onde;
    }
    // The help must tell the two treatments apart: a refused manufacturer is shown and skipped, a
    // refused client undoes its table.
    EXPECT_TRUE(ajuda.out.contains(QRegularExpression(QStringLiteral("FABRICANTES +um registro recusado é mostrado"))));
    EXPECT_TRUE(ajuda.out.contains(QRegularExpression(QStringLiteral("CLIENTES +um registro recusado desfaz"))));
}

// An argument the options do not take is named as it was typed, before
// anything is opened, with the help after it (exit 2); of several wrong
// things on a line, the first. A repeated option is read each time: its last
// value wins, and every --tables counts.
TEST(LinhaDeComando, ArgumentsItDoesNotTakeAreNamedAsTypedFirstOneFirst)
{
    // Neither value can be connected to, so a run that got past the options would fail with a
    // connection error and not with the refusal expected.
    const QStringList base{"--source", "x", "--target", "y"};
    // Some lines have two mistakes, and swapping them swaps the answer: with --login-timeout 0
    // before --bogus the timeout is reported, with --bogus first the unknown option. In the case
    // of two --tables the unknown name is in the second, which shows that the first does not hide
    // it.
    const struct {
        QStringList argumentos;
        const char* recusa;  // empty: taken, and the run then fails at the connection
        const char* diz;     // what the error says then
    } casos[] = {
        {{"--bogus"}, "opção desconhecida: --bogus", ""},
        {{"-x"}, "opção desconhecida: -x", ""},
        {base + QStringList{"cidades"}, "opção desconhecida: cidades", ""},
        {{"--source=x"}, "opção desconhecida: --source=x", ""},
        {base + QStringList{"--tables", "cidades", "--"}, "opção desconhecida: --", ""},
        {{"--estoque=1"}, "opção desconhecida: --estoque=1", ""},
        {{"--help", "--bogus"}, "opção desconhecida: --bogus", ""},
        {{"--source"}, "--source precisa de um valor", ""},
        {base + QStringList{"--tables"}, "--tables precisa de um valor", ""},
        {{"--login-timeout", "0", "--bogus"}, "--login-timeout precisa de um número de segundos, de 1 a 86400", ""},
        {{"--bogus", "--login-timeout", "0"}, "opção desconhecida: --bogus", ""},
        {{"--login-timeout", "0", "--tables"}, "--login-timeout precisa de um número de segundos, de 1 a 86400", ""},
        {base + QStringList{"--tables", "cidades", "--tables", "casas"}, "tabela desconhecida em --tables: CASAS", ""},
        {base + QStringList{"--tables", "cidades", "--server", "a:b", "--server", "ok"},
         "--server precisa de um servidor (host, ou host/porta)", ""},
        {{"--target", "y", "--tables", "cidades"}, "falta --source", ""},
        {{"--source", "x", "--tables", "cidades"}, "falta --target", ""},
        {base, "falta --tables", ""},
        {base + QStringList{"--tables", "cidades", "--password-file", "a", "--ask-password"},
         "use --password-file ou --ask-password, não os dois", ""},
        // What follows an option that takes a value is its value, whatever it looks like.
        {{"--source", "--tables", "--target", "/nonexistent/Q.FB", "--tables", "cidades"}, "", "Não foi possível conectar"},
        {{"--source", "x", "--source", "Driver=NoSuchDriver;", "--target", "/nonexistent/Q.FB", "--tables", "cidades"},
         "",
         "NoSuchDriver"},
    };
    // Joined straight onto the refusal below, so nothing may stand between the reason and the
    // help.
    const QString ajuda = QStringLiteral("\n\nUso: telmora-converter --source");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        const Saida s = Cli(c.argumentos);
        // Refused options and failed connections share this exit code, so the error text has to
        // tell which of the two happened.
        EXPECT_EQ(s.codigo, 2);
        // True when the expected refusal is not an empty string; the empty ones mark arguments
        // that are accepted.
        if (*c.recusa) {
            EXPECT_TRUE(s.err.startsWith(QStringLiteral("telmora-converter: ") + QString::fromUtf8(c.recusa) + ajuda))
                << s.err.toStdString();
        } else {
            // The program's name in front marks a refusal of the options. An accepted line must
            // not have it, and must fail later with the connection's error.
            EXPECT_FALSE(s.err.startsWith(QStringLiteral("telmora-converter: "))) << s.err.toStdString();
            EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.diz))) << s.err.toStdString();
        }
    }
}

// Every option the help lists is one the program takes, with a value where
// the help shows one and without one where it shows none.
TEST(LinhaDeComando, EveryOptionTheHelpListsIsTakenAsTheHelpWritesIt)
{
    // The help is checked against the program itself: every option is taken out of its text and
    // passed back, so a renamed or forgotten option shows up here.
    const QString ajuda = Cli({"--help"}).out;
    QStringList listadas;
    // Matches an option indented by two blanks, with a value in angle brackets if it takes one,
    // and at least two blanks before its description. The multiline option lets ^ match at the
    // start of each line and not only of the whole text.
    const QRegularExpression linha(QStringLiteral("^  (--[a-z-]+)( <[^>]+>)?  "), QRegularExpression::MultilineOption);
    for (auto it = linha.globalMatch(ajuda); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        listadas << m.captured(1);
        SCOPED_TRACE(m.captured(0).toStdString());
        // The option is passed alone, so the run may still fail for what is missing; only two
        // complaints matter. An option shown without a value that needs one would ask for it, and
        // one shown with a value that takes none would leave the 1 behind as unknown.
        const Saida s = Cli(m.hasCaptured(2) ? QStringList{m.captured(1), "1"} : QStringList{m.captured(1)});
        EXPECT_FALSE(s.err.contains(QStringLiteral("opção desconhecida"))) << s.err.toStdString();
        EXPECT_FALSE(s.err.contains(QStringLiteral("precisa de um valor"))) << s.err.toStdString();
    }
    // Without this check, a change in the help's layout could make the pattern match nothing, and
    // the loop above would pass without having tried a single option.
    for (const char* opcao : {"--source", "--tables", "--estoque", "--keep-simulation", "--connect-timeout", "--help"})
        EXPECT_TRUE(listadas.contains(QString::fromUtf8(opcao))) << opcao << " in\n" << ajuda.toStdString();
}

}  // namespace
