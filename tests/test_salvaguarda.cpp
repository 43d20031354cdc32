// The operator's safety net: the structure check made before anything is
// emptied, the safety copy of the Quavino file, and the run's report.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>
#include <map>
#include <set>

#include "SampleData.h"
#include "platform/FbQuery.h"
#include "platform/StatementTrace.h"
#include "shell/ClassesConversaoController.h"
#include "shell/EstruturaExigida.h"
#include "support/Fixtures.h"

using namespace testsupport;

namespace {

TSelecaoTabelas Tudo(bool estoque = true)
{
    TSelecaoTabelas s;
    s.Cidades = s.Clientes = s.Fornecedores = s.ClassificacaoFiscal = true;
    s.Fabricantes = s.Familias = s.GruposProdutos = s.Produtos = true;
    s.ConverteEstoque = estoque;
    return s;
}

// A small shop with every kind of row the readers meet.
void LojaDeExemplo(TelmoraDb& t)
{
    sample::AddCities(t.path, 30);
    sample::AddCatalogue(t.path);
    sample::AddMoreCatalogue(t.path, 20, 10);
    sample::AddPartners(t.path, 40, 10, 30);
    sample::AddProducts(t.path, 60, 5, 5, 5);
}

using Colunas = std::map<QString, std::set<QString>>;  // table → its columns, in capitals

Colunas ColunasQuavino(QuavinoDb& q)
{
    Colunas c;
    for (const QStringList& l : q.Committed(QStringLiteral(
             "SELECT TRIM(RDB$RELATION_NAME) AS T, TRIM(RDB$FIELD_NAME) AS C FROM RDB$RELATION_FIELDS "
             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")))
        c[l[0].toUpper()].insert(l[1].toUpper());
    return c;
}

Colunas ColunasTelmora(TelmoraDb& t)
{
    Colunas c;
    QSqlQuery tabelas(t.connection.Database());
    tabelas.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    QStringList nomes;
    while (tabelas.next())
        nomes << tabelas.value(0).toString();
    tabelas.finish();
    for (const QString& nome : nomes) {
        QSqlQuery colunas(t.connection.Database());
        colunas.exec(QStringLiteral("PRAGMA table_info(%1)").arg(nome));
        while (colunas.next())
            c[nome.toUpper()].insert(colunas.value(1).toString().toUpper());
    }
    return c;
}

// Every (table, column) a statement names, as far as the schema knows them:
// the tables are the words of the statement that name a table, the columns
// the words that name a column of one of those tables. Quoted texts are left
// out; "T.C" counts as C.
std::set<std::pair<QString, QString>> Nomeados(const QString& sql, const Colunas& esquema)
{
    QString semTextos = sql;
    semTextos.replace(QRegularExpression(QStringLiteral("'([^']|'')*'")), QStringLiteral(" "));
    std::set<QString> palavras;
    auto it = QRegularExpression(QStringLiteral("[A-Za-z_$][A-Za-z0-9_$]*")).globalMatch(semTextos);
    while (it.hasNext())
        palavras.insert(it.next().captured().toUpper());
    std::set<std::pair<QString, QString>> r;
    for (const QString& p : palavras)
        if (const auto tabela = esquema.find(p); tabela != esquema.end()) {
            r.insert({p, QString()});
            for (const QString& c : palavras)
                if (tabela->second.count(c))
                    r.insert({p, c});
        }
    return r;
}

bool Exige(const std::vector<TTabelaExigida>& tabelas, const std::pair<QString, QString>& par)
{
    for (const TTabelaExigida& t : tabelas)
        if (t.Tabela == par.first)
            return par.second.isEmpty() || t.Colunas.contains(par.second);
    return false;
}

}  // namespace

// The list the check works from is kept honest by the runs themselves: every
// table and column any statement of a table's run names, on either side, must
// be on that table's list. Each table runs alone, in the run's order, so a
// need put on the wrong table shows.
TEST(EstruturaExigida, NamesEveryTableAndColumnTheRunsStatementsName)
{
    TelmoraDb t;
    QuavinoDb q;
    LojaDeExemplo(t);
    const Colunas telmora = ColunasTelmora(t), quavino = ColunasQuavino(q);
    ASSERT_FALSE(telmora.empty());
    ASSERT_FALSE(quavino.empty());

    const std::pair<const char*, bool TSelecaoTabelas::*> etapas[] = {
        {"CIDADES", &TSelecaoTabelas::Cidades},
        {"CLIENTES", &TSelecaoTabelas::Clientes},
        {"FORNECEDORES", &TSelecaoTabelas::Fornecedores},
        {"CLASSIFICACAOFISCAL", &TSelecaoTabelas::ClassificacaoFiscal},
        {"FABRICANTES", &TSelecaoTabelas::Fabricantes},
        {"FAMILIAS", &TSelecaoTabelas::Familias},
        {"GRUPOS", &TSelecaoTabelas::GruposProdutos},
        {"PRODUTOS", &TSelecaoTabelas::Produtos},
    };
    std::size_t nomeados = 0;
    for (const auto& [chave, tabela] : etapas) {
        TSelecaoTabelas selecao;
        selecao.*tabela = true;
        selecao.ConverteEstoque = true;
        std::set<std::pair<QString, QString>> origem, destino;
        platform::SetStatementObserver([&](platform::StatementSide lado, const QString& sql) {
            for (const auto& par : Nomeados(sql, lado == platform::StatementSide::Source ? telmora : quavino))
                (lado == platform::StatementSide::Source ? origem : destino).insert(par);
        });
        RecordingUi ui;
        const TListaParametros parametros = Parametros(selecao);
        const bool convertido = Converte(parametros, t, q, ui);
        platform::SetStatementObserver({});
        ASSERT_TRUE(convertido) << chave << ": " << ui.Messages().join(u'\n').toStdString();
        ASSERT_FALSE(origem.empty()) << chave;
        ASSERT_FALSE(destino.empty()) << chave;
        nomeados += origem.size() + destino.size();

        const TExigencias e = ExigenciasDaSelecao(parametros);
        for (const auto& par : origem)
            EXPECT_TRUE(Exige(e.Origem, par))
                << chave << " Telmora " << par.first.toStdString() << "." << par.second.toStdString();
        for (const auto& par : destino)
            EXPECT_TRUE(Exige(e.Destino, par))
                << chave << " Quavino " << par.first.toStdString() << "." << par.second.toStdString();
    }
    EXPECT_GT(nomeados, 300u);
}
