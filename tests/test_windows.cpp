// The Windows build, run under Wine on this machine: its command line
// converts the sample shop (read from SQLite through Wine's ODBC, which hands
// it to this machine's drivers) into a Quavino file, through the embedded
// engine of the Windows kit and through this machine's Firebird server, and
// the rows it stores are those the Linux build stores, byte for byte (the
// stored-rows reference). A rehearsal goes past the rows that would stop the
// run and leaves the file and its folder as they were; a safety copy goes
// back in the file's place, beside it or through the server that holds it,
// and not while another program has the file open (Windows then lets no one
// rename it; a server names who is attached). The window starts and
// draws. The installer installs silently, the installed programs run, the
// uninstaller removes them.
//
// scripts/windows-test.sh runs these with TELMORA_WINDOWS_PASTA (the folder
// the installer installs), TELMORA_WINDOWS_INSTALADOR and WINEPREFIX set;
// without them they are skipped.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include "fb-server/ServidorFirebird.h"
#include "platform/FbQuery.h"
#include "support/Fixtures.h"
#include "support/LojaAmostra.h"

using namespace testsupport;
using fbserver::ServidorFirebird;

namespace {

QString Pasta() { return qEnvironmentVariable("TELMORA_WINDOWS_PASTA"); }

#define PRECISA_DO_WINDOWS()                                                                     \
    do {                                                                                        \
        if (Pasta().isEmpty())                                                                  \
            GTEST_SKIP() << "no Windows build (scripts/windows-test.sh sets TELMORA_WINDOWS_PASTA)"; \
    } while (false)

// A path of this machine as the Windows programs under Wine name it.
QString Z(const QString& caminho) { return QStringLiteral("Z:") + QDir::toNativeSeparators(caminho).replace(u'/', u'\\'); }

struct Resultado {
    int codigo = -1;
    QString out, err;
};

// A program of the Windows build under Wine (Debian's "wine" runs a 64-bit
// program with wine64), to its end.
Resultado Wine(const QString& programa, const QStringList& argumentos, const QProcessEnvironment& extra = {},
               int segundos = 180)
{
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // This machine's Firebird folders mean nothing to the Windows kit: with
    // them its engine looks for its plugins and lock files in Linux paths.
    for (const char* k : {"FIREBIRD", "FIREBIRD_LOCK", "FIREBIRD_TMP", "FIREBIRD_MSG"})
        ambiente.remove(QString::fromLatin1(k));
    for (const QString& k : extra.keys())
        ambiente.insert(k, extra.value(k));
    p.setProcessEnvironment(ambiente);
    p.start(qEnvironmentVariable("TELMORA_WINE", QStringLiteral("wine")), QStringList{programa} + argumentos);
    Resultado r;
    if (!p.waitForStarted() || !p.waitForFinished(segundos * 1000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("wine %1 did not end in %2 s").arg(programa).arg(segundos);
        return r;
    }
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The tables' part of the stored-rows reference of the sample shop.
QString Referencia()
{
    QFile f(QStringLiteral(TELMORA_TEST_DATA_DIR "/loja-amostra.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QString tudo = QString::fromUtf8(f.readAll());
    return tudo.left(tudo.indexOf(QStringLiteral("## relatorio\n")));
}

void ConfereComAReferencia(const QuavinoDb& q)
{
    const QString esperado = Referencia(), obtido = DespejoDasTabelas(q);
    if (obtido == esperado)
        return;
    const QStringList a = esperado.split(u'\n'), b = obtido.split(u'\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i)) {
            ADD_FAILURE() << "stored rows differ from the Linux build's, line " << i + 1
                          << ":\n  Linux:   " << a.value(i).toStdString() << "\n  Windows: " << b.value(i).toStdString();
            return;
        }
}

const QStringList kTudo = {"--tables", "all", "--estoque", "--no-copy"};
const QString kCidades = QStringLiteral("SELECT CODCIDADE, CIDADE FROM CIDADES ORDER BY 1");

void Cidades(TelmoraDb& t, int quantas)
{
    std::vector<QVariantList> linhas;
    for (int i = 1; i <= quantas; ++i)
        linhas.push_back({QString::number(i), QStringLiteral("Cidade %1").arg(i)});
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, linhas);
}

// The files of a folder, by name.
QStringList Arquivos(const QString& pasta) { return QDir(pasta).entryList(QDir::Files, QDir::Name); }

}  // namespace

TEST(Windows, TheCommandLineStoresTheSampleShopAsLinuxDoesThroughTheEmbeddedEngine)
{
    PRECISA_DO_WINDOWS();
    TelmoraDb t;
    PreencheLojaHostil(t);
    QuavinoDb q;
    q.db.Disconnect();

    const Resultado r = Wine(Pasta() + QStringLiteral("/telmora-converter.exe"),
                             QStringList{"--source", t.ConnectionString(), "--target", Z(q.path)} + kTudo);

    EXPECT_EQ(r.codigo, 3) << r.err.toStdString() << r.out.toStdString();  // the sample shop has refused rows
    EXPECT_TRUE(r.out.contains(QStringLiteral("Banco Quavino convertido: ") + Z(q.path))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("vai por ele"))) << "no server: the embedded engine";
    // The run's log, in the user's %LOCALAPPDATA%.
    EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("Registro da conversão: C:\\\\users\\\\[^\\\\]+"
                                                                 "\\\\AppData\\\\Local\\\\Telmora\\\\conversao-"))))
        << r.out.toStdString();
    ConfereComAReferencia(q);
}

