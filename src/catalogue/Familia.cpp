#include "catalogue/Familia.h"

TFamilia::TFamilia(platform::FbDatabase* CnBanco) : TConversao(CnBanco) { LimpaVariavel(); }

void TFamilia::LimpaVariavel()
{
    FCodFamilia.clear();
    FDescricao.clear();
}

QString TFamilia::MontaSQL() const
{
    return QStringLiteral("INSERT INTO FAMILIA( FAMILIA.CODIGO, FAMILIA.DESCRICAO) VALUES (") +
           LiteralTexto(FCodFamilia) + u',' + QString(20, u' ') + LiteralTexto(FDescricao) + u')';
}

bool TFamilia::GravaFamilia()
{
    ExecutaOuAvisa(MontaSQL(), QStringLiteral("Ocorreu um erro durante a conversão de Famílias. Motivo: "));
    return true;
}

void TFamilia::SetCodFamilia(const QString& Value) { FCodFamilia = StrZero(Primeiros(Value, 2), 2); }
void TFamilia::SetDescricao(const QString& Value) { FDescricao = Primeiros(Value, 30); }
