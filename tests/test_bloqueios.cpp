// Another program with a change open in a table the run empties: the run
// waits for it only as long as the lock timeout, says in plain words what
// stands in its way, and a stop cuts the wait short.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/FbQuery.h"
#include "support/Fixtures.h"

using namespace testsupport;
using Linhas = std::vector<QStringList>;

namespace {

TListaParametros SoClientes()
{
    TSelecaoTabelas s;
    s.Marca(Parametro::Clientes);
    return Parametros(s);
}

struct Loja {
    Loja()
    {
        t.InsereLinhas(QStringLiteral("TBL_CLIENTE"), {{{"CLIENTE", "1"}, {"RAZAO_SOCIAL", "Novo"}}});
        q.Apply(QStringLiteral("INSERT INTO CLIENTE (CODCLIENTE, NOME) VALUES ('00000009', 'ANTIGO');"));
    }
    TelmoraDb t;
    QuavinoDb q;
};

const QString kClientes = QStringLiteral("SELECT CODCLIENTE, NOME FROM CLIENTE ORDER BY 1");

}  // namespace

TEST(Bloqueios, AChangeAnotherProgramHoldsIsWaitedForOnlyAsLongAsTheLockTimeout)
{
    Loja l;
    ErpAlterando erp(l.q.path);
    l.q.db.SetLockTimeout(2);
    RecordingUi ui(l.q.db);
    QElapsedTimer tempo;
    tempo.start();

    EXPECT_FALSE(Converte(SoClientes(), l.t, l.q, ui));

    EXPECT_LT(tempo.elapsed(), 15000);
    ASSERT_EQ(ui.Messages().size(), 1);
    const QString& m = ui.Messages()[0];
    EXPECT_TRUE(m.startsWith(kErro + QStringLiteral("Outro programa tem alterações ainda não confirmadas na tabela "
                                                    "CLIENTE do Quavino")))
        << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("o limite de espera é de 2 segundos"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("Feche o Quavino"))) << m.toStdString();
    EXPECT_TRUE(ui.Captions().contains(Esvaziando("CLIENTE"))) << "the label said what the run was doing";
    const QStringList legendas = ui.Captions();
    EXPECT_TRUE(std::any_of(legendas.begin(), legendas.end(), [](const QString& c) {
        return c.startsWith(QStringLiteral("Aguardando outro programa liberar a tabela CLIENTE do Quavino (")) &&
               c.endsWith(QStringLiteral(" de 2)..."));
    })) << legendas.join(u'|').toStdString();
    erp.transacao.Rollback();
    EXPECT_EQ(l.q.Committed(kClientes), (Linhas{{"00000009", "ANTIGO"}})) << "nothing was emptied";
}

// The other program commits its change while the run waits: no wait can
// end that conflict, so the run ends at once rather than at the timeout.
TEST(Bloqueios, AChangeCommittedDuringTheWaitEndsTheRunAtOnce)
{
    Loja l;
    ErpAlterando erp(l.q.path);
    l.q.db.SetLockTimeout(60);
    RecordingUi ui(l.q.db);
    std::thread confirma([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        erp.transacao.Commit();
    });
    QElapsedTimer tempo;
    tempo.start();

    EXPECT_FALSE(Converte(SoClientes(), l.t, l.q, ui));

    EXPECT_LT(tempo.elapsed(), 15000) << "not the 60 seconds of the lock timeout";
    confirma.join();
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_TRUE(ui.Messages()[0].contains(QStringLiteral("ou as confirmou enquanto a conversão esperava por elas")))
        << ui.Messages()[0].toStdString();
    EXPECT_EQ(l.q.Committed(kClientes), (Linhas{{"00000009", "MUDANDO"}})) << "the other program's change stays";
}

