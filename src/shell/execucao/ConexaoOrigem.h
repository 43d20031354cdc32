#pragma once
// The Telmora connection as the window makes it: the ODBC connection string
// for the SQL Server driver of this platform, built from what the operator
// typed, and the settings that choose the driver and the login timeout.
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"

// What the connection group of the window holds.
struct TDadosConexao {
    QString Host;
    QString Banco;
    QString Usuario;
    QString Senha;
    bool UsuarioWindows = true;  // integrated login; user and password are ignored
};

// The tool's settings file, read by the window and the command line alike
// (the command line's options override it): ConversorTelmora.ini in the
// user's configuration folder. What it does not set takes the defaults
// below, one set for both front ends; what it sets empty, or to something
// that is no value of its kind, is refused (see LeConfiguracaoOrigem).

// The most seconds any timeout takes, in the settings and on the command
// line alike: a day. Longer is no timeout an operator means, and past it
// the drivers' and engine's own counts (and sums made of them) would be
// near their limits.
inline constexpr int kMaximoSegundos = 86400;

// The words a yes-or-no setting takes, case aside: true, sim, 1 for yes;
// false, não, nao, 0 for no (kPalavrasSimNao lists them for a message).
extern const QString kPalavrasSimNao;
std::optional<bool> LeSimNao(const QString& Texto);

// Settings of the Telmora connection (section [Origem]: Driver,
// TempoLimiteLogin, TempoLimiteLeitura, VersaoTDS), the driver by platform.
struct TConfiguracaoOrigem {
    QString Driver;
    int TempoLimiteLogin = 15;  // seconds
    // Seconds the server may stay silent in the middle of a table before the
    // run ends with a rollback (0: wait for ever).
    int TempoLimiteLeitura = platform::SourceConnection::kDefaultReadTimeout;
    // The TDS protocol version FreeTDS speaks. Left to itself FreeTDS 1.3
    // tries one version after another and ignores the login timeout against a
    // server that does not answer; 7.1 is what the SQL Server OLE DB provider
    // speaks, so every server the shop has used answers it.
    QString VersaoTDS = QStringLiteral("7.1");
};

// The SQL Server driver a Windows machine's connection uses by default, of
// the drivers it has installed: Microsoft's "ODBC Driver 17 for SQL Server",
// then 18, then the "SQL Server" driver every Windows has.
QString DriverSqlServer(const QStringList& Instalados);

TConfiguracaoOrigem ConfiguracaoOrigemPadrao();
// The settings of the file. A setting it has but leaves empty, or sets to
// no value of its kind (a yes-or-no, or seconds in their range), is
// refused with the file, the key and the value named: with `Recusas`, that
// text is added there and the setting keeps its default; without, it is
// thrown as std::invalid_argument (the command line's refusal of a bad
// option).
TConfiguracaoOrigem LeConfiguracaoOrigem(QStringList* Recusas = nullptr);

// Settings of the Quavino file (section [Destino]).
struct TConfiguracaoDestino {
    // Seconds to wait for a Firebird server to answer the attach (TempoLimiteConexao).
    int TempoLimiteConexao = platform::FbDatabase::kDefaultConnectTimeout;
    // Seconds a statement of the run waits for a change another program holds
    // uncommitted before the run gives up (TempoLimiteBloqueio); 0 does not wait.
    int TempoLimiteBloqueio = platform::FbDatabase::kDefaultLockTimeout;
    // Whether a run makes a safety copy of the file first (CopiaSeguranca):
    // the window's check box starts from it, the command line follows it
    // unless --no-copy.
    bool CopiaSeguranca = true;
    // The Firebird server of this machine the file goes through when a
    // running server holds it (Servidor: "localhost" when empty, "host/porta"
    // for another port); with SempreServidor=true always, held or not.
    QString Servidor;
    bool SempreServidor = false;
};
TConfiguracaoDestino LeConfiguracaoDestino(QStringList* Recusas = nullptr);

// A value quoted the ODBC way when it needs it (it holds ";", "{", "}" or "="
// or blanks at an end): in braces, every "}" doubled, so that nothing in it
// can end the value or start another attribute.
QString ValorOdbc(const QString& Valor);

// The connection string for the two logins of the window. Raises a
// platform::Error, naming the field but never its value, when a value cannot
// reach this driver whole (FreeTDS 1.3 ends a braced value at the first "};"
// and does not undo doubled braces, so no value may hold "}" there).
QString MontaStringConexao(const TConfiguracaoOrigem& Configuracao, const TDadosConexao& Dados);

// What the operator needs to know when the integrated login fails with this
// driver on this platform; empty when there is nothing to add.
QString DicaLoginIntegrado(const TConfiguracaoOrigem& Configuracao);

// The label of the first field of the window's connection group that the
// login needs and is empty ("Servidor (Host)", "Banco de Dados", and for the
// SQL Server login "Usuário" and "Senha"); empty when none is.
QString CampoConexaoVazio(const TDadosConexao& Dados);

// The operator's message for a failed login: "Não foi possível conectar na
// base de dados!" and what most likely happened, as the driver's codes tell
// it (server not found, no answer within the login timeout, login refused,
// database refused; "Verifique os dados informados" when they tell nothing),
// then "Motivo: " and the driver's own text. The integrated login's hint
// follows only when that login was what failed.
// The window names its fields in the advice; the command line, the keys of
// its --source.
enum class TFrenteConexao { Janela, LinhaDeComando };
QString TextoFalhaConexao(const std::exception& Erro, const TConfiguracaoOrigem& Configuracao,
                          const TDadosConexao& Dados, TFrenteConexao Frente = TFrenteConexao::Janela);

// The server ("host" or "host,port"), the database, the user and the kind of
// login an ODBC connection string names (the command line's --source).
TDadosConexao DadosDaConexao(const QString& Conexao);

// Whether a connection string written by hand carries a password (PWD= or
// Password=), which the command line then warns about.
bool StringConexaoTemSenha(const QString& Conexao);

// The connection string with the password added as its PWD attribute,
// quoted when it needs it. Raises a platform::Error, without the value, when
// the string already has a password or FreeTDS could not carry this one whole.
QString AcrescentaSenha(const QString& Conexao, const QString& Senha);

// The connection string as a log may show it: every attribute, the
// password's value (PWD=, Password=) replaced by "***".
QString ConexaoSemSenha(const QString& Conexao);

// The files of this machine a connection string reads from (a file-based
// driver's Database= or DBQ=); none for a server.
QStringList ArquivosDaConexao(const QString& Conexao);
