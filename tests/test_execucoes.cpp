// Two conversions at once in one process, each on a thread of its own with
// its own files: each must store what the same conversion stores alone, and
// hear only its own progress, boxes and report. Nothing of a run may live in
// the process rather than in the run.
#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>
#include <thread>

#include "core/RegionalSettings.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "support/Fixtures.h"
#include "support/LojaAmostra.h"

using namespace testsupport;

namespace {

// What a run left: every stored row, its report and its boxes, today's date
// taken out.
struct Resultado {
    bool convertido = false;
    QString despejo;
    QString erro;  // what went wrong outside the run itself
};

QString Relatorio(const TRelatorioConversao& r)
{
    QString s;
    for (const TTabelaRelatorio& t : r.Tabelas) {
        s += QStringLiteral("%1: lidas %2, gravadas %3\n").arg(t.Nome).arg(t.Lidas).arg(t.Gravadas);
        for (const TLinhaRecusada& l : t.Recusadas)
            s += QStringLiteral("recusada '%1': %2\n").arg(l.Codigo, l.Motivo);
        for (const QString& a : t.Avisos)
            s += QStringLiteral("aviso: %1\n").arg(a);
        for (const TDiferenca& d : t.Diferencas)
            s += QStringLiteral("diferença '%1' %2: %3\n").arg(d.Codigo, d.Coluna, d.Texto);
    }
    return s;
}

// The whole hostile shop into a fresh file, made and converted on the
// calling thread. With `outroFormato`, the run's regional settings are
// changed first (as an operator's machine might have them); the other run
// must not see it.
Resultado ConverteLoja(bool outroFormato)
{
    Resultado r;
    try {
        TelmoraDb t;
        PreencheLojaHostil(t);
        QuavinoDb q;
        RecordingUi ui(q.db);
        std::optional<RegionalScope> formato;
        if (outroFormato)
            formato.emplace(q.db, regional::RegionalSettings{QStringLiteral("mm/dd/yyyy"), u'-', u'.'});
        q.transaction.StartTransaction();
        TClassesConversaoController controlador;
        r.convertido = controlador.FEfetuaConversao(Parametros(Tudo()), t.connection, q.db, q.transaction, ui, ui);
        r.despejo = SemHoje(DespejoDasTabelas(q) + QStringLiteral("## relatorio\n") +
                            Relatorio(controlador.Relatorio()) + QStringLiteral("## caixas\n") +
                            ui.Messages().join(u'\n') + QStringLiteral("\n## rotulos\n") +
                            QString::number(ui.Captions().size()));
    } catch (const std::exception& e) {
        r.erro = QString::fromUtf8(e.what());
    }
    return r;
}

TEST(Execucoes, TwoRunsAtOnceInOneProcessEachStoreWhatTheyStoreAlone)
{
    const Resultado sozinha = ConverteLoja(false);
    ASSERT_TRUE(sozinha.erro.isEmpty()) << sozinha.erro.toStdString();
    ASSERT_TRUE(sozinha.convertido) << sozinha.despejo.toStdString();
    const Resultado sozinhaComHifen = ConverteLoja(true);
    ASSERT_TRUE(sozinhaComHifen.convertido) << sozinhaComHifen.despejo.toStdString();
    // The month-first settings date the customers' empty dates otherwise
    // (until the products set the day-first format): were the settings the
    // process's, one run would change the other's rows below.
    const QDate hoje = QDate::currentDate();
    if (hoje.day() != hoje.month()) {
        ASSERT_NE(sozinha.despejo, sozinhaComHifen.despejo) << "the settings must reach the stored rows at all";
    }

    for (int vez = 1; vez <= 20; ++vez) {
        SCOPED_TRACE(vez);
        Resultado a, b;
        std::thread primeira([&] { a = ConverteLoja(false); });
        std::thread segunda([&] { b = ConverteLoja(true); });
        primeira.join();
        segunda.join();
        ASSERT_TRUE(a.erro.isEmpty()) << a.erro.toStdString();
        ASSERT_TRUE(b.erro.isEmpty()) << b.erro.toStdString();
        EXPECT_EQ(a.despejo, sozinha.despejo);
        EXPECT_EQ(b.despejo, sozinhaComHifen.despejo);
        if (a.despejo != sozinha.despejo || b.despejo != sozinhaComHifen.despejo)
            break;
    }
}

}  // namespace
