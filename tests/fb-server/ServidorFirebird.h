#pragma once
// A real Firebird server for the tests, run from the machine's Firebird
// programs but from a root folder of its own: its configuration listens on a
// free port of the loopback only, its user database holds just SYSDBA with the
// password given, and its lock files stay in that folder. It is started here
// and stopped with the object. The machine's Firebird configuration, user
// database and service are neither used nor changed (only its log file gets
// the server's lines, where the machine's server writes them).
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "platform/FbDatabase.h"
#include "platform/FbTransaction.h"

namespace fbserver {

class ServidorFirebird {
public:
    // On `porta`, or on a free port of the loopback when it is 0.
    explicit ServidorFirebird(QString senhaSysdba = QStringLiteral("Qv-teste-7"), int porta = 0);
    ~ServidorFirebird();
    ServidorFirebird(const ServidorFirebird&) = delete;
    ServidorFirebird& operator=(const ServidorFirebird&) = delete;

    // "127.0.0.1/port": what goes before ":" in a file name to reach it.
    QString Host() const;
    QString Senha() const { return senha_; }
    int Porta() const { return porta_; }
    // A file name of this machine through this server.
    QString Rota(const QString& arquivo) const { return Host() + u':' + arquivo; }

    // Stops the server the way a service stop does (SIGTERM), or at once
    // (SIGKILL, as a crash would); waits for the process to end.
    void Para();
    void Mata();
    bool Rodando() const { return processo_.state() != QProcess::NotRunning; }

    // Whether something already listens on that port of the loopback.
    static bool PortaEmUso(int porta);

private:
    void PreparaRaiz();
    // The server's configuration, with its port.
    void EscreveConfiguracao();
    void CriaBancoDeUsuarios();
    // Starts the server; false, its process gone, when another process
    // listens on its port instead.
    bool Inicia();

    QString senha_;
    QTemporaryDir raiz_;
    int porta_ = 0;
    QProcess processo_;
};

// What the shop's ERP does all day: an attachment through the server that
// keeps the file open.
class ErpAberto {
public:
    ErpAberto(const ServidorFirebird& servidor, const QString& arquivo);
    platform::FbDatabase db;
    platform::FbTransaction transacao{&db};
};

// The ERP as another program of this machine: the interactive SQL tool,
// attached through the server and left waiting at its prompt until the
// object goes.
class ErpEmOutroProcesso {
public:
    ErpEmOutroProcesso(const ServidorFirebird& servidor, const QString& arquivo);
    ~ErpEmOutroProcesso();
    ErpEmOutroProcesso(const ErpEmOutroProcesso&) = delete;
    ErpEmOutroProcesso& operator=(const ErpEmOutroProcesso&) = delete;
    // The program's name, as the monitoring tables give it.
    static QString Programa();

private:
    QProcess isql_;
};

}  // namespace fbserver
