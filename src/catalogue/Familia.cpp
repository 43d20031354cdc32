/*
 * Turns one product family into an insert for FAMILIA. SetCodFamilia and SetDescricao shape the
 * values, MontaSQL binds them, and GravaFamilia runs the statement through ExecutaOuAvisa.
 */
#include "catalogue/Familia.h"

TFamilia::TFamilia(platform::FbDatabase* CnBanco) : TConversao(CnBanco) { LimpaVariavel(); }

void TFamilia::LimpaVariavel()
{
    FCodFamilia.clear();
    FDescricao.clear();
}

platform::BoundStatement TFamilia::MontaSQL() const
{
    platform::RowValues linha(2);
    linha.Add(QStringLiteral("FAMILIA.CODIGO"), platform::TextValue(FCodFamilia));
    linha.Add(QStringLiteral("FAMILIA.DESCRICAO"), platform::TextValue(FDescricao));
    return linha.Insert(QStringLiteral("FAMILIA"));
}

bool TFamilia::GravaFamilia()
{
    ExecutaOuAvisa(MontaSQL(), QStringLiteral("Ocorreu um erro durante a conversão de Famílias. Motivo: "));
    return true;
}

// "5" becomes "05" and "123" becomes "12", so codes that differ only from the third character on
// coincide.
void TFamilia::SetCodFamilia(const QString& Value) { FCodFamilia = StrZero(Primeiros(Value, 2), 2); }
void TFamilia::SetDescricao(const QString& Value) { FDescricao = Primeiros(Value, 30); }
