#include "shell/execucao/ClassesConversaoController.h"

#include "core/MotorLinhas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <mutex>

#include "catalogue/CidadesController.h"
#include "catalogue/ClassificacaoFiscalController.h"
#include "catalogue/FabricantesController.h"
#include "catalogue/FamiliasController.h"
#include "catalogue/GruposProdutosController.h"
#include "core/NomeCopia.h"
#include "core/classConversao.h"
#include "partners/ClientesController.h"
#include "partners/FornecedoresController.h"
#include "products/ProdutosController.h"
#include "platform/FbError.h"
#include "platform/FbQuery.h"
#include "platform/FileAccess.h"
#include "shell/execucao/ConexaoOrigem.h"
#include "shell/execucao/Conferencia.h"
#include "shell/execucao/CopiaQuavino.h"
#include "shell/execucao/EstruturaExigida.h"

using namespace platform;
using namespace ui;

namespace {

const QString kSucesso = QStringLiteral("Conversão concluída com sucesso!");
// The reason is joined straight onto this text, hence the space at its end.
const QString kErro = QStringLiteral("Ocorreu um erro durante a conversão! Motivo: ");

}  // namespace

namespace {

// Counts every row the table holds, whoever wrote it. The table's name is pasted into the SQL, as
// an identifier cannot be a parameter, so it must come from the program's own list of tables.
int ContaLinhas(FbDatabase& BDDestino, const char* Tabela)
{
    FbQuery q(&BDDestino);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) AS N FROM ") + QLatin1StringView(Tabela));
    q.Open();
    const int n = q.FieldText(QStringLiteral("N")).toInt();
    q.Close();
    return n;
}

// Keeps the report's table in step while its reader runs: followed by the
// readers' reports, timed, and let go whatever happens.
class Acompanhamento {
public:
    Acompanhamento(TExecucao& Run, TTabelaRelatorio& Tabela) : Run_(Run), Tabela_(Tabela)
    {
        Run_.Acompanha(&Tabela_);
        Relogio_.start();
    }
    ~Acompanhamento()
    {
        Tabela_.Segundos = std::max<qint64>(0, Relogio_.nsecsElapsed() - Run_.EsperaOperador()) / 1e9;
        Run_.Acompanha(nullptr);
    }

private:
    TExecucao& Run_;
    TTabelaRelatorio& Tabela_;
    QElapsedTimer Relogio_;
};

// During a rehearsal every text of the label says it is one: "Simulação: "
// ahead of the run's own words, kept as they are.
class RotuloDaSimulacao final : public Label {
public:
    explicit RotuloDaSimulacao(Label& Rotulo) : Rotulo_(Rotulo) {}
    QString Caption() const override { return Rotulo_.Caption(); }
    void SetCaption(const QString& Texto) override
    {
        Rotulo_.SetCaption(Texto.isEmpty() || Texto.startsWith(kMarcaSimulacao) ? Texto : kMarcaSimulacao + Texto);
    }

private:
    static inline const QString kMarcaSimulacao = QStringLiteral("Simulação: ");
    Label& Rotulo_;
};

// While the run lasts, a wait on another program's change says so on the
// label and keeps the window answering, so that a stop is taken within a
// second; afterwards the database waits silently again.
class AvisaEspera {
public:
    AvisaEspera(FbDatabase& Banco, Label& lblInfo) : Banco_(Banco)
    {
        Banco_.SetLockWaitHandler([&Banco, &lblInfo, &Run = Execucao(Banco)](const QString& Tabela, int Segundos) {
            lblInfo.SetCaption(QStringLiteral("Aguardando outro programa liberar a tabela %1 do Quavino (%2 s de %3)...")
                                   .arg(Tabela)
                                   .arg(Segundos)
                                   .arg(Banco.LockTimeout()));
            Run.App().ProcessMessages();
        });
    }
    ~AvisaEspera() { Banco_.SetLockWaitHandler({}); }
    AvisaEspera(const AvisaEspera&) = delete;
    AvisaEspera& operator=(const AvisaEspera&) = delete;

private:
    FbDatabase& Banco_;
};

QString TabelasMarcadas(const TListaParametros& MParams)
{
    QStringList Marcadas;
    for (const TTabelaConversao& t : TabelasConversao())
        if (MParams.Valor(t.Chave) == u"S")
            Marcadas << t.Chave;
    return Marcadas.isEmpty() ? QStringLiteral("nenhuma") : Marcadas.join(QStringLiteral(", "));
}

// A file named after `Arquivo`, next to it: its name, then `Marca`, then
// its extension, with "-2", "-3", ... when a local file of that name (or its
// backup, ".nbk") is already there.
QString NomeAoLado(const QString& Arquivo, const QString& Marca)
{
    const FbDatabase::Location Onde = FbDatabase::Locate(Arquivo);
    const QFileInfo Info(Onde.path);
    // Cutting the file name's length off the path keeps the folder with its separator:
    // "/dados/LOJA.FB" has 14 characters, less 7 leaves "/dados/". With the mark "-x" the result
    // is "/dados/LOJA-x.FB", and if that is taken, "/dados/LOJA-x-2.FB".
    const QString Pasta = Onde.path.left(Onde.path.size() - Info.fileName().size());
    const QString Extensao = Info.suffix().isEmpty() ? QString() : u'.' + Info.suffix();
    const QString Base = Pasta + Info.completeBaseName() + Marca;
    QString Nome = Base + Extensao;
    // Existing files are looked for only when the path has no server part. With one, "localhost:"
    // included, the first name is returned untested. The server part itself is not in the result.
    for (int n = 2; Onde.server.isEmpty() && (QFileInfo::exists(Nome) || QFileInfo::exists(Nome + QStringLiteral(".nbk")));
         ++n)
        Nome = Base + u'-' + QString::number(n) + Extensao;
    return Nome;
}

}  // namespace

