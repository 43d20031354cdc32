/*
 * Holds one fiscal classification and inserts it into its table. The text setters clean by the
 * rules in LinhasClassificacoes(), while the rate is a plain integer that becomes text only when
 * the insert is built. Writing leaves the record filled, so a caller that reuses it sets each
 * field again or calls PLimpaDados first.
 */
#include "catalogue/ClassificacaoFiscal.h"

#include "catalogue/DescricoesCatalogo.h"
#include "core/MotorLinhas.h"

namespace {

QString Limpa(const char* Coluna, const QString& Value) { return motor::Limpa(motor::Coluna(LinhasClassificacoes(), Coluna), Value); }

}  // namespace

TConverteClassificacaoFiscal::TConverteClassificacaoFiscal(platform::FbDatabase* cBanco) : TConversao(cBanco)
{
    PLimpaDados();
}

void TConverteClassificacaoFiscal::PLimpaDados()
{
    MCodClasFis.clear();
    MCodNBM.clear();
    MPisConfRetido.clear();
    MCodigoNCM.clear();
    MCodNatReceita.clear();
    MAliqIpi = 0;
}

void TConverteClassificacaoFiscal::LimpaTabela() { motor::Esvazia(LinhasClassificacoes(), *cnBanco); }

// Writes through the database passed in, whereas LimpaTabela works on the one given to the
// constructor. The values must stay in the column order of LinhasClassificacoes(), with ALIQIPI
// last.
void TConverteClassificacaoFiscal::GravaClassificacaoFiscal(platform::FbDatabase* cBanco)
{
    const TDescricaoLinhas& d = LinhasClassificacoes();
    platform::FbQuery QGrava(cBanco);
    QGrava.SetStatement(motor::Insere(d, {platform::TextValue(MCodClasFis), platform::TextValue(MCodNBM),
                                          platform::TextValue(MPisConfRetido), platform::TextValue(MCodigoNCM),
                                          platform::TextValue(MCodNatReceita),
                                          motor::Valor(motor::Coluna(d, "ALIQIPI"), QString::number(MAliqIpi))}));
    QGrava.ExecSQL();
}

void TConverteClassificacaoFiscal::SetCodClasFis(const QString& Value) { MCodClasFis = Limpa("CODCLASFIS", Value); }
void TConverteClassificacaoFiscal::SetCodNBM(const QString& Value) { MCodNBM = Limpa("CODNBM", Value); }
void TConverteClassificacaoFiscal::SetPisConfRetido(const QString& Value) { MPisConfRetido = Limpa("PISCONFRETIDO", Value); }
// Independent of SetCodNBM although both come from the same source number: setting one leaves the
// other as it was.
void TConverteClassificacaoFiscal::SetCodigoNCM(const QString& Value) { MCodigoNCM = Limpa("CODIGONCM", Value); }
void TConverteClassificacaoFiscal::SetCodNatReceita(const QString& Value) { MCodNatReceita = Limpa("CODNATRECEITA", Value); }
