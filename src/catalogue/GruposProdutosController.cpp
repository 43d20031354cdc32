#include "catalogue/GruposProdutosController.h"

#include "catalogue/GrupoProduto.h"
#include "core/PercorreOrigem.h"

using namespace platform;

namespace {

const QString kBuscaSecoes = QStringLiteral("SELECT SECAO, DESCRICAO FROM TBL_SECAO");

}  // namespace

SourceQuery& TClassPreencheDadosGruposProdutos::BuscaGruposProdutosBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, kBuscaSecoes);
}

void TClassPreencheDadosGruposProdutos::PreencheDadosGruposProdutos(SourceConnection& DbOrigem,
                                                                    FbDatabase& DbDestino, Gauge& Barra,
                                                                    Label& lblInfo)
{
    TConverteGruposProd ConverteGrupos(&DbDestino);
    SourceQuery qryBusca(&DbOrigem);

    ConverteGrupos.LimpaTabela();
    BuscaGruposProdutosBDOrigem(qryBusca);
    PercorreOrigem(DbDestino, qryBusca, Barra, lblInfo, QStringLiteral("Grupos de produtos"),
                   {QStringLiteral("TBL_SECAO"), QStringLiteral("SECAO")}, [&] {
        ConverteGrupos.SetCodigo(qryBusca.FieldText(QStringLiteral("SECAO")));
        ConverteGrupos.SetDescricao(qryBusca.FieldText(QStringLiteral("DESCRICAO")));
        ConverteGrupos.ExecutaSql();
    });
}