// A database the run works on, reachable by CancelaOperacao while this lives.
class TClassesConversaoController::BancoEmUso {
public:
    BancoEmUso(TClassesConversaoController& c, FbDatabase& Banco) : c_(c), Banco_(Banco)
    {
        std::lock_guard Trava(c_.FBancosMutex);
        c_.FBancos.push_back(&Banco_);
    }
    ~BancoEmUso()
    {
        std::lock_guard Trava(c_.FBancosMutex);
        c_.FBancos.erase(std::find(c_.FBancos.begin(), c_.FBancos.end(), &Banco_));
    }
    BancoEmUso(const BancoEmUso&) = delete;
    BancoEmUso& operator=(const BancoEmUso&) = delete;

private:
    TClassesConversaoController& c_;
    FbDatabase& Banco_;
};

// The run's state is that of the database it was asked to work on (a
// rehearsal's copy shares it). A gauge that is its front end's application
// as well (the command line's, a test's recorder) speaks for a run on a
// database no front end has claimed.
class TClassesConversaoController::NaExecucao {
public:
    NaExecucao(TClassesConversaoController& c, FbDatabase& Banco, Gauge& Barra) : c_(c), Primeira_(!c.FExecucao)
    {
        if (!Primeira_)
            return;
        c_.FExecucao = &Execucao(Banco);
        if (!c_.FExecucao->Frente)
            if (auto* Frente = dynamic_cast<ui::Application*>(&Barra)) {
                c_.FExecucao->Frente = Frente;
                PelaBarra_ = true;
            }
    }
    ~NaExecucao()
    {
        if (!Primeira_)
            return;
        if (PelaBarra_)
            c_.FExecucao->Frente = nullptr;
        c_.FExecucao = nullptr;
    }
    NaExecucao(const NaExecucao&) = delete;
    NaExecucao& operator=(const NaExecucao&) = delete;

private:
    TClassesConversaoController& c_;
    bool Primeira_;
    bool PelaBarra_ = false;
};

ui::Application& TClassesConversaoController::App() const
{
    return FExecucao ? FExecucao->App() : ui::StandardErrorApp();
}

// The Telmora connection of the run, reachable by CancelaOperacao while this
// lives; a stop of an earlier run is over for it.
class TClassesConversaoController::OrigemEmUso {
public:
    OrigemEmUso(TClassesConversaoController& c, SourceConnection& Origem) : c_(c), Origem_(Origem)
    {
        Origem_.ResumeStatements();
        std::lock_guard Trava(c_.FBancosMutex);
        c_.FOrigem = &Origem_;
    }
    ~OrigemEmUso()
    {
        {
            std::lock_guard Trava(c_.FBancosMutex);
            c_.FOrigem = nullptr;
        }
        // The connection outlives the run (the window keeps it): its
        // statements run again.
        Origem_.ResumeStatements();
    }
    OrigemEmUso(const OrigemEmUso&) = delete;
    OrigemEmUso& operator=(const OrigemEmUso&) = delete;

private:
    TClassesConversaoController& c_;
    SourceConnection& Origem_;
};

void TClassesConversaoController::CancelaOperacao()
{
    std::lock_guard Trava(FBancosMutex);
    for (FbDatabase* Banco : FBancos)
        Banco->CancelOperation();
    if (FOrigem)
        FOrigem->CancelStatements();
}

QString TClassesConversaoController::NomeCopia(const QString& Arquivo, const QDateTime& Quando)
{
    return NomeAoLado(Arquivo, MarcaCopia(Quando));
}

QString TClassesConversaoController::NomeGuardado(const QString& Arquivo, const QDateTime& Quando)
{
    return NomeAoLado(Arquivo, MarcaGuardado(Quando));
}

namespace {

// The files beside `Arquivo` whose names `Padrao` makes of its name, and
// that no program has open; none for a file on another machine.
QStringList AoLadoSemUso(const QString& Arquivo, QRegularExpression (*Padrao)(const QString&))
{
    const FbDatabase::Location Onde = FbDatabase::Locate(Arquivo);
    const QFileInfo Info(Onde.path);
    if (!Onde.OnThisMachine())
        return {};  // another machine's folder
    const QRegularExpression Nome = Padrao(Info.completeBaseName());
    QStringList Achadas;
    for (const QFileInfo& f : Info.absoluteDir().entryInfoList(QDir::Files))
        if (Nome.match(f.fileName()).hasMatch() && !FileInUse(f.absoluteFilePath()))
            Achadas << f.absoluteFilePath();
    return Achadas;
}

QRegularExpression SoIncompletas(const QString& NomeBase) { return PadraoCopias(NomeBase, true); }

}  // namespace

