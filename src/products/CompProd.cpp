#include "products/CompProd.h"

#include <QStringList>

TConverteCompProd::TConverteCompProd(platform::FbDatabase* cBanco) : TConversao(cBanco) { LimpaVariavel(); }

void TConverteCompProd::LimpaTabela()
{
    ExecutaEConfirma(ComandoLimpeza(), QStringLiteral("Commit;"));
}

void TConverteCompProd::LimpaVariavel()
{
    // The other quantities and prices are left as they are.
    SetCodProd(QString());
    SetCodEmpresa(QStringLiteral("00"));
    SetCodGrade(QStringLiteral("0000"));
    SetEstoque(0);
    SetPrecoCusto(0);
}

QString TConverteCompProd::MontaSql() const
{
    return QStringLiteral(" Insert Into compprod (compprod.codprod, compprod.codempresa, compprod.codgrade, "
                          "compprod.estoque, compprod.estoqueDisponivel, compprod.estminimo, compprod.estmaximo, "
                          "compprod.precomedio, compprod.precocusto, compprod.preconf) ") +
           QStringLiteral("Values ( ") +
           QStringList{LiteralTexto(FCodProd), LiteralTexto(FCodEmpresa), LiteralTexto(FCodGrade),
                       LiteralNumero(FEstoque), LiteralNumero(FEstoqueDisp), LiteralNumero(FEstMinimo),
                       LiteralNumero(FEstMaximo), LiteralNumero(FPrecoMedio), LiteralNumero(FPrecoCusto),
                       LiteralNumero(FPrecoNF)}
               .join(QStringLiteral(", ")) +
           QStringLiteral(") ");
}

bool TConverteCompProd::ExecutaSql()
{
    QDestino->SetSQL(MontaSql());
    QDestino->ExecSQL();
    return true;
}
