#include "catalogue/Fabricante.h"

TFabricante::TFabricante(platform::FbDatabase* cnBanco) : TConversao(cnBanco) { limpaVariavel(); }

void TFabricante::limpaVariavel()
{
    FCodFabric.clear();
    FDescricao.clear();
}

QString TFabricante::montaSQL() const
{
    return QStringLiteral("Insert into cadfabr ( cadfabr.codFabric, cadfabr.Descricao) Values (") +
           LiteralTexto(FCodFabric) + QStringLiteral(",        ") + LiteralTexto(FDescricao) + u')';
}

bool TFabricante::GravaFabr()
{
    ExecutaOuAvisa(montaSQL(), QStringLiteral("Ocorreu um erro durante a conversão de Fabricantes. Motivo: "));
    return true;
}

void TFabricante::setCodFabric(const QString& Value) { FCodFabric = StrZero(Primeiros(Value, 5), 5); }
void TFabricante::setDescricao(const QString& Value) { FDescricao = Primeiros(Value, 30); }