QStringList TClassesConversaoController::CopiasIncompletas(const QString& Arquivo)
{
    return AoLadoSemUso(Arquivo, SoIncompletas);
}

QStringList TClassesConversaoController::SobrasDeSimulacao(const QString& Arquivo)
{
    return AoLadoSemUso(Arquivo, PadraoSimulacoes);
}

void TClassesConversaoController::ApagaSobrasDeSimulacao(const QString& Arquivo)
{
    QStringList Apagadas, Ficaram;
    for (const QString& Sobra : SobrasDeSimulacao(Arquivo))
        (QFile::remove(Sobra) ? Apagadas : Ficaram) << QDir::toNativeSeparators(Sobra);
    if (!Apagadas.isEmpty())
        App().ShowMessage(MessageKind::Information,
                   QStringLiteral("Uma simulação anterior foi interrompida no meio e deixou uma cópia do Quavino ao "
                                  "lado dele. A cópia foi apagada: %1.")
                       .arg(Apagadas.join(QStringLiteral(", "))));
    if (!Ficaram.isEmpty())
        App().ShowMessage(MessageKind::Warning,
                   QStringLiteral("Uma simulação anterior foi interrompida no meio e deixou uma cópia do Quavino que "
                                  "não pôde ser apagada; apague-a: %1.")
                       .arg(Ficaram.join(QStringLiteral(", "))));
}

void TClassesConversaoController::ConfereModoBackup(FbDatabase& BDDestino)
{
    int Estado = 0;
    {
        FbQuery q(&BDDestino);
        q.SetSQL(QStringLiteral("SELECT MON$BACKUP_STATE AS ESTADO FROM MON$DATABASE"));
        q.Open();
        Estado = q.FieldText(QStringLiteral("ESTADO")).toInt();
        q.Close();
    }
    if (Estado == 0)
        return;
    const QString Arquivo = BDDestino.DatabaseName();
    // A safety copy cut off half-way, or a rehearsal's copy made under the
    // physical backup lock by a process that was killed before it ended it.
    const QStringList DeSeguranca = CopiasIncompletas(Arquivo), DeSimulacao = SobrasDeSimulacao(Arquivo);
    const QStringList Incompletas = DeSeguranca + DeSimulacao;
    if (Incompletas.isEmpty())
        throw platform::Error(
            QStringLiteral("O Quavino %1 está em modo de cópia física (backup) iniciado por outro programa (nbackup ou "
                           "a ferramenta de backup do servidor): enquanto ele durar, tudo o que se grava no banco vai "
                           "para o arquivo %1.delta. Espere essa cópia terminar; se ela foi abandonada, encerre o modo "
                           "com \"nbackup -N %1\" (ou ALTER DATABASE END BACKUP) e converta de novo. Nada foi apagado.")
                .arg(FbDatabase::Locate(Arquivo).path));
    // Ending the mode merges into the file what was written meanwhile.
    FbQuery q(&BDDestino);
    q.SetSQL(QStringLiteral("ALTER DATABASE END BACKUP"));
    q.ExecSQL();
    q.SetSQL(QStringLiteral("COMMIT"));
    q.ExecSQL();
    for (const QString& Incompleta : Incompletas)
        QFile::remove(Incompleta);
    App().ShowMessage(MessageKind::Information,
               QStringLiteral("%1 foi interrompida no meio e deixou o banco em modo de cópia física (backup). O modo "
                              "foi encerrado (o que foi gravado nesse tempo voltou para o banco) e a cópia incompleta "
                              "foi apagada: %2.")
                   .arg(DeSimulacao.isEmpty() ? QStringLiteral("Uma cópia de segurança anterior do Quavino")
                                              : QStringLiteral("A cópia do Quavino de uma simulação anterior"),
                        Incompletas.join(QStringLiteral(", "))));
}

void TClassesConversaoController::ConfereUsoEEstoque(const TListaParametros& MParams, SourceConnection& BDOrigem,
                                                     FbDatabase& BDDestino, Label& lblInfo)
{
    if (const QStringList Outras = BDDestino.OtherAttachments(); !Outras.isEmpty() && !FMesmoEmUso) {
        const QString Texto = QStringLiteral("Outros programas estão conectados ao Quavino agora:\n- ") +
                              Outras.join(QStringLiteral("\n- ")) +
                              QStringLiteral("\nA conversão apaga e regrava tabelas que eles podem estar usando; "
                                             "uma loja deve ser convertida com o Quavino fechado.");
        if (!App().Confirm(Texto + QStringLiteral("\n\nConverter mesmo assim?")))
            throw platform::Error(Texto + QStringLiteral("\nNada foi apagado. Feche o Quavino nessas máquinas e "
                                                         "converta de novo (na linha de comando, --even-if-in-use "
                                                         "converte mesmo assim)."));
    }
    if (MParams.Valor(Parametro::Produtos) != u"S" || MParams.Valor(Parametro::ConverteEstoque) != u"S")
        return;
    const QHash<QString, int> Movimentos = FMovimentosIniciais(BDDestino);
    if (Movimentos.isEmpty())
        return;
    lblInfo.SetCaption(QStringLiteral("Procurando estoque inicial de uma conversão anterior..."));
    const TEstoqueInicialAnterior Anterior = FEstoqueInicialAnterior(BDOrigem, Movimentos);
    if (Anterior.Total() == 0)
        return;
    const QString Texto = TextoEstoqueInicialAnterior(Anterior);
    const QString NaSimulacao =
        FSimulacaoDe.isEmpty() ? QString()
                               : QStringLiteral("\n\nIsto é uma simulação: os movimentos são substituídos só na cópia "
                                                "do Quavino; o arquivo do Quavino não é alterado.");
    if (!FSubstituiEstoque &&
        !App().Confirm(Texto + NaSimulacao + QStringLiteral("\n\nSubstituir os movimentos anteriores?")))
        throw platform::Error(Texto + u' ' + TextoComoSubstituirEstoque() + QStringLiteral(" Nada foi apagado."));
    FEstoqueASubstituir = Anterior;
}

