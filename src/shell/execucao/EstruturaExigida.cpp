/*
 * Works out which tables, columns and text widths the selected conversions need, and lists what
 * the two databases lack of them. ExigenciasDaSelecao gathers the needs from TabelasConversao;
 * FaltasNaEstrutura compares them with the columns an empty query on each Telmora table reports
 * and with one reading of the Quavino catalogue. Names found in the databases are turned to
 * capitals while the wanted ones are compared as they stand, so the needs must be written in
 * capitals. TemTabelaDoQuavino asks a looser question of the same catalogue, whatever was
 * selected.
 */
#include "shell/execucao/EstruturaExigida.h"

#include <QHash>
#include <algorithm>
#include <map>

#include "core/classConversao.h"
#include "platform/FbError.h"
#include "platform/FbQuery.h"
#include "platform/SourceQuery.h"

using namespace platform;

namespace {

// Merges one need into the list, so that a table appears once however many conversions use it.
// With "CODIGO NOME" there already, "NOME CIDADE" adds only CIDADE. The search goes through the
// whole list each time, which keeps the tables in the order they were first needed.
void Acrescenta(std::vector<TTabelaExigida>& Tabelas, const TColunasUsadas& l)
{
    const QString& Nome = l.Tabela;
    auto it = std::find_if(Tabelas.begin(), Tabelas.end(), [&](const TTabelaExigida& t) { return t.Tabela == Nome; });
    if (it == Tabelas.end()) {
        Tabelas.push_back({Nome, {}});
        // push_back may move the vector's elements, which leaves the old iterator invalid; the new
        // entry is the last one.
        it = Tabelas.end() - 1;
    }
    for (const QString& c : l.Colunas.split(u' ', Qt::SkipEmptyParts))
        if (!it->Colunas.contains(c))
            it->Colunas << c;
}

// A Quavino column as the check sees it.
struct ColunaDestino {
    // Decides whether the width is checked at all: for a column that is not text, Largura holds
    // the field's length in bytes and is not compared.
    bool Texto = false;
    int Largura = 0;  // characters, for text
};

// The Quavino catalogue: table → column → its kind and width.
std::map<QString, QHash<QString, ColunaDestino>> CatalogoDestino(FbDatabase& BDDestino)
{
    FbQuery q(&BDDestino);
    // Field types 14 (CHAR) and 37 (VARCHAR) hold text of RDB$CHARACTER_LENGTH
    // characters.
    q.SetSQL(QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME) AS TABELA, TRIM(RF.RDB$FIELD_NAME) AS COLUNA, F.RDB$FIELD_TYPE AS TIPO, "
        "COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) AS LARGURA "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0"));
    q.Open();
    std::map<QString, QHash<QString, ColunaDestino>> c;
    for (; !q.Eof(); q.Next()) {
        const int tipo = q.FieldText(QStringLiteral("TIPO")).toInt();
        // Both names become capitals here, so lookups must use capitals too. Columns of one table
        // whose quoted names differ only in letter case would share an entry, the last one read
        // winning.
        c[q.FieldText(QStringLiteral("TABELA")).toUpper()][q.FieldText(QStringLiteral("COLUNA")).toUpper()] = {
            tipo == 14 || tipo == 37, q.FieldText(QStringLiteral("LARGURA")).toInt()};
    }
    q.Close();
    return c;
}

}  // namespace

TExigencias ExigenciasDaSelecao(const TListaParametros& MParams)
{
    TExigencias e;
    const bool Estoque = MParams.Valor(Parametro::ConverteEstoque) == u"S";
    for (const TTabelaConversao& t : TabelasConversao()) {
        // Anything but exactly "S" counts as not selected, an empty value included.
        if (MParams.Valor(t.Chave) != u"S")
            continue;
        for (const TNecessidades* n : {&t.Precisa, &t.PrecisaComEstoque}) {
            // The second set of needs counts only when the opening stock goes too; the pointer
            // comparison tells which of the two sets this turn is on.
            if (n == &t.PrecisaComEstoque && !Estoque)
                continue;
            for (const TColunasUsadas& l : n->Origem)
                Acrescenta(e.Origem, l);
            for (const TColunasUsadas& l : n->Destino)
                Acrescenta(e.Destino, l);
            // Widths are not merged as the columns are: a column required by two selected tables
            // is checked, and if too narrow reported, once for each.
            for (const TLarguraExigida& l : n->Larguras)
                e.Larguras.push_back(l);
        }
    }
    return e;
}

