// The copies a run makes of the Quavino file (the safety copy, the
// rehearsal's copy, the converted copy a rehearsal keeps) and the files it
// leaves: who may read them, what becomes of them when the run is stopped or
// fails, what the next run does with those a killed process left, and how
// the safety copy goes back in the file's place.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <thread>

#include <sys/stat.h>

#include "platform/FbQuery.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "shell/execucao/RestauraCopia.h"
#include "support/Fixtures.h"

using namespace testsupport;

namespace {

using Linhas = std::vector<QStringList>;
const QString kCidades = QStringLiteral("SELECT CODCIDADE, CIDADE FROM CIDADES ORDER BY 1");

int Modo(const QString& arquivo)
{
    struct stat info {};
    return ::stat(QFile::encodeName(arquivo).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

// The system's usual mask for new files while a test lasts, whatever the
// test runner's.
class MascaraComum {
public:
    MascaraComum() : anterior_(::umask(022)) {}
    ~MascaraComum() { ::umask(anterior_); }

private:
    mode_t anterior_;
};

QStringList AoLado(const QuavinoDb& q, const char* marca)
{
    return QFileInfo(q.path).absoluteDir().entryList({QStringLiteral("*%1*").arg(QLatin1StringView(marca))},
                                                      QDir::Files);
}

void Cidades(TelmoraDb& t, int quantas)
{
    std::vector<QVariantList> linhas;
    for (int i = 1; i <= quantas; ++i)
        linhas.push_back({QString::number(i), QStringLiteral("Cidade %1").arg(i)});
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, linhas);
}

TSelecaoTabelas SoCidades()
{
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    return s;
}

// A rehearsal as the command line makes it: the file attached, its
// transaction started.
bool Simula(TClassesConversaoController& c, TelmoraDb& t, QuavinoDb& q, RecordingUi& ui, const QString& Manter = {})
{
    q.transaction.StartTransaction();
    const bool feita = c.FEfetuaSimulacao(Parametros(SoCidades()), t.connection, q.db, ui, ui, Manter);
    if (q.transaction.Active())
        q.transaction.Rollback();
    return feita;
}

// A run of the cities with its safety copy, on the file as the window
// leaves it; the copy it made. The file is let go of afterwards.
QString ConverteComCopia(TelmoraDb& t, QuavinoDb& q)
{
    RecordingUi ui(q.db);
    q.db.Connect();
    q.transaction.StartTransaction();
    TClassesConversaoController c;
    c.SetCopiaSeguranca(true);
    const bool convertido = c.FEfetuaConversao(Parametros(SoCidades()), t.connection, q.db, q.transaction, ui, ui);
    q.db.Disconnect();
    EXPECT_TRUE(convertido) << ui.Messages().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(c.Relatorio().Copia));
    return c.Relatorio().Copia;
}

}  // namespace

// A Quavino file only its owner may read has copies only its owner may
// read: while they are made, when they are whole, and the report too.
TEST(Copias, NoneGivesAnyoneARightTheFileDoesNotGive)
{
    for (const int modo : {0600, 0640}) {
        SCOPED_TRACE(modo);
        const MascaraComum mascara;
        TelmoraDb t;
        Cidades(t, 5);
        QuavinoDb q;
        ASSERT_EQ(::chmod(QFile::encodeName(q.path).constData(), modo), 0);

        // The safety copy, made by the engine's backup.
        RecordingUi ui(q.db);
        q.transaction.StartTransaction();
        TClassesConversaoController real;
        real.SetCopiaSeguranca(true);
        ASSERT_TRUE(real.FEfetuaConversao(Parametros(SoCidades()), t.connection, q.db, q.transaction, ui, ui))
            << ui.Messages().join(u'\n').toStdString();
        EXPECT_EQ(Modo(real.Relatorio().Copia), modo);

        // The rehearsal's copy while it is made, and the converted copy kept.
        QTemporaryDir outra;
        const QString guardada = outra.filePath(QStringLiteral("ENSAIO.FB"));
        RecordingUi ensaio(q.db);
        std::vector<int> duranteACopia;
        ensaio.onPump = [&] {
            for (const QString& f : AoLado(q, "-simulacao-"))
                duranteACopia.push_back(Modo(QFileInfo(q.path).absoluteDir().filePath(f)));
        };
        TClassesConversaoController c;
        ASSERT_TRUE(Simula(c, t, q, ensaio, guardada)) << ensaio.Messages().join(u'\n').toStdString();
        ASSERT_FALSE(duranteACopia.empty());
        for (const int m : duranteACopia)
            EXPECT_EQ(m, modo);
        EXPECT_EQ(Modo(guardada), modo);

        // The report, with every refused row's code in it.
        const QString csv = outra.filePath(QStringLiteral("relatorio.csv"));
        ASSERT_TRUE(c.Relatorio().GravaCsv(csv).isEmpty());
        EXPECT_EQ(Modo(csv), 0600);
    }
}