void TClassesConversaoController::PreparaConversao(const TListaParametros& MParams, SourceConnection& BDOrigem,
                                                   FbDatabase& BDDestino, Gauge& Barra, Label& lblInfo)
{
    if (const QStringList Faltas = FaltasNaEstrutura(MParams, BDOrigem, BDDestino); !Faltas.isEmpty())
        throw platform::Error(TextoFaltas(Faltas));
    const bool AlgumaTabela = std::any_of(TabelasConversao().begin(), TabelasConversao().end(),
                                          [&](const TTabelaConversao& t) { return MParams.Valor(t.Chave) == u"S"; });
    if (!AlgumaTabela)
        return;
    if (FSimulacaoDe.isEmpty()) {
        // A rehearsal has made both checks on the file itself already.
        ConfereModoBackup(BDDestino);
        ApagaSobrasDeSimulacao(BDDestino.DatabaseName());
    }
    ConfereUsoEEstoque(MParams, BDOrigem, BDDestino, lblInfo);
    if (!FFazCopia)
        return;
    const QString Arquivo = BDDestino.DatabaseName();
    const QString Copia = NomeCopia(Arquivo, QDateTime::currentDateTime());
    if (FbDatabase::Locate(Arquivo).server.isEmpty()) {
        // The backup and the copy are both on disk for a moment.
        if (const auto Falta = FaltaEspaco(Copia, 2 * QFileInfo(Arquivo).size()))
            throw platform::Error(QStringLiteral("Não há espaço em disco para a cópia de segurança do Quavino (%1); "
                                                 "nenhuma tabela foi apagada.")
                                      .arg(*Falta));
    }
    try {
        CopiaPeloMotor(App(), BDDestino, Copia, FRelatorio.Copia, Barra, lblInfo,
                       QStringLiteral("Fazendo a cópia de segurança do Quavino..."));
        lblInfo.SetCaption(QString());
    } catch (const platform::Stopped&) {
        throw;
    } catch (const std::exception& e) {
        throw platform::Error(QStringLiteral("Não foi possível fazer a cópia de segurança do Quavino em %1; nenhuma "
                                             "tabela foi apagada.\n")
                                  .arg(Copia) +
                              ui::ErrorText(e));
    }
}

