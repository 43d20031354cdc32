/*
 * Finds, replaces and deletes "NAME=VALUE" lines; reading and writing both go through
 * IndiceDoNome, so they act on the same first match.
 */
#include "core/ListaParametros.h"

qsizetype TListaParametros::IndiceDoNome(const QString& Chave) const
{
    for (qsizetype i = 0; i < FLinhas.size(); ++i) {
        const qsizetype igual = FLinhas[i].indexOf(u'=');
        // The whole name must match; a line starting with "=" has an empty name.
        if (igual >= 0 && QStringView(FLinhas[i]).left(igual).compare(Chave, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TListaParametros::SetValor(const QString& Chave, const QString& Valor)
{
    const qsizetype i = IndiceDoNome(Chave);
    if (Valor.isEmpty()) {
        if (i >= 0)
            FLinhas.removeAt(i);
        return;
    }
    const QString linha = Chave + u'=' + Valor;
    if (i >= 0)
        FLinhas[i] = linha;
    else
        FLinhas.append(linha);
}

QString TListaParametros::Valor(const QString& Chave) const
{
    const qsizetype i = IndiceDoNome(Chave);
    // Cuts at the first "=": "A=B=C" gives "B=C".
    return i < 0 ? QString() : FLinhas[i].mid(FLinhas[i].indexOf(u'=') + 1);
}
