/*
 * Finds the opening-stock movements already in MVGERAL for products of this conversion, words the
 * message about them and deletes them. FMovimentosIniciais counts them per product in the target,
 * FEstoqueInicialAnterior keeps the codes the source also has, and PApagaEstoqueInicialAnterior
 * deletes for just those codes. Count and deletion share kFormaFixa, so what is deleted is of the
 * same form as what was counted.
 */
#include "products/EstoqueInicial.h"

#include <QStringList>
#include <algorithm>

#include "core/classConversao.h"
#include "platform/FbQuery.h"
#include "platform/SourceQuery.h"
#include "products/Produto.h"

using namespace platform;

namespace {

// The fixed form PGravaEstoqueProduto writes, bound by LigaFormaFixa.
const QString kFormaFixa = QStringLiteral(
    "CODEMPRESA = :EMPRESA AND TIPOAGENTE = :TIPOAGENTE AND CODIGOAGENTE = :AGENTE AND CODGRADE = :GRADE "
    "AND TIPOMOV = :TIPOMOV");
const QString kContaPorProduto =
    QStringLiteral("SELECT CODPROD, COUNT(*) AS N FROM MVGERAL WHERE ") + kFormaFixa + QStringLiteral(" GROUP BY CODPROD");
const QString kCodigosOrigem = QStringLiteral("SELECT PRODUTO_ESTOCADO FROM TBL_PRODUTO_ESTOCADO");
// Codes per deletion: a statement per product would read MVGERAL once for
// each of them.
constexpr qsizetype kCodigosPorExclusao = 500;

// Goes after SetSQL, with a text that contains kFormaFixa: it binds the five names that form uses.
void LigaFormaFixa(FbQuery& q)
{
    using M = TConversao::MovimentoInicial;
    q.SetParamText(QStringLiteral("EMPRESA"), M::Empresa);
    q.SetParamText(QStringLiteral("TIPOAGENTE"), M::TipoAgente);
    q.SetParamText(QStringLiteral("AGENTE"), M::Agente);
    q.SetParamText(QStringLiteral("GRADE"), M::Grade);
    q.SetParamText(QStringLiteral("TIPOMOV"), M::TipoMov);
}

}  // namespace

// Movements, not products: counts of 2 and 3 give 5, and no products give 0.
int TEstoqueInicialAnterior::Total() const
{
    int n = 0;
    for (int v : PorProduto)
        n += v;
    return n;
}

QHash<QString, int> FMovimentosIniciais(FbDatabase& BDDestino)
{
    QHash<QString, int> Existentes;
    FbQuery q(&BDDestino);
    q.SetSQL(kContaPorProduto);
    LigaFormaFixa(q);
    q.Open();
    for (; !q.Eof(); q.Next())
        Existentes.insert(q.FieldText(QStringLiteral("CODPROD")), q.FieldText(QStringLiteral("N")).toInt());
    q.Close();
    return Existentes;
}

TEstoqueInicialAnterior FEstoqueInicialAnterior(SourceConnection& BDOrigem, const QHash<QString, int>& Existentes)
{
    TEstoqueInicialAnterior Anterior;
    // With no such movement in the target, the source isn't read at all.
    if (Existentes.isEmpty())
        return Anterior;
    SourceQuery Origem(&BDOrigem);
    Origem.SetSQL(kCodigosOrigem);
    Origem.OpenUncounted();
    for (; !Origem.Eof(); Origem.Next()) {
        // Cleaned by the product conversion's own rule, since the counts are keyed by the code as
        // the target holds it.
        const QString Codigo = TConverteProduto::CodigoProduto(Origem.FieldText(QStringLiteral("PRODUTO_ESTOCADO")));
        // Inserting replaces: two source codes that clean to the same one count its movements
        // once, not twice.
        if (const auto it = Existentes.constFind(Codigo); it != Existentes.constEnd())
            Anterior.PorProduto.insert(Codigo, it.value());
    }
    return Anterior;
}

QString TextoEstoqueInicialAnterior(const TEstoqueInicialAnterior& Anterior)
{
    return QStringLiteral("O Quavino já tem %1 movimento(s) de estoque inicial (MVGERAL) de %2 produto(s) desta "
                          "conversão, gravados por uma conversão anterior; gravá-los de novo dobraria o estoque da "
                          "loja.")
        .arg(Anterior.Total())
        .arg(Anterior.PorProduto.size());
}

QString TextoComoSubstituirEstoque()
{
    return QStringLiteral("Para substituí-los pelos desta conversão, confirme na janela ou use "
                          "--replace-opening-stock na linha de comando.");
}

void PApagaEstoqueInicialAnterior(FbDatabase& BDDestino, const TEstoqueInicialAnterior& Anterior)
{
    const QStringList Codigos = Anterior.PorProduto.keys();
    FbQuery q(&BDDestino);
    // 1200 codes go as 500, 500 and 200. With no codes the loop doesn't run, so no statement with
    // an empty IN list is made.
    for (qsizetype Inicio = 0; Inicio < Codigos.size(); Inicio += kCodigosPorExclusao) {
        const qsizetype Quantos = std::min(kCodigosPorExclusao, Codigos.size() - Inicio);
        QStringList Parametros;
        for (qsizetype i = 0; i < Quantos; ++i)
            Parametros << QStringLiteral(":P%1").arg(i);
        // Built anew for each lot, as the last may have fewer parameters. Only parameter names
        // enter the text; the codes are bound as values.
        q.SetSQL(QStringLiteral("DELETE FROM MVGERAL WHERE ") + kFormaFixa + QStringLiteral(" AND CODPROD IN (") +
                 Parametros.join(QStringLiteral(", ")) + u')');
        LigaFormaFixa(q);
        for (qsizetype i = 0; i < Quantos; ++i)
            q.SetParamText(QStringLiteral("P%1").arg(i), Codigos[Inicio + i]);
        q.ExecSQL();
    }
}
