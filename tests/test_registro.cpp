// The run's log: made for its user alone, and a log the disk or the folder
// does not take is told, naming where it would have been.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/execucao/RegistroConversao.h"

namespace {

// The state folder of this process pointed at `pasta` while it lives.
class PastaDeEstado {
public:
    explicit PastaDeEstado(const QString& pasta) : antes_(qgetenv("XDG_STATE_HOME"))
    {
        qputenv("XDG_STATE_HOME", pasta.toUtf8());
    }
    ~PastaDeEstado() { qputenv("XDG_STATE_HOME", antes_); }
    PastaDeEstado(const PastaDeEstado&) = delete;
    PastaDeEstado& operator=(const PastaDeEstado&) = delete;

private:
    QByteArray antes_;
};

TEST(Registro, MadeReadableAndWritableByItsUserAloneWhateverTheUmask)
{
    QTemporaryDir estado;
    PastaDeEstado pasta(estado.path());
    const mode_t mascara = ::umask(0);  // files made by others' rules would be 0666
    TRegistroConversao registro;
    const bool aberto = registro.Abre();
    ::umask(mascara);
    ASSERT_TRUE(aberto) << registro.Falha().toStdString();
    registro.Escreve(QStringLiteral("linha"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(registro.Arquivo()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(S_IRUSR | S_IWUSR));
    EXPECT_TRUE(registro.Falha().isEmpty()) << registro.Falha().toStdString();
}

// Each way a log fails, and what its failure names; each in a state folder
// of its own.
TEST(Registro, ALogTheDiskOrTheFolderDoesNotTakeSaysWhereItWouldHaveBeen)
{
    using Abre = std::function<bool(TRegistroConversao&, const QString& telmora)>;
    const struct {
        const char* nome;
        bool precisaDeUsuarioComum;  // root writes into a read-only folder all the same
        Abre abre;                   // opens the log (and may write to it); whether it opened
        const char* onde;            // what the failure names: a file, or (starting "@") a name in the log folder
        bool aberto;
    } casos[] = {
        {"a disk that takes no byte (/dev/full)", false,
         [](TRegistroConversao& r, const QString&) { return r.AbreParaAcrescentar(QStringLiteral("/dev/full")); },
         "/dev/full", true},
        {"a disk that fills up once the log is made (a file size limit)", false,
         [](TRegistroConversao& r, const QString&) {
             if (!r.Abre())
                 return false;
             // Writes past the log's first byte now fail as on a full disk.
             ::signal(SIGXFSZ, SIG_IGN);
             rlimit limite{};
             ::getrlimit(RLIMIT_FSIZE, &limite);
             const rlimit antes = limite;
             limite.rlim_cur = 1;
             ::setrlimit(RLIMIT_FSIZE, &limite);
             r.Escreve(QStringLiteral("uma linha que não cabe"));
             ::setrlimit(RLIMIT_FSIZE, &antes);
             return true;
         },
         "@/conversao-", true},
        {"a file where the folder would be", false,
         [](TRegistroConversao& r, const QString& telmora) {
             QFile(telmora).open(QIODevice::WriteOnly);
             return r.Abre();
         },
         "@", false},
        {"a folder it may not write in", true,
         [](TRegistroConversao& r, const QString& telmora) {
             QDir().mkpath(telmora);
             QFile::setPermissions(telmora, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             const bool aberto = r.Abre();
             QFile::setPermissions(telmora, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
             return aberto;
         },
         "@/conversao-", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.precisaDeUsuarioComum && ::geteuid() == 0) {
            std::cout << "[   SKIP   ] " << c.nome << ": run as root, which writes into any folder\n";
            continue;
        }
        QTemporaryDir estado;
        PastaDeEstado pasta(estado.path());
        const QString telmora = estado.filePath(QStringLiteral("Telmora"));
        const QString onde = c.onde[0] == '@' ? telmora + QString::fromLatin1(c.onde + 1) : QString::fromLatin1(c.onde);
        TRegistroConversao registro;
        const bool aberto = c.abre(registro, telmora);
        EXPECT_EQ(aberto, c.aberto);
        registro.Escreve(QStringLiteral("mais uma"));
        EXPECT_TRUE(registro.Falha().contains(onde)) << registro.Falha().toStdString();
        EXPECT_FALSE(registro.Aberto()) << "a log that failed takes no more lines";
    }
}

}  // namespace
