/*
 * Makes the sample shop, converts it and lists the resulting tables in a form that two conversions
 * can be compared by. LojaConvertidaDoSqlite gives the reference side, with every table that Tudo
 * ticks; Ordenadas then reads a table back from committed work only.
 */
#include "support/LojaAmostra.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "SampleData.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "shell/execucao/TabelasConversao.h"

namespace testsupport {

Linhas Ordenadas(const QuavinoDb& q, const char* tabela)
{
    QStringList colunas;
    // Firebird pads its catalogue names with blanks, hence the TRIM; the alias C is there because
    // Committed takes a column's last word as its name.
    for (const QStringList& c : q.Committed(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS C FROM RDB$RELATION_FIELDS "
                                                           "WHERE RDB$RELATION_NAME = '%1' ORDER BY RDB$FIELD_POSITION")
                                                .arg(QLatin1StringView(tabela))))
        colunas << c[0];
    Linhas l = q.Committed(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(u','), QLatin1StringView(tabela)));
    // A SELECT without ORDER BY promises no order, so the rows are sorted here by their texts.
    std::sort(l.begin(), l.end());
    return l;
}

TSelecaoTabelas Tudo(bool estoque)
{
    TSelecaoTabelas s;
    for (const TTabelaConversao& t : TabelasConversao())
        s.*t.Marcada = true;
    s.ConverteEstoque = estoque;
    return s;
}

bool ConverteDe(platform::SourceConnection& origem, QuavinoDb& q, RecordingUi& ui, const TSelecaoTabelas& s)
{
    q.transaction.StartTransaction();
    TClassesConversaoController controlador;
    return controlador.FEfetuaConversao(Parametros(s), origem, q.db, q.transaction, ui, ui);
}

void PreencheLojaAmostra(TelmoraDb& t)
{
    sample::AddCities(t.path, 30);
    sample::AddCatalogue(t.path);
    sample::AddMoreCatalogue(t.path, 20, 10);
    sample::AddPartners(t.path, 40, 10, 30);
    sample::AddProducts(t.path, 60, 5, 5, 5);
}

void LojaConvertidaDoSqlite(TelmoraDb& t, QuavinoDb& direto)
{
    PreencheLojaAmostra(t);
    RecordingUi ui;
    ASSERT_TRUE(ConverteDe(t.connection, direto, ui, Tudo())) << ui.Messages().join(u'\n').toStdString();
}

}  // namespace testsupport
