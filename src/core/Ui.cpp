/*
 * Turns errors into Portuguese text an operator can act on, and supplies a fallback front end that
 * prints to the terminal. ErrorText sorts an exception by type: a stop, a Firebird error, which
 * goes through Advice, or anything else, which the platform layer words. MotivoDe starts from that
 * text and adds the column concerned and a plain explanation for errors about a single row's
 * values. Advice and MotivoDe divide the Firebird kinds between them, so a new kind needs a place
 * in one of the two.
 */
#include "core/Ui.h"

#include <QRegularExpression>
#include <cstdio>

namespace ui {
namespace {

// Overrides just the pure virtual methods: passed-over failures reach ShowMessage through the base
// class, and Confirm keeps its base answer of false.
class StandardErrorApplication final : public Application {
public:
    void ShowMessage(MessageKind kind, const QString& text) override
    {
        const char* word = kind == MessageKind::Information ? "Informação"
                           : kind == MessageKind::Warning   ? "Aviso"
                                                            : "Erro";
        // The byte array from toUtf8 is a temporary that lives until this full expression ends, so
        // its pointer holds for the call but must not be stored.
        std::fprintf(stderr, "[%s] %s\n", word, text.toUtf8().constData());
    }
    void ProcessMessages() override {}
};

// The advice an error of the Firebird layer needs, ahead of the engine's
// words `said`.
QString Advice(const platform::FbErrorFacts& f, const QString& said)
{
    using Kind = platform::FbErrorFacts::Kind;
    // Causes are worded first, recursively, so the engine's words end up innermost: a held file
    // caused by a refused login reads as the file advice, then the login advice, then said.
    const QString cause = f.cause ? Advice(*f.cause, said) : said;
    switch (f.kind) {
    case Kind::None:
        return cause;
    case Kind::LoginRefused:
        return QStringLiteral("O servidor Firebird %1 recusou o usuário %2 com a senha dada (a do Quavino para esse "
                              "usuário).\n%3")
            .arg(f.server, f.user, cause);
    case Kind::FileHeld:
        // Which setting names that server is the front end's to say.
        return QStringLiteral("O arquivo %1 está aberto por outro programa desta máquina (outra conversão, o "
                              "Quavino ou um servidor Firebird), e a conexão por meio de um servidor Firebird (%2) "
                              "falhou. Se for outra conversão ou o Quavino, feche-o e tente de novo; se for um "
                              "servidor Firebird, verifique se ele é o %3.\n%4")
            .arg(f.file, f.route, f.localServer, cause);
    // An ODS number the facts do not carry shows as a question mark, so the sentence stays whole.
    case Kind::OtherStructure:
        return QStringLiteral("O arquivo %1 tem a estrutura em disco (ODS) %2, de outra versão do Firebird; o "
                              "Firebird deste conversor abre a estrutura %3. Para convertê-lo: faça um backup dele "
                              "(gbak -b) com a versão do Firebird que o usa e restaure-o (gbak -c) com a deste "
                              "conversor, ou abra-o através do servidor Firebird que o Quavino usa "
                              "(servidor:caminho).\n%4")
            .arg(f.file, f.found.isEmpty() ? QStringLiteral("?") : f.found,
                 f.supported.isEmpty() ? QStringLiteral("?") : f.supported, cause);
    case Kind::NotADatabase:
        return QStringLiteral("O arquivo %1 não é um banco de dados Firebird, e por isso não é o banco do Quavino. "
                              "Escolha o arquivo .FB que o Quavino usa.\n%2")
            .arg(f.file, cause);
    case Kind::Damaged:
        return QStringLiteral("O arquivo %1 é um banco de dados Firebird danificado: o Firebird não consegue lê-lo "
                              "inteiro (talvez uma cópia que não terminou). Escolha outro arquivo, ou peça a quem "
                              "cuida do Quavino que o verifique ou restaure uma cópia de segurança.\n%2")
            .arg(f.file, cause);
    // The arguments go in one by one because waitLimit is a number; cause goes last, since a later
    // arg would also replace a percent sign and digit found inside it.
    case Kind::LockConflict:
        return QStringLiteral("Outro programa tem alterações ainda não confirmadas na tabela %1 do Quavino (ou as "
                              "confirmou enquanto a conversão esperava por elas; o limite de espera é de %2 "
                              "segundos). Feche o Quavino, ou deixe-o terminar o que está fazendo, e converta de "
                              "novo.\n%3")
            .arg(f.table.isEmpty() ? QStringLiteral("que a conversão usa") : f.table)
            .arg(f.waitLimit)
            .arg(cause);
    // These kinds concern a row's values and get their plain words in MotivoDe. Advice given here
    // as well would appear twice in the box, because Original is built from this text.
    case Kind::TooLong:
    case Kind::Unstorable:
    case Kind::RepeatedKey:
    case Kind::MissingReference:
    case Kind::MissingValue:
        return cause;
    }
    return cause;
}

// `"CODCIDADE" = '00001'` as the operator reads it: CODCIDADE = '00001'.
QString SemAspasNosNomes(QString Valor)
{
    // Names made of ASCII letters, digits, _ and $ lose their double quotes; a quoted name with a
    // space keeps them, and single quotes are not matched.
    static const QRegularExpression Nome(QStringLiteral("\"([A-Za-z0-9_$]+)\""));
    return Valor.replace(Nome, QStringLiteral("\\1"));
}

}  // namespace

// The local static is built at the first call and lives until the program ends, so callers may
// keep the reference.
Application& StandardErrorApp()
{
    static StandardErrorApplication application;
    return application;
}

QString ErrorText(const std::exception& e)
{
    // The cast takes RunStopped too, as it derives from platform::Stopped.
    if (dynamic_cast<const platform::Stopped*>(&e) != nullptr)
        return QString::fromUtf8(RunStopped().what());
    if (const auto* quavino = dynamic_cast<const platform::FbError*>(&e))
        return Advice(quavino->Facts(), quavino->Message());
    return platform::ErrorText(e);
}

Motivo MotivoDe(const std::exception& e)
{
    using Kind = platform::FbErrorFacts::Kind;
    Motivo m;
    // Filled before the type check, so an error from outside the Firebird layer still carries its
    // text, with the other two fields empty.
    m.Original = ErrorText(e);
    const auto* quavino = dynamic_cast<const platform::FbError*>(&e);
    if (!quavino)
        return m;
    const platform::FbErrorFacts& f = quavino->Facts();
    // Set ahead of the switch because explanations below insert it. A column without a table
    // stands alone, and a table without a column leaves the field empty.
    if (!f.column.isEmpty())
        m.Coluna = f.table.isEmpty() ? f.column : f.table + u'.' + f.column;
    switch (f.kind) {
    case Kind::TooLong:
        m.Explicacao = QStringLiteral("O valor \"%1\" tem %2 caracteres, e a coluna %3 do Quavino guarda só %4. "
                                      "Encurte-o no TELMORA.")
                           .arg(f.value)
                           .arg(f.value.size())
                           .arg(m.Coluna)
                           .arg(f.width);
        break;
    case Kind::Unstorable:
        // fromUcs4 takes a whole code point, so a character outside the basic plane arrives as its
        // two UTF-16 units.
        m.Explicacao = QStringLiteral("O caractere \"%1\" do valor \"%2\" não existe no conjunto de caracteres %3 "
                                      "do Quavino, e a coluna %4 não pode guardá-lo. Troque-o no TELMORA.")
                           .arg(QString::fromUcs4(&f.character, 1), f.value, f.charset, m.Coluna);
        break;
    case Kind::RepeatedKey:
        m.Explicacao = QStringLiteral("O Quavino já tem um registro com esta chave (%1) na tabela %2: o código se "
                                      "repete no TELMORA, ou o registro já estava no Quavino.")
                           .arg(SemAspasNosNomes(f.value), f.table);
        break;
    case Kind::MissingReference:
        m.Explicacao = QStringLiteral("O registro se refere a um item que não existe no Quavino (%1). Converta antes "
                                      "a tabela desse item, ou corrija o código no TELMORA.")
                           .arg(SemAspasNosNomes(f.value));
        break;
    case Kind::MissingValue:
        m.Explicacao = QStringLiteral("A coluna %1 do Quavino precisa de um valor, e o registro não tem.").arg(m.Coluna);
        break;
    // Kinds about the login, the file or a lock leave Explicacao empty; their advice is already in
    // Original.
    default:
        break;
    }
    return m;
}

}  // namespace ui
