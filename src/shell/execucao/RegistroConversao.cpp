/*
 * Keeps a run's log in a text file and records in it what passes between the run and its front
 * end. TMensagensRegistradas puts itself in TExecucao::Frente, writes messages and answers through
 * TRegistroConversao and hands the calls on to the front end that was there before. A failure of
 * the log raises nothing: its reason stays in FFalha, and once the file is closed Escreve drops
 * further lines, so the run goes on without it.
 */
#include "shell/execucao/RegistroConversao.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString TRegistroConversao::Pasta()
{
#ifdef Q_OS_WIN
    // %LOCALAPPDATA%: this user's, on this machine.
    QString Base = qEnvironmentVariable("LOCALAPPDATA");
    if (Base.isEmpty())
        Base = QDir::homePath() + QStringLiteral("/AppData/Local");
#else
    QString Base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative path would make the log's place depend on the folder the program was started in,
    // so it is passed over like an empty one.
    if (Base.isEmpty() || QDir::isRelativePath(Base))
        Base = QDir::homePath() + QStringLiteral("/.local/state");
#endif
    return QDir::cleanPath(Base + QStringLiteral("/Telmora"));
}

bool TRegistroConversao::Abre()
{
    const QString Dir = Pasta();
    if (!QDir().mkpath(Dir)) {
        FFalha = QStringLiteral("não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(Dir));
        return false;
    }
    const QString Base = Dir + QStringLiteral("/conversao-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Two runs in one second each get a log of their own; an existing log
    // is never opened again.
    for (int n = 1; n < 100; ++n) {
        // The first try has no number, the next end in "-2", "-3" and so on up to "-99".
        FArquivo.setFileName(Base + (n == 1 ? QString() : u'-' + QString::number(n)) + QStringLiteral(".log"));
        // Only this user reads what the run said about the shop: the file is
        // made so, never readable by others for a moment.
        if (FArquivo.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Text,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return true;
        // With no file of that name, the open failed for another reason than a name already taken,
        // such as a folder that cannot be written to; other names would not help.
        if (!FArquivo.exists())
            break;
    }
    FFalha = QStringLiteral("não foi possível criar o arquivo %1: %2")
                 .arg(QDir::toNativeSeparators(FArquivo.fileName()), FArquivo.errorString());
    return false;
}

bool TRegistroConversao::AbreParaAcrescentar(const QString& Arquivo)
{
    FArquivo.setFileName(Arquivo);
    if (FArquivo.open(QIODevice::Append | QIODevice::Text))
        return true;
    FFalha = QStringLiteral("não foi possível abrir o arquivo %1: %2")
                 .arg(QDir::toNativeSeparators(Arquivo), FArquivo.errorString());
    return false;
}

// The file closes when Registro goes out of scope. If it cannot be opened, the text is dropped and
// the caller is not told.
void TRegistroConversao::Acrescenta(const QString& Arquivo, const QString& Texto)
{
    TRegistroConversao Registro;
    if (Registro.AbreParaAcrescentar(Arquivo))
        Registro.Escreve(Texto);
}

void TRegistroConversao::Escreve(const QString& Texto)
{
    if (!FArquivo.isOpen())
        return;
    QString Linha = QDateTime::currentDateTime().toString(QStringLiteral("[yyyy-MM-dd HH:mm:ss.zzz] "));
    // Lines after the first get four spaces, so only the start of an entry has its "[" time in the
    // first column.
    Linha += QString(Texto).replace(u'\r', QString()).replace(u'\n', QStringLiteral("\n    "));
    Linha += u'\n';
    const QByteArray Bytes = Linha.toUtf8();
    // Written through at once; a line the disk does not take (full, gone)
    // ends the log there, and the run says so at its end.
    if (FArquivo.write(Bytes) != Bytes.size() || !FArquivo.flush()) {
        // Composed before close(), which clears the file's error text.
        FFalha = QStringLiteral("não foi possível gravar no arquivo %1: %2")
                     .arg(QDir::toNativeSeparators(FArquivo.fileName()), FArquivo.errorString());
        FArquivo.close();
    }
}

namespace {

QString Prefixo(ui::MessageKind Tipo)
{
    switch (Tipo) {
    case ui::MessageKind::Information:
        return QStringLiteral("Mensagem (informação): ");
    case ui::MessageKind::Warning:
        return QStringLiteral("Mensagem (aviso): ");
    // Leaves the switch for the return below, so a value outside the three kinds is also logged as
    // an error.
    case ui::MessageKind::Error:
        break;
    }
    return QStringLiteral("Mensagem (erro): ");
}

}  // namespace

void TRegistroConversao::EscreveMensagem(ui::MessageKind Tipo, const QString& Texto)
{
    Escreve(Prefixo(Tipo) + Texto);
}

TMensagensRegistradas::TMensagensRegistradas(TRegistroConversao& Registro, TExecucao& Execucao)
    : Registro_(Registro), Execucao_(Execucao), Frente_(Execucao.Frente), Anterior_(Execucao.App())
{
    // Done last, once Anterior_ has been taken from App(): asked after this line, App() could give
    // back this very object, and each call would then go round to itself.
    Execucao_.Frente = this;
}

// Puts back the pointer as it was found. Of two recorders on one TExecucao, the later must be
// destroyed first, or Frente would be left on a dead one.
TMensagensRegistradas::~TMensagensRegistradas() { Execucao_.Frente = Frente_; }

void TMensagensRegistradas::ShowMessage(ui::MessageKind Tipo, const QString& Texto)
{
    // Logged before it is shown, so the message is on file even if the run dies while the operator
    // is reading it.
    Registro_.EscreveMensagem(Tipo, Texto);
    Anterior_.ShowMessage(Tipo, Texto);
}

void TMensagensRegistradas::ShowPassedOver(ui::MessageKind Tipo, const QString& Texto)
{
    Registro_.EscreveMensagem(Tipo, Texto);
    Anterior_.ShowPassedOver(Tipo, Texto);
}

void TMensagensRegistradas::ProcessMessages() { Anterior_.ProcessMessages(); }

bool TMensagensRegistradas::Confirm(const QString& Texto)
{
    // Asked before anything is logged, because question and answer make one entry; if Confirm
    // raises, neither is written.
    const bool Sim = Anterior_.Confirm(Texto);
    Registro_.Escreve(QStringLiteral("Pergunta: ") + Texto + QStringLiteral("\nResposta: ") +
                      (Sim ? QStringLiteral("Sim") : QStringLiteral("Não")));
    return Sim;
}
