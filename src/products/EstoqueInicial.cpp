#include "products/EstoqueInicial.h"

#include <QSet>

#include "platform/FbQuery.h"
#include "platform/SourceQuery.h"
#include "products/Produto.h"

using namespace platform;

namespace {

// The fixed form PGravaEstoqueProduto writes.
const QString kFormaFixa = QStringLiteral(
    "CODEMPRESA = '00' AND TIPOAGENTE = 'F' AND CODIGOAGENTE = '000000' AND CODGRADE = '0000' AND TIPOMOV = '04'");
const QString kContaPorProduto =
    QStringLiteral("SELECT CODPROD, COUNT(*) AS N FROM MVGERAL WHERE ") + kFormaFixa + QStringLiteral(" GROUP BY CODPROD");
const QString kApagaDoProduto =
    QStringLiteral("DELETE FROM MVGERAL WHERE ") + kFormaFixa + QStringLiteral(" AND CODPROD = :CODPROD");
const QString kCodigosOrigem = QStringLiteral("SELECT PRODUTO_ESTOCADO FROM TBL_PRODUTO_ESTOCADO");

}  // namespace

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
    q.Open();
    for (; !q.Eof(); q.Next())
        Existentes.insert(q.FieldText(QStringLiteral("CODPROD")), q.FieldText(QStringLiteral("N")).toInt());
    q.Close();
    return Existentes;
}

TEstoqueInicialAnterior FEstoqueInicialAnterior(SourceConnection& BDOrigem, const QHash<QString, int>& Existentes)
{
    TEstoqueInicialAnterior Anterior;
    if (Existentes.isEmpty())
        return Anterior;
    SourceQuery Origem(&BDOrigem);
    Origem.SetSQL(kCodigosOrigem);
    Origem.OpenUncounted();
    for (; !Origem.Eof(); Origem.Next()) {
        const QString Codigo = TConverteProduto::CodigoProduto(Origem.FieldText(QStringLiteral("PRODUTO_ESTOCADO")));
        if (const auto it = Existentes.constFind(Codigo); it != Existentes.constEnd())
            Anterior.PorProduto.insert(Codigo, it.value());
    }
    return Anterior;
}

QString TextoEstoqueInicialAnterior(const TEstoqueInicialAnterior& Anterior)
{
    return QStringLiteral("O Quavino já tem %1 movimento(s) de estoque inicial (MVGERAL) de %2 produto(s) desta "
                          "conversão, gravados por uma conversão anterior; gravá-los de novo dobraria o estoque da "
                          "loja. Para substituí-los pelos desta conversão, confirme na janela ou use "
                          "--replace-opening-stock na linha de comando.")
        .arg(Anterior.Total())
        .arg(Anterior.PorProduto.size());
}

void PApagaEstoqueInicialAnterior(FbDatabase& BDDestino, const TEstoqueInicialAnterior& Anterior)
{
    FbQuery q(&BDDestino);
    q.SetSQL(kApagaDoProduto);
    for (auto it = Anterior.PorProduto.cbegin(); it != Anterior.PorProduto.cend(); ++it) {
        q.SetParamText(QStringLiteral("CODPROD"), it.key());
        q.ExecSQL();
    }
}
