#include "shell/execucao/RestauraCopia.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>

#include "core/NomeCopia.h"
#include "platform/FbError.h"
#include "platform/FbQuery.h"
#include "platform/FbTransaction.h"
#include "platform/FileAccess.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "shell/execucao/CopiaQuavino.h"
#include "shell/execucao/TabelasConversao.h"

using namespace platform;

namespace {

// A file on another machine, through its server.
bool OutraMaquina(const QString& Arquivo) { return !FbDatabase::Locate(Arquivo).OnThisMachine(); }

// A path as this machine writes paths; another machine's as it is.
QString Nativo(const QString& Caminho) { return OutraMaquina(Caminho) ? Caminho : QDir::toNativeSeparators(Caminho); }

// The end of every refusal made before anything moved.
QString NadaAlterado(const QString& Arquivo)
{
    return QStringLiteral("Nada foi alterado: o arquivo convertido continua em %1.").arg(Nativo(Arquivo));
}

bool MesmaPasta(const QFileInfo& a, const QFileInfo& b)
{
    return QString::compare(QDir::cleanPath(a.absolutePath()), QDir::cleanPath(b.absolutePath()),
                            kCaixaNomesArquivo) == 0;
}

// A file whose name this tool's naming gives a safety copy of `Arquivo`, as
// an example for the operator.
QString ExemploDeCopia(const QFileInfo& Arquivo)
{
    return Arquivo.completeBaseName() + MarcaCopia(QDateTime::currentDateTime()) +
           (Arquivo.suffix().isEmpty() ? QString() : u'.' + Arquivo.suffix());
}

// `Banco`, with `Transacao` its own, set to open `Arquivo` as `Modelo`
// opens files (through this machine's server always, if `PeloServidor`).
void PreparaAnexo(FbDatabase& Banco, FbTransaction& Transacao, const FbDatabase& Modelo, const QString& Arquivo,
                  bool PeloServidor)
{
    Banco.SetDefaultTransaction(&Transacao);
    Banco.CopySettingsFrom(Modelo);
    if (PeloServidor)
        Banco.SetAlwaysThroughServer(true);
    Banco.SetDatabaseName(Arquivo);
}

// Who has `Arquivo` open, as far as this machine's server can tell: the
// programs attached through it. Nothing when no server answers for it (an
// embedded engine of another program holds it) or nobody is attached.
QStringList AnexadosPeloServidor(const QString& Arquivo, const FbDatabase& Modelo)
{
    FbDatabase Pelo;
    FbTransaction Transacao(&Pelo);
    PreparaAnexo(Pelo, Transacao, Modelo, Arquivo, true);
    try {
        Pelo.Connect();
        const QStringList Outros = Pelo.OtherAttachments();
        Pelo.Disconnect();
        return Outros;
    } catch (const std::exception&) {
        return {};
    }
}

// The programs a server named as attached to `Arquivo` ("desta máquina",
// or "dele" for the file's own on another machine), and what to do.
QString AbertoParaProgramas(const QString& Arquivo, const QStringList& Outros, const QString& QualServidor)
{
    return QStringLiteral("O Quavino %1 está aberto pelo servidor Firebird %2 para estes programas:\n- %3\n"
                          "A cópia só volta ao lugar dele com o Quavino fechado: feche-o nessas máquinas e "
                          "restaure de novo. ")
        .arg(Nativo(Arquivo), QualServidor, Outros.join(QStringLiteral("\n- ")));
}

QString AbertoPorOutro(const QString& Arquivo, const FbDatabase& Modelo)
{
    if (const QStringList Outros = AnexadosPeloServidor(Arquivo, Modelo); !Outros.isEmpty())
        return AbertoParaProgramas(Arquivo, Outros, QStringLiteral("desta máquina"));
    return QStringLiteral("O Quavino %1 está aberto por outro programa desta máquina (o Quavino, um servidor "
                          "Firebird ou outra conversão). A cópia só volta ao lugar dele com o Quavino fechado: "
                          "feche-o e restaure de novo. ")
        .arg(Nativo(Arquivo));
}

// Opens the file put back as `Modelo` would and counts the rows of the
// run's tables: "CIDADES 12, CLIENTE 340, ...". Raises what the engine
// raised.
QString ContaTabelas(const FbDatabase& Modelo, const QString& Arquivo)
{
    FbDatabase Prova;
    FbTransaction Transacao(&Prova);
    PreparaAnexo(Prova, Transacao, Modelo, Arquivo, false);
    Prova.Connect();
    QStringList Contadas, Vistas;
    for (const TTabelaConversao& t : TabelasConversao()) {
        const QString Tabela = QString::fromLatin1(t.Conta);
        if (Vistas.contains(Tabela))
            continue;
        Vistas << Tabela;
        FbQuery q(&Prova);
        q.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM ") + Tabela);
        q.Open();
        Contadas << QStringLiteral("%1 %2").arg(Tabela, q.FieldText(QStringLiteral("N")));
        q.Close();
    }
    Transacao.Commit();
    Prova.Disconnect();
    return Contadas.join(QStringLiteral(", "));
}

// --- a file on another machine ---------------------------------------------

// Paths of the other machine, which may be a Windows one ("C:\Quavino\...")
// whatever this one is: its folder ends at its last separator of either kind,
// and a Windows machine's names are compared without letter case.
qsizetype FimDaPasta(const QString& Caminho)
{
    return std::max(Caminho.lastIndexOf(u'/'), Caminho.lastIndexOf(u'\\')) + 1;
}

QString NomeNoServidor(const QString& Caminho) { return Caminho.mid(FimDaPasta(Caminho)); }

bool CaminhoWindows(const QString& Caminho)
{
    return (Caminho.size() > 1 && Caminho[1] == u':') || Caminho.contains(u'\\');
}

bool MesmoCaminhoNoServidor(const QString& a, const QString& b)
{
    const bool Windows = CaminhoWindows(a) || CaminhoWindows(b);
    return QString::compare(a, b, Windows ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

// What the server of another machine says of its file.
struct TNoServidor {
    QString Servidor;    // "host:", what goes before its paths
    QString Caminho;     // where the file is on that machine, as its server names it
    QStringList Copias;  // this tool's safety copies the file's backup history names, newest first
    QStringList Outros;  // the other programs that have it open
};

// Raises what the engine raised.
TNoServidor PerguntaAoServidor(const QString& Arquivo, const FbDatabase& Modelo)
{
    TNoServidor r;
    r.Servidor = FbDatabase::Locate(Arquivo).server;
    FbDatabase Banco;
    FbTransaction Transacao(&Banco);
    PreparaAnexo(Banco, Transacao, Modelo, Arquivo, false);
    Banco.Connect();
    try {
        FbQuery q(&Banco);
        q.SetSQL(QStringLiteral("SELECT MON$DATABASE_NAME AS ARQUIVO FROM MON$DATABASE"));
        q.Open();
        r.Caminho = q.FieldText(QStringLiteral("ARQUIVO")).trimmed();
        q.Close();
        // The copies were named after the file as the operator named it
        // (a path, or the server's alias of it), beside it.
        const auto Base = [](const QString& Caminho) { return QFileInfo(NomeNoServidor(Caminho)).completeBaseName(); };
        const QRegularExpression PeloCaminho = PadraoCopias(Base(r.Caminho), false),
                                 PeloNome = PadraoCopias(Base(FbDatabase::Locate(Arquivo).path), false);
        q.SetSQL(QStringLiteral("SELECT RDB$FILE_NAME AS COPIA FROM RDB$BACKUP_HISTORY WHERE RDB$BACKUP_LEVEL = 0 "
                                "ORDER BY RDB$TIMESTAMP DESC, RDB$BACKUP_ID DESC"));
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const QString Copia = q.FieldText(QStringLiteral("COPIA")).trimmed();
            const QString Nome = NomeNoServidor(Copia);
            if (Nome.endsWith(QStringLiteral(".nbk"), Qt::CaseInsensitive) &&
                (PeloCaminho.match(Nome).hasMatch() || PeloNome.match(Nome).hasMatch()) && !r.Copias.contains(Copia))
                r.Copias << Copia;
        }
        q.Close();
        r.Outros = Banco.OtherAttachments();
        Transacao.Commit();
    } catch (...) {
        Banco.Disconnect();
        throw;
    }
    Banco.Disconnect();
    return r;
}

QString NaoAbrePeloServidor(const QString& Arquivo, const std::exception& e)
{
    return QStringLiteral("O Quavino %1 não abre pelo servidor dele: %2\nNada foi alterado.").arg(Arquivo, ui::ErrorText(e));
}

QString EmUsoNoServidor(const QString& Arquivo, const QStringList& Outros)
{
    return AbertoParaProgramas(Arquivo, Outros, QStringLiteral("dele"));
}

// The backup file on the server that `Copia` names (with or without the
// server before it, the ".nbk" after it or its folder): one of the copies
// the file's backup history records, or one by this tool's naming beside
// the file (a file put back by a restore has no record of the copy it came
// from, and the copy may go back again). Empty text when it names neither.
QString CopiaNomeada(const QString& Copia, const QString& Arquivo, const TNoServidor& Info)
{
    const FbDatabase::Location Onde = FbDatabase::Locate(Copia);
    // Machines' names ignore letter case.
    if (!Onde.server.isEmpty() && QString::compare(Onde.server, Info.Servidor, Qt::CaseInsensitive) != 0)
        return QString();
    const QString Caminho = Onde.path;
    const QString Nbk = Caminho.endsWith(QStringLiteral(".nbk"), Qt::CaseInsensitive) ? Caminho
                                                                                      : Caminho + QStringLiteral(".nbk");
    for (const QString& c : Info.Copias) {
        if (MesmoCaminhoNoServidor(c, Nbk) || (FimDaPasta(Nbk) == 0 && MesmoCaminhoNoServidor(NomeNoServidor(c), Nbk)))
            return c;
    }
    const QString Nome = NomeNoServidor(Nbk);
    const auto Base = [](const QString& c) { return QFileInfo(NomeNoServidor(c)).completeBaseName(); };
    if (!PadraoCopias(Base(Info.Caminho), true).match(Nome).hasMatch() &&
        !PadraoCopias(Base(FbDatabase::Locate(Arquivo).path), true).match(Nome).hasMatch())
        return QString();
    const QString Pasta = Nbk.left(FimDaPasta(Nbk));
    const QString DoArquivo = Info.Caminho.left(FimDaPasta(Info.Caminho)),
                  Digitada = FbDatabase::Locate(Arquivo).path.left(FimDaPasta(FbDatabase::Locate(Arquivo).path));
    if (Pasta.isEmpty())
        return DoArquivo + Nome;
    return MesmoCaminhoNoServidor(Pasta, DoArquivo) || MesmoCaminhoNoServidor(Pasta, Digitada) ? Nbk : QString();
}

// Why `Copia` cannot go back in place of `Arquivo`, a file on another
// machine; empty text when it can, with `Info` and `Backup` (the copy's
// name in the history) filled.
QString RecusaNoServidor(const QString& Copia, const QString& Arquivo, const FbDatabase& Modelo, TNoServidor& Info,
                         QString& Backup)
{
    try {
        Info = PerguntaAoServidor(Arquivo, Modelo);
    } catch (const std::exception& e) {
        return NaoAbrePeloServidor(Arquivo, e);
    }
    const QString Nada = NadaAlterado(Arquivo);
    Backup = CopiaNomeada(Copia, Arquivo, Info);
    if (Backup.isEmpty())
        return QStringLiteral("%1 não é uma cópia de segurança que o conversor fez do Quavino %2: o servidor dele "
                              "guarda as cópias ao lado dele, como backups do arquivo (o nome dele seguido de "
                              "\"-copia-\", da data, da hora e de .nbk), e o histórico de backups do Quavino registra "
                              "%3. ")
                   .arg(Copia, Arquivo,
                        Info.Copias.isEmpty() ? QStringLiteral("nenhuma cópia")
                                              : QStringLiteral("estas: ") + Info.Copias.join(QStringLiteral(", "))) +
               Nada;
    if (!Info.Outros.isEmpty())
        return EmUsoNoServidor(Arquivo, Info.Outros) + Nada;
    return QString();
}

// Runs `Trabalho` (an action of the server's) while the window answers, the
// label counting its seconds (see EnquantoTrabalha).
void NoServidor(ui::Application& Frente, ui::Gauge& Barra, ui::Label& lblInfo, const QString& Texto, bool Paravel,
                const std::function<void(const std::function<bool()>&)>& Trabalho)
{
    QElapsedTimer Relogio;
    Relogio.start();
    Barra.SetMaxValue(0);
    Barra.SetProgress(0);
    qint64 Mostrado = -1;
    EnquantoTrabalha(Frente, Paravel, [&] {
        if (const qint64 Segundos = Relogio.elapsed() / 1000; Segundos != Mostrado) {
            lblInfo.SetCaption(QStringLiteral("%1 (%2 s)").arg(Texto).arg(Segundos));
            Mostrado = Segundos;
        }
    }, Trabalho);
}

// A database of the other machine, named by its path there, to be made or
// removed by its server.
void PreparaNoServidor(FbDatabase& Banco, const FbDatabase& Modelo, const QString& Servidor, const QString& Caminho)
{
    Banco.CopySettingsFrom(Modelo);
    Banco.SetDatabaseName(Servidor + Caminho);
}

// Removes the database `Caminho` of the other machine, if there is one (a
// check a restore made beside the file). False when a file is there that
// is no whole database (a check cut short), which only someone on that
// machine can remove; raises when a database is there and cannot go.
bool RemoveNoServidor(const FbDatabase& Modelo, const QString& Servidor, const QString& Caminho)
{
    FbDatabase Banco;
    FbTransaction Transacao(&Banco);
    Banco.SetDefaultTransaction(&Transacao);
    PreparaNoServidor(Banco, Modelo, Servidor, Caminho);
    try {
        Banco.Connect();
    } catch (const std::exception& e) {
        return FbDatabase::FileNotOpened(e);
    }
    Banco.DropDatabase();
    return true;
}

bool Interrompida(const std::exception& e)
{
    return dynamic_cast<const platform::Stopped*>(&e) || dynamic_cast<const CopyStopped*>(&e);
}

TRestauracao RestauraNoServidor(ui::Application& Frente, const FbDatabase& Modelo, const QString& Copia,
                                const QString& Arquivo, const QString& Guardado, ui::Gauge& Barra, ui::Label& lblInfo)
{
    TRestauracao r;
    const auto Falha = [&](const QString& Texto) {
        lblInfo.SetCaption(QString());
        Barra.SetMaxValue(0);
        r.Mensagem = QStringLiteral("A cópia de segurança não foi restaurada. ") + Texto;
        return r;
    };
    TNoServidor Info;
    QString Backup;
    if (const QString Recusa = RecusaNoServidor(Copia, Arquivo, Modelo, Info, Backup); !Recusa.isEmpty())
        return Falha(Recusa);
    const QString Nada = NadaAlterado(Arquivo);
    const QString& Servidor = Info.Servidor;
    // Names the operator gave with no folder (the server's alias of the
    // file) are the file's folder's.
    const QString Pasta = Info.Caminho.left(FimDaPasta(Info.Caminho));
    const QString GuardadoNbk = (FimDaPasta(Guardado) == 0 ? Pasta + Guardado : Guardado) +
                                (Guardado.endsWith(QStringLiteral(".nbk")) ? QString() : QStringLiteral(".nbk"));
    // The check's own name, dated: a check cut short leaves a file that
    // nothing here can remove, and that must not stand in the next one's way.
    const QString Prova = Info.Caminho + QStringLiteral(".restaurando-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // What the check made goes when it is done with.
    const auto SemProva = [&]() -> QString {
        try {
            if (RemoveNoServidor(Modelo, Servidor, Prova))
                return QString();
            return QStringLiteral("\nFicou no servidor o arquivo %1, que a conferência da cópia não terminou: ele "
                                  "não serve para nada e pode ser apagado nessa máquina.")
                .arg(Prova);
        } catch (const std::exception& e) {
            return QStringLiteral("\nO servidor não removeu a cópia conferida %1: %2").arg(Prova, ui::ErrorText(e));
        }
    };
    const auto Interrompeu = [&] {
        return Falha(QStringLiteral("A restauração foi interrompida. ") + Nada + SemProva());
    };

    // A step before anything moved: its failure, or a stop, ends the
    // restore with nothing changed.
    const auto AntesDeMover = [&](const QString& Texto, const std::function<void(const std::function<bool()>&)>& Trabalho,
                                  const std::function<QString(const QString&)>& QueFalhou) -> std::optional<TRestauracao> {
        try {
            NoServidor(Frente, Barra, lblInfo, Texto, true, Trabalho);
        } catch (const std::exception& e) {
            if (Interrompida(e))
                return Interrompeu();
            return Falha(QueFalhou(ui::ErrorText(e)) + u'\n' + Nada + SemProva());
        }
        return std::nullopt;
    };
    // The copy turned back into a database beside the file: a copy that is
    // gone, cut or no Quavino stops here.
    if (auto Parou = AntesDeMover(
            QStringLiteral("Conferindo a cópia de segurança no servidor..."),
            [&](const std::function<bool()>& Parar) {
                FbDatabase Conferida;
                PreparaNoServidor(Conferida, Modelo, Servidor, Prova);
                Conferida.RestoreBackup(Backup, Parar);
                ContaTabelas(Modelo, Servidor + Prova);
            },
            [&](const QString& Motivo) {
                return QStringLiteral("O servidor não conseguiu transformar a cópia %1 de novo num Quavino que abre: %2")
                    .arg(Backup, Motivo);
            }))
        return *Parou;
    // The converted file kept as the server keeps copies.
    if (auto Parou = AntesDeMover(
            QStringLiteral("Guardando o arquivo convertido no servidor..."),
            [&](const std::function<bool()>& Parar) {
                FbDatabase Convertido;
                PreparaNoServidor(Convertido, Modelo, Servidor, Info.Caminho);
                Convertido.CopyTo(GuardadoNbk.chopped(4), Parar);
            },
            [&](const QString& Motivo) {
                return QStringLiteral("O servidor não conseguiu guardar o arquivo convertido em %1: %2").arg(GuardadoNbk, Motivo);
            }))
        return *Parou;

    // The converted file goes, only while nobody has it open; from here on
    // nothing stops half-way.
    {
        FbDatabase Convertido;
        FbTransaction Transacao(&Convertido);
        PreparaAnexo(Convertido, Transacao, Modelo, Arquivo, false);
        try {
            Convertido.Connect();
            const QStringList Outros = Convertido.OtherAttachments();
            if (!Outros.isEmpty()) {
                Convertido.Disconnect();
                return Falha(EmUsoNoServidor(Arquivo, Outros) + Nada +
                             QStringLiteral(" Uma cópia dele ficou no servidor em %1.").arg(GuardadoNbk) + SemProva());
            }
            Convertido.DropDatabase();
        } catch (const std::exception& e) {
            if (Convertido.Connected())
                Convertido.Disconnect();
            return Falha(QStringLiteral("O servidor não tirou o arquivo convertido do lugar: %1\n").arg(ui::ErrorText(e)) +
                         Nada + QStringLiteral(" Uma cópia dele ficou no servidor em %1.").arg(GuardadoNbk) + SemProva());
        }
    }
    const auto NoLugar = [&](const QString& De) {
        NoServidor(Frente, Barra, lblInfo, QStringLiteral("Restaurando a cópia de segurança do Quavino..."), false,
                   [&](const std::function<bool()>&) {
                       FbDatabase Restaurado;
                       PreparaNoServidor(Restaurado, Modelo, Servidor, Info.Caminho);
                       Restaurado.RestoreBackup(De);
                   });
    };
    try {
        NoLugar(Backup);
    } catch (const std::exception& e) {
        const QString Motivo = ui::ErrorText(e);
        try {
            if (!RemoveNoServidor(Modelo, Servidor, Info.Caminho))
                throw platform::Error(QStringLiteral("a cópia deixou no lugar do Quavino um arquivo que não é um banco "
                                                     "inteiro"));
            NoLugar(GuardadoNbk);
        } catch (const std::exception& e2) {
            lblInfo.SetCaption(QString());
            r.Mensagem = QStringLiteral("A cópia de segurança não foi restaurada, e o Quavino não está mais em %1: o "
                                        "servidor tirou o arquivo convertido do lugar, mas não pôs a cópia (%2) nem o "
                                        "arquivo convertido de volta (%3).\nNada se perdeu: a cópia conferida está em "
                                        "%4, a cópia de segurança em %5 e o arquivo convertido em %6, todas no "
                                        "servidor. Na máquina do servidor, \"nbackup -R %1 %5\" põe a cópia no lugar.")
                             .arg(Info.Caminho, Motivo, ui::ErrorText(e2), Prova, Backup, GuardadoNbk);
            r.Guardado = GuardadoNbk;
            return r;
        }
        return Falha(QStringLiteral("O servidor não pôs a cópia %1 no lugar do Quavino: %2\nO arquivo convertido "
                                    "voltou ao lugar dele, e uma cópia dele ficou em %3.")
                         .arg(Backup, Motivo, GuardadoNbk) +
                     SemProva());
    }
    r.Guardado = GuardadoNbk;

    lblInfo.SetCaption(QStringLiteral("Conferindo o Quavino restaurado..."));
    QString Linhas;
    try {
        Linhas = ContaTabelas(Modelo, Arquivo);
    } catch (const std::exception& e) {
        lblInfo.SetCaption(QString());
        r.Mensagem = QStringLiteral("A cópia %1 foi posta no lugar do Quavino %2, mas o Quavino não abre: %3\nO "
                                    "arquivo convertido continua guardado no servidor em %4.")
                         .arg(Backup, Arquivo, ui::ErrorText(e), GuardadoNbk) +
                     SemProva();
        return r;
    }
    const QString Sobra = SemProva();
    lblInfo.SetCaption(QString());
    r.Feita = true;
    r.Mensagem = QStringLiteral("A cópia de segurança %1 foi restaurada pelo servidor no lugar do Quavino %2, que abre "
                                "normalmente (linhas: %3).\nO arquivo convertido ficou guardado no servidor em %4 (um "
                                "backup do arquivo, como a cópia: \"nbackup -R\" o transforma de novo em banco); a "
                                "cópia continua onde estava e pode ser usada de novo.")
                     .arg(Backup, Arquivo, Linhas, GuardadoNbk) +
                 Sobra;
    return r;
}

}  // namespace

QString NomeDoGuardado(const QString& Arquivo, const QDateTime& Quando)
{
    const QString Nome = TClassesConversaoController::NomeGuardado(Arquivo, Quando);
    return OutraMaquina(Arquivo) ? Nome + QStringLiteral(".nbk") : Nome;
}

QString RecusaRestauracao(const QString& Copia, const QString& Arquivo, const FbDatabase& Modelo)
{
    if (OutraMaquina(Arquivo)) {
        TNoServidor Info;
        QString Backup;
        return RecusaNoServidor(Copia, Arquivo, Modelo, Info, Backup);
    }
    const QString Local = FbDatabase::Locate(Arquivo).path;
    const QFileInfo NoArquivo(Local), NaCopia(Copia);
    const QString Nada = NadaAlterado(Local);
    if (!NoArquivo.isFile())
        return QStringLiteral("O Quavino %1 não existe. ").arg(Nativo(Local)) + Nada;
    if (!NaCopia.isFile())
        return QStringLiteral("A cópia %1 não existe. ").arg(Nativo(Copia)) + Nada;
    const bool NomeDeCopia = PadraoCopias(NoArquivo.completeBaseName(), false).match(NaCopia.fileName()).hasMatch();
    if (!MesmaPasta(NaCopia, NoArquivo) || !NomeDeCopia)
        return QStringLiteral("%1 não é uma cópia de segurança do Quavino %2: as cópias que o conversor faz ficam na "
                              "pasta dele, com o nome dele seguido de \"-copia-\", da data e da hora (por exemplo %3). ")
                   .arg(Nativo(Copia), Nativo(Local), ExemploDeCopia(NoArquivo)) +
               Nada;
    if (NaCopia.fileName().endsWith(QStringLiteral(".nbk"), Qt::CaseInsensitive))
        return QStringLiteral("%1 é uma cópia de segurança que não chegou ao fim (o backup que o motor escreve antes "
                              "de fazer a cópia inteira) e não pode ser restaurada. ")
                   .arg(Nativo(Copia)) +
               Nada;
    if (FileInUse(Copia))
        return QStringLiteral("A cópia %1 está aberta por outro programa (pode ser uma cópia ainda sendo feita). ")
                   .arg(Nativo(Copia)) +
               Nada;
    if (!FbDatabase::IsDatabaseFile(Copia))
        return QStringLiteral("%1 tem o nome de uma cópia de segurança do Quavino, mas não é um banco de dados "
                              "Firebird inteiro, e não pode ser restaurada. ")
                   .arg(Nativo(Copia)) +
               Nada;
    if (FileInUse(Local))
        return AbertoPorOutro(Local, Modelo) + Nada;
    return QString();
}

TRestauracao RestauraCopia(ui::Application& Frente, const FbDatabase& Modelo, const QString& Copia,
                           const QString& Arquivo, const QString& Guardado, ui::Gauge& Barra, ui::Label& lblInfo)
{
    if (OutraMaquina(Arquivo))
        return RestauraNoServidor(Frente, Modelo, Copia, Arquivo, Guardado, Barra, lblInfo);
    TRestauracao r;
    const auto Falha = [&](const QString& Texto) {
        lblInfo.SetCaption(QString());
        r.Mensagem = QStringLiteral("A cópia de segurança não foi restaurada. ") + Texto;
        return r;
    };
    if (const QString Recusa = RecusaRestauracao(Copia, Arquivo, Modelo); !Recusa.isEmpty())
        return Falha(Recusa);
    const QString Local = FbDatabase::Locate(Arquivo).path;
    const QString Nada = NadaAlterado(Local);
    if (QFileInfo::exists(Guardado))
        return Falha(QStringLiteral("Já existe um arquivo em %1, onde o arquivo convertido seria guardado. ")
                         .arg(Nativo(Guardado)) +
                     Nada);

    // The copy's bytes go in beside the file under a name of their own, so
    // that nothing half-made ever has the file's name; one a restore that
    // was killed left there goes first.
    const QString Entrando = Local + QStringLiteral(".restaurando");
    for (const QString& Sobra : {Entrando, Entrando + QStringLiteral(".nbk")}) {
        if (!QFileInfo::exists(Sobra))
            continue;
        if (FileInUse(Sobra))
            return Falha(QStringLiteral("Outra restauração deste Quavino está em andamento (%1). ").arg(Nativo(Sobra)) +
                         Nada);
        QFile::remove(Sobra);
    }
    if (const auto Falta = FaltaEspaco(Entrando, QFileInfo(Copia).size()))
        return Falha(QStringLiteral("Não há espaço em disco na pasta do Quavino para a cópia (%1). ").arg(*Falta) + Nada);
    const QString Texto = QStringLiteral("Restaurando a cópia de segurança do Quavino...");
    try {
        if (Modelo.AlwaysThroughServer() || OwnedByAnotherUser(Local)) {
            // The shop's server serves the file, or owns it: a file this
            // process wrote would be this user's, one the server may not be
            // let open. The server writes it then, as it made the copy: its
            // engine's backup of every page of the copy, turned back into a
            // database beside the file (the copy's backup history notes it).
            FbDatabase DaCopia;
            FbTransaction Transacao(&DaCopia);
            PreparaAnexo(DaCopia, Transacao, Modelo, Copia, true);
            DaCopia.Connect();
            QString Feita;
            try {
                CopiaPeloMotor(Frente, DaCopia, Entrando, Feita, Barra, lblInfo, Texto);
            } catch (...) {
                DaCopia.Disconnect();
                throw;
            }
            DaCopia.Disconnect();
        } else {
            CopiaBytes(Frente, Copia, Entrando, Barra, lblInfo, Texto);
        }
    } catch (const std::exception& e) {
        QFile::remove(Entrando);
        return Falha(QStringLiteral("A cópia não pôde ser copiada para a pasta do Quavino: %1\n").arg(ui::ErrorText(e)) +
                     Nada);
    }
    // The file's own rights, not the copy's.
    MatchRights(Entrando, Local);

    // The converted file aside, only while nobody has it open.
    switch (RenameUnused(Local, Guardado)) {
    case RenameOutcome::Done:
        break;
    case RenameOutcome::InUse:
        QFile::remove(Entrando);
        return Falha(AbertoPorOutro(Local, Modelo) + Nada);
    case RenameOutcome::Failed:
        QFile::remove(Entrando);
        return Falha(QStringLiteral("O Quavino %1 não pôde ser renomeado para %2. ").arg(Nativo(Local), Nativo(Guardado)) +
                     Nada);
    }
    r.Guardado = Guardado;
    if (!RenameInPlace(Entrando, Local)) {
        QFile::remove(Entrando);
        if (RenameInPlace(Guardado, Local)) {
            r.Guardado.clear();
            return Falha(QStringLiteral("A cópia não pôde receber o nome do Quavino %1. ").arg(Nativo(Local)) + Nada);
        }
        return Falha(QStringLiteral("A cópia não pôde receber o nome do Quavino %1, e o arquivo convertido não pôde "
                                    "voltar a esse nome: ele continua guardado em %2. Renomeie-o de volta para %1.")
                         .arg(Nativo(Local), Nativo(Guardado)));
    }

    lblInfo.SetCaption(QStringLiteral("Conferindo o Quavino restaurado..."));
    QString Linhas;
    try {
        Linhas = ContaTabelas(Modelo, Arquivo);
    } catch (const std::exception& e) {
        lblInfo.SetCaption(QString());
        r.Mensagem = (QStringLiteral("A cópia %1 foi posta no lugar do Quavino %2, mas o Quavino não abre: %3\nO "
                                    "arquivo convertido continua guardado em %4.")
                         .arg(Nativo(Copia), Nativo(Local), ui::ErrorText(e), Nativo(Guardado)));
        return r;
    }
    lblInfo.SetCaption(QString());
    r.Feita = true;
    r.Mensagem = QStringLiteral("A cópia de segurança %1 foi restaurada no lugar do Quavino %2, que abre normalmente "
                                "(linhas: %3).\nO arquivo convertido ficou guardado em %4; a cópia continua onde "
                                "estava e pode ser usada de novo.")
                     .arg(Nativo(Copia), Nativo(Local), Linhas, Nativo(Guardado));
    return r;
}