// The converted copy goes where the operator asked only when the rehearsal
// ended whole; otherwise nothing is there, nothing is left beside the file,
// and the result says so.
TEST(Simulacao, AKeptCopyIsPutInPlaceOnlyWhenTheRehearsalEndedWhole)
{
    const struct {
        const char* nome;
        bool repetida;  // a city written twice: the run stops at it
        int paraEm;     // the operator stops at this row (0: never)
        bool guardada;
    } casos[] = {
        {"whole", false, 0, true},
        {"stopped by the operator", false, 20, false},
        {"stopped by a refused row", true, 0, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TelmoraDb t;
        Cidades(t, 40);
        if (caso.repetida)
            t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"00007", "Outra sete"}});
        QuavinoDb q;
        q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00099', 'Antiga');"));
        QTemporaryDir outra;
        const QString guardada = outra.filePath(QStringLiteral("ENSAIO.FB"));
        RecordingUi ui(q.db);
        ui.onPump = [&] {
            if (caso.paraEm && ui.progress == caso.paraEm)
                throw ui::RunStopped();
        };
        TClassesConversaoController c;

        EXPECT_EQ(Simula(c, t, q, ui, guardada), caso.guardada) << ui.Messages().join(u'\n').toStdString();

        EXPECT_EQ(QFileInfo::exists(guardada), caso.guardada);
        EXPECT_EQ(c.Relatorio().CopiaSimulacao.isEmpty(), !caso.guardada);
        EXPECT_EQ(c.Relatorio().CopiaNaoGuardada.contains(QStringLiteral("não foi guardada")), !caso.guardada)
            << c.Relatorio().CopiaNaoGuardada.toStdString();
        EXPECT_TRUE(AoLado(q, "-simulacao-").isEmpty()) << AoLado(q, "-simulacao-").join(u' ').toStdString();
        EXPECT_TRUE(QDir(outra.path()).entryList(QDir::Files) == (caso.guardada ? QStringList{"ENSAIO.FB"} : QStringList{}))
            << QDir(outra.path()).entryList(QDir::Files).join(u' ').toStdString();
        EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00099", "Antiga"}})) << "the file as it was";
        if (caso.guardada) {
            EXPECT_EQ(ContaNoArquivo(guardada, "CIDADES"), 40) << "converted, and opens as a database";
        }
    }
}

