// The operator's safety net: the structure check made before anything is
// emptied, the safety copy of the Quavino file, and the run's report.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <csignal>
#include <map>
#include <set>

#include "SampleData.h"
#include "core/PercorreOrigem.h"
#include "platform/FbQuery.h"
#include "platform/StatementTrace.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "shell/execucao/EstruturaExigida.h"
#include "shell/execucao/TabelasConversao.h"
#include "support/Fixtures.h"
#include "support/LojaAmostra.h"

using namespace testsupport;

namespace {

using Colunas = std::map<QString, std::set<QString>>;  // table → its columns, in capitals

// Reads Firebird's catalogue rather than a fixed list, so the map follows whatever the Quavino
// file holds at the moment of the call. Names go in as capitals because Nomeados puts the words of
// a statement in capitals before looking them up.
Colunas ColunasQuavino(QuavinoDb& q)
{
    Colunas c;
    // The catalogue pads its names with blanks, hence TRIM: an untrimmed name would match no word
    // of a statement. A null system flag counts as 0, so such tables are kept as the user's own.
    for (const QStringList& l : q.Committed(QStringLiteral(
             "SELECT TRIM(RDB$RELATION_NAME) AS T, TRIM(RDB$FIELD_NAME) AS C FROM RDB$RELATION_FIELDS "
             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        c[l[0].toUpper()].insert(l[1].toUpper());
    return c;
}

Colunas ColunasTelmora(TelmoraDb& t)
{
    Colunas c;
    QSqlQuery tabelas(t.connection.Database());
    tabelas.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    QStringList nomes;
    while (tabelas.next())
        nomes << tabelas.value(0).toString();
    tabelas.finish();
    for (const QString& nome : nomes) {
        QSqlQuery colunas(t.connection.Database());
        colunas.exec(QStringLiteral("PRAGMA table_info(%1)").arg(nome));
        while (colunas.next())
            c[nome.toUpper()].insert(colunas.value(1).toString().toUpper());
    }
    return c;
}

// Every (table, column) a statement names, as far as the schema knows them:
// the tables are the words of the statement that name a table, the columns
// the words that name a column of one of those tables. Quoted texts are left
// out; "T.C" counts as C.
std::set<std::pair<QString, QString>> Nomeados(const QString& sql, const Colunas& esquema)
{
    // Works on a copy with the quoted texts blanked out, so that a word inside a literal is not
    // taken for a table or column. The pattern takes a doubled quote as part of the text:
    // 'D''Oeste' goes as one piece. A space is left in its place so the words on either side do
    // not join.
    QString semTextos = sql;
    semTextos.replace(QRegularExpression(QStringLiteral("'([^']|'')*'")), QStringLiteral(" "));
    // A set, so a word used several times counts once. The dollar sign belongs to a word, which
    // keeps a name such as RDB$TYPES whole. Parameter names are picked up too, and count if they
    // happen to be column names of a named table.
    std::set<QString> palavras;
    auto it = QRegularExpression(QStringLiteral("[A-Za-z_$][A-Za-z0-9_$]*")).globalMatch(semTextos);
    while (it.hasNext())
        palavras.insert(it.next().captured().toUpper());
    std::set<std::pair<QString, QString>> r;
    for (const QString& p : palavras)
        if (const auto tabela = esquema.find(p); tabela != esquema.end()) {
            // The empty column stands for the table itself, so a table is recorded even when none
            // of its columns is named.
            r.insert({p, QString()});
            // Each word is tried against each named table, with no parsing of aliases. "SELECT
            // CODCIDADE FROM CIDADES" gives (CIDADES, "") and (CIDADES, CODCIDADE). When two
            // tables of one statement share a column name, the column is recorded for both, so the
            // list must have it under both.
            for (const QString& c : palavras)
                if (tabela->second.count(c))
                    r.insert({p, c});
        }
    return r;
}

// Looks for the table by its exact name, in capitals as Nomeados gives it. An empty column asks
// for the table alone. The first entry with that name decides, so a table's columns must stand
// together in one entry.
bool Exige(const std::vector<TTabelaExigida>& tabelas, const std::pair<QString, QString>& par)
{
    for (const TTabelaExigida& t : tabelas)
        if (t.Tabela == par.first)
            return par.second.isEmpty() || t.Colunas.contains(par.second);
    return false;
}

}  // namespace

// The list the check works from is kept honest by the runs themselves: every
// table and column any statement of a table's run names, on either side, must
// be on that table's list. Each table runs alone, in the run's order, so a
// need put on the wrong table shows.
TEST(EstruturaExigida, NamesEveryTableAndColumnTheRunsStatementsName)
{
    // The shop is filled before the two schemas are read, and the schemas are read before any
    // observer is set, so the statements recorded below do not include this preparation.
    TelmoraDb t;
    QuavinoDb q;
    PreencheLojaAmostra(t);
    const Colunas telmora = ColunasTelmora(t), quavino = ColunasQuavino(q);
    ASSERT_FALSE(telmora.empty());
    ASSERT_FALSE(quavino.empty());

    // Every step of the run, as the run's own list has them.
    std::size_t nomeados = 0;
    for (const TTabelaConversao& etapa : TabelasConversao()) {
        // Each pass has a selection of its own with one step marked. The stock option is on, so
        // that the statements it adds are run and recorded too.
        const std::string chave = etapa.Chave.toStdString();
        TSelecaoTabelas selecao;
        selecao.Marca(etapa.Chave);
        selecao.ConverteEstoque = true;
        std::set<std::pair<QString, QString>> origem, destino;
        // One observer serves both connections: the side it is told picks both the schema used to
        // recognise names and the set they go into. A Telmora statement is thus not matched
        // against Quavino's tables.
        const platform::StatementObserver anota = [&](platform::StatementSide lado, const QString& sql) {
            for (const auto& par : Nomeados(sql, lado == platform::StatementSide::Source ? telmora : quavino))
                (lado == platform::StatementSide::Source ? origem : destino).insert(par);
        };
        q.db.Trace().Set(anota);
        t.connection.Trace().Set(anota);
        RecordingUi ui(q.db);
        const TListaParametros parametros = Parametros(selecao);
        const bool convertido = Converte(parametros, t, q, ui);
        // The observers must be taken off before the pass ends: they hold references to origem and
        // destino, which live for one pass, while the two connections live for the whole test.
        q.db.Trace().Set({});
        t.connection.Trace().Set({});
        ASSERT_TRUE(convertido) << chave << ": " << ui.Messages().join(u'\n').toStdString();
        // With nothing recorded, the loops further down would pass without checking anything. An
        // empty set therefore ends the test here.
        ASSERT_FALSE(origem.empty()) << chave;
        ASSERT_FALSE(destino.empty()) << chave;
        nomeados += origem.size() + destino.size();

        // The requirements come from the same parameters the run was given. The comparison goes
        // one way: a name the run used and the list lacks is a failure, while an entry the run did
        // not use goes unnoticed.
        const TExigencias e = ExigenciasDaSelecao(parametros);
        for (const auto& par : origem)
            EXPECT_TRUE(Exige(e.Origem, par))
                << chave << " Telmora " << par.first.toStdString() << "." << par.second.toStdString();
        for (const auto& par : destino)
            EXPECT_TRUE(Exige(e.Destino, par))
                << chave << " Quavino " << par.first.toStdString() << "." << par.second.toStdString();
    }
    // A floor on the total over all steps, counting the table-only pairs as well. It catches a
    // recorder that still sees something in each step but has lost most of the names.
    EXPECT_GT(nomeados, 300u);
}

namespace {

// Both queries are sorted by code, so their rows can be compared with a fixed vector. They read
// what is committed, which is how the tests tell an emptied table from one left alone.
const QString kCidadesQuavino = QStringLiteral("SELECT CODCIDADE, CIDADE FROM CIDADES ORDER BY 1");
const QString kGruposQuavino = QStringLiteral("SELECT CODGRUPO, DESCRICAO FROM GRUPROD ORDER BY 1");

// A Quavino file that already holds a shop's rows, as the operator's does.
void QuavinoComDados(QuavinoDb& q)
{
    // The codes 00007 and 009 differ from the ones the conversions here produce, such as 00001 for
    // city 1. A look at the code alone therefore tells an old row from a converted one.
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('00007', 'Antiga', 'MG');"
                           "INSERT INTO GRUPROD (CODGRUPO, DESCRICAO) VALUES ('009', 'Grupo antigo');"));
}

}  // namespace

// A stop that comes while the structure is being checked is the operator's
// stop, not a table the source lacks.
TEST(EstruturaExigida, AStopDuringTheCheckIsTheOperatorsStop)
{
    TelmoraDb t;
    QuavinoDb q;
    PreencheLojaAmostra(t);
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO) VALUES ('99999', 'Antes', 'SP');"));
    RecordingUi ui(q.db);
    TClassesConversaoController controlador;
    bool parado = false;
    // A query with "WHERE 1 = 0" returns no row but still makes the database resolve its tables
    // and columns, which marks it here as one of the check's own. The stop is asked for from
    // inside the first such statement, and the flag keeps it from being asked for again.
    t.connection.Trace().Set([&](platform::StatementSide, const QString& sql) {
        if (!parado && sql.contains(QStringLiteral("WHERE 1 = 0"))) {
            parado = true;
            controlador.CancelaOperacao();  // as the window's close or Ctrl+C does
        }
    });
    // The test calls the controller itself instead of going through Converte, because the observer
    // needs the controller to cancel it. It therefore starts the transaction it hands over.
    q.transaction.StartTransaction();
    const bool convertido =
        controlador.FEfetuaConversao(Parametros(Tudo()), t.connection, q.db, q.transaction, ui, ui);
    t.connection.Trace().Set({});

