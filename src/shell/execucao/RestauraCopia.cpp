#include "shell/execucao/RestauraCopia.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "core/NomeCopia.h"
#include "platform/FbQuery.h"
#include "platform/FbTransaction.h"
#include "platform/FileAccess.h"
#include "shell/execucao/CopiaQuavino.h"
#include "shell/execucao/TabelasConversao.h"

using namespace platform;

namespace {

QString Nativo(const QString& Caminho) { return QDir::toNativeSeparators(Caminho); }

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

QString EmUso(const QString& Arquivo, const FbDatabase& Modelo)
{
    const QStringList Outros = AnexadosPeloServidor(Arquivo, Modelo);
    if (!Outros.isEmpty())
        return QStringLiteral("O Quavino %1 está aberto pelo servidor Firebird desta máquina para estes programas:\n- %2\n"
                              "A cópia só volta ao lugar dele com o Quavino fechado: feche-o nessas máquinas e "
                              "restaure de novo. ")
            .arg(Nativo(Arquivo), Outros.join(QStringLiteral("\n- ")));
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

}  // namespace

QString RecusaRestauracao(const QString& Copia, const QString& Arquivo, const FbDatabase& Modelo)
{
    const FbDatabase::Location Onde = FbDatabase::Locate(Arquivo);
    if (!Onde.server.isEmpty() && Onde.server != u"localhost:")
        return QStringLiteral("O Quavino %1 está em outra máquina. A cópia de segurança dele ficou lá, ao lado dele, "
                              "como o arquivo de backup do servidor (o nome da cópia seguido de .nbk); ela volta ao "
                              "lugar do Quavino nessa máquina, com o Quavino fechado, por \"nbackup -R\" (veja o "
                              "manual). Nada foi alterado.")
            .arg(Arquivo);
    const QString Local = Onde.path;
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
        return EmUso(Local, Modelo) + Nada;
    return QString();
}

TRestauracao RestauraCopia(ui::Application& Frente, const FbDatabase& Modelo, const QString& Copia,
                           const QString& Arquivo, const QString& Guardado, ui::Gauge& Barra, ui::Label& lblInfo)
{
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
        return Falha(EmUso(Local, Modelo) + Nada);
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
