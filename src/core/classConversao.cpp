/*
 * Runs the converters' shared statements and decides what a failure does to the run. Methods here
 * that catch an error hand it to MostraEPassa, which raises it again when EncerraConversao says
 * the run must end, and otherwise records it and shows it. Pararia applies the same test but
 * records without a box, while ExecutaEConfirma lets its errors reach the caller. The report, the
 * front end and the regional settings are reached through the TExecucao that Execucao returns.
 */
#include "core/classConversao.h"

#include <QElapsedTimer>

#include <algorithm>

#include "core/RelatorioConversao.h"
#include "core/Ui.h"
#include "platform/Caracteres.h"
#include "platform/FbError.h"

using platform::FbDatabase;
using platform::FbQuery;
using platform::FbTransaction;

namespace {

// Triggers of the Quavino database that the product and stock writers may
// need switched off.
const char* const kTriggers[] = {"PRODUTO_BI0", "MVGERAL_BI0", "MVGERAL_AI0"};

}  // namespace

// The queries are built from the parameter, not from cnBanco, which is declared after them and so
// is not yet set at that point.
TConversao::TConversao(FbDatabase* cBanco)
    : QDestino(std::make_unique<FbQuery>(cBanco)), QAuxiliar(std::make_unique<FbQuery>(cBanco)), cnBanco(cBanco)
{
}

TConversao::~TConversao() = default;

TExecucao& TConversao::Execucao() const
{
    // A converter made on no database (a record's setters tried alone) keeps a run of its own.
    if (cnBanco)
        return ::Execucao(*cnBanco);
    // Created on first use and then kept, so later calls get the same run and what it has
    // recorded.
    if (!FSemBanco)
        FSemBanco = std::make_unique<TExecucao>();
    return *FSemBanco;
}

const regional::RegionalSettings& TConversao::Regionais() const { return Execucao().Regionais; }

QString TConversao::StrZero(QString Valor, int Qtd)
{
    const qsizetype Tamanho = platform::CharacterCount(Valor);
    if (Tamanho >= Qtd)
        return Valor;
    // The length is in UTF-16 units while Tamanho counts characters. "12" with Qtd 5 gives 5 - 2 +
    // 2 = 5 units, "00012"; one two-unit character with Qtd 3 gives 3 - 1 + 2 = 4, two zeros and
    // the pair. The string starts uninitialized, so the two copies below must fill it exactly.
    QString r(Qtd - Tamanho + Valor.size(), Qt::Uninitialized);
    std::fill_n(r.data(), Qtd - Tamanho, QChar(u'0'));
    std::copy(Valor.cbegin(), Valor.cend(), r.data() + (Qtd - Tamanho));
    return r;
}

void TConversao::PLimpaTabela(const QString& NomeTabela)
{
    try {
        FbQuery QLimpa(cnBanco);
        QLimpa.SetSQL(QStringLiteral("DELETE FROM ") + NomeTabela);
        QLimpa.ExecSQL();
        QLimpa.SetSQL(QStringLiteral("COMMIT"));
        QLimpa.ExecSQL();
    } catch (const std::exception& e) {
        // The flag is set just for failures the run goes on after; the others leave through
        // MostraEPassa below.
        if (!EncerraConversao(e))
            ErroGravacao = true;
        const QString Texto = QStringLiteral("Erro na Exclusão da tabela ") + NomeTabela + u'.' + kQuebraLinha;
        // The report gets Texto and the reason, while the box also carries the closing hint about
        // the transaction.
        MostraEPassa(e, ui::MessageKind::Error, Texto, Registro::Aviso,
                     Texto + ui::ErrorText(e) + kQuebraLinha +
                         QStringLiteral("Verifique se a tabela está em Transação."));
    }
}

void TConversao::PIniciaTransacao(FbTransaction& Transacao)
{
    if (!Transacao.Active())
        Transacao.StartTransaction();
}

void TConversao::PConfirmaTransacao(FbTransaction& Transacao)
{
    if (Transacao.Active())
        Transacao.Commit();
}

void TConversao::PCancelaTransacao(FbTransaction& Transacao)
{
    if (Transacao.Active())
        Transacao.Rollback();
}