    // Proves the stop really came during the check. If the check were to phrase its queries
    // differently, the observer would not fire and the expectations below would say nothing about
    // a stop.
    ASSERT_TRUE(parado);
    EXPECT_FALSE(convertido);
    // The whole list is compared, so a line about a missing table next to the operator's stop
    // would fail the test too.
    EXPECT_EQ(ui.Messages(), QStringList{kErro + QStringLiteral("Conversão interrompida pelo operador.")});
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODCIDADE FROM CIDADES")), (std::vector<QStringList>{{"99999"}}))
        << "nothing emptied";
}

TEST(EstruturaExigida, WhatEitherDatabaseLacksIsNamedAndNothingIsEmptied)
{
    // The city is there so the second run, further down, has something to convert. The two changes
    // after it give the source one missing column and one missing table, which are reported in
    // different words.
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"1", "Betim"}});
    t.Exec(QStringLiteral("ALTER TABLE TBL_CLIENTE DROP COLUMN NOME_FANTASIA"));
    t.Exec(QStringLiteral("DROP TABLE TBL_COR"));
    QuavinoDb q;
    QuavinoComDados(q);
    // Two kinds of lack on the Quavino side: FORNECE is gone, and FAMILIA has its columns but a
    // CODIGO of 1 character where the conversion writes 2. The second would pass a check that
    // looked at names alone.
    q.Apply(QStringLiteral("DROP TABLE FORNECE;"
                           "DROP TABLE FAMILIA; CREATE TABLE FAMILIA (CODIGO VARCHAR(1), DESCRICAO VARCHAR(30));"));
    RecordingUi ui(q.db);

    EXPECT_FALSE(Converte(Parametros(Tudo()), t, q, ui));

    // One message must hold all four lacks. A check that gave up at the first would make the
    // operator mend the files one run at a time.
    ASSERT_EQ(ui.Messages().size(), 1) << ui.Messages().join(u'\n').toStdString();
    const QString m = ui.Messages()[0];
    EXPECT_TRUE(m.startsWith(kErro + QStringLiteral("A estrutura dos bancos não permite a conversão; nenhuma tabela "
                                                    "foi apagada.")))
        << m.toStdString();
    for (const char* falta : {"Telmora: falta a coluna TBL_CLIENTE.NOME_FANTASIA", "Telmora: a tabela TBL_COR",
                              "Quavino: falta a tabela FORNECE",
                              "Quavino: a coluna FAMILIA.CODIGO tem 1 caracteres; a conversão grava 2"})
        EXPECT_TRUE(m.contains(QString::fromUtf8(falta))) << falta << "\n" << m.toStdString();
    // Both old rows are still committed, in two tables that the full selection would have emptied.
    // The check therefore ended before the first clearing.
    EXPECT_EQ(q.Committed(kCidadesQuavino), (std::vector<QStringList>{{"00007", "Antiga"}}));
    EXPECT_EQ(q.Committed(kGruposQuavino), (std::vector<QStringList>{{"009", "Grupo antigo"}}));

    // Only what the selection needs counts: the same files convert the cities.
    TSelecaoTabelas cidades;
    // None of the four lacks touches the cities, so the same files pass. City 1 is written as
    // 00001 and the old 00007 is gone, which shows that this run did empty the table.
    cidades.Marca(Parametro::Cidades);
    RecordingUi outra(q.db);
    EXPECT_TRUE(Converte(Parametros(cidades), t, q, outra)) << outra.Messages().join(u'\n').toStdString();
    EXPECT_EQ(q.Committed(kCidadesQuavino), (std::vector<QStringList>{{"00001", "Betim"}}));
}

TEST(CopiaSeguranca, NamedAfterTheFileAndTheMomentNextToIt)
{
    // A fixed moment makes the expected names exact. The time 16:48:05 becomes 164805, with the
    // seconds kept at two digits.
    const QDateTime quando(QDate(2026, 12, 15), QTime(16, 48, 5));
    // The suffix goes before the last dot, so loja.1.fdb keeps "loja.1" as its base, and a name
    // without a dot gets it at the end. A server prefix is dropped: the name is the path as the
    // server's machine knows it.
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("/dados/QUAVINO.FB"), QStringLiteral("/dados/QUAVINO-copia-20261215-164805.FB")},
        {QStringLiteral("servidor:/dados/loja.1.fdb"), QStringLiteral("/dados/loja.1-copia-20261215-164805.fdb")},
        {QStringLiteral("QUAVINO"), QStringLiteral("QUAVINO-copia-20261215-164805")},
    };
    for (const auto& [arquivo, esperado] : casos)
        EXPECT_EQ(TClassesConversaoController::NomeCopia(arquivo, quando), esperado) << arquivo.toStdString();

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("Q.FB"));
    // Opening for writing creates an empty file that takes the name the copy would get. The next
    // name must then end in -2, before the extension, so an earlier copy of the same second is not
    // written over.
    QFile(dir.filePath(QStringLiteral("Q-copia-20261215-164805.FB"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(TClassesConversaoController::NomeCopia(arquivo, quando),
              dir.filePath(QStringLiteral("Q-copia-20261215-164805-2.FB")));
}

// The run that fails half-way: the cities are converted, the groups fail on a
// repeated code. The copy made before holds both tables as they were, opens
// as a database, and the report says where it is.
TEST(CopiaSeguranca, HoldsTheFileAsItWasWhenTheRunFailsHalfWay)
{
    // Sections 1 and 1001 end up under the same group code, so the second insert breaks the key of
    // GRUPROD. The cities come earlier in the run and have no such clash.
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"1", "Betim"}});
    t.Insert(QStringLiteral("TBL_SECAO"), {"SECAO", "DESCRICAO"}, {{"1", "Bebidas"}, {"1001", "Repetida"}});
    QuavinoDb q;
    QuavinoComDados(q);
    RecordingUi ui(q.db);
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    s.Marca(Parametro::Grupos);
    q.transaction.StartTransaction();
    TClassesConversaoController controlador;
    controlador.SetCopiaSeguranca(true);

    EXPECT_FALSE(controlador.FEfetuaConversao(Parametros(s), t.connection, q.db, q.transaction, ui, ui));

    // The report is read after a run that returned false: the controller keeps it, and the copy's
    // path in it is what the operator needs most at that point.
    const QString copia = controlador.Relatorio().Copia;
    ASSERT_FALSE(copia.isEmpty());
    // The copy must lie in the folder of the Quavino file and carry its base name. The moment in
    // the name comes from the clock, so the test checks the part before it and not the whole name.
    EXPECT_EQ(QFileInfo(copia).absolutePath(), QFileInfo(q.path).absolutePath());
    EXPECT_TRUE(QFileInfo(copia).fileName().startsWith(QFileInfo(q.path).completeBaseName() + QStringLiteral("-copia-")));
    EXPECT_FALSE(QFileInfo::exists(copia + QStringLiteral(".nbk"))) << "the intermediate backup is removed";
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(kErro + QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
        << ui.Messages()[0].toStdString();
    EXPECT_TRUE(controlador.Relatorio().ComoTexto().contains(QStringLiteral("Cópia de segurança do Quavino: ") + copia));
    // The two tables end differently because a table that was converted stays committed when a
    // later one fails. The failed table keeps its clearing but none of its new rows, so the old
    // group exists in the copy alone.
    EXPECT_EQ(q.Committed(kCidadesQuavino), (std::vector<QStringList>{{"00001", "Betim"}})) << "converted";
    EXPECT_TRUE(q.Committed(kGruposQuavino).empty()) << "emptied";

    // The copy is opened through a connection and transaction of its own, apart from those of q.
    // Reading it this way shows that it is a complete database and not just a file of the right
    // name.
    platform::FbDatabase antes;
    platform::FbTransaction transacao(&antes);
    antes.SetDefaultTransaction(&transacao);
    antes.SetDatabaseName(copia);
    antes.Connect();
    // Reads any query of two columns, as long as they are given the names C1 and C2. That lets one
    // reader serve both tables, whose own column names differ.
    const auto le = [&](const QString& sql) {
        platform::FbQuery c(&antes);
        c.SetSQL(sql);
        c.Open();
        std::vector<QStringList> linhas;
        for (; !c.Eof(); c.Next())
            linhas.push_back({c.FieldText(QStringLiteral("C1")), c.FieldText(QStringLiteral("C2"))});
        return linhas;
    };
    EXPECT_EQ(le(QStringLiteral("SELECT CODCIDADE AS C1, CIDADE AS C2 FROM CIDADES")),
              (std::vector<QStringList>{{"00007", "Antiga"}}));
    EXPECT_EQ(le(QStringLiteral("SELECT CODGRUPO AS C1, DESCRICAO AS C2 FROM GRUPROD")),
              (std::vector<QStringList>{{"009", "Grupo antigo"}}));
    // The read transaction is ended before the connection it runs on is closed.
    transacao.Commit();
    antes.Disconnect();
}

