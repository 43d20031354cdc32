#include "catalogue/ClassificacaoFiscalController.h"

#include "catalogue/ClassificacaoFiscal.h"
#include "core/PercorreOrigem.h"

using namespace platform;

namespace {

const QString kBuscaClassificacoes =
    QStringLiteral("SELECT CLASSIFICACAO_FISCAL, NCM FROM TBL_CLASSIFICACAO_FISCAL");

}  // namespace

SourceQuery& TClassificacaoFiscalController::BuscaClassificacaoFiscalBDOrigem(SourceQuery& qryBusca)
{
    return AbreOrigem(qryBusca, kBuscaClassificacoes);
}

void TClassificacaoFiscalController::PreencheConverteClassificacaoFiscal(SourceConnection& DbOrigem,
                                                                         FbDatabase& DbDestino, Gauge& Barra,
                                                                         Label& lblInfo)
{
    TConverteClassificacaoFiscal ClassificacaoFiscal(&DbDestino);
    SourceQuery qryBusca(&DbOrigem);
    TConversao Conversao(&DbDestino);

    ClassificacaoFiscal.LimpaTabela();
    BuscaClassificacaoFiscalBDOrigem(qryBusca);
    PercorreOrigem(DbDestino, qryBusca, Barra, lblInfo, QStringLiteral("Classificacao Fiscal"),
                   {QStringLiteral("TBL_CLASSIFICACAO_FISCAL"), QStringLiteral("CLASSIFICACAO_FISCAL")}, [&] {
        // A classification without an NCM number has nothing Quavino can use.
        const QString Ncm = Conversao.FRemoveCaracter(qryBusca.FieldText(QStringLiteral("NCM")));
        if (Ncm.isEmpty())
            return;
        ClassificacaoFiscal.SetCodClasFis(qryBusca.FieldText(QStringLiteral("CLASSIFICACAO_FISCAL")));
        ClassificacaoFiscal.SetCodNBM(Ncm);
        ClassificacaoFiscal.SetCodigoNCM(ClassificacaoFiscal.CodNBM());
        ClassificacaoFiscal.GravaClassificacaoFiscal(&DbDestino);
    });
}

bool TClassificacaoFiscalController::ClassificacaoJaExiste(const QString& CodigoNCM, FbDatabase& Banco)
{
    FbQuery QBusca(&Banco);
    QBusca.SetSQL(QStringLiteral("SELECT * FROM CLASFISC WHERE CODIGONCM = :CODIGONCM"));
    QBusca.SetParamText(QStringLiteral("CODIGONCM"), CodigoNCM);
    QBusca.Open();
    return !QBusca.Eof();
}
