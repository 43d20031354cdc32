/*
 * Holds one city at a time and writes it to the database. Values enter through the setters, which
 * clean them by the rules in LinhasCidades(), and ExecutaSql turns the four fields into one
 * insert. The fields stay filled afterwards, so the next city must set each of them again.
 */
#include "catalogue/Cidade.h"

#include "catalogue/DescricoesCatalogo.h"
#include "core/MotorLinhas.h"

using platform::FbDatabase;
using platform::FbQuery;

namespace {

// The widths live in the column description, so a setter here holds no limits of its own; Coluna
// must name a column of LinhasCidades().
QString Limpa(const char* Coluna, const QString& Value) { return motor::Limpa(motor::Coluna(LinhasCidades(), Coluna), Value); }

}  // namespace

TConverteCidades::TConverteCidades(FbDatabase* cBanco) : TConversao(cBanco) { PLimpaDados(); }

void TConverteCidades::PLimpaDados()
{
    MCodCidade.clear();
    MCidade.clear();
    MEstado.clear();
    MCodMunicipio.clear();
}

void TConverteCidades::LimpaTabela() { motor::Esvazia(LinhasCidades(), *cnBanco); }

void TConverteCidades::ExecutaSql(FbDatabase* cBanco)
{
    // A query per city, as the record is written on its own; the statement
    // itself stays prepared in the database between rows.
    FbQuery QCidades(cBanco);
    // The values carry no names, so they follow the column order of LinhasCidades().
    QCidades.SetStatement(motor::Insere(LinhasCidades(), {platform::TextValue(MCodCidade), platform::TextValue(MCidade),
                                                          platform::TextValue(MEstado), platform::TextValue(MCodMunicipio)}));
    QCidades.ExecSQL();
}

void TConverteCidades::SetCodCidade(const QString& Value) { MCodCidade = Limpa("CODCIDADE", Value); }
void TConverteCidades::SetCidade(const QString& Value) { MCidade = Limpa("CIDADE", Value); }
void TConverteCidades::SetEstado(const QString& Value) { MEstado = Limpa("ESTADO", Value); }
void TConverteCidades::SetCodMunicipio(const QString& Value) { MCodMunicipio = Limpa("CODMUNICIPIO", Value); }