bool TClassesConversaoController::FEfetuaConversao(const TListaParametros& MParams, SourceConnection& BDOrigem,
                                                   FbDatabase& BDDestino, FbTransaction& Transacao, Gauge& Barra,
                                                   Label& lblInfo)
{
    const NaExecucao Run(*this, BDDestino, Barra);
    bool Result = false;
    TConversao Conversao(&BDDestino);
    FConverteEstoque = MParams.Valor(Parametro::ConverteEstoque);
    FRelatorio = TRelatorioConversao();
    FEstoqueASubstituir.reset();
    FRelatorio.Quavino = BDDestino.DatabaseName();
    FRelatorio.ArquivosOrigem = ArquivosDaConexao(BDOrigem.ConnectionString());
    FRelatorio.Tabelas.reserve(TabelasConversao().size());
    TRegistroConversao Registro;
    std::optional<TMensagensRegistradas> Mensagens;
    if (FRegistra && Registro.Abre()) {
        FRelatorio.Registro = Registro.Arquivo();
        FRegistro = &Registro;
        Mensagens.emplace(Registro, *FExecucao);
        Registro.Escreve(QStringLiteral("Conversor TELMORA %1").arg(QStringLiteral(TELMORA_VERSION)));
        Registro.Escreve(QStringLiteral("TELMORA: ") + ConexaoSemSenha(BDOrigem.ConnectionString()));
        if (!FSimulacaoDe.isEmpty())
            Registro.Escreve(QStringLiteral("SIMULAÇÃO: a conversão vai para uma cópia de %1, que não é alterado.").arg(FSimulacaoDe));
        Registro.Escreve(QStringLiteral("Quavino: ") + BDDestino.DatabaseName() +
                         (BDDestino.Route() != BDDestino.DatabaseName() ? QStringLiteral(" (por %1)").arg(BDDestino.Route())
                                                                      : QString()));
        Registro.Escreve(QStringLiteral("Tabelas: %1; converter estoque: %2; cópia de segurança: %3")
                             .arg(TabelasMarcadas(MParams), FConverteEstoque == u"S" ? QStringLiteral("sim") : QStringLiteral("não"),
                                  FFazCopia ? QStringLiteral("sim") : QStringLiteral("não")));
    }
    // Whatever happens, the log is closed with the run's account.
    struct FechaRegistro {
        TClassesConversaoController& c;
        TRegistroConversao& r;
        ~FechaRegistro()
        {
            if (c.FRegistro) {
                r.Escreve(QStringLiteral("Relatório:\n") + c.FRelatorio.ComoTexto());
                r.Escreve(QStringLiteral("Fim da conversão: ") + (c.FRelatorio.Sucesso ? QStringLiteral("concluída") : QStringLiteral("falhou")));
            }
            // A log that could not be made, or that the disk stopped taking.
            if (c.FRegistra)
                c.FRelatorio.FalhaRegistro = r.Falha();
            c.FRegistro = nullptr;
        }
    } Fecha{*this, Registro};
    Barra.SetProgress(0);
    const BancoEmUso EmUso(*this, BDDestino);
    const OrigemEmUso OrigemNaConversao(*this, BDOrigem);
    Conversao.PIniciaTransacao(Transacao);
    AvisaEspera Espera(BDDestino, lblInfo);
    // Notes what the run writes, for the check once it ends.
    std::optional<TConferencia> Conferencia;
    if (FConfere)
        Conferencia.emplace(BDDestino);
    try {
        PreparaConversao(MParams, BDOrigem, BDDestino, Barra, lblInfo);
        // A table done is committed before the next one starts: each reader
        // commits what came before it when it clears its own table, but a
        // clearing that fails would otherwise take the rows of the table
        // converted just before it down with the run's rollback.
        for (const TTabelaConversao& tabela : TabelasConversao())
            if (MParams.Valor(tabela.Chave) == u"S") {
                TTabelaRelatorio& Conta = FRelatorio.Tabelas.emplace_back();
                Conta.Nome = QString::fromUtf8(tabela.Nome);
                Conta.TabelaDestino = QString::fromLatin1(tabela.Conta);
                if (FRegistro)
                    FRegistro->Escreve(QStringLiteral("Início de %1").arg(Conta.Nome));
                {
                    Acompanhamento Acompanha(*FExecucao, Conta);
                    // The reader empties its tables first, which waits when
                    // another program holds a change in them: the label says so.
                    lblInfo.SetCaption(FSimulacaoDe.isEmpty()
                                           ? QStringLiteral("Esvaziando %1 no Quavino...").arg(TabelasEsvaziadas(tabela))
                                           : QStringLiteral("esvaziando %1 na cópia...").arg(TabelasEsvaziadas(tabela)));
                    App().ProcessMessages();
                    try {
                        if (tabela.Converte)
                            (this->*tabela.Converte)(BDOrigem, BDDestino, Barra, lblInfo);
                        else
                            motor::ConverteLinhas(*tabela.Linhas, BDOrigem, BDDestino, Barra, lblInfo);
                        Conversao.PConfirmaTransacao(Transacao);
                    } catch (const std::exception& e) {
                        // A rehearsal records what would stop the run in
                        // the step as a whole (its clearing, its reading),
                        // undoes the step and goes on with the next; a stop
                        // and a lost Quavino end it.
                        if (FSimulacaoDe.isEmpty() || TConversao::EncerraConversao(e))
                            throw;
                        Conversao.Pararia(e);
                        Conversao.PCancelaTransacao(Transacao);
                    }
                }
                Conta.Gravadas = ContaLinhas(BDDestino, tabela.Conta);
                if (FRegistro)
                    FRegistro->Escreve(QStringLiteral("Fim de %1: %2 lidas, %3 gravadas, %4 recusadas, %5 s")
                                           .arg(Conta.Nome)
                                           .arg(Conta.Lidas)
                                           .arg(Conta.Gravadas)
                                           .arg(Conta.Recusadas.size())
                                           .arg(Conta.Segundos, 0, 'f', 3));
            }

        Conversao.PConfirmaTransacao(Transacao);
        Confere(Conferencia, BDDestino);
        if (const int Parariam = FRelatorio.TotalParariam(); Parariam > 0) {
            // The rehearsal went through every row; the run would not.
            FRelatorio.Sucesso = false;
            FRelatorio.Erro = QStringLiteral("%1 registro(s) fariam a conversão parar; a lista \"Estes registros "
                                             "fariam a conversão parar\" diz quais e por quê.")
                                  .arg(Parariam);
            FRelatorio.Mensagem = QStringLiteral("A simulação foi até o fim, mas a conversão pararia: ") + FRelatorio.Erro;
            Anuncia(MessageKind::Warning, FRelatorio.Mensagem);
        } else {
            FRelatorio.Sucesso = true;
            FRelatorio.Mensagem = kSucesso;
            Anuncia(MessageKind::Information, kSucesso);
            Result = true;
        }
        Barra.SetProgress(0);
    } catch (const std::exception& e) {
        // A stop that cancelled a statement reads as any other stop.
        QString motivo = FbDatabase::Cancelled(e) ? QString::fromUtf8(RunStopped().what()) : ui::ErrorText(e);
        const bool Caiu = FbDatabase::ConnectionLost(e);
        if (Caiu)
            motivo = QStringLiteral("A conexão com o Quavino caiu no meio da conversão (o servidor Firebird parou ou a "
                                    "rede falhou). O que não estava confirmado foi descartado; as tabelas concluídas "
                                    "antes ficam gravadas. Converta de novo a tabela interrompida e as seguintes.") +
                     kQuebraLinha + motivo;
        try {
            Conversao.PCancelaTransacao(Transacao);
        } catch (const std::exception& falha) {
            // Without a connection there is nothing to undo: the server drops
            // what was not committed.
            if (!Caiu)
                motivo += kQuebraLinha + QStringLiteral("A transação não pôde ser desfeita: ") + ui::ErrorText(falha);
        }
        // The tables done before the failure stay converted: they are checked.
        if (!Caiu)
            Confere(Conferencia, BDDestino);
        ContaOQueFicou(MParams, BDDestino, Caiu);
        try {
            Conversao.PCancelaTransacao(Transacao);  // the count's own reading
        } catch (const std::exception&) {
            // nothing was changed by it
        }
        FRelatorio.Sucesso = false;
        FRelatorio.Erro = motivo;
        FRelatorio.Mensagem = kErro + motivo;
        Anuncia(MessageKind::Error, FRelatorio.Mensagem);
        Barra.SetProgress(0);
        Barra.SetMaxValue(0);
    }
    return Result;
}

