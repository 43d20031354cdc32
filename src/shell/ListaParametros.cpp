/*
 * Keeps the run's choices as "name=value" text lines and turns the operator's ticks into them.
 * SetValor and Valor both find their line through IndiceDoNome, so they agree on what counts as a
 * name.
 */
#include "shell/ListaParametros.h"

qsizetype TListaParametros::IndiceDoNome(const QString& Chave) const
{
    for (qsizetype i = 0; i < FLinhas.size(); ++i) {
        const qsizetype igual = FLinhas[i].indexOf(u'=');
        // A line without "=" is passed over, even when its whole text equals the key. The first
        // match wins, in any letter case.
        if (igual >= 0 && QStringView(FLinhas[i]).left(igual).compare(Chave, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TListaParametros::SetValor(const QString& Chave, const QString& Valor)
{
    const qsizetype i = IndiceDoNome(Chave);
    // An empty value removes the line, so Valor answers empty text for it, just as for a name that
    // was never set.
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
    // Cuts at the first "=" only: from "A=B=C" the value is "B=C".
    return i < 0 ? QString() : FLinhas[i].mid(FLinhas[i].indexOf(u'=') + 1);
}

void IniciaListaParametros(TListaParametros& MParams)
{
    for (const QString* chave : {&Parametro::Clientes, &Parametro::Cidades, &Parametro::Fornecedores,
                                 &Parametro::Grupos, &Parametro::Fabricantes, &Parametro::Familias,
                                 &Parametro::ClassificacaoFiscal, &Parametro::Produtos, &Parametro::ConverteEstoque,
                                 &Parametro::CaminhoBDDestino, &Parametro::CaminhoBDOrigem})
        MParams.Add(*chave);
}

void CarregaParametros(TListaParametros& MParams, const TSelecaoTabelas& Selecao)
{
    const std::pair<bool, const QString*> marcadas[] = {
        {Selecao.Cidades, &Parametro::Cidades},
        {Selecao.Clientes, &Parametro::Clientes},
        {Selecao.Fornecedores, &Parametro::Fornecedores},
        {Selecao.GruposProdutos, &Parametro::Grupos},
        {Selecao.Fabricantes, &Parametro::Fabricantes},
        {Selecao.Familias, &Parametro::Familias},
        {Selecao.ClassificacaoFiscal, &Parametro::ClassificacaoFiscal},
        {Selecao.Produtos, &Parametro::Produtos},
    };
    for (const auto& [marcada, chave] : marcadas)
        if (marcada)
            MParams.SetValor(*chave, QStringLiteral("S"));
    // Written both ways, unlike the tables above, where an unticked box leaves the list as it was.
    MParams.SetValor(Parametro::ConverteEstoque, Selecao.ConverteEstoque ? QStringLiteral("S") : QStringLiteral("N"));
}
