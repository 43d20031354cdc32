#include "shell/execucao/ConexaoOrigem.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <utility>
#include <vector>
#include <QSettings>
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/classConversao.h"
#include "platform/FbDatabase.h"
#include "platform/FbError.h"

namespace {

bool EhFreeTds(const QString& Driver) { return Driver.compare(QStringLiteral("FreeTDS"), Qt::CaseInsensitive) == 0; }

}  // namespace

QString DriverSqlServer(const QStringList& Instalados)
{
    // Microsoft's current drivers first. Version 18 encrypts by default and
    // refuses a server whose certificate this machine does not trust (the
    // usual shop's SQL Server), so 17 goes before it; "SQL Server" comes with
    // every Windows and speaks to every version the shops have.
    for (const char* Nome : {"ODBC Driver 17 for SQL Server", "ODBC Driver 18 for SQL Server", "SQL Server"})
        for (const QString& Instalado : Instalados)
            if (Instalado.compare(QLatin1StringView(Nome), Qt::CaseInsensitive) == 0)
                return Instalado;
    return QStringLiteral("SQL Server");
}

TConfiguracaoOrigem ConfiguracaoOrigemPadrao()
{
    TConfiguracaoOrigem c;
#ifdef Q_OS_WIN
    c.Driver = DriverSqlServer(platform::SourceConnection::InstalledDrivers());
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

// The settings of one file, each read as what it must be. A key the file
// does not have keeps its default; a key it has, empty or not understood,
// is refused: the operator who wrote it meant something, and a run on a
// value other than the one meant (a safety copy left out, a timeout of
// another length) must not start in silence.
class TLeitor {
public:
    explicit TLeitor(QStringList* Recusas) : FArquivo(ArquivoConfiguracao()), FRecusas(Recusas) {}

    // Ends the reading: without a list to take them, the refusals go up
    // as the command line's refusals of a bad option go.
    void Conclui() const
    {
        if (!FRecusas && !FProprias.isEmpty())
            throw std::invalid_argument(FProprias.join(u'\n').toStdString());
    }

    // The text of a key; nothing when the file does not have it.
    std::optional<QString> Texto(const char* Chave) const
    {
        const QString Nome = QLatin1StringView(Chave);
        if (!FArquivo->contains(Nome))
            return std::nullopt;
        // A value with a comma reads back as a list; the operator wrote it whole.
        const QVariant Valor = FArquivo->value(Nome);
        return Valor.typeId() == QMetaType::QStringList ? Valor.toStringList().join(QStringLiteral(", ")) : Valor.toString();
    }

    // A text that may not be empty.
    void Nome(const char* Chave, QString& Destino)
    {
        if (const auto v = Texto(Chave)) {
            if (v->trimmed().isEmpty())
                Recusa(Chave, *v, QStringLiteral("precisa de um valor"));
            else
                Destino = v->trimmed();
        }
    }

    // Whole seconds from `Minimo` to `Maximo`.
    void Segundos(const char* Chave, int Minimo, int Maximo, int& Destino)
    {
        const auto v = Texto(Chave);
        if (!v)
            return;
        bool Numero = false;
        const qlonglong Valor = v->trimmed().toLongLong(&Numero);
        if (Numero && Valor >= Minimo && Valor <= Maximo)
            Destino = static_cast<int>(Valor);
        else
            Recusa(Chave, *v, QStringLiteral("precisa de um número de segundos de %1 a %2").arg(Minimo).arg(Maximo));
    }

    // Yes or no, in the few words LeSimNao() takes.
    void SimNao(const char* Chave, bool& Destino)
    {
        const auto v = Texto(Chave);
        if (!v)
            return;
        if (const auto Valor = LeSimNao(*v))
            Destino = *Valor;
        else
            Recusa(Chave, *v, QStringLiteral("precisa de sim ou não (%1)").arg(kPalavrasSimNao));
    }

private:
    void Recusa(const char* Chave, const QString& Valor, const QString& Motivo)
    {
        const QStringList Partes = QString::fromLatin1(Chave).split(u'/');
        const QString Texto = QStringLiteral("o arquivo de configurações %1 tem [%2] %3=\"%4\", que não vale: %5")
                                  .arg(QDir::toNativeSeparators(FArquivo->fileName()), Partes.front(), Partes.back(),
                                       Valor, Motivo);
        (FRecusas ? *FRecusas : FProprias) << Texto;
    }

    std::unique_ptr<QSettings> FArquivo;
    QStringList* FRecusas;
    QStringList FProprias;
};

}  // namespace

const QString kPalavrasSimNao = QStringLiteral("true, sim, 1; false, não, nao, 0");

std::optional<bool> LeSimNao(const QString& Texto)
{
    const QString v = Texto.trimmed().toLower();
    for (const char* Sim : {"true", "sim", "1"})
        if (v == QLatin1StringView(Sim))
            return true;
    for (const QString& Nao : {QStringLiteral("false"), QStringLiteral("não"), QStringLiteral("nao"), QStringLiteral("0")})
        if (v == Nao)
            return false;
    return std::nullopt;
}

TConfiguracaoDestino LeConfiguracaoDestino(QStringList* Recusas)
{
    TLeitor s(Recusas);
    TConfiguracaoDestino d;
    s.Segundos("Destino/TempoLimiteConexao", 1, kMaximoSegundos, d.TempoLimiteConexao);
    s.Segundos("Destino/TempoLimiteBloqueio", 0, kMaximoSegundos, d.TempoLimiteBloqueio);
    s.SimNao("Destino/CopiaSeguranca", d.CopiaSeguranca);
    // Empty is a value here: the server of this machine, localhost.
    d.Servidor = s.Texto("Destino/Servidor").value_or(QString()).trimmed();
    s.SimNao("Destino/SempreServidor", d.SempreServidor);
    s.Conclui();
    return d;
}