void TClassesConversaoController::ContaOQueFicou(const TListaParametros& MParams, FbDatabase& BDDestino, bool Caiu)
{
    for (const TTabelaConversao& tabela : TabelasConversao()) {
        if (MParams.Valor(tabela.Chave) != u"S")
            continue;
        const QString Nome = QString::fromUtf8(tabela.Nome);
        const auto Alcancada = std::find_if(FRelatorio.Tabelas.begin(), FRelatorio.Tabelas.end(),
                                            [&](const TTabelaRelatorio& t) { return t.Nome == Nome; });
        if (Alcancada == FRelatorio.Tabelas.end()) {
            FRelatorio.NaoIniciadas << Nome;
        } else if (!Alcancada->Concluida() && !Caiu) {
            try {
                Alcancada->RestamAoParar = ContaLinhas(BDDestino, tabela.Conta);
            } catch (const std::exception&) {
                // what the table holds stays untold
            }
        }
    }
}

void TClassesConversaoController::Anuncia(MessageKind Tipo, const QString& Texto)
{
    if (!FMensagemNoRelatorio)
        App().ShowMessage(Tipo, Texto);  // the run's log hears it as it is shown
    else if (FRegistro)
        FRegistro->EscreveMensagem(Tipo, Texto);
}

void TClassesConversaoController::Confere(std::optional<TConferencia>& Conferencia, FbDatabase& BDDestino)
{
    if (!Conferencia)
        return;
    try {
        Conferencia->Confere(BDDestino, FRelatorio);
    } catch (const std::exception& e) {
        // What could not be read back is said; the run's own outcome stands.
        if (!FRelatorio.Tabelas.empty())
            FRelatorio.Tabelas.back().Diferencas.push_back(
                {QString(), QString(), QStringLiteral("a conferência não pôde ser feita: ") + ui::ErrorText(e)});
    }
    Conferencia.reset();
    if (FRegistro)
        for (const TTabelaRelatorio& t : FRelatorio.Tabelas)
            if (t.Concluida())
                FRegistro->Escreve(QStringLiteral("Conferência de %1: %2 linha(s) da amostra comparadas, %3 diferença(s)")
                                       .arg(t.Nome)
                                       .arg(t.Conferidas)
                                       .arg(t.Diferencas.size()));
}

QString TClassesConversaoController::NomeSimulacao(const QString& Arquivo, const QDateTime& Quando)
{
    return NomeAoLado(Arquivo, MarcaSimulacao(Quando));
}

namespace {

// The converted copy to where the operator asked it kept: renamed there, or,
// on another disk, copied under a name of its own first (as every copy is
// made) and renamed once whole, so that nothing half-made is ever at
// `Destino`. Empty text when it is there; otherwise why not (the copy is
// removed either way).
QString GuardaCopia(ui::Application& Frente, const QString& Copia, const QString& Destino, Gauge& Barra,
                    Label& lblInfo)
{
    if (RenameInPlace(Copia, Destino))
        return QString();
    const QString Parcial = Destino + QStringLiteral(".parcial");
    QFile::remove(Parcial);
    QString Falha;
    try {
        CopiaBytes(Frente, Copia, Parcial, Barra, lblInfo, QStringLiteral("Simulação: guardando a cópia convertida..."));
        if (!RenameInPlace(Parcial, Destino))
            Falha = QStringLiteral("já existe um arquivo com esse nome");
    } catch (const std::exception& e) {
        Falha = ui::ErrorText(e);
    }
    lblInfo.SetCaption(QString());
    QFile::remove(Parcial);
    QFile::remove(Copia);
    return Falha;
}

}  // namespace

