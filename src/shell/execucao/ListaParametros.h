#pragma once
// The run's parameter list: its keys, and how the window's ticks fill it.
#include <QSet>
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

// The tables an operator ticked, by their keys in the list of tables (see
// TabelasConversao.h), and whether the opening stock goes too.
struct TSelecaoTabelas {
    QSet<QString> Marcadas;
    bool ConverteEstoque = false;

    void Marca(const QString& Chave, bool Marcada = true)
    {
        if (Marcada)
            Marcadas.insert(Chave);
        else
            Marcadas.remove(Chave);
    }
    bool Marcada(const QString& Chave) const { return Marcadas.contains(Chave); }
};

// The bare key lines every list starts with: each table's key, in the order
// of their lines (TTabelaConversao::Linha), then CONVERTEESTOQUE and the two paths.
void IniciaListaParametros(TListaParametros& MParams);
// Sets "S" for each ticked table (in the run's order), then CONVERTEESTOQUE
// to "S" or "N".
void CarregaParametros(TListaParametros& MParams, const TSelecaoTabelas& Selecao);
