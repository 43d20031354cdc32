// The rows a whole run stores, kept byte for byte: a sample shop with hostile
// texts and numbers, and a larger generated shop, are converted and every
// column of every Quavino table (and every refused row and warning of the
// report) is compared with what the converter stored when these references
// were recorded. Any change in how a value reaches the database (its text,
// its type, its rounding) shows here as a changed row.
//
// To record the references again after a change that is meant to alter rows:
//   TELMORA_GRAVA_REFERENCIAS=1 ctest -R LinhasGravadas
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "SampleData.h"
#include "platform/RegionalSettings.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "support/Fixtures.h"
#include "support/LojaAmostra.h"

using namespace testsupport;

namespace {

const QString kReferencias = QStringLiteral(TELMORA_TEST_DATA_DIR);

// Every row of every table the run writes, and what the report says of each
// step apart from its time.
QString Despejo(const QuavinoDb& q, const TRelatorioConversao& r, const RecordingUi& ui)
{
    QString s = DespejoDasTabelas(q);
    s += QStringLiteral("## relatorio\n");
    for (const TTabelaRelatorio& t : r.Tabelas) {
        s += QStringLiteral("%1: lidas %2, gravadas %3\n").arg(t.Nome).arg(t.Lidas).arg(t.Gravadas);
        for (const TLinhaRecusada& l : t.Recusadas)
            s += QStringLiteral("recusada '%1': %2\n").arg(l.Codigo, l.Motivo);
        for (const QString& a : t.Avisos)
            s += QStringLiteral("aviso: %1\n").arg(a);
    }
    s += QStringLiteral("## caixas\n") + ui.Messages().join(u'\n') + u'\n';
    return SemHoje(s);
}

QString Converte(TelmoraDb& t, QuavinoDb& q)
{
    RecordingUi ui;
    q.transaction.StartTransaction();
    TClassesConversaoController controlador;
    controlador.FEfetuaConversao(Parametros(Tudo()), t.connection, q.db, q.transaction, ui, ui);
    return Despejo(q, controlador.Relatorio(), ui);
}

// Compares with the reference file `nome`: in full when `inteiro`, else by a
// digest per table (the generated shop is too large to keep as text).
void ConfereComReferencia(const QString& nome, const QString& despejo, bool inteiro)
{
    QString guardado = despejo;
    if (!inteiro) {
        guardado.clear();
        for (const QString& parte : despejo.split(QStringLiteral("## "), Qt::SkipEmptyParts))
            guardado += parte.section(u'\n', 0, 0) + u' ' +
                        QString::fromLatin1(
                            QCryptographicHash::hash(parte.toUtf8(), QCryptographicHash::Sha256).toHex()) +
                        u'\n';
    }
    const QString caminho = kReferencias + u'/' + nome;
    if (qEnvironmentVariableIsSet("TELMORA_GRAVA_REFERENCIAS")) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(guardado.toUtf8());
        return;
    }
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no reference " << nome.toStdString();
    const QString esperado = QString::fromUtf8(f.readAll());
    if (guardado != esperado) {
        // The whole dump beside the test, to compare with a run of the older build.
        QFile saida(QDir::temp().filePath(nome + QStringLiteral(".atual")));
        if (saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
            saida.write(despejo.toUtf8());
        ADD_FAILURE() << "stored rows differ from " << nome.toStdString() << "; this run's rows are in "
                      << saida.fileName().toStdString();
        const QStringList a = esperado.split(u'\n'), b = guardado.split(u'\n');
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i)) {
                ADD_FAILURE() << "first difference, line " << i + 1 << ":\n  was: " << a.value(i).toStdString()
                              << "\n  now: " << b.value(i).toStdString();
                break;
            }
    }
}

TEST(LinhasGravadas, SampleShopWithHostileValues)
{
    TelmoraDb t;
    PreencheLojaHostil(t);
    QuavinoDb q;
    ConfereComReferencia(QStringLiteral("loja-amostra.txt"), Converte(t, q), true);
}

TEST(LinhasGravadas, GeneratedShop)
{
    TelmoraDb t;
    sample::AddCities(t.path, 300);
    sample::AddCatalogue(t.path);
    sample::AddMoreCatalogue(t.path, 200, 80);
    sample::AddPartners(t.path, 1500, 200, 300);
    sample::AddProducts(t.path, 1500, 40, 30, 20);
    QuavinoDb q;
    ConfereComReferencia(QStringLiteral("loja-gerada.sha256"), Converte(t, q), false);
}

}  // namespace
