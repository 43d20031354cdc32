/*
 * Builds and runs the insert of one manufacturer into cadfabr. The setters shape the values,
 * montaSQL turns both into a bound statement, and GravaFabr passes it to ExecutaOuAvisa with the
 * text that introduces a refusal.
 */
#include "catalogue/Fabricante.h"

TFabricante::TFabricante(platform::FbDatabase* cnBanco) : TConversao(cnBanco) { limpaVariavel(); }

void TFabricante::limpaVariavel()
{
    FCodFabric.clear();
    FDescricao.clear();
}

platform::BoundStatement TFabricante::montaSQL() const
{
    platform::RowValues linha(2);
    linha.Add(QStringLiteral("cadfabr.codFabric"), platform::TextValue(FCodFabric));
    linha.Add(QStringLiteral("cadfabr.Descricao"), platform::TextValue(FDescricao));
    return linha.Insert(QStringLiteral("cadfabr"));
}

bool TFabricante::GravaFabr()
{
    ExecutaOuAvisa(montaSQL(), QStringLiteral("Ocorreu um erro durante a conversão de Fabricantes. Motivo: "));
    return true;
}

// "7" becomes "00007"; of "1234567" only "12345" is kept.
void TFabricante::setCodFabric(const QString& Value) { FCodFabric = StrZero(Primeiros(Value, 5), 5); }
void TFabricante::setDescricao(const QString& Value) { FDescricao = Primeiros(Value, 30); }