// Ctrl+C (SIGINT to the Wine process, which Wine hands the program as a
// console control event) stops a run at once and rolls it back.
TEST(Windows, CtrlCStopsTheRunAndRollsItBack)
{
    PRECISA_DO_WINDOWS();
    TelmoraDb t;
    Cidades(t, 400000);
    QuavinoDb q;
    q.db.Disconnect();
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("FIREBIRD_LOCK"));
    p.setProcessEnvironment(ambiente);
    p.start(qEnvironmentVariable("TELMORA_WINE", QStringLiteral("wine")),
            {Pasta() + QStringLiteral("/telmora-converter.exe"), "--source", t.ConnectionString(), "--target", Z(q.path),
             "--tables", "cidades", "--no-copy"});
    ASSERT_TRUE(p.waitForStarted());
    const QString saida = LeSaidaAte(p, QStringLiteral("Convertendo Cidades - Registro"), 60000);
    ASSERT_TRUE(saida.contains(QStringLiteral("Convertendo Cidades - Registro"))) << saida.toStdString();
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    QElapsedTimer tempo;
    tempo.start();
    ASSERT_TRUE(p.waitForFinished(30000)) << "the program hangs";
    EXPECT_LT(tempo.elapsed(), 5000);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Conversão interrompida pelo operador.")));
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM CIDADES")), (Linhas{{QStringLiteral("0")}}));
}

// The settings file is the user's %APPDATA%\Telmora\ConversorTelmora.ini: a
// value there that is no value stops the command line, naming the file.
TEST(Windows, TheSettingsFileIsReadFromTheUsersAppData)
{
    PRECISA_DO_WINDOWS();
    const QString prefixo = qEnvironmentVariable("WINEPREFIX");
    const QStringList usuarios = QDir(prefixo + QStringLiteral("/drive_c/users")).entryList({QStringLiteral("*")},
                                                                                         QDir::Dirs | QDir::NoDotAndDotDot);
    QString roaming;
    for (const QString& u : usuarios)
        if (u != u"Public" && QFileInfo::exists(prefixo + QStringLiteral("/drive_c/users/%1/AppData/Roaming").arg(u)))
            roaming = prefixo + QStringLiteral("/drive_c/users/%1/AppData/Roaming").arg(u);
    ASSERT_FALSE(roaming.isEmpty()) << usuarios.join(u' ').toStdString();
    const QString ini = roaming + QStringLiteral("/Telmora/ConversorTelmora.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ini).absolutePath()));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Destino]\nCopiaSeguranca=talvez\n");
    }

    const Resultado r = Wine(Pasta() + QStringLiteral("/telmora-converter.exe"), {"--help"});
    QFile::remove(ini);

    EXPECT_EQ(r.codigo, 2) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("AppData\\Roaming\\Telmora\\ConversorTelmora.ini")) ||
                r.err.contains(QStringLiteral("AppData/Roaming/Telmora/ConversorTelmora.ini")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("talvez"))) << r.err.toStdString();
}

