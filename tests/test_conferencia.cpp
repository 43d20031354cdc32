// The check after a run, on real files: a sample shop comes out clean, and a
// Quavino whose triggers change or drop what the run wrote is caught, with
// the row and the column.
#include <gtest/gtest.h>

#include <QStringList>

#include "shell/execucao/ClassesConversaoController.h"
#include "support/Fixtures.h"
#include "support/LojaAmostra.h"

using namespace testsupport;

namespace {

// Puts each difference on a line of its own as table|code|column|text, so that a failed
// expectation prints what the check found. With no differences the result is an empty string.
QString Diferencas(const TRelatorioConversao& r)
{
    QStringList s;
    for (const TTabelaRelatorio& t : r.Tabelas)
        for (const TDiferenca& d : t.Diferencas)
            s << t.Nome + u'|' + d.Codigo + u'|' + d.Coluna + u'|' + d.Texto;
    return s.join(u'\n');
}

// Runs one whole conversion and returns its report by value, because the controller that holds it
// ends with this function. The boolean result of the run is dropped here: a caller that needs the
// outcome reads Sucesso and Erro in the report. The transaction is started before the call, as the
// controller is handed it already open.
TRelatorioConversao Converte(TelmoraDb& t, QuavinoDb& q, const TSelecaoTabelas& s)
{
    RecordingUi ui(q.db);
    q.transaction.StartTransaction();
    TClassesConversaoController c;
    c.FEfetuaConversao(Parametros(s), t.connection, q.db, q.transaction, ui, ui);
    return c.Relatorio();
}

// Returns a reference into r, so the report must outlive it. The name has to match exactly; a
// table the run never reported throws, which fails the test at once instead of letting it go on
// with an empty entry.
const TTabelaRelatorio& Tabela(const TRelatorioConversao& r, const char* nome)
{
    for (const TTabelaRelatorio& t : r.Tabelas)
        if (t.Nome == QString::fromUtf8(nome))
            return t;
    throw std::runtime_error(nome);
}

TEST(Conferencia, TheSampleShopIsCheckedTableByTableAndFoundExact)
{
    TelmoraDb t;
    PreencheLojaAmostra(t);
    QuavinoDb q;
    const TRelatorioConversao r = Converte(t, q, Tudo());

    ASSERT_TRUE(r.Sucesso) << r.Erro.toStdString();
    EXPECT_EQ(r.TotalDiferencas(), 0) << Diferencas(r).toStdString();
    for (const TTabelaRelatorio& tabela : r.Tabelas) {
        // A table that wrote nothing may have nothing checked, so the lower bound holds only where
        // rows were written. The upper bound of 100 below holds for every table in the report.
        if (tabela.Gravadas > 0) {
            EXPECT_GT(tabela.Conferidas, 0) << tabela.Nome.toStdString();
        }
        EXPECT_LE(tabela.Conferidas, 100) << tabela.Nome.toStdString();
    }
}

TEST(Conferencia, ALargeTableIsSampledAcrossItsWholeLength)
{
    TelmoraDb t;
    std::vector<QVariantList> linhas;
    // The codes go in without padding, 1 to 1000. The run stores them with five digits, which is
    // why the trigger below compares with '00961' while the report names the row by its source
    // code, 961.
    for (int i = 1; i <= 1000; ++i)
        linhas.push_back({QString::number(i), QStringLiteral("Cidade %1").arg(i)});
    t.Insert(QStringLiteral("TBL_CIDADE"), {"CIDADE", "DESCRICAO"}, linhas);
    // The update comes after the insert, so the run's own statement succeeds and only reading the
    // row back can show the change. One row in 1000 is touched: the test passes only if row 961 is
    // among the at most 100 sampled. SET TERM is needed because the trigger's body contains
    // semicolons.
    QuavinoDb q;
    // The last city the run writes is renamed behind its back.
    q.Apply(QStringLiteral("SET TERM ^ ;\n"
                           "CREATE TRIGGER MUDA_ULTIMA FOR CIDADES AFTER INSERT AS BEGIN\n"
                           "  IF (NEW.CODCIDADE = '00961') THEN UPDATE CIDADES SET CIDADE = 'OUTRA' WHERE CODCIDADE = NEW.CODCIDADE;\n"
                           "END^\nSET TERM ; ^\n"));
    TSelecaoTabelas s;
    s.Marca(Parametro::Cidades);
    const TRelatorioConversao r = Converte(t, q, s);

    const TTabelaRelatorio& cidades = Tabela(r, "Cidades");
    EXPECT_GE(cidades.Conferidas, 50);
    EXPECT_LE(cidades.Conferidas, 100);
    // Must stop the test when it fails, since the lines below read element 0. Exactly one
    // difference also shows that the 999 untouched cities raise no false alarm.
    ASSERT_EQ(cidades.Diferencas.size(), 1u) << Diferencas(r).toStdString();
    EXPECT_EQ(cidades.Diferencas[0].Codigo, "961") << "sampled near the end, not just the first rows";
    EXPECT_EQ(cidades.Diferencas[0].Coluna, "CIDADES.CIDADE");
    EXPECT_TRUE(cidades.Diferencas[0].Texto.contains(QStringLiteral("'Cidade 961'")));
    EXPECT_TRUE(cidades.Diferencas[0].Texto.contains(QStringLiteral("'OUTRA'")));
    EXPECT_FALSE(r.Limpo());
}

// One trigger and the difference it must produce. The trigger's text carries no terminator: the
// loop adds it, together with the SET TERM lines around it.
struct CasoGatilho {
    const char* nome;
    const char* gatilho;   // a trigger of the Quavino file
    const char* tabela;    // the report's table where the difference shows
    const char* coluna;    // the column it names ("" for the table)
    const char* trecho;    // part of its text
};

TEST(Conferencia, WhatTheDatabaseChangedOrDroppedIsNamed)
{
    // The triggers that run before the insert alter the row on its way in. The one that runs after
    // it deletes city 00001 when another city arrives, so the sample shop must have at least two.
    // The cost case skips movements of quantity zero, because the sum is of quantity times cost: 0
    // × (cost + 0.0001) is still 0 and the change would not show.
    const CasoGatilho casos[] = {
        {"a changed value", "CREATE TRIGGER G FOR CADFABR BEFORE INSERT AS BEGIN NEW.DESCRICAO = UPPER(NEW.DESCRICAO); END",
         "Fabricantes", "CADFABR.DESCRICAO", "o Quavino tem"},
        {"a dropped row",
         "CREATE TRIGGER G FOR CIDADES AFTER INSERT AS BEGIN DELETE FROM CIDADES WHERE CODCIDADE = '00001' AND NEW.CODCIDADE <> '00001'; END",
         "Cidades", "CIDADES", "terminou com"},
        {"a changed stock",
         "CREATE TRIGGER G FOR MVGERAL BEFORE INSERT POSITION 0 AS BEGIN NEW.QUANTIDADE = NEW.QUANTIDADE + 1; END",
         "Produtos", "MVGERAL (estoque inicial)", "soma das quantidades"},
        // One unit of the columns' last decimal in the first movement alone:
        // no tolerance for rounding may swallow it, however many there are.
        {"one unit of stock in one row",
         "CREATE TRIGGER G FOR MVGERAL BEFORE INSERT POSITION 0 AS BEGIN IF (NOT EXISTS (SELECT 1 FROM MVGERAL M WHERE "
         "M.DOCUMENTO = NEW.DOCUMENTO AND M.TIPOMOV = NEW.TIPOMOV)) THEN NEW.QUANTIDADE = NEW.QUANTIDADE + 0.001; END",
         "Produtos", "MVGERAL (estoque inicial)", "soma das quantidades"},
        {"one unit of cost in one row",
         "CREATE TRIGGER G FOR MVGERAL BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.QUANTIDADE <> 0 AND NOT EXISTS (SELECT 1 "
         "FROM MVGERAL M WHERE M.DOCUMENTO = NEW.DOCUMENTO AND M.TIPOMOV = NEW.TIPOMOV AND M.QUANTIDADE <> 0)) THEN "
         "NEW.PRECOCUSTO = NEW.PRECOCUSTO + 0.0001; END",
         "Produtos", "MVGERAL (estoque inicial)", "soma de quantidade × custo"},
    };
    // Each case gets fresh databases, so no trigger or converted row of one case reaches the next,
    // and every trigger can carry the same name G.
    for (const CasoGatilho& c : casos) {
        SCOPED_TRACE(c.nome);
        TelmoraDb t;
        PreencheLojaAmostra(t);
        QuavinoDb q;
        q.Apply(QStringLiteral("SET TERM ^ ;\n") + QString::fromUtf8(c.gatilho) + QStringLiteral("^\nSET TERM ; ^\n"));
        const TRelatorioConversao r = Converte(t, q, Tudo());
        const TTabelaRelatorio& tabela = Tabela(r, c.tabela);
        // Looks for one matching difference instead of counting them, because a trigger that acts
        // on every row can cause several in the same table.
        const auto achada = std::find_if(tabela.Diferencas.begin(), tabela.Diferencas.end(), [&](const TDiferenca& d) {
            return d.Coluna == QString::fromUtf8(c.coluna) && d.Texto.contains(QString::fromUtf8(c.trecho));
        });
        EXPECT_NE(achada, tabela.Diferencas.end()) << Diferencas(r).toStdString();
        EXPECT_FALSE(r.Limpo());
    }
}

}  // namespace