TConfiguracaoOrigem LeConfiguracaoOrigem(QStringList* Recusas)
{
    TLeitor s(Recusas);
    TConfiguracaoOrigem c = ConfiguracaoOrigemPadrao();
    s.Nome("Origem/Driver", c.Driver);
    s.Segundos("Origem/TempoLimiteLogin", 1, kMaximoSegundos, c.TempoLimiteLogin);
    s.Segundos("Origem/TempoLimiteLeitura", 0, kMaximoSegundos, c.TempoLimiteLeitura);
    s.Nome("Origem/VersaoTDS", c.VersaoTDS);
    s.Conclui();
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

QString CampoConexaoVazio(const TDadosConexao& Dados)
{
    // A password of blanks is a password; the names are never blanks.
    const std::pair<const char*, bool> Campos[] = {
        {"Servidor (Host)", Dados.Host.trimmed().isEmpty()},
        {"Banco de Dados", Dados.Banco.trimmed().isEmpty()},
        {"Usuário", !Dados.UsuarioWindows && Dados.Usuario.trimmed().isEmpty()},
        {"Senha", !Dados.UsuarioWindows && Dados.Senha.isEmpty()},
    };
    for (const auto& [Nome, Vazio] : Campos)
        if (Vazio)
            return QString::fromUtf8(Nome);
    return QString();
}

QString TextoFalhaConexao(const std::exception& Erro, const TConfiguracaoOrigem& Configuracao,
                          const TDadosConexao& Dados, TFrenteConexao Frente)
{
    const bool NaJanela = Frente == TFrenteConexao::Janela;
    using Kind = platform::SourceErrorFacts::Kind;
    const auto* Origem = dynamic_cast<const platform::SourceError*>(&Erro);
    const Kind Tipo = Origem ? Origem->Facts().kind : Kind::None;
    const QString Servidor = Dados.Host.trimmed();
    QString Provavel;
    switch (Tipo) {
    case Kind::None:
        Provavel = QStringLiteral("Verifique os dados informados");
        break;
    case Kind::ServerNotFound:
        Provavel = QStringLiteral("O servidor \"%1\" não foi encontrado: esse nome não existe na rede, ou nenhum SQL "
                                  "Server atende nele (nessa porta). Verifique %2 e se o SQL Server está ligado.")
                       .arg(Servidor, NaJanela ? QStringLiteral("o campo \"Servidor (Host)\"")
                                               : QStringLiteral("o servidor (Server=) de --source"));
        break;
    case Kind::NoAnswer:
        Provavel = QStringLiteral("O servidor \"%1\" aceitou a conexão mas não respondeu ao login em %2 (o tempo "
                                  "limite TempoLimiteLogin da seção [Origem]). Verifique se esse é o SQL Server da "
                                  "loja e se ele não está sobrecarregado.")
                       .arg(Servidor, Origem->Facts().loginTimeout == 1
                                          ? QStringLiteral("1 segundo")
                                          : QStringLiteral("%1 segundos").arg(Origem->Facts().loginTimeout));
        break;
    case Kind::LoginRefused:
        Provavel = Dados.UsuarioWindows
                       ? QStringLiteral("O SQL Server recusou o login do usuário Windows desta máquina.")
                       : QStringLiteral("O SQL Server recusou o login: o usuário ou a senha estão errados. ") +
                             (NaJanela ? QStringLiteral("Verifique os campos \"Usuário\" e \"Senha\".")
                                       : QStringLiteral("Verifique o usuário (UID=) de --source e a senha."));
        break;
    case Kind::DatabaseRefused:
        Provavel = QStringLiteral("O login foi aceito, mas o banco de dados \"%1\" não existe nesse servidor ou o "
                                  "usuário não tem permissão para abri-lo. Verifique %2.")
                       .arg(Dados.Banco.trimmed(), NaJanela ? QStringLiteral("o campo \"Banco de Dados\"")
                                                            : QStringLiteral("o banco (Database=) de --source"));
        break;
    }
    QString Texto = QStringLiteral("Não foi possível conectar na base de dados! ") + Provavel + kQuebraLinha +
                    QStringLiteral("Motivo: ") + platform::ErrorText(Erro);
    // The integrated login's needs matter only when that login is what
    // failed: not for a server that is not there or does not answer.
    const QString Dica = DicaLoginIntegrado(Configuracao);
    if (Dados.UsuarioWindows && !Dica.isEmpty() && (Tipo == Kind::LoginRefused || Tipo == Kind::None))
        Texto += QString(2, QChar(kQuebraLinha)) + Dica;
    return Texto;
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

TDadosConexao DadosDaConexao(const QString& Conexao)
{
    const auto Valor = [&](std::initializer_list<const char*> Chaves) {
        for (const char* Chave : Chaves)
            if (const auto v = AtributoOdbc(Conexao, QString::fromLatin1(Chave))) {
                QString t = v->trimmed();
                if (t.startsWith(u'{') && t.endsWith(u'}'))
                    t = t.mid(1, t.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
                return t;
            }
        return QString();
    };
    TDadosConexao d;
    d.Host = Valor({"Server", "Servername", "Address"});
    if (const QString Porta = Valor({"Port"}); !Porta.isEmpty() && !d.Host.contains(u','))
        d.Host += u',' + Porta;
    d.Banco = Valor({"Database"});
    d.Usuario = Valor({"UID", "User ID"});
    const QString Integrado = Valor({"Trusted_Connection"}).toLower();
    d.UsuarioWindows = Integrado == u"yes" || Integrado == u"true" || (Integrado.isEmpty() && d.Usuario.isEmpty());
    return d;
}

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