TEST(Windows, TheCommandLineStoresTheSampleShopAsLinuxDoesThroughAFirebirdServer)
{
    PRECISA_DO_WINDOWS();
    TelmoraDb t;
    PreencheLojaHostil(t);
    ServidorFirebird servidor;
    QuavinoDb q;
    q.db.Disconnect();
    q.servidorLocal = servidor.Host();
    q.senha = servidor.Senha();
    QProcessEnvironment senha;
    senha.insert(QStringLiteral("ISC_PASSWORD"), servidor.Senha());

    const Resultado r = Wine(Pasta() + QStringLiteral("/telmora-converter.exe"),
                             QStringList{"--source", t.ConnectionString(), "--target", servidor.Rota(q.path)} + kTudo,
                             senha);

    EXPECT_EQ(r.codigo, 3) << r.err.toStdString() << r.out.toStdString();
    ConfereComAReferencia(q);
}

// A rehearsal under Wine goes through every table past each row that would
// stop the run (a city twice, a state too long for CIDADES.ESTADO), lists
// them and exits 1; the converted copy is kept only from a whole rehearsal.
// The Quavino file keeps its rows, and the rehearsal's copy, which the
// embedded engine of the same program had open, is gone from its folder.
TEST(Windows, ARehearsalGoesThroughEveryTableAndLeavesNoCopyBehind)
{
    PRECISA_DO_WINDOWS();
    const struct {
        const char* nome;
        bool parariam;
        bool guarda;  // --keep-simulation into another folder
    } casos[] = {
        {"rows that would stop the run", true, false},
        {"whole, the converted copy kept", false, true},
        {"rows that would stop the run, nothing kept", true, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TelmoraDb t;
        Cidades(t, 5);
        if (caso.parariam)
            t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, {{"4", "Outra quatro"}});
        t.Insert(QStringLiteral("TBL_CLIENTE"), {"CLIENTE", "RAZAO_SOCIAL", "CIDADE", "ESTADO"},
                 {{"1", "Ana", "Cidade 1", "MG"},
                  {"2", "Bruno", "Cidade 2", "MG"},
                  {"3", "Carla", "Lugar Novo", caso.parariam ? "MGX" : "MG"},
                  {"4", "Davi", "Cidade 3", "MG"}});
        t.Insert(QStringLiteral("TBL_FORNECEDOR"), {"FORNECEDOR", "RAZAO_SOCIAL", "CIDADE", "UF"}, {{"7", "F", "", ""}});
        QuavinoDb q;
        q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00099', 'Antiga');"));
        q.db.Disconnect();
        const QString pasta = QFileInfo(q.path).absolutePath();
        const QStringList antes = Arquivos(pasta);
        QTemporaryDir outra;
        const QString guardada = outra.filePath(QStringLiteral("ENSAIO.FB"));
        QStringList argumentos = {"--source", t.ConnectionString(), "--target", Z(q.path), "--tables",
                                  "cidades,clientes,fornecedores"};
        argumentos += caso.guarda ? QStringList{"--keep-simulation", Z(guardada)} : QStringList{"--simulate"};

        const Resultado r = Wine(Pasta() + QStringLiteral("/telmora-converter.exe"), argumentos);

        const std::string saida = (r.out + r.err).toStdString();
        EXPECT_EQ(r.codigo, caso.parariam ? 1 : 0) << saida;
        for (const QString& linha :
             {QStringLiteral("Pararia a conversão em Cidades, registro 6, código '4', \"Outra quatro\", coluna "
                             "CIDADES.CODCIDADE: O Quavino já tem um registro com esta chave"),
              QStringLiteral("Pararia a conversão em Clientes, registro 3, código '3', \"Carla\", coluna "
                             "CIDADES.ESTADO: O valor \"MGX\" tem 3 caracteres"),
              QStringLiteral("\nA conversão de verdade pararia: 2 registro(s)")})
            EXPECT_EQ(r.out.contains(linha), caso.parariam) << linha.toStdString() << "\n" << saida;
        // The table after them reached, and its row written to the copy.
        EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("\nFornecedores +1 +1 +0 +0 ")))) << saida;
        EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00099", "Antiga"}})) << "the file keeps its rows";
        EXPECT_EQ(Arquivos(pasta), antes) << "nothing left beside the file";
        if (caso.guarda && !caso.parariam) {
            EXPECT_TRUE(r.out.contains(QStringLiteral("Cópia convertida guardada em: ") + Z(guardada))) << saida;
            EXPECT_EQ(ContaNoArquivo(guardada, "CLIENTE"), 4) << "the kept copy, converted, opens";
        } else if (caso.guarda) {
            EXPECT_TRUE(r.out.contains(QStringLiteral("A cópia convertida não foi guardada em ") + Z(guardada))) << saida;
            EXPECT_TRUE(Arquivos(outra.path()).isEmpty()) << Arquivos(outra.path()).join(u' ').toStdString();
        }
    }
}