// A large file takes a while to copy: the label and the gauge say how far
// the copy has gone, and are cleared for the tables afterwards.
TEST(CopiaSeguranca, ALargeFileShowsHowFarTheCopyHasGone)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"1", "Betim"}});
    QuavinoDb q;
    {
        // About 30 MB of pages for the engine to copy (text it cannot compress).
        platform::FbQuery c(&q.db);
        // Firebird lets a new table be used by statements once its creation is committed, hence
        // the commit and the new transaction before the first insert.
        c.SetSQL(QStringLiteral("CREATE TABLE LASTRO (X VARCHAR(8000))"));
        c.ExecSQL();
        q.transaction.Commit();
        q.transaction.StartTransaction();
        c.SetSQL(QStringLiteral("INSERT INTO LASTRO (X) VALUES (:X)"));
        // The seed is fixed, so each run of the test writes the same text and the file comes out
        // about the same size.
        QRandomGenerator acaso(7);
        QString texto(8000, u' ');
        // 4000 rows of 8000 letters make 32,000,000 characters, or about 30 MB. Each row gets
        // fresh random letters, since repeated text would be stored compressed and leave the file
        // too small to show progress.
        for (int i = 0; i < 4000; ++i) {
            for (QChar& ch : texto)
                ch = QChar(u'a' + acaso.bounded(26));
            c.SetParamText(QStringLiteral("X"), texto);
            c.ExecSQL();
        }
        q.transaction.Commit();
    }
    RecordingUi ui(q.db);
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    q.transaction.StartTransaction();
    TClassesConversaoController controlador;
    controlador.SetCopiaSeguranca(true);

    ASSERT_TRUE(controlador.FEfetuaConversao(Parametros(s), t.connection, q.db, q.transaction, ui, ui));

    // Matches the whole caption, so a caption of another kind is not counted. The first group is
    // the percentage and the second the file's size in MB.
    static const QRegularExpression progresso(
        QStringLiteral("^Fazendo a cópia de segurança do Quavino\\.\\.\\. (\\d+)% \\(arquivo de (\\d+) MB\\)$"));
    std::vector<int> percentuais;
    for (const QString& legenda : ui.Captions())
        if (const auto m = progresso.match(legenda); m.hasMatch()) {
            percentuais.push_back(m.captured(1).toInt());
            // 25 leaves some room below the roughly 30 MB written above, so the size shown need
            // not match to the megabyte.
            EXPECT_GE(m.captured(2).toInt(), 25) << legenda.toStdString();
        }
    // A single percentage would be in order by itself. At least two are needed for the check that
    // they go forward to mean anything.
    ASSERT_GE(percentuais.size(), 2u) << ui.Captions().join(u'\n').toStdString();
    EXPECT_TRUE(std::is_sorted(percentuais.begin(), percentuais.end())) << "it only goes forward";
    EXPECT_LT(percentuais.back(), 100) << "100 % is the copy done, not shown while it runs";
    // A maximum of 100 is searched for among all the events. The source has a single city, so that
    // number cannot be its row count and must come from the copy.
    bool gauge100 = false;
    for (const auto& e : ui.events)
        gauge100 = gauge100 || (e.kind == RecordingUi::Kind::Max && e.value == 100);
    EXPECT_TRUE(gauge100) << "the gauge counts the copy in percent";
    // The table's own caption appears in its usual form after the copy's, with no percentage left
    // over in it.
    EXPECT_TRUE(ui.Captions().contains(QStringLiteral("Convertendo Cidades - Registro 1 de 1")));
    EXPECT_FALSE(controlador.Relatorio().Copia.isEmpty());
}

// A rehearsal that cannot be made, or is stopped half-way, leaves no copy
// behind and the Quavino file as it was.
TEST(Simulacao, RefusedOrStoppedLeavesNoCopyAndTheFileAsItWas)
{
    TelmoraDb t;
    // Fifty cities put a stop at the 20th well inside the table: rows have been written by then
    // and more are still to come.
    std::vector<QVariantList> linhas;
    for (int i = 1; i <= 50; ++i)
        linhas.push_back({QString::number(i), QStringLiteral("Cidade %1").arg(i)});
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, linhas);
    QuavinoDb q;
    QuavinoComDados(q);
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    // Lists the folder afresh on each call, so it shows the files present when the expectation
    // runs and not those of an earlier moment.
    const auto simulacoes = [&] {
        return QDir(QFileInfo(q.path).absolutePath()).entryList({QStringLiteral("*-simulacao-*")}, QDir::Files);
    };

    {
        // A file on another machine: the copy could not be opened here.
        platform::FbDatabase remoto;
        // The part before the colon names a machine, and the connection is not opened by the test.
        // The refusal must come from looking at the name.
        remoto.SetDatabaseName(QStringLiteral("outra-maquina:/dados/QUAVINO.FB"));
        RecordingUi ui(q.db);
        TClassesConversaoController c;
        EXPECT_FALSE(c.FEfetuaSimulacao(Parametros(s), t.connection, remoto, ui, ui));
        EXPECT_TRUE(c.Relatorio().Simulacao);
        EXPECT_TRUE(c.Relatorio().Mensagem.contains(QStringLiteral("outra máquina"))) << c.Relatorio().Mensagem.toStdString();
        // The text in the report and the one shown to the operator must be the same. The recorder
        // marks an error with "E: ", which is put in front here to compare the two.
        EXPECT_EQ(ui.Messages(), QStringList{QStringLiteral("E: ") + c.Relatorio().Mensagem});
    }
    {
        // Stopped at the 20th city: the rehearsal's run rolls back and its copy goes.
        RecordingUi ui(q.db);
        // Throws from the pump of the interface, the point where a stop by the operator reaches
        // the run. The local variable ui does not get in the way of ui::RunStopped, because a name
        // before :: is looked up among namespaces and types alone.
        ui.onPump = [&] {
            if (ui.progress == 20)
                throw ui::RunStopped();
        };
        q.transaction.StartTransaction();
        TClassesConversaoController c;
        EXPECT_FALSE(c.FEfetuaSimulacao(Parametros(s), t.connection, q.db, ui, ui));
        EXPECT_TRUE(c.Relatorio().Simulacao);
        EXPECT_FALSE(c.Relatorio().Sucesso);
        // A stop is told in Erro, while the refusal above was told in Mensagem. The report is
        // marked as a rehearsal in both cases.
        EXPECT_TRUE(c.Relatorio().Erro.contains(QStringLiteral("interrompida"))) << c.Relatorio().Erro.toStdString();
        EXPECT_TRUE(simulacoes().isEmpty()) << simulacoes().join(u' ').toStdString();
        // The rehearsal is not handed q.transaction, so the test itself ends the one it opened.
        q.transaction.Rollback();
    }
    EXPECT_EQ(q.Committed(kCidadesQuavino), (std::vector<QStringList>{{"00007", "Antiga"}})) << "the file as it was";
}

