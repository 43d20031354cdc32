/*
 * Holds one manufacturer, cleaned on the way in by LinhasFabricantes(), and inserts it.
 */
#include "catalogue/Fabricante.h"

#include "catalogue/DescricoesCatalogo.h"
#include "core/MotorLinhas.h"

TFabricante::TFabricante(platform::FbDatabase* cnBanco) : TConversao(cnBanco) { limpaVariavel(); }

void TFabricante::limpaVariavel()
{
    FCodFabric.clear();
    FDescricao.clear();
}

platform::BoundStatement TFabricante::montaSQL() const
{
    return motor::Insere(LinhasFabricantes(), {platform::TextValue(FCodFabric), platform::TextValue(FDescricao)});
}

// The result is true even when the database refused the row, so it can't be used to count written
// manufacturers.
bool TFabricante::GravaFabr()
{
    ExecutaOuAvisa(montaSQL(), motor::Aviso(LinhasFabricantes()));
    return true;
}

// Codes longer than five characters lose their end: ABCDEFG is stored as ABCDE.
void TFabricante::setCodFabric(const QString& Value) { FCodFabric = motor::Limpa(motor::Coluna(LinhasFabricantes(), "CODFABRIC"), Value); }
void TFabricante::setDescricao(const QString& Value) { FDescricao = motor::Limpa(motor::Coluna(LinhasFabricantes(), "DESCRICAO"), Value); }