// A real run's safety copy goes back under Wine: refused, with nothing
// moved, while another program (a rehearsal, its embedded engine) has the file
// open, as Windows then lets no one rename it; once that program has gone,
// the copy (named in other letter case, as Windows' names allow) goes back
// in the file's place, the converted file is kept under its dated name, the
// copy stays, and the file opens with its rows from before the run.
TEST(Windows, TheSafetyCopyGoesBackOnlyWhileNoOtherProgramHasTheFileOpen)
{
    PRECISA_DO_WINDOWS();
    const QString programa = Pasta() + QStringLiteral("/telmora-converter.exe");
    TelmoraDb t;
    Cidades(t, 5);
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00099', 'Antiga');"));
    q.db.Disconnect();
    const QDir pasta = QFileInfo(q.path).absoluteDir();
    const Resultado run = Wine(programa, {"--source", t.ConnectionString(), "--target", Z(q.path), "--tables", "cidades"});
    ASSERT_EQ(run.codigo, 0) << run.err.toStdString() << run.out.toStdString();
    const QStringList copias = pasta.entryList({QStringLiteral("QUAVINO-copia-*")}, QDir::Files);
    ASSERT_EQ(copias.size(), 1) << copias.join(u' ').toStdString();
    const QString copia = pasta.filePath(copias[0]);
    // The engine names the files it makes in capitals, as Windows' names
    // may be: the report names the same file.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Cópia de segurança do Quavino: ") + Z(copia), Qt::CaseInsensitive))
        << run.out.toStdString();
    ASSERT_EQ(ContaNoArquivo(q.path, "CIDADES"), 5);
    // The other program: a rehearsal on the file, or on the copy, stopped
    // once the restore has been refused.
    TelmoraDb grande;
    Cidades(grande, 400000);
    const struct {
        const char* nome;
        QString aberto;
        QString diz;
    } casos[] = {
        {"the file open", q.path, QStringLiteral("O Quavino %1 está aberto por outro programa desta máquina").arg(Z(q.path))},
        {"the copy open", copia, QStringLiteral("A cópia %1 está aberta por outro programa").arg(Z(copia))},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QProcess outro;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.remove(QStringLiteral("FIREBIRD_LOCK"));
        outro.setProcessEnvironment(ambiente);
        outro.start(qEnvironmentVariable("TELMORA_WINE", QStringLiteral("wine")),
                    {programa, "--source", grande.ConnectionString(), "--target", Z(caso.aberto), "--tables", "cidades",
                     "--simulate"});
        ASSERT_TRUE(outro.waitForStarted());
        const QString andando = LeSaidaAte(outro, QStringLiteral("Simulação: Convertendo Cidades - Registro"), 60000);
        ASSERT_TRUE(andando.contains(QStringLiteral("Simulação: Convertendo Cidades - Registro"))) << andando.toStdString();

        const Resultado recusada = Wine(programa, {"--restore", Z(copia), "--target", Z(q.path)});

        EXPECT_EQ(outro.state(), QProcess::Running) << "held all along";
        ::kill(static_cast<pid_t>(outro.processId()), SIGINT);
        EXPECT_TRUE(outro.waitForFinished(30000));
        EXPECT_EQ(recusada.codigo, 1) << recusada.out.toStdString();
        EXPECT_TRUE(recusada.err.contains(caso.diz) &&
                    recusada.err.contains(QStringLiteral("Nada foi alterado: o arquivo convertido continua em ") +
                                          Z(q.path)))
            << recusada.err.toStdString();
        EXPECT_EQ(Arquivos(pasta.path()), (QStringList{copias[0], QFileInfo(q.path).fileName()}))
            << "nothing moved, and the rehearsal stopped took its copy away";
    }
    ASSERT_EQ(ContaNoArquivo(q.path, "CIDADES"), 5) << "the converted rows";

    const Resultado r = Wine(programa, {"--restore", Z(pasta.filePath(copias[0].toLower())), "--target", Z(q.path)});

    EXPECT_EQ(r.codigo, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("foi restaurada no lugar do Quavino %1, que abre normalmente (linhas: "
                                              "CIDADES 1, ")
                                   .arg(Z(q.path))))
        << r.out.toStdString();
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00099", "Antiga"}})) << "the file as it was before the run";
    const QStringList guardados = pasta.entryList({QStringLiteral("QUAVINO-convertido-*.FB")}, QDir::Files);
    ASSERT_EQ(guardados.size(), 1) << pasta.entryList(QDir::Files).join(u' ').toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("O arquivo convertido ficou guardado em ") + Z(pasta.filePath(guardados[0]))))
        << r.out.toStdString();
    EXPECT_EQ(ContaNoArquivo(pasta.filePath(guardados[0]), "CIDADES"), 5) << "the converted file, kept whole";
    EXPECT_EQ(ContaNoArquivo(copia, "CIDADES"), 1) << "the copy stays, to be used again";
    EXPECT_EQ(pasta.entryList(QDir::Files).size(), 3) << pasta.entryList(QDir::Files).join(u' ').toStdString();
}