// A log that cannot be written does not stop the run: it just names none.
TEST(Registro, AStateFolderThatCannotBeMadeLeavesTheRunWithoutALog)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"1", "Betim"}});
    QuavinoDb q;
    QTemporaryDir pasta;
    // A plain file stands where the state folder is expected. Making a folder below a file fails
    // for any user, root included, so this case needs no check of who runs the test.
    const QString arquivo = pasta.filePath(QStringLiteral("nao-e-pasta"));
    QFile(arquivo).open(QIODevice::WriteOnly);
    const QByteArray antes = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", arquivo.toUtf8());  // a file where the folder would go
    RecordingUi ui(q.db);
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    q.transaction.StartTransaction();
    TClassesConversaoController c;
    c.SetRegistro(true);
    const bool convertido = c.FEfetuaConversao(Parametros(s), t.connection, q.db, q.transaction, ui, ui);
    // The connection is released so the command line, a process of its own, can open the same
    // file.
    q.db.Disconnect();
    // The command line says so, and where the log would have been.
    const Saida cli = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "cidades", "--no-copy"});
    // Put back after the command line has run, because that process takes its environment from
    // this one. Restoring it earlier would give the second run a working log folder.
    qputenv("XDG_STATE_HOME", antes);

    EXPECT_TRUE(convertido);
    EXPECT_TRUE(c.Relatorio().Registro.isEmpty());
    EXPECT_TRUE(c.Relatorio().FalhaRegistro.contains(QStringLiteral("não foi possível criar a pasta %1/Telmora").arg(arquivo)))
        << c.Relatorio().FalhaRegistro.toStdString();
    // A missing log leaves the exit code at 0, with the reason on the error output. A report that
    // was asked for and cannot be written is treated more severely, as a later test shows with
    // exit code 3.
    EXPECT_EQ(cli.codigo, 0) << cli.err.toStdString();
    EXPECT_TRUE(cli.err.contains(QStringLiteral("O registro da conversão não pôde ser gravado: não foi possível criar a pasta")))
        << cli.err.toStdString();
    EXPECT_FALSE(cli.out.contains(QStringLiteral("Registro da conversão:"))) << cli.out.toStdString();
    EXPECT_EQ(q.Committed(kCidadesQuavino), (std::vector<QStringList>{{"00001", "Betim"}}));
}

TEST(CopiaSeguranca, NoneUnlessAskedAndNoneForAnEmptySelection)
{
    TelmoraDb t;
    QuavinoDb q;
    // Looks for any file with "-copia-" in its name beside the Quavino file, which includes the
    // intermediate .nbk of a copy.
    const auto copias = [&] {
        return QDir(QFileInfo(q.path).absolutePath()).entryList({QStringLiteral("*-copia-*")}, QDir::Files);
    };
    RecordingUi ui(q.db);
    TSelecaoTabelas cidades;
    cidades.Marca(Parametro::Cidades);
    EXPECT_TRUE(Converte(Parametros(cidades), t, q, ui));
    EXPECT_TRUE(copias().isEmpty());

    q.transaction.StartTransaction();
    TClassesConversaoController controlador;
    controlador.SetCopiaSeguranca(true);
    // Here the copy is asked for but no table is marked. The run succeeds with nothing to empty,
    // so there is nothing to protect and no copy is made.
    EXPECT_TRUE(controlador.FEfetuaConversao(Parametros(TSelecaoTabelas()), t.connection, q.db, q.transaction, ui, ui));
    EXPECT_TRUE(copias().isEmpty());
    EXPECT_TRUE(controlador.Relatorio().Copia.isEmpty());
}

