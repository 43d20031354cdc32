/*
 * Holds one product group and inserts it into GRUPROD through QDestino, the query inherited from
 * TConversao. Each successful insert clears the record, so the next group starts from empty texts
 * and zero days.
 */
#include "catalogue/GrupoProduto.h"

namespace {

const QString kInsereGrupo = QStringLiteral(
    "INSERT INTO GRUPROD ( CODGRUPO, DESCRICAO, DIASESTMAXIMO, DIASESTMINIMO) "
    "VALUES (:pCODGRUPO, :pDESCRICAO, :pDIASESTMAXIMO, :pDIASESTMINIMO)");

}  // namespace

TConverteGruposProd::TConverteGruposProd(platform::FbDatabase* cBanco) : TConversao(cBanco) { LimpaVariavel(); }

void TConverteGruposProd::LimpaVariavel()
{
    FCodigo.clear();
    FDescricao.clear();
    FDiasEstoqueMaximo = 0;
    FDiasEstoqueMinimo = 0;
}

void TConverteGruposProd::LimpaTabela()
{
    ExecutaEConfirma(QStringLiteral("Delete From GRUPROD"), QStringLiteral("Commit;"));
}

bool TConverteGruposProd::ExecutaSql()
{
    QDestino->SetSQL(kInsereGrupo);
    QDestino->SetParamText(QStringLiteral("pCODGRUPO"), FCodigo);
    QDestino->SetParamText(QStringLiteral("pDESCRICAO"), FDescricao);
    QDestino->SetParamInteger(QStringLiteral("pDIASESTMAXIMO"), FDiasEstoqueMaximo);
    QDestino->SetParamInteger(QStringLiteral("pDIASESTMINIMO"), FDiasEstoqueMinimo);
    QDestino->ExecSQL();
    // Reached only if the insert did not raise; after a failure the refused group is still in the
    // fields.
    LimpaVariavel();
    return true;
}

// "7" becomes "007" and "1234" becomes "234": the end of the code counts, not its start.
void TConverteGruposProd::SetCodigo(const QString& Value) { FCodigo = StrZero(Ultimos(Value, 3), 3); }
void TConverteGruposProd::SetDescricao(const QString& Value) { FDescricao = Primeiros(Apara(Value), 30); }