// A file named by the tests' server's route stands for one on another
// machine, its paths Linux ones: the Windows command line's run leaves its
// safety copy there as the server's backup file and names it as the server
// does; --restore of that copy (named as printed) is refused, with nothing
// moved, while the ERP is attached through the server, and (named by its
// file alone) puts it back once the ERP has closed.
TEST(Windows, TheCommandLineRestoresACopyThroughAFirebirdServer)
{
    PRECISA_DO_WINDOWS();
    const QString programa = Pasta() + QStringLiteral("/telmora-converter.exe");
    TelmoraDb t;
    Cidades(t, 5);
    ServidorFirebird servidor;
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('00099', 'Antiga');"));
    q.db.Disconnect();
    q.servidorLocal = servidor.Host();
    q.senha = servidor.Senha();
    QProcessEnvironment senha;
    senha.insert(QStringLiteral("ISC_PASSWORD"), servidor.Senha());
    const QString arquivo = servidor.Rota(q.path);
    const Resultado run = Wine(programa, {"--source", t.ConnectionString(), "--target", arquivo, "--tables", "cidades"}, senha);
    ASSERT_EQ(run.codigo, 0) << run.err.toStdString() << run.out.toStdString();
    const QString copia =
        QRegularExpression(QStringLiteral("\nCópia de segurança do Quavino: ([^\r\n]*)")).match(run.out).captured(1);
    ASSERT_TRUE(copia.endsWith(QStringLiteral(".nbk")) && QFileInfo::exists(copia))
        << copia.toStdString() << "\n" << run.out.toStdString();
    ASSERT_EQ(q.Committed(kCidades).size(), 5u);
    const QDir pasta = QFileInfo(q.path).absoluteDir();

    {
        fbserver::ErpEmOutroProcesso erp(servidor, q.path);
        const Resultado recusada = Wine(programa, {"--restore", copia, "--target", arquivo}, senha);
        EXPECT_EQ(recusada.codigo, 1) << recusada.out.toStdString();
        EXPECT_TRUE(recusada.err.contains(QStringLiteral("está aberto pelo servidor Firebird dele para estes programas")) &&
                    recusada.err.contains(fbserver::ErpEmOutroProcesso::Programa()) &&
                    recusada.err.contains(QStringLiteral("Nada foi alterado")))
            << recusada.err.toStdString();
        EXPECT_TRUE(pasta.entryList({QStringLiteral("*-convertido-*")}, QDir::Files).isEmpty());
        EXPECT_EQ(q.Committed(kCidades).size(), 5u);
    }

    // The copy named by its file's name alone: a name on the server's
    // machine, which the Windows side leaves as it is.
    const Resultado r = Wine(programa, {"--restore", QFileInfo(copia).fileName(), "--target", arquivo}, senha);

    EXPECT_EQ(r.codigo, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("foi restaurada pelo servidor no lugar do Quavino %1").arg(arquivo)))
        << r.out.toStdString();
    EXPECT_EQ(q.Committed(kCidades), (Linhas{{"00099", "Antiga"}})) << "the file as it was before the run";
    EXPECT_EQ(pasta.entryList({QStringLiteral("QUAVINO-convertido-*")}, QDir::Files).size(), 1)
        << pasta.entryList(QDir::Files).join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(copia)) << "the copy stays";
}