// The report of a sample shop: its counts are checked against the two
// databases, with rows the readers skip (products out of use) and rows the
// database refuses (a manufacturer code written twice).
TEST(Relatorio, CountsMatchBothDatabasesWithSkippedAndRefusedRows)
{
    TelmoraDb t;
    PreencheLojaAmostra(t);
    // The sample's brands give way to three chosen rows. Codes 1 and 00001 both become 00001 in
    // Quavino, so the second is refused, while code 2 has no rival.
    t.Exec(QStringLiteral("DELETE FROM TBL_MARCA"));
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"}, {{"1", "Uma"}, {"00001", "A mesma"}, {"2", "Outra"}});
    QuavinoDb q;
    RecordingUi ui(q.db);
    q.transaction.StartTransaction();
    TClassesConversaoController controlador;
    ASSERT_TRUE(controlador.FEfetuaConversao(Parametros(Tudo()), t.connection, q.db, q.transaction, ui, ui))
        << ui.Messages().join(u'\n').toStdString();
    const TRelatorioConversao& r = controlador.Relatorio();

    // Runs a query that gives a single number and closes it at once, so no open read is left on
    // the source connection.
    const auto fonte = [&](const QString& sql) {
        QSqlQuery c(t.connection.Database());
        c.exec(sql);
        c.next();
        const int n = c.value(0).toInt();
        c.finish();
        return n;
    };
    const auto alvo = [&](const QString& tabela) {
        return q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM ") + tabela)[0][0].toInt();
    };
    ASSERT_EQ(r.Tabelas.size(), TabelasConversao().size());
    EXPECT_TRUE(r.Sucesso);
    // Sucesso and Limpo are two different answers: the run reached its end, but the refused brand
    // keeps it from being clean.
    EXPECT_FALSE(r.Limpo());
    for (const TTabelaRelatorio& tab : r.Tabelas) {
        EXPECT_TRUE(tab.Concluida()) << tab.Nome.toStdString();
        EXPECT_GT(tab.Lidas, 0) << tab.Nome.toStdString();
        EXPECT_GE(tab.Segundos, 0.0);
    }
    // The report's tables by their names, wherever the list puts them.
    const auto tabela = [&](const QString& nome) -> const TTabelaRelatorio& {
        const auto t = std::find_if(r.Tabelas.begin(), r.Tabelas.end(),
                                    [&](const TTabelaRelatorio& x) { return x.Nome == nome; });
        // Throwing makes the test fail with the missing name, where reading through the end
        // iterator would be undefined. The reference returned points into the controller's report,
        // so it holds while that report is left unchanged.
        if (t == r.Tabelas.end())
            throw std::runtime_error("no table " + nome.toStdString() + " in the report");
        return *t;
    };
    EXPECT_EQ(r.Tabelas[0].Nome, QStringLiteral("Cidades")) << "the cities come first";
    const TTabelaRelatorio& cidades = tabela(QStringLiteral("Cidades"));
    EXPECT_EQ(cidades.Nome, QStringLiteral("Cidades"));
    EXPECT_EQ(cidades.Lidas, fonte(QStringLiteral("SELECT COUNT(*) FROM TBL_CIDADE")));
    // Compared with the rows read and not with a count of CIDADES at the end, because converting
    // the customers can add cities to that table later.
    EXPECT_EQ(cidades.Gravadas, cidades.Lidas) << "the customers' new cities come after";

    const TTabelaRelatorio& clientes = tabela(QStringLiteral("Clientes"));
    EXPECT_EQ(clientes.Lidas, fonte(QStringLiteral("SELECT COUNT(*) FROM TBL_CLIENTE")));
    EXPECT_EQ(clientes.Gravadas, alvo(QStringLiteral("CLIENTE")));

    const TTabelaRelatorio& marcas = tabela(QStringLiteral("Fabricantes"));
    EXPECT_EQ(marcas.Nome, QStringLiteral("Fabricantes"));
    // The numbers must add up: 3 read are 2 written, 0 skipped and 1 refused.
    EXPECT_EQ(marcas.Lidas, 3);
    EXPECT_EQ(marcas.Gravadas, 2);
    EXPECT_EQ(marcas.Puladas(), 0);
    ASSERT_EQ(marcas.Recusadas.size(), 1u);
    EXPECT_EQ(marcas.Recusadas[0].Codigo, QStringLiteral("00001"));
    EXPECT_TRUE(marcas.Recusadas[0].Motivo.contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY")))
        << marcas.Recusadas[0].Motivo.toStdString();

    const TTabelaRelatorio& produtos = tabela(QStringLiteral("Produtos"));
    EXPECT_EQ(produtos.Lidas, fonte(QStringLiteral("SELECT COUNT(*) FROM TBL_PRODUTO_ESTOCADO")));
    EXPECT_EQ(produtos.Gravadas, alvo(QStringLiteral("PRODUTO")));
    // Counts as out of use whatever is not exactly 0. A null becomes an empty text, which differs
    // from '0' and so is counted, and the cast lets a number 0 and a text '0' compare alike.
    const int foraDeUso =
        fonte(QStringLiteral("SELECT COUNT(*) FROM TBL_PRODUTO_ESTOCADO WHERE COALESCE(CAST(FORA_DE_USO AS TEXT), '') <> '0'"));
    // Without a skipped product in the sample, the next line would compare 0 with 0 and prove
    // nothing.
    ASSERT_GT(foraDeUso, 0);
    EXPECT_EQ(produtos.Puladas(), foraDeUso);
    EXPECT_TRUE(produtos.Recusadas.empty());

    const QString csv = r.ComoCsv();
    EXPECT_TRUE(csv.startsWith(QStringLiteral("tipo;tabela;lidas;gravadas;puladas;recusadas;avisos;conferidas;segundos;"
                                              "situacao;registro;codigo;descricao;coluna;motivo\n")));
    // After the table's name come its rows read, written, skipped and refused: 3, 2, 0 and 1.
    EXPECT_TRUE(csv.contains(QStringLiteral("\ntabela;Fabricantes;3;2;0;1;"))) << csv.toStdString();
    // A refused row uses the same columns as a table's line, so its eight count and status fields
    // stay empty. Then come the 2 of the second row read, its code, its description and the column
    // that refused it.
    EXPECT_TRUE(csv.contains(QStringLiteral("\nrecusada;Fabricantes;;;;;;;;;2;00001;A mesma;CADFABR.CODFABRIC;"))) << csv.toStdString();
    const QString texto = r.ComoTexto();
    EXPECT_TRUE(texto.contains(QStringLiteral("Recusada em Fabricantes, código '00001': "))) << texto.toStdString();
}

TEST(Relatorio, AClearingPassedOverIsAWarningAndAFailedRunSaysWhy)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"}, {{"1", "Uma"}});
    t.Insert(QStringLiteral("TBL_SECAO"), {"SECAO", "DESCRICAO"}, {{"1", "Bebidas"}, {"1001", "Repetida"}});
    QuavinoDb q;
    // The trigger makes any delete on CADFABR fail, so clearing the table is passed over and 00009
    // stays. SET TERM changes the end mark while the trigger is defined, because its body holds
    // semicolons of its own.
    q.Apply(QStringLiteral("INSERT INTO CADFABR (CODFABRIC, DESCRICAO) VALUES ('00009', 'Velha');"
                           "CREATE EXCEPTION NAO_APAGA 'CADFABR em uso';"
                           "SET TERM ^ ;"
                           "CREATE TRIGGER CADFABR_BD FOR CADFABR BEFORE DELETE AS BEGIN EXCEPTION NAO_APAGA; END^"
                           "SET TERM ; ^"));
    RecordingUi ui(q.db);
    TSelecaoTabelas s;
    s.Marca(Parametro::Fabricantes);
    s.Marca(Parametro::Grupos);
    q.transaction.StartTransaction();
    TClassesConversaoController controlador;
    EXPECT_FALSE(controlador.FEfetuaConversao(Parametros(s), t.connection, q.db, q.transaction, ui, ui));

    const TRelatorioConversao& r = controlador.Relatorio();
    ASSERT_EQ(r.Tabelas.size(), 2u);
    ASSERT_EQ(r.Tabelas[0].Avisos.size(), 1);
    EXPECT_TRUE(r.Tabelas[0].Avisos[0].startsWith(QStringLiteral("Erro na Exclusão da tabela CADFABR.")));
    // The source has a single brand, yet 2 are counted: the figure includes the row that could not
    // be cleared and is not just the number of inserts.
    EXPECT_EQ(r.Tabelas[0].Gravadas, 2) << "the old row stays beside the new one";
    EXPECT_FALSE(r.Tabelas[1].Concluida());
    // Both groups were read before the second one failed on the repeated code. Reading is counted
    // even when the writing comes to nothing.
    EXPECT_EQ(r.Tabelas[1].Lidas, 2);
    EXPECT_FALSE(r.Sucesso);
    EXPECT_TRUE(r.Erro.contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY"))) << r.Erro.toStdString();
    // GRUPROD had been emptied and the failed table's inserts were undone, so 0 rows remain. The
    // text report turns that 0 into its phrase about the table being left empty.
    EXPECT_EQ(r.Tabelas[1].RestamAoParar, 0);
    EXPECT_TRUE(r.ComoTexto().contains(QStringLiteral("(interrompida; a tabela GRUPROD ficou vazia)")))
        << r.ComoTexto().toStdString();
    EXPECT_TRUE(r.ComoCsv().contains(QStringLiteral("\nfalha;")));
}

TEST(Ritmo, RateAndTimeLeftOnceThereIsEnoughToTell)
{
    // The first two cases give no text: nothing is done yet, or just 900 ms have gone by. With
    // 1000 of 1000 done in 2 s the rate is 500 and no time left is shown, since nothing remains.
    const struct {
        int feitas, total;
        qint64 ms;
        const char* esperado;
    } casos[] = {
        {0, 100, 5000, ""},
        {100, 1000, 900, ""},
        {1000, 1000, 2000, "500 registros/s"},
        {1500, 4000, 1000, "1.500 registros/s, faltam 0:02"},
        {600, 60600, 60000, "10 registros/s, faltam 1:40:00"},
        {10, 100010, 10000, "1 registros/s, faltam 27:46:40"},
    };
    // For 1500 of 4000 in 1 s, the 2500 left take 1.67 s, shown as 0:02. For 600 of 60600 in 60 s
    // the rate is 10, and 60000 left take 6000 s, or 1:40:00. In the last case 100000 s give
    // 27:46:40, so the hours run past 24 without turning into days.
    for (const auto& c : casos)
        EXPECT_EQ(TextoRitmo(c.feitas, c.total, c.ms), QString::fromUtf8(c.esperado)) << c.feitas << "/" << c.total;
}

namespace {

// Gives bare file names, not paths. An empty list also means that no intermediate .nbk was left,
// since its name carries the same "-copia-".
QStringList Copias(const QuavinoDb& q)
{
    return QDir(QFileInfo(q.path).absolutePath()).entryList({QStringLiteral("*-copia-*")}, QDir::Files);
}

}  // namespace

TEST(LinhaDeComando, CheckOnlyChecksAndSaysWhatIsMissing)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"1", "Betim"}});
    QuavinoDb q;
    QuavinoComDados(q);
    q.db.Disconnect();  // one process holds an embedded file at a time

    Saida s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "all", "--estoque", "--check"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("têm tudo o que as tabelas escolhidas usam"))) << s.out.toStdString();

    // MVGERAL serves the stock movements, so the same files fail the check with --estoque and pass
    // it without. The pair of runs shows that the option reaches the list of requirements.
    q.Apply(QStringLiteral("DROP TABLE MVGERAL;"));
    s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "all", "--estoque", "--check"});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("Quavino: falta a tabela MVGERAL"))) << s.err.toStdString();
    // Without the stock the movements are not needed.
    s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "all", "--check"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();

    EXPECT_EQ(q.Committed(kCidadesQuavino), (std::vector<QStringList>{{"00007", "Antiga"}})) << "nothing written";
    // The runs were not given --no-copy, so the absence of a copy comes from --check itself.
    EXPECT_TRUE(Copias(q).isEmpty());
}

