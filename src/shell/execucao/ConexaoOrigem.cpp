/*
 * Turns the operator's login data and the settings into an ODBC connection string, and takes such
 * strings apart again. The readers start from the defaults and replace just what the INI file
 * validly sets; MontaStringConexao then joins the attributes, passing each typed value through
 * ValorOdbc for quoting. The password, masking and file functions work the other way, on a
 * finished string of any origin, and share one parser, AtributosOdbc, which hands values back
 * still in their braces. No state is kept between calls apart from constant patterns, so the
 * functions can be called in any order.
 */
#include "shell/execucao/ConexaoOrigem.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <utility>
#include <vector>
#include <QSettings>
#include <algorithm>
#include <memory>
#include <optional>

#include "platform/FbDatabase.h"
#include "platform/FbError.h"

namespace {

bool EhFreeTds(const QString& Driver) { return Driver.compare(QStringLiteral("FreeTDS"), Qt::CaseInsensitive) == 0; }

}  // namespace

TConfiguracaoOrigem ConfiguracaoOrigemPadrao()
{
    TConfiguracaoOrigem c;
#ifdef Q_OS_WIN
    c.Driver = QStringLiteral("SQL Server");  // the driver every Windows has
#else
    c.Driver = QStringLiteral("FreeTDS");
#endif
    return c;
}

namespace {

// Handed over by pointer because a QSettings can be neither copied nor moved; the caller keeps it
// alive while reading.
std::unique_ptr<QSettings> ArquivoConfiguracao()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Telmora"),
                                       QStringLiteral("ConversorTelmora"));
}

// A whole number of seconds from the file, when it is one and at least `minimo`.
void LeSegundos(const QSettings& s, const char* Chave, int minimo, int& Destino)
{
    // Destino already holds the default and is written on success alone, so a missing key, a text
    // such as "abc" or a number below `minimo` leaves that default standing.
    bool numero = false;
    const int valor = s.value(QLatin1StringView(Chave)).toInt(&numero);
    if (numero && valor >= minimo)
        Destino = valor;
}

}  // namespace

TConfiguracaoDestino LeConfiguracaoDestino()
{
    const auto arquivo = ArquivoConfiguracao();
    const QSettings& s = *arquivo;
    TConfiguracaoDestino d;
    LeSegundos(s, "Destino/TempoLimiteConexao", 1, d.TempoLimiteConexao);
    // The minimum here is 0, not 1 as for the connection, because 0 is a meaningful setting: do
    // not wait.
    LeSegundos(s, "Destino/TempoLimiteBloqueio", 0, d.TempoLimiteBloqueio);
    d.CopiaSeguranca = s.value(QStringLiteral("Destino/CopiaSeguranca"), true).toBool();
    d.Servidor = s.value(QStringLiteral("Destino/Servidor")).toString().trimmed();
    d.SempreServidor = s.value(QStringLiteral("Destino/SempreServidor"), false).toBool();
    return d;
}

TConfiguracaoOrigem LeConfiguracaoOrigem()
{
    TConfiguracaoOrigem c = ConfiguracaoOrigemPadrao();
    const auto arquivo = ArquivoConfiguracao();
    const QSettings& s = *arquivo;
    const QString driver = s.value(QStringLiteral("Origem/Driver")).toString().trimmed();
    // An empty or blank entry counts as not set; assigning it would wipe out the platform's driver
    // and leave "Driver=" without a name.
    if (!driver.isEmpty())
        c.Driver = driver;
    LeSegundos(s, "Origem/TempoLimiteLogin", 1, c.TempoLimiteLogin);
    LeSegundos(s, "Origem/TempoLimiteLeitura", 0, c.TempoLimiteLeitura);
    const QString versao = s.value(QStringLiteral("Origem/VersaoTDS")).toString().trimmed();
    if (!versao.isEmpty())
        c.VersaoTDS = versao;
    return c;
}