// Goes on after each lack it finds, so that the operator sees them all in one message. A table
// that is missing or unreadable gives a single item and its columns are passed over, as listing
// each of them would add nothing.
QStringList FaltasNaEstrutura(const TListaParametros& MParams, SourceConnection& BDOrigem, FbDatabase& BDDestino)
{
    const TExigencias e = ExigenciasDaSelecao(MParams);
    QStringList Faltas;

    for (const TTabelaExigida& t : e.Origem) {
        // The columns as the server describes the table's rows: no catalogue
        // function of the driver is needed, and nothing is read.
        QStringList Tem;
        try {
            SourceQuery q(&BDOrigem);
            q.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(t.Tabela));
            q.OpenUncounted();
            for (const QString& c : q.FieldNames())
                Tem << c.toUpper();
            q.Close();
        } catch (const platform::Stopped&) {
            throw;  // the operator's stop is no missing table
        } catch (const std::exception& erro) {
            // simplified() turns the line breaks of the driver's message into spaces, which keeps
            // the item on one line of TextoFaltas. The two texts go into one arg call so that a
            // "%1" or "%2" inside the error is not taken for a place to fill.
            Faltas << QStringLiteral("Telmora: a tabela %1 não pôde ser lida (%2)")
                          .arg(t.Tabela, ui::ErrorText(erro).simplified());
            continue;
        }
        for (const QString& c : t.Colunas)
            if (!Tem.contains(c))
                Faltas << QStringLiteral("Telmora: falta a coluna %1.%2").arg(t.Tabela, c);
    }

    // Read once for both loops below. Unlike a Telmora table that cannot be read, an error here is
    // not turned into an item: it leaves the method.
    const auto Destino = CatalogoDestino(BDDestino);
    for (const TTabelaExigida& t : e.Destino) {
        const auto Tabela = Destino.find(t.Tabela);
        if (Tabela == Destino.end()) {
            Faltas << QStringLiteral("Quavino: falta a tabela %1").arg(t.Tabela);
            continue;
        }
        for (const QString& c : t.Colunas)
            if (!Tabela->second.contains(c))
                Faltas << QStringLiteral("Quavino: falta a coluna %1.%2").arg(t.Tabela, c);
    }
    for (const TLarguraExigida& l : e.Larguras) {
        const auto Tabela = Destino.find(l.Tabela);
        if (Tabela == Destino.end() || !Tabela->second.contains(l.Coluna))
            continue;  // already listed as missing
        const ColunaDestino c = Tabela->second.value(l.Coluna);
        // A text column of 4 characters that must take 6 is listed; one of 6 or more passes, and
        // so does a column of any other type.
        if (c.Texto && c.Largura < l.Largura)
            Faltas << QStringLiteral("Quavino: a coluna %1.%2 tem %3 caracteres; a conversão grava %4")
                          .arg(l.Tabela, l.Coluna)
                          .arg(c.Largura)
                          .arg(l.Largura);
    }
    return Faltas;
}

// The first sentence says that no table was emptied, so this text is true only of a check made
// before the run deletes anything. It is written even for an empty list, which callers must test
// first.
QString TextoFaltas(const QStringList& Faltas)
{
    return QStringLiteral("A estrutura dos bancos não permite a conversão; nenhuma tabela foi apagada.") +
           kQuebraLinha + Faltas.join(kQuebraLinha);
}

namespace {

// Every Quavino table some step of the run writes or looks up, in the
// steps' order.
QStringList TabelasDoQuavino()
{
    QStringList Tabelas;
    for (const TTabelaConversao& t : TabelasConversao())
        for (const TNecessidades* n : {&t.Precisa, &t.PrecisaComEstoque})
            for (const TColunasUsadas& l : n->Destino)
                if (!Tabelas.contains(l.Tabela))
                    Tabelas << l.Tabela;
    return Tabelas;
}

}  // namespace

bool TemTabelaDoQuavino(FbDatabase& BDDestino)
{
    const auto Destino = CatalogoDestino(BDDestino);
    const QStringList Tabelas = TabelasDoQuavino();
    // One table found is enough, and its columns are not looked at; FaltasNaEstrutura does the
    // exact check for the selection.
    return std::any_of(Tabelas.begin(), Tabelas.end(), [&](const QString& t) { return Destino.count(t) > 0; });
}

// Does not look at the database: it names the same tables TemTabelaDoQuavino searches for, so it
// fits only after that method has answered false.
QString TextoNaoEQuavino(const QString& Arquivo)
{
    return QStringLiteral("O arquivo %1 é um banco de dados Firebird, mas não tem a estrutura do Quavino: nenhuma das "
                          "tabelas que a conversão grava existe nele (%2). Escolha o arquivo .FB que o Quavino usa.")
        .arg(Arquivo, TabelasDoQuavino().join(QStringLiteral(", ")));
}