TEST(LinhaDeComando, RefusedRowsGiveTheirOwnExitCodeTheReportAndTheCopy)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"}, {{"1", "Uma"}, {"00001", "A mesma"}, {"2", "Outra"}});
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CADFABR (CODFABRIC, DESCRICAO) VALUES ('00009', 'Velha');"));
    q.db.Disconnect();
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("relatorio.csv"));

    const Saida s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "fabricantes",
                         "--report", csv});

    // In the command-line tests here, 0 is a clean end, 1 a failed check or a stopped run, and 2 a
    // run refused before it begins. 3 means the conversion ended but left something for the
    // operator to look at, here the refused brand.
    EXPECT_EQ(s.codigo, 3) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Conversão concluída com sucesso!")));
    EXPECT_TRUE(s.out.contains(QStringLiteral("Recusada em Fabricantes, código '00001': "))) << s.out.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("registros recusados, falhas ignoradas ou diferenças na conferência")));
    // Neither --no-copy nor a request for a copy was given, so the single copy found shows that
    // the command line makes one by default. Copias gives bare names, so the folder is added again
    // to compare with the path printed.
    const QStringList copias = Copias(q);
    ASSERT_EQ(copias.size(), 1);
    EXPECT_TRUE(s.out.contains(QStringLiteral("Cópia de segurança do Quavino: ") +
                               QFileInfo(q.path).absoluteDir().filePath(copias[0])))
        << s.out.toStdString();
    QFile arquivo(csv);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QString conteudo = QString::fromUtf8(arquivo.readAll());
    // The file must carry the same counts and the same refused row as the report in memory, which
    // the earlier report test checks through ComoCsv.
    EXPECT_TRUE(conteudo.contains(QStringLiteral("\ntabela;Fabricantes;3;2;0;1;"))) << conteudo.toStdString();
    EXPECT_TRUE(conteudo.contains(QStringLiteral("\nrecusada;Fabricantes;;;;;;;;;2;00001;A mesma;CADFABR.CODFABRIC;"))) << conteudo.toStdString();
}

TEST(LinhaDeComando, ACleanRunWithoutTheCopyExitsZero)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"}, {{"1", "Uma"}, {"2", "Outra"}});
    QuavinoDb q;
    q.db.Disconnect();

    const Saida s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "fabricantes", "--no-copy"});

    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.out.contains(QStringLiteral("Fabricantes"))) << s.out.toStdString();
    EXPECT_FALSE(s.out.contains(QStringLiteral("Cópia de segurança")));
    EXPECT_TRUE(Copias(q).isEmpty());
}

// The converted data is fine but the report the operator asked for is not
// there: the run does not end as a clean success.
TEST(LinhaDeComando, AReportThatCannotBeWrittenIsSaidAndTheExitIsThree)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"}, {{"1", "Uma"}});
    QuavinoDb q;
    q.db.Disconnect();
    // The folder in this path is not created, so opening the report for writing fails even though
    // the conversion itself has no trouble.
    const QString relatorio = q.path + QStringLiteral(".sem-pasta/relatorio.csv");

    const Saida s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "fabricantes", "--no-copy",
                         "--report", relatorio});

    EXPECT_EQ(s.codigo, 3) << s.err.toStdString();
    EXPECT_TRUE(s.err.contains(QStringLiteral("Não foi possível gravar o relatório em ") + relatorio))
        << s.err.toStdString();
    // Brand 1 is there as 00001: failing to write the report does not undo what was converted.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODFABRIC FROM CADFABR")), (std::vector<QStringList>{{"00001"}}));
}

