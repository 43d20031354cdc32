#pragma once
// TClassPreencheDadosProdutos: converts Telmora's products
// (TBL_PRODUTO_ESTOCADO) into PRODUTO. Each row takes its unit, colour, bar
// code and tax data from four further Telmora tables, posts its opening
// stock when asked, and is written, with a tax detail row for the CSOSN
// situation, when it is in use. PRODUTO, COMPPROD and PRODUTODETALHE are
// emptied first.
#include <QString>
#include <optional>

#include "platform/FbDatabase.h"
#include "platform/SourceConnection.h"
#include "platform/SourceQuery.h"
#include "core/Ui.h"
#include "products/EstoqueInicial.h"
#include "core/ListaParametros.h"

class TClassPreencheDadosProdutos {
public:
    platform::SourceQuery& BuscaProdutosBDOrigem(platform::SourceQuery& qryBusca);
    // The look-ups: the first row's value, or empty text when there is none.
    QString BuscaUnidade(const QString& CodGrade, platform::SourceConnection& dbOrigem);
    QString BuscaCor(const QString& CodCor, platform::SourceConnection& DbOrigem);
    QString BuscaCodBarra(const QString& CodProduto, platform::SourceConnection& DbOrigem);
    // ConverteEstoque "S" (exactly) posts every row's opening stock.
    void PreencheDadosProdutos(platform::SourceConnection& DbOrigem, platform::FbDatabase& DbDestino,
                               ui::Gauge& Barra, ui::Label& lblInfo, const QString& ConverteEstoque);
    // Opening-stock movements of an earlier run to delete together with the
    // product tables' clearing (the operator agreed to replace them).
    void SetEstoqueASubstituir(const TEstoqueInicialAnterior& Anterior) { FEstoqueASubstituir = Anterior; }

private:
    // The tax code's rates and situation under ALIQICMSREG00, BASEICMSREG00,
    // ALIQICMSECF and CODTRIBUT00 (trimmed); an empty value leaves no pair.
    TListaParametros& FBuscaDadosTributarios(const QString& CodCT, platform::SourceConnection& DbOrigem,
                                             TListaParametros& stlListaDadosTributarios);

    std::optional<TEstoqueInicialAnterior> FEstoqueASubstituir;
};