QString ValorOdbc(const QString& Valor)
{
    // A plain value goes as it is: it means the same braced or not, and some
    // drivers (SQLite's among them) keep the braces of a value as part of it.
    static const QString kEspeciais = QStringLiteral(";{}=");
    // An empty value passes as plain too and is returned unbraced. The comparison with the trimmed
    // text catches blanks at either end, which need braces to survive.
    const bool simples = std::none_of(Valor.begin(), Valor.end(), [](QChar c) { return kEspeciais.contains(c); }) &&
                         Valor == Valor.trimmed();
    if (simples)
        return Valor;
    // The inner braces are doubled before the outer pair is added; the other order would double
    // the closing brace as well. For example a;b}c becomes {a;b}}c}.
    QString v = Valor;
    v.replace(u'}', QStringLiteral("}}"));
    return u'{' + v + u'}';
}

QString MontaStringConexao(const TConfiguracaoOrigem& Configuracao, const TDadosConexao& Dados)
{
    struct Campo {
        const char* Nome;
        const char* Atributo;
        QString Valor;
    };
    const bool freeTds = EhFreeTds(Configuracao.Driver);
    QList<Campo> campos = {{"Servidor (Host)", "Server", Dados.Host}};
    // SQL Server people write a port as "host,1433"; FreeTDS wants it apart.
    static const QRegularExpression kHostPorta(QStringLiteral("^(.+?)\\s*,\\s*(\\d{1,5})$"));
    // With FreeTDS, "srv01, 1433" gives Server=srv01 and Port=1433. A host without a port, or with
    // more than five digits after the comma, does not match and stays whole in Server. The server
    // must remain the first entry of `campos`, since it is replaced by index.
    if (const auto porta = kHostPorta.match(Dados.Host.trimmed()); freeTds && porta.hasMatch()) {
        campos[0].Valor = porta.captured(1);
        campos += {"Servidor (Host)", "Port", porta.captured(2)};
    }
    campos += {"Banco de Dados", "Database", Dados.Banco};
    if (!Dados.UsuarioWindows)
        campos += {{"Usuário", "UID", Dados.Usuario}, {"Senha", "PWD", Dados.Senha}};

    // Runs after all fields are gathered and before any text is joined, so the password is checked
    // like the rest. Nome exists for this message; Atributo is what goes into the string.
    if (freeTds)
        for (const Campo& c : campos)
            if (c.Valor.contains(u'}'))
                throw platform::Error(QStringLiteral("O campo \"%1\" contém o caractere \"}\", que o driver %2 "
                                                     "desta máquina não transmite corretamente. Altere-o no servidor "
                                                     "ou use outro driver ODBC.")
                                          .arg(QString::fromUtf8(c.Nome), Configuracao.Driver));

    // With the Windows default driver, host srv01, database Loja and the integrated login, the
    // result is Driver=SQL Server;Server=srv01;Database=Loja;Trusted_Connection=Yes; and holds
    // neither UID nor PWD.
    QString s = QStringLiteral("Driver=") + ValorOdbc(Configuracao.Driver) + u';';
    for (const Campo& c : campos)
        s += QLatin1StringView(c.Atributo) + u'=' + ValorOdbc(c.Valor) + u';';
    if (Dados.UsuarioWindows)
        s += QStringLiteral("Trusted_Connection=Yes;");
    if (freeTds && !Configuracao.VersaoTDS.isEmpty())
        s += QStringLiteral("TDS_Version=") + ValorOdbc(Configuracao.VersaoTDS) + u';';
    return s;
}

QString DicaLoginIntegrado(const TConfiguracaoOrigem& Configuracao)
{
#ifdef Q_OS_WIN
    Q_UNUSED(Configuracao);
    return QString();
#else
    if (!EhFreeTds(Configuracao.Driver))
        return QString();
    return QStringLiteral("O login \"Usuário Windows\" usa Kerberos nesta máquina: é preciso um ticket válido do "
                          "domínio (obtido com kinit) e o nome completo do servidor (por exemplo "
                          "servidor.empresa.local), não o seu endereço IP.");
#endif
}