// A report named like one of the run's own databases would be written over
// it when the run ends: refused before anything is opened, in every form
// the operator might give it.
TEST(LinhaDeComando, AReportOverTheRunsOwnFilesIsRefusedBeforeAnythingIsOpened)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"}, {{"1", "Uma"}});
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CADFABR (CODFABRIC, DESCRICAO) VALUES ('00009', 'Velha');"));
    q.db.Disconnect();
    const QDir pasta = QFileInfo(q.path).absoluteDir();
    const QString atalho = pasta.filePath(QStringLiteral("atalho.csv"));
    // The link has another name in the same folder, so comparing paths as text would let it
    // through. The refusal has to follow the link to the file it leads to.
    ASSERT_TRUE(QFile::link(q.path, atalho));
    // A file that cannot be opened gives an empty array, which would then differ from the bytes
    // read before the runs.
    const auto Bytes = [](const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Both files are read after the connection to Quavino was closed, so the bytes are those of a
    // file at rest and can be compared once all the runs are over.
    const QByteArray quavino = Bytes(q.path), telmora = Bytes(t.path);
    // The process number keeps the name apart from that of another test process using the same
    // temporary folder.
    const QString guardada = QDir(QDir::tempPath()).filePath(QStringLiteral("guardada-%1.FB").arg(QCoreApplication::applicationPid()));
    // The extra options have an empty default, so a case that needs just --report can leave them
    // out.
    const struct {
        const char* nome;
        QString relatorio;
        const char* oQue;
        QStringList outras = {};  // options beside --report
    } casos[] = {
        {"the Quavino file", q.path, "o banco Quavino"},
        {"the Quavino file by another path", pasta.filePath(QStringLiteral("./../") + pasta.dirName() + u'/' +
                                                           QFileInfo(q.path).fileName()),
         "o banco Quavino"},
        {"a link to the Quavino file", atalho, "o banco Quavino"},
        {"a safety copy", pasta.filePath(QStringLiteral("QUAVINO-copia-20261215-101010.FB")),
         "uma cópia de segurança do banco Quavino"},
        {"the backup of a safety copy", pasta.filePath(QStringLiteral("QUAVINO-copia-20261215-101010-2.FB.nbk")),
         "uma cópia de segurança do banco Quavino"},
        {"the Telmora source", t.path, "o banco TELMORA"},
        {"a rehearsal's copy", pasta.filePath(QStringLiteral("QUAVINO-simulacao-20261215-101010.FB")),
         "uma cópia de simulação do banco Quavino"},
        {"where the rehearsal keeps its converted copy", guardada,
         "onde a simulação guarda a cópia convertida do banco Quavino", {"--keep-simulation", guardada}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Saida s = Cli(QStringList{"--source", t.ConnectionString(), "--target", q.path, "--tables", "fabricantes",
                                        "--no-copy", "--report", c.relatorio} +
                            c.outras);
        // Exit code 2 with the reason on the error output. The message must say which of the run's
        // files was named, so a refusal for the wrong reason fails the case.
        EXPECT_EQ(s.codigo, 2);
        EXPECT_TRUE(s.err.contains(QStringLiteral("O relatório não pode ser gravado em %1: esse arquivo é %2")
                                       .arg(c.relatorio, QString::fromUtf8(c.oQue))))
            << s.err.toStdString();
    }
    // Compared before Committed opens the file below: even a transaction that just reads makes
    // Firebird write to the database header, which would change the bytes.
    EXPECT_EQ(Bytes(q.path), quavino);
    EXPECT_EQ(Bytes(t.path), telmora);
    EXPECT_FALSE(QFileInfo::exists(guardada));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODFABRIC FROM CADFABR")), (std::vector<QStringList>{{"00009"}}))
        << "nothing converted";
}

// The operator opens the CSV in a spreadsheet: a refused key or a reason that
// begins like a formula stays text, and the accents read right.
TEST(Relatorio, TheCsvCarriesNoFormulaAndSaysItIsUtf8)
{
    TRelatorioConversao r;
    TTabelaRelatorio& t = r.Tabelas.emplace_back();
    t.Nome = QStringLiteral("Famílias");
    t.Lidas = 3;
    t.Gravadas = 1;
    // Between them the rows begin with each character a spreadsheet may take as the start of a
    // formula: equals, at, plus, minus and tab. They sit in the code and in the reason, since both
    // reach the file.
    t.Recusadas = {{QStringLiteral("=HYPERLINK(\"http://x\";\"y\")"), QStringLiteral("@SUM(A1)")},
                   {QStringLiteral("+1"), QStringLiteral("-2")},
                   {QStringLiteral("\tX"), QStringLiteral("ok")}};
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("r.csv"));
    // An empty string means the file was written. Otherwise the text returned is the reason, as
    // the refusal further down shows.
    ASSERT_TRUE(r.GravaCsv(arquivo).isEmpty());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The three bytes tell a spreadsheet to read the file as UTF-8. They are cut off before the
    // text is compared, so the header is then found at its start.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "a UTF-8 mark first";
    const QString csv = QString::fromUtf8(bytes.mid(3));
    EXPECT_TRUE(csv.startsWith(QStringLiteral("tipo;tabela;")));
    EXPECT_TRUE(csv.contains(QStringLiteral("\ntabela;Famílias;3;1;")));
    // An apostrophe goes in front first. The value also holds semicolons and quotes, so it is then
    // wrapped in quotes with its own doubled. The reason needs just the apostrophe, having nothing
    // that would split the line.
    EXPECT_TRUE(csv.contains(QStringLiteral("\nrecusada;Famílias;;;;;;;;;;\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\";;;'@SUM(A1)\n")))
        << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\nrecusada;Famílias;;;;;;;;;;'+1;;;'-2\n"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("\nrecusada;Famílias;;;;;;;;;;'\tX;;;ok\n"))) << csv.toStdString();

    // The window's "Salvar CSV..." goes through the same writer: the run's own
    // files are refused there too, and stay as they were.
    r.Quavino = arquivo;
    // The report now names this very file as the run's Quavino database, so the same call that
    // worked before is refused and returns the message for the operator.
    const QString recusa = r.GravaCsv(arquivo);
    EXPECT_TRUE(recusa.startsWith(QStringLiteral("O relatório não pode ser gravado em %1: esse arquivo é o banco "
                                                 "Quavino")
                                      .arg(arquivo)))
        << recusa.toStdString();
    // Closed and opened again so the file is read from its start, as it is on the disk after the
    // refused call.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

// A spreadsheet in Portuguese reads "11.081" as eleven thousand and
// eighty-one: every number with a fraction has a decimal comma. Each column
// of the result window has its own in the file, a difference is a line of
// its own with its column, and a rehearsal says so before the header.
TEST(Relatorio, TheCsvHasEveryColumnOfTheWindowWithDecimalCommasAndSaysARehearsal)
{
    TRelatorioConversao r;
    r.Sucesso = true;
    TTabelaRelatorio& produtos = r.Tabelas.emplace_back();
    produtos.Nome = QStringLiteral("Produtos");
    // With 10 read, 8 written and 1 refused, the line must show 1 skipped. That figure is worked
    // out from the others and is not set here.
    produtos.Lidas = 10;
    produtos.Gravadas = 8;
    produtos.Conferidas = 7;
    produtos.Segundos = 11.081;
    produtos.Recusadas = {{QStringLiteral("000123"), QStringLiteral("value exceeds the range")}};
    produtos.Avisos << QStringLiteral("Os gatilhos do PRODUTO não foram religados.");
    // The second difference has neither code nor column, because it is about the whole table. Its
    // line in the file must leave those two fields empty.
    produtos.Diferencas = {{QStringLiteral("7"), QStringLiteral("DESCRICAO"), QStringLiteral("lido 'A', gravado 'B'")},
                           {QString(), QString(), QStringLiteral("10 lidas, 9 gravadas")}};
    // Adding a table may move the ones already there, so the reference to the first is not used
    // after this.
    TTabelaRelatorio& grupos = r.Tabelas.emplace_back();
    grupos.Nome = QStringLiteral("Grupos");
    grupos.Lidas = 4;
    grupos.Segundos = 0.5;  // never ended

    for (const bool simulacao : {false, true}) {
        SCOPED_TRACE(simulacao ? "a rehearsal" : "a run");
        r.Simulacao = simulacao;
        // Each line ends with a line break, so splitting leaves one empty piece at the end. It is
        // taken off here and shows that the last line was ended too.
        QStringList linhas = r.ComoCsv().split(u'\n');
        ASSERT_EQ(linhas.takeLast(), QString()) << "each line ends";
        // The rehearsal's sentence is a line of its own and has no columns, so it is removed
        // before the header is read.
        if (simulacao) {
            EXPECT_TRUE(linhas.takeFirst().startsWith(QStringLiteral("SIMULAÇÃO: a conversão foi feita numa cópia")));
        }
        ASSERT_FALSE(linhas.isEmpty());
        const QStringList cabecalho = linhas.takeFirst().split(u';');
        ASSERT_EQ(cabecalho.first(), QStringLiteral("tipo")) << "the header comes right after";
        // Each line as column -> value, by the header's names.
        std::vector<std::map<QString, QString>> registros;
        for (const QString& linha : linhas) {
            // A plain split works because no value in this report holds a semicolon or a double
            // quote. With one that did, the line would need a proper CSV reader.
            const QStringList campos = linha.split(u';');
            ASSERT_EQ(campos.size(), cabecalho.size()) << linha.toStdString();
            auto& registro = registros.emplace_back();
            // Empty fields are left out of the map, so an absent column below means an empty one,
            // which is not the same as "0". Grupos has 0 refused, but no figure at all for written
            // or skipped, since it was not finished.
            for (qsizetype i = 0; i < campos.size(); ++i)
                if (!campos[i].isEmpty())
                    registro[cabecalho[i]] = campos[i];
        }
        using Campos = std::map<QString, QString>;
        // Order counts as well: the tables first, then the refused rows, the warnings and the
        // differences. The seconds show three decimals after a comma, so 0.5 becomes 0,500.
        EXPECT_EQ(registros, (std::vector<Campos>{
                                 {{"tipo", "tabela"}, {"tabela", "Produtos"}, {"lidas", "10"}, {"gravadas", "8"},
                                  {"puladas", "1"}, {"recusadas", "1"}, {"avisos", "1"}, {"conferidas", "7"},
                                  {"segundos", "11,081"}, {"situacao", "Com ressalvas"}},
                                 {{"tipo", "tabela"}, {"tabela", "Grupos"}, {"lidas", "4"}, {"recusadas", "0"},
                                  {"avisos", "0"}, {"conferidas", "0"}, {"segundos", "0,500"}, {"situacao", "Interrompida"}},
                                 {{"tipo", "recusada"}, {"tabela", "Produtos"}, {"codigo", "000123"},
                                  {"motivo", "value exceeds the range"}},
                                 {{"tipo", "aviso"}, {"tabela", "Produtos"},
                                  {"motivo", "Os gatilhos do PRODUTO não foram religados."}},
                                 {{"tipo", "diferenca"}, {"tabela", "Produtos"}, {"codigo", "7"}, {"coluna", "DESCRICAO"},
                                  {"motivo", "lido 'A', gravado 'B'"}},
                                 {{"tipo", "diferenca"}, {"tabela", "Produtos"}, {"motivo", "10 lidas, 9 gravadas"}},
                             }));
    }
}

namespace {

// Firebird's own record of the physical backup mode: 0 is normal, and 1 means the main file is
// frozen while changes go to a separate delta file.
int EstadoBackup(const QuavinoDb& q)
{
    return q.Committed(QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE"))[0][0].toInt();
}

}  // namespace

// A copy killed half-way (kill -9, a power cut) leaves the file in physical
// backup mode with its partial backup beside it: the next run puts the file
// back, says so, and converts.
TEST(CopiaSeguranca, AFileACutOffCopyLeftInBackupModeIsPutBackByTheNextRun)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"}, {{"1", "Uma"}});
    QuavinoDb q;
    // The brand is written after the mode begins, so it goes to the delta file. Ending the mode
    // has to merge it back and not throw it away.
    q.Apply(QStringLiteral("ALTER DATABASE BEGIN BACKUP;"
                           "INSERT INTO CADFABR (CODFABRIC, DESCRICAO) VALUES ('00009', 'Gravada no modo');"));
    ASSERT_EQ(EstadoBackup(q), 1);
    // A file with the name of one of the tool's own partial copies is what separates this case
    // from the next test, where the mode is on but no such file lies beside the database.
    const QString parcial =
        QFileInfo(q.path).absoluteDir().filePath(QStringLiteral("QUAVINO-copia-20261215-101010.FB.nbk"));
    {
        QFile f(parcial);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'p'));
    }
    RecordingUi ui(q.db);
    TSelecaoTabelas s;
    s.Marca(Parametro::Fabricantes);

    EXPECT_TRUE(Converte(Parametros(s), t, q, ui)) << ui.Messages().join(u'\n').toStdString();

    ASSERT_EQ(ui.Messages().size(), 2) << ui.Messages().join(u'\n').toStdString();
    // The notice about the interrupted copy is information, not an error, and comes before the
    // usual success message.
    EXPECT_TRUE(ui.Messages()[0].startsWith(QStringLiteral("I: Uma cópia de segurança anterior do Quavino foi "
                                                           "interrompida no meio")))
        << ui.Messages()[0].toStdString();
    EXPECT_TRUE(ui.Messages()[0].contains(parcial));
    EXPECT_EQ(ui.Messages()[1], kSucesso);
    EXPECT_FALSE(QFileInfo::exists(parcial));
    // With the delta file gone, the database is whole again in its one file.
    EXPECT_FALSE(QFileInfo::exists(q.path + QStringLiteral(".delta")));
    q.db.Disconnect();
    EXPECT_EQ(EstadoBackup(q), 0);
    // 00009 is missing because the conversion emptied the table before writing, as in any run, so
    // the brand from the source is the one left.
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODFABRIC FROM CADFABR")), (std::vector<QStringList>{{"00001"}}));
}