// The window under Wine, on the offscreen platform and on Windows' own (in
// the X server windows-test.sh starts): it starts and draws its first screen
// into a picture. On Windows' own platform under a bare X server the program
// sometimes does not end at quit: that one is judged by its picture.
TEST(Windows, TheWindowStartsAndDraws)
{
    PRECISA_DO_WINDOWS();
    for (const bool offscreen : {true, false}) {
        SCOPED_TRACE(offscreen ? "offscreen" : "windows");
        if (!offscreen && qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::printf("no X server: Windows' own platform left out\n");
            continue;
        }
        QTemporaryDir pasta;
        const QString figura = pasta.filePath(QStringLiteral("janela.png"));
        QProcessEnvironment ambiente;
        if (offscreen) {
            // Wine hands Qt the variables it knows as WINE...: these two.
            ambiente.insert(QStringLiteral("WINEQT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            ambiente.insert(QStringLiteral("WINEQT_QPA_FONTDIR"), Z(QStringLiteral("/usr/share/fonts/truetype/dejavu")));
        }

        const Resultado r = Wine(Pasta() + QStringLiteral("/ConversorTelmora.exe"), {"--captura", Z(figura)}, ambiente,
                                 offscreen ? 120 : 60);

        if (offscreen) {
            EXPECT_EQ(r.codigo, 0) << r.err.toStdString();
        }
        const QImage imagem(figura);
        ASSERT_FALSE(imagem.isNull()) << r.err.toStdString();
        EXPECT_GE(imagem.width(), 600);
        EXPECT_GE(imagem.height(), 400);
        // Drawn, not a blank surface: many colours.
        QSet<QRgb> cores;
        for (int y = 0; y < imagem.height(); y += 7)
            for (int x = 0; x < imagem.width(); x += 7)
                cores.insert(imagem.pixel(x, y));
        EXPECT_GT(cores.size(), 20);
        const QString destino = qEnvironmentVariable(offscreen ? "TELMORA_WINDOWS_CAPTURA" : "TELMORA_WINDOWS_CAPTURA_X");
        if (!destino.isEmpty()) {
            QFile::remove(destino);
            QFile::copy(figura, destino);
        }
    }
}

// The installer, silently into Wine's "Program Files", the programs run from
// there, and the uninstaller takes everything it put there away again.
TEST(Windows, TheInstallerInstallsSilentlyAndTheUninstallerRemovesWhatItPut)
{
    PRECISA_DO_WINDOWS();
    const QString instalador = qEnvironmentVariable("TELMORA_WINDOWS_INSTALADOR");
    ASSERT_TRUE(QFileInfo::exists(instalador)) << instalador.toStdString();
    const QString prefixo = qEnvironmentVariable("WINEPREFIX");
    ASSERT_FALSE(prefixo.isEmpty());
    const QString instalado = prefixo + QStringLiteral("/drive_c/Program Files/Conversor TELMORA");
    const QString menu = prefixo + QStringLiteral("/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Conversor TELMORA");
    QDir(instalado).removeRecursively();

    const Resultado instala = Wine(instalador, {"/S"});
    ASSERT_EQ(instala.codigo, 0) << instala.err.toStdString();
    for (const char* f : {"ConversorTelmora.exe", "telmora-converter.exe", "fbclient.dll", "Qt6Core.dll",
                          "platforms/qwindows.dll", "sqldrivers/qsqlodbc.dll", "translations/qtbase_pt_BR.qm",
                          "doc/manual-operador.md", "VERSIONS.txt", "Desinstalar.exe"})
        EXPECT_TRUE(QFileInfo::exists(instalado + u'/' + QString::fromLatin1(f))) << f;
    EXPECT_TRUE(QFileInfo::exists(menu + QStringLiteral("/Conversor TELMORA.lnk")));
    const Resultado ajuda = Wine(instalado + QStringLiteral("/telmora-converter.exe"), {"--help"});
    EXPECT_EQ(ajuda.codigo, 0) << ajuda.err.toStdString();
    EXPECT_TRUE(ajuda.out.contains(QStringLiteral("Uso: telmora-converter"))) << ajuda.out.toStdString();
    QTemporaryDir pasta;
    QProcessEnvironment semTela;
    semTela.insert(QStringLiteral("WINEQT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    semTela.insert(QStringLiteral("WINEQT_QPA_FONTDIR"), Z(QStringLiteral("/usr/share/fonts/truetype/dejavu")));
    const Resultado janela = Wine(instalado + QStringLiteral("/ConversorTelmora.exe"),
                                  {"--captura", Z(pasta.filePath(QStringLiteral("instalada.png")))}, semTela, 120);
    EXPECT_EQ(janela.codigo, 0) << janela.err.toStdString();
    EXPECT_FALSE(QImage(pasta.filePath(QStringLiteral("instalada.png"))).isNull()) << "the installed window draws";
    // Something of the operator's stays, and keeps its folder.
    QFile(instalado + QStringLiteral("/minhas-notas.txt")).open(QIODevice::WriteOnly);

    const Resultado remove = Wine(instalado + QStringLiteral("/Desinstalar.exe"), {"/S"});
    EXPECT_EQ(remove.codigo, 0) << remove.err.toStdString();
    // The uninstaller copies itself away and finishes a moment after it returns.
    QElapsedTimer tempo;
    tempo.start();
    while ((QFileInfo::exists(instalado + QStringLiteral("/ConversorTelmora.exe")) || QFileInfo::exists(menu)) &&
           tempo.elapsed() < 30000)
        QThread::msleep(200);
    EXPECT_FALSE(QFileInfo::exists(instalado + QStringLiteral("/ConversorTelmora.exe")));
    EXPECT_FALSE(QFileInfo::exists(instalado + QStringLiteral("/platforms")));
    EXPECT_FALSE(QFileInfo::exists(menu));
    EXPECT_EQ(QDir(instalado).entryList(QDir::Files), QStringList{"minhas-notas.txt"});
    QDir(instalado).removeRecursively();
}
