/*
 * Builds a sample shop in a Telmora source, runs the conversion controller over it and reads the
 * resulting Quavino tables back in a form two runs can be compared by. PreencheLojaAmostra adds
 * the ordinary rows and PreencheLojaHostil then overwrites some of them; ConverteDe runs the
 * selection that Tudo builds. Ordenadas and DespejoDasTabelas read through QuavinoDb::Committed,
 * so they belong after the conversion.
 */
#include "support/LojaAmostra.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>

#include "SampleData.h"
#include "core/RegionalSettings.h"
#include "shell/execucao/ClassesConversaoController.h"
#include "shell/execucao/TabelasConversao.h"

namespace testsupport {

Linhas Ordenadas(const QuavinoDb& q, const char* tabela)
{
    // Firebird pads the catalogue's names with blanks, hence the TRIM. Naming the columns by field
    // position fixes which one leads each row, and so how the rows sort.
    QStringList colunas;
    for (const QStringList& c : q.Committed(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS C FROM RDB$RELATION_FIELDS "
                                                           "WHERE RDB$RELATION_NAME = '%1' ORDER BY RDB$FIELD_POSITION")
                                                .arg(QLatin1StringView(tabela))))
        colunas << c[0];
    Linhas l = q.Committed(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(u','), QLatin1StringView(tabela)));
    // Rows compare as text, column by column from the first, so neither insertion order nor a
    // missing key matters. Equal rows both stay, side by side.
    std::sort(l.begin(), l.end());
    return l;
}

QString SemHoje(QString texto)
{
    // Only where the date stands alone: inside a longer run of digits (a
    // phone number, a tax number) the same digits are no date.
    const QDate hoje = regional::Today();
    // Escaped because the dots of "dd.MM.yyyy" would otherwise match any character. With today at
    // 5 March 2024, "05032024" alone is replaced, while "105032024" stays.
    for (const char* forma : {"dd.MM.yyyy", "dd/MM/yyyy", "ddMMyyyy", "yyyy-MM-dd"})
        texto.replace(QRegularExpression(QStringLiteral("(?<![0-9])%1(?![0-9])")
                                             .arg(QRegularExpression::escape(hoje.toString(QString::fromLatin1(forma))))),
                      QStringLiteral("<hoje>"));
    return texto;
}

QString DespejoDasTabelas(const QuavinoDb& q)
{
    QString s;
    for (const char* tabela : kTabelasQuavino) {
        const Linhas linhas = Ordenadas(q, tabela);
        s += QStringLiteral("## %1 (%2)\n").arg(QLatin1StringView(tabela)).arg(linhas.size());
        for (const QStringList& l : linhas)
            s += l.join(u'|') + u'\n';
    }
    return SemHoje(s);
}

void PreencheLojaHostil(TelmoraDb& t)
{
    // The plain shop must come first: the updates below pick rows by rowid and would change
    // nothing in empty tables.
    PreencheLojaAmostra(t);
    // Texts that would end a literal, name a parameter or comment the rest
    // out, were they spliced into a statement; numbers at the edges of their
    // types; a character the Quavino file cannot hold (refused and reported).
    t.Exec(QStringLiteral(
        "UPDATE TBL_CLIENTE SET RAZAO_SOCIAL = 'x''); DELETE FROM CIDADES; --', NOME_FANTASIA = ':V1 ? :L1', "
        "ENDERECO = 'a:b ; -- c /* d', BAIRRO = '''''', CONTATO = '\"N\"', LIMITE_CREDITO = 0.1 "
        "WHERE rowid = 1"));
    t.Exec(QStringLiteral("UPDATE TBL_CLIENTE SET RAZAO_SOCIAL = 'Ação Çé Ñ º', LIMITE_CREDITO = 9999999999999.99 "
                          "WHERE rowid = 2"));
    t.Exec(QStringLiteral("UPDATE TBL_CLIENTE SET LIMITE_CREDITO = -0.01 WHERE rowid = 3"));
    t.Exec(QStringLiteral("UPDATE TBL_FORNECEDOR SET RAZAO_SOCIAL = 'O''Reilly & \"Filhos\"', "
                          "NOME_FANTASIA = 'x''); --', ENDERECO = '/* :P */' WHERE rowid = 1"));
    // COMISSAO gets 2147483648, one more than a signed 32-bit integer holds.
    t.Exec(QStringLiteral("UPDATE TBL_PRODUTO_ESTOCADO SET DESCRICAO = 'Caneca 300ml ''Copa''; --', "
                          "PRECO_VENDA = 12345.6789, PRECO_COMPRA = 0.0001, COMISSAO = 2147483648, "
                          "PERDAS = 1E-4, SALDO = 1.5, CUSTO_UNITARIO = -3.5 WHERE rowid = 1"));
    // 0.30000000000000004 is what 0.1 + 0.2 gives in a double, so it shows any loss in the last
    // digits.
    t.Exec(QStringLiteral("UPDATE TBL_PRODUTO_ESTOCADO SET PRECO_VENDA = 0.30000000000000004, "
                          "ESTOQUE_MAXIMO = 2147483647, ESTOQUE_MINIMO = -2147483648, SALDO = 7 WHERE rowid = 2"));
    t.Exec(QStringLiteral("INSERT INTO TBL_MARCA (MARCA, DESCRICAO) VALUES ('9001', 'Łódź'), "
                          "('9002', 'x''); DELETE FROM CADFABR; --')"));
    t.Exec(QStringLiteral("INSERT INTO TBL_TIPO_PRODUTO (TIPO_PRODUTO, DESCRICAO) VALUES ('77', ':CODIGO \"?\"')"));
}

TSelecaoTabelas Tudo(bool estoque)
{
    TSelecaoTabelas s;
    for (const TTabelaConversao& t : TabelasConversao())
        s.Marca(t.Chave);
    s.ConverteEstoque = estoque;
    return s;
}

bool ConverteDe(platform::SourceConnection& origem, QuavinoDb& q, RecordingUi& ui, const TSelecaoTabelas& s)
{
    // The controller is handed a transaction already started; nothing here commits it or rolls it
    // back.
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
    // A failed ASSERT_TRUE leaves only this function: the calling test goes on unless it checks
    // for the fatal failure itself.
    ASSERT_TRUE(ConverteDe(t.connection, direto, ui, Tudo())) << ui.Messages().join(u'\n').toStdString();
}

}  // namespace testsupport