// Somebody else's backup in progress is not this tool's to end.
TEST(CopiaSeguranca, AnotherProgramsBackupModeStopsTheRunAndSaysHowToEndIt)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"}, {{"1", "Uma"}});
    QuavinoDb q;
    // The row is written before the mode begins, and no partial copy is placed beside the file.
    // The tool thus has no sign that the mode is its own.
    q.Apply(QStringLiteral("INSERT INTO CADFABR (CODFABRIC, DESCRICAO) VALUES ('00009', 'Velha');"
                           "ALTER DATABASE BEGIN BACKUP;"));
    RecordingUi ui(q.db);
    TSelecaoTabelas s;
    s.Marca(Parametro::Fabricantes);

    EXPECT_FALSE(Converte(Parametros(s), t, q, ui));

    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].startsWith(kErro + QStringLiteral("O Quavino %1 está em modo de cópia física").arg(q.path)))
        << ui.Messages()[0].toStdString();
    // The message gives the command that ends the mode, with the path of this file filled in, so
    // the operator can use it as it stands.
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("nbackup -N %1").arg(q.path)));
    q.db.Disconnect();
    EXPECT_EQ(EstadoBackup(q), 1) << "left as it was";
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODFABRIC FROM CADFABR")), (std::vector<QStringList>{{"00009"}}));
    // Takes the file out of backup mode before the fixture is torn down, so the delta file is
    // merged as well.
    q.Apply(QStringLiteral("ALTER DATABASE END BACKUP;"));
}

// Ctrl+C, a request to terminate or a closed terminal during the copy of a
// file of some size: the process ends within seconds, nothing emptied, no
// copy or backup state left behind.
TEST(CopiaSeguranca, AStopDuringTheCopyEndsTheProcessAtOnceAndLeavesNothing)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"}, {{"1", "Uma"}});
    QuavinoDb q;
    // About 200 MB of rows that do not compress: the copy takes long enough
    // for the stop to land in it on a fast disk too.
    QStringList pedacos;
    // Fifty identifiers of 36 characters make 1800 a row, which fits the column's 2000. Over
    // 100000 rows that is 180 million characters.
    for (int i = 0; i < 50; ++i)
        pedacos << QStringLiteral("UUID_TO_CHAR(GEN_UUID())");
    // The cross join of two catalogue tables is there just to supply enough rows, and FIRST stops
    // it at 100000. Each row calls the generator again, so no two are alike. The commit makes the
    // new table usable by the insert.
    q.Apply(QStringLiteral("CREATE TABLE LASTRO (T VARCHAR(2000));"
                           "COMMIT;"
                           "INSERT INTO LASTRO (T) SELECT FIRST 100000 %1 FROM RDB$TYPES A CROSS JOIN RDB$RELATION_FIELDS B;")
                .arg(pedacos.join(QStringLiteral(" || "))) +
            QStringLiteral("INSERT INTO CADFABR (CODFABRIC, DESCRICAO) VALUES ('00009', 'Velha');"));
    q.db.Disconnect();
    // The three signals use the same file in turn, so a pass that left backup mode on or emptied a
    // table would upset the next one as well.
    for (int sinal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sinal);
        QProcess p;
        p.start(QStringLiteral(TELMORA_CLI),
                {"--source", t.ConnectionString(), "--target", q.path, "--tables", "fabricantes"});
        ASSERT_TRUE(p.waitForStarted());
        // The signal is held back until the copy's caption appears in the output. Sent earlier, it
        // could land before the copy had begun and test something else.
        const QString saida = LeSaidaAte(p, QStringLiteral("Fazendo a cópia de segurança"));
        ASSERT_TRUE(saida.contains(QStringLiteral("Fazendo a cópia de segurança"))) << saida.toStdString();
        ::kill(static_cast<pid_t>(p.processId()), sinal);
        QElapsedTimer tempo;
        tempo.start();
        // Two limits: 30 s to say that the process hangs, and 5 s as the time allowed. A slow end
        // is then reported as slow and not as a hang.
        ASSERT_TRUE(p.waitForFinished(30000)) << "the process hangs";
        EXPECT_LT(tempo.elapsed(), 5000);
        // The process ends by its own exit with the message of a stopped run, so it had the chance
        // to clean up before leaving.
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Conversão interrompida")));
        // The copy, the delta file, the backup mode and the old brand are checked apart, since
        // each could be left wrong while the others are right.
        EXPECT_TRUE(Copias(q).isEmpty()) << Copias(q).join(u' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(q.path + QStringLiteral(".delta")));
        EXPECT_EQ(EstadoBackup(q), 0);
        EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODFABRIC FROM CADFABR")), (std::vector<QStringList>{{"00009"}}));
    }
}

// A second conversion on a file this one holds: the operator is told another
// program has it open, not that a server does.
TEST(LinhaDeComando, AFileAnotherConversionHoldsIsSaidToBeOpenInAnotherProgram)
{
    TelmoraDb t;
    QuavinoDb q;  // this process holds the file, as a conversion under way does
    // The case depends on this process holding the file. Without the connection the command line
    // would open it and the run would go through.
    ASSERT_TRUE(q.db.Connected());
    // With the file taken, the command line tries the server it was given. Nothing is expected to
    // answer on port 1, and the short limit keeps the test from waiting long.
    const Saida s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "cidades", "--no-copy",
                         "--server", "127.0.0.1/1", "--connect-timeout", "3"});
    EXPECT_EQ(s.codigo, 2);
    EXPECT_TRUE(s.err.contains(QStringLiteral("O arquivo %1 está aberto por outro programa desta máquina (outra "
                                              "conversão, o Quavino ou um servidor Firebird)")
                                   .arg(q.path)))
        << s.err.toStdString();
    // The command line names its own way of choosing that server.
    EXPECT_TRUE(s.err.contains(QStringLiteral("é o de --server"))) << s.err.toStdString();
    // The same failure has a wording for the window, which would send a command-line user to a
    // setting that is not there.
    EXPECT_FALSE(s.err.contains(QStringLiteral("na janela"))) << s.err.toStdString();
}

// The command line reads the window's settings file; its options win.
TEST(LinhaDeComando, TheSettingsFileOfTheWindowSetsTheDefaultsAndOptionsOverrideIt)
{
    QTemporaryDir configuracao;
    // Set before any Cli call, since the command line takes its environment, and with it the place
    // of the settings file, from this process.
    qputenv("XDG_CONFIG_HOME", configuracao.path().toUtf8());  // each test runs in a process of its own
    QDir().mkpath(configuracao.filePath(QStringLiteral("Telmora")));
    QFile ini(configuracao.filePath(QStringLiteral("Telmora/ConversorTelmora.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Each of the three settings matters below: no safety copy, a server that does not answer, and
    // a short limit so that the failing runs end soon.
    ini.write("[Destino]\nCopiaSeguranca=false\nServidor=127.0.0.1/1\nTempoLimiteConexao=2\n");
    ini.close();
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"}, {{"1", "Uma"}});
    QuavinoDb q;

    // Held by this process: the file goes to the settings' server, which does not answer.
    Saida s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "fabricantes"});
    EXPECT_EQ(s.codigo, 2);
    // The server and the path in the message show where the connection was tried. Here the server
    // can come from the settings file alone, as the command gave none.
    EXPECT_TRUE(s.err.contains(QStringLiteral("127.0.0.1/1:") + q.path)) << s.err.toStdString();
    s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "fabricantes", "--server",
             "127.0.0.1/2"});
    // The same run with --server names port 2 in place of the settings' port 1, so the option wins
    // over the file.
    EXPECT_TRUE(s.err.contains(QStringLiteral("127.0.0.1/2:") + q.path)) << s.err.toStdString();

    // With the file released it can be opened directly. The run then succeeds although the
    // settings still name a server that does not answer.
    q.db.Disconnect();
    s = Cli({"--source", t.ConnectionString(), "--target", q.path, "--tables", "fabricantes"});
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(Copias(q).isEmpty()) << "the settings say no copy";
}
