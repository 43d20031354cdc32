#include "core/Ui.h"

#include <cstdio>

namespace ui {
namespace {

class StandardErrorApplication final : public Application {
public:
    void ShowMessage(MessageKind kind, const QString& text) override
    {
        const char* word = kind == MessageKind::Information ? "Informação"
                           : kind == MessageKind::Warning   ? "Aviso"
                                                            : "Erro";
        std::fprintf(stderr, "[%s] %s\n", word, text.toUtf8().constData());
    }
    void ProcessMessages() override {}
};

// The advice an error of the Firebird layer needs, ahead of the engine's
// words `said`.
QString Advice(const platform::FbErrorFacts& f, const QString& said)
{
    using Kind = platform::FbErrorFacts::Kind;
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
    case Kind::LockConflict:
        return QStringLiteral("Outro programa tem alterações ainda não confirmadas na tabela %1 do Quavino (ou as "
                              "confirmou enquanto a conversão esperava por elas; o limite de espera é de %2 "
                              "segundos). Feche o Quavino, ou deixe-o terminar o que está fazendo, e converta de "
                              "novo.\n%3")
            .arg(f.table.isEmpty() ? QStringLiteral("que a conversão usa") : f.table)
            .arg(f.waitLimit)
            .arg(cause);
    }
    return cause;
}

}  // namespace

Application& StandardErrorApp()
{
    static StandardErrorApplication application;
    return application;
}

QString ErrorText(const std::exception& e)
{
    if (dynamic_cast<const platform::Stopped*>(&e) != nullptr)
        return QString::fromUtf8(RunStopped().what());
    if (const auto* quavino = dynamic_cast<const platform::FbError*>(&e))
        return Advice(quavino->Facts(), quavino->Message());
    return platform::ErrorText(e);
}

}  // namespace ui
