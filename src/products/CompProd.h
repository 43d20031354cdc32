#pragma once
// TConverteCompProd: a row of COMPPROD, the stock of a product per company
// and grid (quantities and prices). A conversion only empties the table; the
// insert of one row is there for a caller that needs it.
#include <QString>

#include "core/classConversao.h"

class TConverteCompProd : public TConversao {
public:
    explicit TConverteCompProd(platform::FbDatabase* cBanco);

    // Empties COMPPROD and commits the run's transaction; raises on failure.
    void LimpaTabela();
    static QString ComandoLimpeza() { return QStringLiteral("Delete from COMPPROD"); }
    // CodProd six zeros, company "00", grid "0000", stock and cost 0.
    void LimpaVariavel();
    // Inserts the record through QDestino; raises on refusal. The record stays as it is.
    bool ExecutaSql();

    QString CodProd() const { return FCodProd; }
    QString CodEmpresa() const { return FCodEmpresa; }
    QString CodGrade() const { return FCodGrade; }
    double Estoque() const { return FEstoque; }
    double EstMaximo() const { return FEstMaximo; }
    double EstMinimo() const { return FEstMinimo; }
    double PrecoCusto() const { return FPrecoCusto; }
    double PrecoMedio() const { return FPrecoMedio; }
    double EstoquDisp() const { return FEstoqueDisp; }
    double PrecoNF() const { return FPrecoNF; }

    // Zero-filled to 6; a longer code is kept whole.
    void SetCodProd(const QString& Value) { FCodProd = StrZero(Value, 6); }
    void SetCodEmpresa(const QString& Value) { FCodEmpresa = Value; }
    void SetCodGrade(const QString& Value) { FCodGrade = Value; }
    void SetEstoque(double Value) { FEstoque = Value; }
    void SetEstMaximo(double Value) { FEstMaximo = Value; }
    void SetEstMinimo(double Value) { FEstMinimo = Value; }
    void SetPrecoCusto(double Value) { FPrecoCusto = Value; }
    void setPrecoMedio(double Value) { FPrecoMedio = Value; }
    void setEstoqueDisp(double Value) { FEstoqueDisp = Value; }
    void setPrecoNf(double Value) { FPrecoNF = Value; }

private:
    platform::BoundStatement MontaSql() const;

    QString FCodProd, FCodEmpresa, FCodGrade;
    double FEstoque = 0, FEstMaximo = 0, FEstMinimo = 0, FPrecoCusto = 0, FPrecoMedio = 0, FEstoqueDisp = 0;
    double FPrecoNF = 0;
};