// A rehearsal goes on after every row that would stop the run, in every
// table ticked, and names each row; the real run on the same shop stops at
// the first, and says which tables it left how.
TEST(Simulacao, GoesThroughEveryTableAndListsEachRowThatWouldStopTheRun)
{
    TelmoraDb t;
    Cidades(t, 5);
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"4", "Outra quatro"}});
    t.Insert(QStringLiteral("TBL_CLIENTE"), {"CLIENTE", "RAZAO_SOCIAL", "CIDADE", "ESTADO"},
             {{"1", "Ana", "Cidade 1", "MG"},
              {"2", "Bruno", "Cidade 2", "MG"},
              {"3", "Carla", "Lugar Novo", "MGX"},
              {"4", "Davi", "Cidade 3", "MG"}});
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00099', 'Antiga');"));
    TSelecaoTabelas selecao;
    selecao.Marca(Parametro::Cidades);
    selecao.Marca(Parametro::Clientes);
    selecao.Marca(Parametro::Fornecedores);
    t.Insert(QStringLiteral("TBL_FORNECEDOR"), {"FORNECEDOR", "RAZAO_SOCIAL", "CIDADE", "UF"}, {{"7", "F", "", ""}});

    RecordingUi ensaio(q.db);
    TClassesConversaoController c;
    q.transaction.StartTransaction();
    EXPECT_FALSE(c.FEfetuaSimulacao(Parametros(selecao), t.connection, q.db, ensaio, ensaio));
    if (q.transaction.Active())
        q.transaction.Rollback();

    const TRelatorioConversao& r = c.Relatorio();
    ASSERT_EQ(r.Tabelas.size(), 3U) << r.ComoTexto().toStdString();
    for (const TTabelaRelatorio& tabela : r.Tabelas)
        EXPECT_TRUE(tabela.Concluida()) << tabela.Nome.toStdString();
    ASSERT_EQ(r.Tabelas[0].Parariam.size(), 1U);
    const TLinhaRecusada& cidade = r.Tabelas[0].Parariam[0];
    EXPECT_EQ(cidade.Linha, 6);
    EXPECT_EQ(cidade.Codigo, QStringLiteral("4"));
    EXPECT_EQ(cidade.Descricao, QStringLiteral("Outra quatro"));
    EXPECT_TRUE(cidade.Explicacao.startsWith(QStringLiteral("O Quavino já tem um registro com esta chave (CODCIDADE = "
                                                            "'00004') na tabela CIDADES")))
        << cidade.Explicacao.toStdString();
    EXPECT_TRUE(cidade.Original.contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY"))) << cidade.Original.toStdString();
    EXPECT_EQ(r.Tabelas[0].Gravadas, 5);
    EXPECT_EQ(r.Tabelas[0].Puladas(), 0) << "a row that would stop the run is no row the rules leave out";

    ASSERT_EQ(r.Tabelas[1].Parariam.size(), 1U);
    const TLinhaRecusada& cliente = r.Tabelas[1].Parariam[0];
    EXPECT_EQ(cliente.Linha, 3);
    EXPECT_EQ(cliente.Codigo, QStringLiteral("3"));
    EXPECT_EQ(cliente.Descricao, QStringLiteral("Carla"));
    EXPECT_EQ(cliente.Coluna, QStringLiteral("CIDADES.ESTADO"));
    EXPECT_TRUE(cliente.Explicacao.startsWith(QStringLiteral("O valor \"MGX\" tem 3 caracteres, e a coluna "
                                                             "CIDADES.ESTADO do Quavino guarda só 2.")))
        << cliente.Explicacao.toStdString();
    EXPECT_EQ(r.Tabelas[1].Gravadas, 3) << "the rows around it are written";
    EXPECT_EQ(r.Tabelas[2].Gravadas, 1) << "and the table after it is reached";
    EXPECT_EQ(r.TotalParariam(), 2);
    EXPECT_FALSE(r.Sucesso);
    EXPECT_TRUE(r.Mensagem.contains(QStringLiteral("2 registro(s) fariam a conversão parar"))) << r.Mensagem.toStdString();
    EXPECT_TRUE(ensaio.perguntas.isEmpty());
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00099", "Antiga"}})) << "the file as it was";

    // Every text the label showed says it is the rehearsal.
    const QStringList Rotulos = ensaio.Captions();
    EXPECT_TRUE(Rotulos.contains(QStringLiteral("Simulação: esvaziando CIDADES na cópia...")))
        << Rotulos.join(u'\n').toStdString();
    EXPECT_TRUE(Rotulos.contains(QStringLiteral("Simulação: Convertendo Clientes - Registro 3 de 4")));
    for (const QString& Texto : Rotulos)
        EXPECT_TRUE(Texto.isEmpty() || Texto.startsWith(QStringLiteral("Simulação: "))) << Texto.toStdString();

    // The run itself stops at the first, as it always has, and says what it left.
    RecordingUi ui(q.db);
    TClassesConversaoController real;
    q.transaction.StartTransaction();
    EXPECT_FALSE(real.FEfetuaConversao(Parametros(selecao), t.connection, q.db, q.transaction, ui, ui));
    const TRelatorioConversao& parou = real.Relatorio();
    ASSERT_EQ(parou.Tabelas.size(), 1U);
    EXPECT_TRUE(parou.Tabelas[0].Parariam.empty());
    EXPECT_FALSE(parou.Tabelas[0].Concluida());
    EXPECT_EQ(parou.Tabelas[0].RestamAoParar, ContaNoArquivo(q.path, "CIDADES")) << "what the table holds, counted";
    EXPECT_EQ(parou.NaoIniciadas, (QStringList{"Clientes", "Fornecedores"}));
    EXPECT_TRUE(parou.ComoTexto().contains(QStringLiteral("Clientes               (não iniciada: ficou como estava)")))
        << parou.ComoTexto().toStdString();
}