// The operator's stop (closing the window, "Sair", Ctrl+C) reaches the run
// through the message pump, which turns every second of the wait.
TEST(Bloqueios, AStopAskedWhileWaitingIsTakenWithinASecond)
{
    Loja l;
    ErpAlterando erp(l.q.path);
    l.q.db.SetLockTimeout(90);
    RecordingUi ui(l.q.db);
    QElapsedTimer tempo;
    ui.onPump = [&] {
        if (tempo.isValid() && tempo.elapsed() > 1500)
            throw ui::RunStopped();
    };
    tempo.start();

    EXPECT_FALSE(Converte(SoClientes(), l.t, l.q, ui));

    EXPECT_LT(tempo.elapsed(), 5000) << "not the 90 seconds of the lock timeout";
    EXPECT_EQ(ui.Messages(), QStringList{kErro + QStringLiteral("Conversão interrompida pelo operador.")});
    erp.transacao.Rollback();
    EXPECT_EQ(l.q.Committed(kClientes), (Linhas{{"00000009", "ANTIGO"}}));
}

// A statement that waits where no pump turns (a long statement of the
// command line) is cancelled from another thread.
TEST(Bloqueios, AStopCutsAWaitOnAnotherProgramsLockShort)
{
    Loja l;
    ErpAlterando erp(l.q.path);
    l.q.db.SetLockTimeout(90);
    RecordingUi ui(l.q.db);
    std::thread parada([&] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        l.q.db.CancelOperation();
    });
    QElapsedTimer tempo;
    tempo.start();

    EXPECT_FALSE(Converte(SoClientes(), l.t, l.q, ui));

    EXPECT_LT(tempo.elapsed(), 15000) << "not the 90 seconds of the lock timeout";
    parada.join();
    EXPECT_EQ(ui.Messages(), QStringList{kErro + QStringLiteral("Conversão interrompida pelo operador.")});
    erp.transacao.Rollback();
    EXPECT_EQ(l.q.Committed(kClientes), (Linhas{{"00000009", "ANTIGO"}}));
    // The attachment stays usable for the next run.
    RecordingUi depois(l.q.db);
    EXPECT_TRUE(Converte(SoClientes(), l.t, l.q, depois)) << depois.Messages().join(u'\n').toStdString();
    EXPECT_EQ(l.q.Committed(QStringLiteral("SELECT COUNT(*) AS N FROM CLIENTE")), (Linhas{{"1"}}));
}

// The manufacturers' clearing shows a failure and goes on (a table that
// cannot be emptied keeps its rows); an operator's stop that comes while it
// waits on another program's change is no such failure: it ends the run.
TEST(Bloqueios, AStopWhileAShowAndGoOnClearingWaitsEndsTheRun)
{
    TelmoraDb t;
    t.Insert(QStringLiteral("TBL_MARCA"), {"MARCA", "DESCRICAO"}, {{"1", "Uma"}});
    QuavinoDb q;
    q.Apply(QStringLiteral("INSERT INTO CADFABR (CODFABRIC, DESCRICAO) VALUES ('00009', 'Velha');"));
    ErpAlterando erp(q.path, QStringLiteral("UPDATE CADFABR SET DESCRICAO = 'MUDANDO' WHERE CODFABRIC = '00009'"));
    q.db.SetLockTimeout(90);
    RecordingUi ui(q.db);
    QElapsedTimer tempo;
    ui.onPump = [&] {
        if (tempo.elapsed() > 1500)
            throw ui::RunStopped();
    };
    tempo.start();
    TSelecaoTabelas s;
    s.Marca(Parametro::Fabricantes);

    EXPECT_FALSE(Converte(Parametros(s), t, q, ui));

    EXPECT_LT(tempo.elapsed(), 10000);
    EXPECT_EQ(ui.Messages(), QStringList{kErro + QStringLiteral("Conversão interrompida pelo operador.")})
        << "not the clearing's own box, nor a run that went on";
    erp.transacao.Rollback();
    EXPECT_EQ(q.Committed(QStringLiteral("SELECT CODFABRIC, DESCRICAO FROM CADFABR")), (Linhas{{"00009", "Velha"}}));
}
