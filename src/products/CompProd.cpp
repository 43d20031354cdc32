/*
 * Holds one stock record in memory, turns it into a bound INSERT for compprod and runs it through
 * QDestino, or empties the table and commits.
 */
#include "products/CompProd.h"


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

platform::BoundStatement TConverteCompProd::MontaSql() const
{
    using platform::NumberValue;
    using platform::TextValue;
    // Ten matches the Add calls below; keep the two in step when a column is added or removed.
    platform::RowValues linha(10);
    linha.Add(QStringLiteral("compprod.codprod"), TextValue(FCodProd));
    linha.Add(QStringLiteral("compprod.codempresa"), TextValue(FCodEmpresa));
    linha.Add(QStringLiteral("compprod.codgrade"), TextValue(FCodGrade));
    linha.Add(QStringLiteral("compprod.estoque"), NumberValue(FEstoque));
    linha.Add(QStringLiteral("compprod.estoqueDisponivel"), NumberValue(FEstoqueDisp));
    linha.Add(QStringLiteral("compprod.estminimo"), NumberValue(FEstMinimo));
    linha.Add(QStringLiteral("compprod.estmaximo"), NumberValue(FEstMaximo));
    linha.Add(QStringLiteral("compprod.precomedio"), NumberValue(FPrecoMedio));
    linha.Add(QStringLiteral("compprod.precocusto"), NumberValue(FPrecoCusto));
    linha.Add(QStringLiteral("compprod.preconf"), NumberValue(FPrecoNF));
    return linha.Insert(QStringLiteral("compprod"));
}

bool TConverteCompProd::ExecutaSql()
{
    // This takes SetStatement and ExecSQL rather than ExecRow, so the insert runs on the caller's
    // thread, after any rows still waiting in WriteBehind. The result is true whenever it returns;
    // a refusal leaves by exception.
    QDestino->SetStatement(MontaSql());
    QDestino->ExecSQL();
    return true;
}