// Another program keeps a change open in the rehearsal's copy, and the
// rehearsal's clearing waits on it where no pump turns (the command line's
// case): the operator's stop cancels that statement, on the copy's own
// attachment, at once.
TEST(Simulacao, AStopReachesTheStatementWaitingOnTheCopy)
{
    TelmoraDb t;
    Cidades(t, 5);
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00099', 'Antiga');"));
    q.db.SetLockTimeout(90);
    std::optional<platform::FbDatabase> outro;
    std::optional<platform::FbTransaction> transacao;
    RecordingUi ui(q.db);
    TClassesConversaoController c;
    std::thread parada;
    ui.onPump = [&] {
        if (outro || !ui.caption.startsWith(QStringLiteral("Simulação: esvaziando")))
            return;
        // The copy is made and the run on it starts: the other program comes in.
        const QStringList copia = AoLado(q, "-simulacao-");
        ASSERT_EQ(copia.size(), 1);
        outro.emplace();
        transacao.emplace(&*outro);
        outro->SetDefaultTransaction(&*transacao);
        outro->SetDatabaseName(QFileInfo(q.path).absoluteDir().filePath(copia[0]));
        outro->Connect();
        platform::FbQuery mudanca(&*outro);
        mudanca.SetSQL(QStringLiteral("UPDATE CIDADES SET CIDADE = 'MUDANDO'"));
        mudanca.ExecSQL();
        parada = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            c.CancelaOperacao();
        });
    };
    QElapsedTimer tempo;
    tempo.start();

    EXPECT_FALSE(Simula(c, t, q, ui));

    EXPECT_LT(tempo.elapsed(), 15000) << "not the 90 seconds of the lock timeout";
    if (parada.joinable())
        parada.join();
    ASSERT_TRUE(outro.has_value()) << ui.Captions().join(u'\n').toStdString();
    EXPECT_TRUE(c.Relatorio().Erro.contains(QStringLiteral("interrompida"))) << c.Relatorio().Erro.toStdString();
    transacao->Rollback();
    outro->Disconnect();
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00099", "Antiga"}}));
}

// A process killed in the middle of a rehearsal leaves its copy beside the
// file (and, from a server's copy, the engine's backup of it). The next run,
// rehearsal or real, removes them and says so; a copy a program still has
// open is a rehearsal under way and stays.
TEST(Simulacao, WhatACutOffRehearsalLeftIsRemovedByTheNextRunAndSaidSo)
{
    for (const bool real : {true, false}) {
        SCOPED_TRACE(real ? "a real run" : "a rehearsal");
        TelmoraDb t;
        Cidades(t, 3);
        QuavinoDb q;
        const QDir pasta = QFileInfo(q.path).absoluteDir();
        const QString sobra = pasta.filePath(QStringLiteral("QUAVINO-simulacao-20261215-101010.FB"));
        const QString backup = pasta.filePath(QStringLiteral("QUAVINO-simulacao-20261215-101010-2.FB.nbk"));
        const QString emUso = pasta.filePath(QStringLiteral("QUAVINO-simulacao-20261215-111111.FB"));
        for (const QString& f : {sobra, backup}) {
            QFile arquivo(f);
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
            arquivo.write(QByteArray(8192, 's'));
        }
        platform::FbDatabase::CreateDatabase(emUso, QStringLiteral("WIN1252"));
        platform::FbDatabase aberto;
        aberto.SetDatabaseName(emUso);
        aberto.Connect();
        RecordingUi ui(q.db);
        TClassesConversaoController c;

        EXPECT_TRUE(real ? Converte(Parametros(SoCidades()), t, q, ui) : Simula(c, t, q, ui))
            << ui.Messages().join(u'\n').toStdString();

        ASSERT_FALSE(ui.Messages().isEmpty());
        const QString& aviso = ui.Messages()[0];
        EXPECT_TRUE(aviso.startsWith(QStringLiteral("I: Uma simulação anterior foi interrompida no meio"))) << aviso.toStdString();
        EXPECT_TRUE(aviso.contains(sobra) && aviso.contains(backup)) << aviso.toStdString();
        EXPECT_FALSE(aviso.contains(emUso)) << aviso.toStdString();
        EXPECT_FALSE(QFileInfo::exists(sobra));
        EXPECT_FALSE(QFileInfo::exists(backup));
        EXPECT_TRUE(QFileInfo::exists(emUso)) << "a rehearsal under way keeps its copy";
        aberto.Disconnect();
    }
}