bool TClassesConversaoController::FEfetuaSimulacao(const TListaParametros& MParams, SourceConnection& BDOrigem,
                                                   FbDatabase& BDDestino, Gauge& Barra, Label& lblInfo,
                                                   const QString& Manter)
{
    const NaExecucao Run(*this, BDDestino, Barra);
    const QString Arquivo = BDDestino.DatabaseName();
    const FbDatabase::Location Onde = FbDatabase::Locate(Arquivo);
    const QString NaoGuardada = Manter.isEmpty()
                                    ? QString()
                                    : QStringLiteral("A cópia convertida não foi guardada em %1: a simulação não "
                                                     "terminou inteira, e nada foi deixado nesse lugar.")
                                          .arg(QDir::toNativeSeparators(Manter));
    const auto Falha = [&](const QString& Motivo) {
        FRelatorio = TRelatorioConversao();
        FRelatorio.Simulacao = true;
        FRelatorio.Quavino = Arquivo;
        FRelatorio.Erro = Motivo;
        FRelatorio.Mensagem = QStringLiteral("A simulação não pôde ser feita: ") + Motivo;
        FRelatorio.CopiaNaoGuardada = NaoGuardada;
        Anuncia(MessageKind::Error, FRelatorio.Mensagem);
        return false;
    };
    if (!Onde.OnThisMachine())
        return Falha(QStringLiteral("o Quavino está em outra máquina (%1); a simulação precisa do arquivo nesta "
                                    "máquina, onde a cópia é feita.")
                         .arg(Arquivo));
    if (!Manter.isEmpty() && QFileInfo::exists(Manter))
        return Falha(QStringLiteral("já existe um arquivo em %1; escolha outro nome para a cópia.").arg(Manter));
    const BancoEmUso EmUso(*this, BDDestino);
    // What a rehearsal or a safety copy cut off by a killed process left
    // goes first: a file still locked by it, and the copies it left beside.
    try {
        if (BDDestino.Connected())
            ConfereModoBackup(BDDestino);
        ApagaSobrasDeSimulacao(Arquivo);
    } catch (const std::exception& e) {
        return Falha(ui::ErrorText(e));
    }
    const QString Copia = NomeSimulacao(Arquivo, QDateTime::currentDateTime());
    // Both ways of the rehearsal's copy write the file's bytes once.
    if (const auto Falta = FaltaEspaco(Copia, QFileInfo(Onde.path).size()))
        return Falha(QStringLiteral("não há espaço em disco para a cópia do Quavino (%1).").arg(*Falta));

    // The copy. With this attachment the only one, the file is still: its
    // bytes are copied as they are. With other programs on it, the file is
    // locked for a physical backup while its bytes are copied (the others
    // go on; no backup is recorded in its history).
    const QString Texto = QStringLiteral("Simulação: copiando o Quavino...");
    try {
        const bool Sozinho = BDDestino.Connected() && BDDestino.OtherAttachments().isEmpty();
        if (Sozinho)
            CopiaBytes(App(), Onde.path, Copia, Barra, lblInfo, Texto);
        else if (!QFileInfo(Onde.path).isReadable())
            return Falha(QStringLiteral("o arquivo %1, que o servidor Firebird guarda, não pode ser lido por este "
                                        "usuário do sistema, e a cópia da simulação é feita lendo-o. Dê a este "
                                        "usuário o direito de ler o arquivo, ou simule com o Quavino fechado.")
                             .arg(QDir::toNativeSeparators(Onde.path)));
        else
            CopiaTravada(App(), BDDestino, Onde.path, Copia, Barra, lblInfo, Texto);
    } catch (const platform::Stopped&) {
        return Falha(QString::fromUtf8(RunStopped().what()));
    } catch (const std::exception& e) {
        return Falha(FbDatabase::Cancelled(e) ? QString::fromUtf8(RunStopped().what())
                                              : QStringLiteral("a cópia do Quavino não pôde ser feita: ") + ui::ErrorText(e));
    }
    lblInfo.SetCaption(QString());

    // The run, on the copy, as it would go on the file.
    bool Result = false;
    {
        FbDatabase Ensaio;
        FbTransaction Transacao(&Ensaio);
        Ensaio.CopySettingsFrom(BDDestino);
        Ensaio.SetRunState(BDDestino.SharedRunState());  // the same run, on the copy
        Ensaio.SetDefaultTransaction(&Transacao);
        Ensaio.SetDatabaseName(Copia);
        const BancoEmUso EnsaioEmUso(*this, Ensaio);
        const bool FazCopia = FFazCopia;
        FFazCopia = false;  // the copy is its own safety copy
        FSimulacaoDe = Arquivo;
        TExecucao& DaSimulacao = Execucao(Ensaio);
        DaSimulacao.Simulacao = true;
        RotuloDaSimulacao NaCopia(lblInfo);
        try {
            Ensaio.Connect();
            Transacao.StartTransaction();
            Result = FEfetuaConversao(MParams, BDOrigem, Ensaio, Transacao, Barra, NaCopia);
        } catch (const std::exception& e) {
            Falha(ui::ErrorText(e));
        }
        DaSimulacao.Simulacao = false;
        FFazCopia = FazCopia;
        FSimulacaoDe.clear();
        try {
            Ensaio.Disconnect();
        } catch (const std::exception&) {
            // The copy goes away below; nothing of it matters any more.
        }
    }
    FRelatorio.Simulacao = true;
    FRelatorio.Quavino = Arquivo;
    QString Destino;  // what the log says became of the copy
    if (Manter.isEmpty()) {
        QFile::remove(Copia);
        Destino = QStringLiteral("A cópia da simulação foi apagada.");
    } else if (!Result) {
        QFile::remove(Copia);
        FRelatorio.CopiaNaoGuardada = NaoGuardada;
        Destino = NaoGuardada;
    } else if (const QString Porque = GuardaCopia(App(), Copia, Manter, Barra, lblInfo); !Porque.isEmpty()) {
        FRelatorio.CopiaNaoGuardada = QStringLiteral("A cópia convertida não pôde ser guardada em %1: %2.")
                                          .arg(QDir::toNativeSeparators(Manter), Porque);
        Destino = FRelatorio.CopiaNaoGuardada;
    } else {
        FRelatorio.CopiaSimulacao = Manter;
        Destino = QStringLiteral("A cópia da simulação ficou em %1.").arg(Manter);
    }
    if (!FRelatorio.Registro.isEmpty())
        TRegistroConversao::Acrescenta(FRelatorio.Registro, Destino);
    return Result;
}

