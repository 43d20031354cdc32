#pragma once
// The run's parameter list: its keys, and how the window's ticks fill it.
#include <QString>

#include "core/ListaParametros.h"

// The keys of the list.
namespace Parametro {
inline const QString Clientes = QStringLiteral("CLIENTES");
inline const QString Cidades = QStringLiteral("CIDADES");
inline const QString Fornecedores = QStringLiteral("FORNECEDORES");
inline const QString Grupos = QStringLiteral("GRUPOS");
inline const QString Fabricantes = QStringLiteral("FABRICANTES");
inline const QString Familias = QStringLiteral("FAMILIAS");
inline const QString ClassificacaoFiscal = QStringLiteral("CLASSIFICACAOFISCAL");
inline const QString Produtos = QStringLiteral("PRODUTOS");
inline const QString ConverteEstoque = QStringLiteral("CONVERTEESTOQUE");
inline const QString CaminhoBDDestino = QStringLiteral("CAMINHO BD DESTINO");
inline const QString CaminhoBDOrigem = QStringLiteral("CAMINHO BD ORIGEM");
}  // namespace Parametro

// The tables an operator ticked, as the window's check boxes hold them.
struct TSelecaoTabelas {
    bool Cidades = false;
    bool Clientes = false;
    bool Fornecedores = false;
    bool GruposProdutos = false;
    bool Fabricantes = false;
    bool Familias = false;
    bool ClassificacaoFiscal = false;
    bool Produtos = false;
    bool ConverteEstoque = false;
};

// The eleven bare key lines every list starts with.
void IniciaListaParametros(TListaParametros& MParams);
// Sets "S" for each ticked table (in the run's order), then CONVERTEESTOQUE
// to "S" or "N".
void CarregaParametros(TListaParametros& MParams, const TSelecaoTabelas& Selecao);
