#pragma once
// The products as the engine moves them (core/DescricaoTabela.h): each
// PRODUTO column and where its value comes from (the product row, a look-up
// in the grades, colours, bar codes or tax codes, or a constant), the detail
// row a product of situation "500" gets, and the three tables emptied first.
#include "core/DescricaoTabela.h"

// The look-ups a product row asks.
const TConsulta& ConsultaGrade();      // TBL_GRADE: the unit of the product's grade
const TConsulta& ConsultaCor();        // TBL_COR: the colour's description
const TConsulta& ConsultaCodBarra();   // TBL_PRODUTO_ESTOCADO_COD_BARRA: a bar code, asked in lots
const TConsulta& ConsultaTributos();   // TBL_CT: the tax code's rates and situation

// TBL_PRODUTO_ESTOCADO into PRODUTO, written behind; a refused product stops
// the run. A product out of use is cleaned (its unit made) but not written.
const TDescricaoLinhas& LinhasProdutos();

// The PRODUTODETALHE row of a product whose tax situation is "500".
const TDescricaoLinhas& LinhasDetalhes();

// A tax situation as PRODUTO keeps it: "500" is "060" (the CSOSN goes to the
// detail row); any other is trimmed and zero-filled to 3, blank is empty.
QString SituacaoTributaria(const QString& Valor, const regional::RegionalSettings& Regionais);