// This and the next six operations share one signature, so that TabelasConversao can hold a
// pointer to each. The reader lives for a single call and carries nothing over to the next table.
void TClassesConversaoController::PConverteCidades(SourceConnection& BDOrigem, FbDatabase& BDQuavino, Gauge& Barra,
                                                   Label& lblInfo)
{
    TClassPreencheDadosCidades Leitor;
    Leitor.PreencheDadosCidades(BDOrigem, BDQuavino, Barra, lblInfo);
}

void TClassesConversaoController::PConverteClientes(SourceConnection& BDOrigem, FbDatabase& BDQuavino, Gauge& Barra,
                                                    Label& lblInfo)
{
    TClassPreencheDadosClientes Leitor;
    Leitor.PreencheDadosClientes(BDOrigem, BDQuavino, Barra, lblInfo);
}

void TClassesConversaoController::PConverteFornecedores(SourceConnection& BDOrigem, FbDatabase& BDQuavino,
                                                        Gauge& Barra, Label& lblInfo)
{
    TClassPreencheDadosFornecedores Leitor;
    Leitor.PreencheDadosFornecedores(BDOrigem, BDQuavino, Barra, lblInfo);
}

void TClassesConversaoController::PConverteClassificacaoFiscal(SourceConnection& BDOrigem, FbDatabase& BDQuavino,
                                                               Gauge& Barra, Label& lblInfo)
{
    TClassificacaoFiscalController Leitor;
    Leitor.PreencheConverteClassificacaoFiscal(BDOrigem, BDQuavino, Barra, lblInfo);
}

void TClassesConversaoController::PConverteFabricantes(SourceConnection& BDOrigem, FbDatabase& BDQuavino,
                                                       Gauge& Barra, Label& lblInfo)
{
    TClassPreencheDadosFabricantes Leitor;
    Leitor.PreencheDadosFabricantes(BDOrigem, BDQuavino, Barra, lblInfo);
}

void TClassesConversaoController::PConverteFamilias(SourceConnection& BDOrigem, FbDatabase& BDQuavino, Gauge& Barra,
                                                    Label& lblInfo)
{
    TClassPreencheDadosFamilias Leitor;
    Leitor.PreencheDadosFamilias(BDOrigem, BDQuavino, Barra, lblInfo);
}

void TClassesConversaoController::PConverteGruposProdutos(SourceConnection& BDOrigem, FbDatabase& BDQuavino,
                                                          Gauge& Barra, Label& lblInfo)
{
    TClassPreencheDadosGruposProdutos Leitor;
    Leitor.PreencheDadosGruposProdutos(BDOrigem, BDQuavino, Barra, lblInfo);
}

void TClassesConversaoController::PConverteProdutos(SourceConnection& BDOrigem, FbDatabase& BDQuavino, Gauge& Barra,
                                                    Label& lblInfo, const QString& ConverteEstoque)
{
    TClassPreencheDadosProdutos Leitor;
    // Holds a value only when ConfereUsoEEstoque found earlier movements in this run and their
    // replacement was agreed to. Otherwise the reader is told of none.
    if (FEstoqueASubstituir)
        Leitor.SetEstoqueASubstituir(*FEstoqueASubstituir);
    Leitor.PreencheDadosProdutos(BDOrigem, BDQuavino, Barra, lblInfo, ConverteEstoque);
}

// PConverteProdutos takes one argument more than the table's pointers allow; this fills it from
// the field that FEfetuaConversao set at the start of the run.
void TClassesConversaoController::PConverteProdutosDaLista(SourceConnection& BDOrigem, FbDatabase& BDQuavino,
                                                           Gauge& Barra, Label& lblInfo)
{
    PConverteProdutos(BDOrigem, BDQuavino, Barra, lblInfo, FConverteEstoque);
}