// A rehearsal killed while the file was locked for its copy leaves the file
// locked (the ERP's changes pile up in its ".delta") and the copy beside it:
// the next rehearsal ends the lock, so the changes go back into the file,
// removes the copy, says so, and rehearses.
TEST(Simulacao, AFileACutOffRehearsalLeftLockedIsPutBackByTheNext)
{
    TelmoraDb t;
    Cidades(t, 3);
    QuavinoDb q;
    q.Apply(QStringLiteral("ALTER DATABASE BEGIN BACKUP;"
                           "INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00099', 'Gravada com a trava');"));
    const QString sobra = QFileInfo(q.path).absoluteDir().filePath(QStringLiteral("QUAVINO-simulacao-20261215-101010.FB"));
    ASSERT_TRUE(QFile::copy(q.path, sobra));
    RecordingUi ui(q.db);
    TClassesConversaoController c;

    EXPECT_TRUE(Simula(c, t, q, ui)) << ui.Messages().join(u'\n').toStdString();

    ASSERT_FALSE(ui.Messages().isEmpty());
    EXPECT_TRUE(ui.Messages()[0].startsWith(QStringLiteral("I: A cópia do Quavino de uma simulação anterior foi "
                                                           "interrompida no meio")))
        << ui.Messages()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(sobra));
    EXPECT_FALSE(QFileInfo::exists(q.path + QStringLiteral(".delta")));
    EXPECT_EQ(c.Relatorio().Tabelas.size(), 1u);
    q.db.Disconnect();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT MON$BACKUP_STATE AS S FROM MON$DATABASE")), (Linhas{{"0"}}));
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00099", "Gravada com a trava"}})) << "the file's rows, not the rehearsal's";
}

// A run's own safety copy goes back in the file's place: the rows the run
// changed are back, the converted file is kept aside under its dated name,
// and the copy stays where it was, so that after the next run the command
// line puts it back once more, beside the first converted file kept.
TEST(Restauracao, ARunsSafetyCopyGoesBackAndTheConvertedFileIsKeptAside)
{
    TelmoraDb t;
    Cidades(t, 5);
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00099', 'Antiga');"));
    const QString copia = ConverteComCopia(t, q);
    ASSERT_EQ(ContaNoArquivo(q.path, "CIDADES"), 5);

    const QString guardado =
        TClassesConversaoController::NomeGuardado(q.path, QDateTime(QDate(2027, 1, 2), QTime(10, 15, 0)));
    EXPECT_EQ(QFileInfo(guardado).fileName(), QStringLiteral("QUAVINO-convertido-20270102-101500.FB"));
    RecordingUi ui;
    const TRestauracao r = RestauraCopia(ui, q.db, copia, q.path, guardado, ui, ui);

    ASSERT_TRUE(r.Feita) << r.Mensagem.toStdString();
    EXPECT_EQ(r.Guardado, guardado);
    EXPECT_TRUE(r.Mensagem.contains(QStringLiteral("abre normalmente (linhas: CIDADES 1, ")) &&
                r.Mensagem.contains(guardado))
        << r.Mensagem.toStdString();
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00099", "Antiga"}})) << "the file as it was before the run";
    EXPECT_EQ(ContaNoArquivo(guardado, "CIDADES"), 5) << "the converted file, kept whole";
    EXPECT_TRUE(ui.Captions().contains(QStringLiteral("Restaurando a cópia de segurança do Quavino... 100% (arquivo de %1 MB)")
                                           .arg((QFileInfo(copia).size() + 1048575) / 1048576)))
        << ui.Captions().join(u'\n').toStdString();
    EXPECT_TRUE(ui.caption.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(q.path + QStringLiteral(".restaurando")));

    // Converted again, and the same copy put back again, by the command line.
    ConverteComCopia(t, q);
    ASSERT_EQ(ContaNoArquivo(q.path, "CIDADES"), 5);
    const Saida s = Cli({QStringLiteral("--restore"), copia, QStringLiteral("--target"), q.path});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("foi restaurada no lugar do Quavino"))) << s.out.toStdString();
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00099", "Antiga"}}));
    EXPECT_EQ(AoLado(q, "-convertido-").size(), 2) << AoLado(q, "-convertido-").join(u' ').toStdString();
    EXPECT_EQ(ContaNoArquivo(guardado, "CIDADES"), 5) << "the first converted file kept is not written over";
    EXPECT_TRUE(QFileInfo::exists(copia));
}

