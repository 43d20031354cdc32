/*
 * Holds one product group, cleaned on the way in by LinhasGrupos(), and inserts it through the
 * query it inherits rather than one of its own.
 */
#include "catalogue/GrupoProduto.h"

#include "catalogue/DescricoesCatalogo.h"
#include "core/MotorLinhas.h"

TConverteGruposProd::TConverteGruposProd(platform::FbDatabase* cBanco) : TConversao(cBanco) { LimpaVariavel(); }

void TConverteGruposProd::LimpaVariavel()
{
    FCodigo.clear();
    FDescricao.clear();
    FDiasEstoqueMaximo = 0;
    FDiasEstoqueMinimo = 0;
}

void TConverteGruposProd::LimpaTabela() { motor::Esvazia(LinhasGrupos(), *cnBanco); }

bool TConverteGruposProd::ExecutaSql()
{
    const TDescricaoLinhas& d = LinhasGrupos();
    // Indexes 2 and 3 are DIASESTMAXIMO and DIASESTMINIMO in LinhasGrupos(); reordering the
    // columns there means changing them here.
    QDestino->SetStatement(motor::Insere(d, {platform::TextValue(FCodigo), platform::TextValue(FDescricao),
                                             motor::Valor(d.Colunas[2], QString::number(FDiasEstoqueMaximo)),
                                             motor::Valor(d.Colunas[3], QString::number(FDiasEstoqueMinimo))}));
    QDestino->ExecSQL();
    // Reached only after a successful insert: when ExecSQL raises, the refused group is still in
    // the fields.
    LimpaVariavel();
    return true;
}

void TConverteGruposProd::SetCodigo(const QString& Value) { FCodigo = motor::Limpa(motor::Coluna(LinhasGrupos(), "CODGRUPO"), Value); }
void TConverteGruposProd::SetDescricao(const QString& Value) { FDescricao = motor::Limpa(motor::Coluna(LinhasGrupos(), "DESCRICAO"), Value); }