// Switches the triggers as one unit: a failure passed over midway rolls back those already
// altered. If Transacao is already active it is joined, so the commit or rollback here also takes
// the caller's pending work.
void TConversao::TrocaTriggers(FbDatabase& DbDestino, FbTransaction& Transacao, const char* Estado,
                               const QString& TextoErro)
{
    FbQuery QryExecuta(&DbDestino);
    try {
        PIniciaTransacao(Transacao);
        for (const char* trigger : kTriggers) {
            QryExecuta.SetSQL(QStringLiteral("ALTER TRIGGER %1 %2").arg(QLatin1StringView(trigger),
                                                                         QLatin1StringView(Estado)));
            QryExecuta.ExecSQL();
        }
        PConfirmaTransacao(Transacao);
    } catch (const std::exception& e) {
        MostraEPassa(e, ui::MessageKind::Warning, TextoErro);
        PCancelaTransacao(Transacao);
    }
}

void TConversao::DesativaTriggers(FbDatabase& DbDestino, FbTransaction& Transacao)
{
    TrocaTriggers(DbDestino, Transacao, "INACTIVE", QStringLiteral("Erro ao desativar as Triggers: "));
}

void TConversao::AtivaTriggers(FbDatabase& DbDestino, FbTransaction& Transacao)
{
    TrocaTriggers(DbDestino, Transacao, "ACTIVE", QStringLiteral("Erro ao ativar as Triggers: "));
}

void TConversao::ExecutaEConfirma(const QString& Comando, const QString& Confirmacao)
{
    ExecutaEConfirma(platform::BoundStatement{Comando, {}, {}}, Confirmacao);
}

void TConversao::ExecutaEConfirma(const platform::BoundStatement& Comando, const QString& Confirmacao)
{
    // Closes whatever result an earlier look-up left open on the shared query before it gets a new
    // statement.
    QAuxiliar->Close();
    QAuxiliar->SetStatement(Comando);
    QAuxiliar->ExecSQL();
    QAuxiliar->Close();
    QAuxiliar->SetSQL(Confirmacao);
    QAuxiliar->ExecSQL();
}

bool TConversao::EncerraConversao(const std::exception& e)
{
    return FbDatabase::ConnectionLost(e) || FbDatabase::Cancelled(e) ||
           dynamic_cast<const platform::Stopped*>(&e) != nullptr;
}

void TConversao::ExecutaOuAvisa(const platform::BoundStatement& Comando, const QString& Aviso)
{
    try {
        QDestino->SetStatement(Comando);
        QDestino->ExecSQL();
    } catch (const std::exception& e) {
        MostraEPassa(e, ui::MessageKind::Error, Aviso, Registro::Recusa);
    }
}

// Call it from inside a catch handler: the bare throw raises the exception being handled, with its
// own type, and ends the program when there is none.
void TConversao::MostraEPassa(const std::exception& e, ui::MessageKind Tipo, const QString& Texto,
                              Registro Como, const QString& Caixa)
{
    if (EncerraConversao(e))
        throw;
    const ui::Motivo Razao = ui::MotivoDe(e);
    const QString Palavras = Texto + Razao.Original;
    TExecucao& Run = Execucao();
    QString NaCaixa = Caixa.isEmpty() ? Palavras : Caixa;
    if (Como == Registro::Recusa) {
        // Recorded before the box opens, so the report already holds the row if the front end
        // raises from the box.
        Run.Recusa(Palavras, Razao);
        // The box keeps its words and its kind; after them, what the
        // database's words mean, and that the run goes on without the row.
        if (!Razao.Explicacao.isEmpty())
            NaCaixa += QStringLiteral("\n\n") + Razao.Explicacao;
        NaCaixa += QStringLiteral("\n\nO registro foi deixado de fora, e a conversão continua com os próximos.");
    } else {
        Run.Aviso(Palavras);
    }
    // The step's seconds are its own work, not the operator's reading.
    QElapsedTimer Espera;
    // The time the box stays open is measured and handed to the run.
    Espera.start();
    Run.App().ShowPassedOver(Tipo, NaCaixa);
    Run.EsperouOperador(Espera.nsecsElapsed());
}

// Needs a catch handler around the call as well, for its bare throw. No step text is added: the
// run receives just the reason MotivoDe builds.
void TConversao::Pararia(const std::exception& e)
{
    if (EncerraConversao(e))
        throw;
    Execucao().Pararia(ui::MotivoDe(e));
}
