/*
 * Holds one product family, cleaned on the way in by LinhasFamilias(), and inserts it.
 */
#include "catalogue/Familia.h"

#include "catalogue/DescricoesCatalogo.h"
#include "core/MotorLinhas.h"

TFamilia::TFamilia(platform::FbDatabase* CnBanco) : TConversao(CnBanco) { LimpaVariavel(); }

void TFamilia::LimpaVariavel()
{
    FCodFamilia.clear();
    FDescricao.clear();
}

platform::BoundStatement TFamilia::MontaSQL() const
{
    return motor::Insere(LinhasFamilias(), {platform::TextValue(FCodFamilia), platform::TextValue(FDescricao)});
}

// A refusal is reported by ExecutaOuAvisa and still gives true, so the result says nothing about
// whether the row exists.
bool TFamilia::GravaFamilia()
{
    ExecutaOuAvisa(MontaSQL(), motor::Aviso(LinhasFamilias()));
    return true;
}

// The column is called CODIGO in the description, not CODFAMILIA; the lookup goes by that name.
void TFamilia::SetCodFamilia(const QString& Value) { FCodFamilia = motor::Limpa(motor::Coluna(LinhasFamilias(), "CODIGO"), Value); }
void TFamilia::SetDescricao(const QString& Value) { FDescricao = motor::Limpa(motor::Coluna(LinhasFamilias(), "DESCRICAO"), Value); }
