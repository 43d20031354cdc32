#include "shell/execucao/ListaParametros.h"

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
    MParams.SetValor(Parametro::ConverteEstoque, Selecao.ConverteEstoque ? QStringLiteral("S") : QStringLiteral("N"));
}