// Refused, with nothing moved, for a file that is no whole safety copy of
// this file by the tool's naming, and while another attachment holds the
// file; the command line says so and ends with 1.
TEST(Restauracao, RefusedForAnotherNamingAndWhileTheFileIsOpen)
{
    TelmoraDb t;
    Cidades(t, 3);
    QuavinoDb q;
    const QString copia = ConverteComCopia(t, q);
    const QDir pasta = QFileInfo(q.path).absoluteDir();
    QTemporaryDir outra;
    const auto comoCopia = [&](const QString& nome) {
        EXPECT_TRUE(QFile::copy(copia, nome)) << nome.toStdString();
        return nome;
    };
    const struct {
        const char* nome;
        std::function<QString()> escolhe;
        const char* diz;
    } casos[] = {
        {"another naming", [&] { return comoCopia(pasta.filePath(QStringLiteral("QUAVINO-backup.FB"))); },
         "não é uma cópia de segurança do Quavino"},
        {"another file's copy", [&] { return comoCopia(pasta.filePath(QStringLiteral("OUTRO-copia-20270101-120000.FB"))); },
         "não é uma cópia de segurança do Quavino"},
        {"another folder", [&] { return comoCopia(QDir(outra.path()).filePath(QFileInfo(copia).fileName())); },
         "não é uma cópia de segurança do Quavino"},
        {"not a database",
         [&] {
             const QString nome = pasta.filePath(QStringLiteral("QUAVINO-copia-20270101-120001.FB"));
             QFile f(nome);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
             return nome;
         },
         "não é um banco de dados Firebird inteiro"},
        {"cut off", [&] { return comoCopia(copia + QStringLiteral(".nbk")); }, "não chegou ao fim"},
        {"the file attached by another",
         [&] {
             q.db.Connect();
             return copia;
         },
         "está aberto por outro programa desta máquina"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString escolhida = caso.escolhe();
        RecordingUi ui;
        const TRestauracao r = RestauraCopia(ui, q.db, escolhida, q.path,
                                             TClassesConversaoController::NomeGuardado(q.path, QDateTime::currentDateTime()),
                                             ui, ui);
        EXPECT_FALSE(r.Feita);
        EXPECT_TRUE(r.Mensagem.contains(QString::fromUtf8(caso.diz))) << r.Mensagem.toStdString();
        EXPECT_TRUE(r.Mensagem.contains(QStringLiteral("Nada foi alterado: o arquivo convertido continua em ") + q.path))
            << r.Mensagem.toStdString();
        EXPECT_TRUE(r.Guardado.isEmpty());
        EXPECT_TRUE(AoLado(q, "-convertido-").isEmpty());
        EXPECT_EQ(q.Committed(kCidades).size(), 3u) << "the converted rows stay";
    }
    q.db.Disconnect();

    const Saida s = Cli({QStringLiteral("--restore"), pasta.filePath(QStringLiteral("QUAVINO-backup.FB")),
                         QStringLiteral("--target"), q.path});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("não é uma cópia de segurança do Quavino"))) << s.err.toStdString();
    EXPECT_EQ(ContaNoArquivo(q.path, "CIDADES"), 3);
}