namespace {

// The keys and values of an ODBC connection string, in order; a braced
// value whole, braces included.
std::vector<std::pair<QString, QString>> AtributosOdbc(const QString& Conexao)
{
    // A key starts at the beginning or after a ";". The braced alternative is tried first and
    // takes "}}" as a pair, so in PWD={a;b}}c};UID=x the value is {a;b}}c} and its inner ";"
    // starts no new attribute. Without an opening brace the value runs to the next ";".
    static const QRegularExpression atributo(
        QStringLiteral("(?:^|;)\\s*([^=;]+?)\\s*=\\s*(\\{(?:[^}]|\\}\\})*\\}|[^;]*)"));
    std::vector<std::pair<QString, QString>> Atributos;
    for (auto it = atributo.globalMatch(Conexao); it.hasNext();) {
        const auto m = it.next();
        Atributos.emplace_back(m.captured(1), m.captured(2));
    }
    return Atributos;
}

// The value of a key of an ODBC connection string, when the key is there.
std::optional<QString> AtributoOdbc(const QString& Conexao, const QString& Chave)
{
    // When a key is repeated the first one wins. The value comes back as written, braces included,
    // so callers that need the bare text must strip them.
    for (const auto& [Nome, Valor] : AtributosOdbc(Conexao))
        if (Nome.compare(Chave, Qt::CaseInsensitive) == 0)
            return Valor;
    return std::nullopt;
}

}  // namespace

bool StringConexaoTemSenha(const QString& Conexao)
{
    // Tests whether the key is there, not what it holds: an empty "PWD=" also counts as a
    // password.
    return AtributoOdbc(Conexao, QStringLiteral("PWD")) || AtributoOdbc(Conexao, QStringLiteral("Password"));
}

QString AcrescentaSenha(const QString& Conexao, const QString& Senha)
{
    if (StringConexaoTemSenha(Conexao))
        throw platform::Error(QStringLiteral("A conexão de origem já tem uma senha (PWD=); informe a senha uma vez só."));
    const auto driver = AtributoOdbc(Conexao, QStringLiteral("Driver"));
    // The driver may be written as {FreeTDS}, and the parser keeps those braces, so they are
    // removed before the name is compared.
    if (driver && EhFreeTds(driver->trimmed().remove(u'{').remove(u'}')) && Senha.contains(u'}'))
        throw platform::Error(QStringLiteral("A senha contém \"}\", que o driver FreeTDS não consegue enviar inteira."));
    QString s = Conexao.trimmed();
    // Supplies the separator a handwritten string may lack: Server=s with the password a;b becomes
    // Server=s;PWD={a;b};
    if (!s.isEmpty() && !s.endsWith(u';'))
        s += u';';
    return s + QStringLiteral("PWD=") + ValorOdbc(Senha) + u';';
}

QString ConexaoSemSenha(const QString& Conexao)
{
    QStringList Partes;
    // The string is rebuilt from the parsed pairs rather than edited in place, so a braced
    // password containing ";" is replaced as one value. Text that forms no key=value pair drops
    // out, and the result has no closing ";".
    for (const auto& [Chave, Valor] : AtributosOdbc(Conexao)) {
        const bool Senha = Chave.compare(QStringLiteral("PWD"), Qt::CaseInsensitive) == 0 ||
                           Chave.compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0;
        Partes << Chave + u'=' + (Senha ? QStringLiteral("***") : Valor);
    }
    return Partes.join(u';');
}

QStringList ArquivosDaConexao(const QString& Conexao)
{
    QStringList Arquivos;
    for (const char* Chave : {"Database", "DBQ"})
        if (auto Valor = AtributoOdbc(Conexao, QString::fromLatin1(Chave))) {
            QString Nome = Valor->trimmed();
            // Undoes ValorOdbc in reverse: first the outer braces go, then each doubled "}}"
            // becomes one again.
            if (Nome.startsWith(u'{') && Nome.endsWith(u'}'))
                Nome = Nome.mid(1, Nome.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
            // This test tells a file from a server's database name; a missing path or a folder is
            // left out too. A relative name is looked up from the current directory.
            if (QFileInfo(Nome).isFile())
                Arquivos << Nome;
        }
    return Arquivos;
}
