/*
 * Keeps one fiscal classification in memory and inserts it into CLASFISC. The text setters shorten
 * their input, and the two NCM setters also strip separators; GravaClassificacaoFiscal then binds
 * all six fields as they stand. Fields nobody sets are bound with the empty text or zero that
 * PLimpaDados gave them, and the record keeps its values after an insert until a setter or
 * PLimpaDados changes them.
 */
#include "catalogue/ClassificacaoFiscal.h"

namespace {

const QString kInsereClassificacao = QStringLiteral(
    "INSERT INTO CLASFISC ( CODCLASFIS, CODNBM, PISCONFRETIDO, CODIGONCM, CODNATRECEITA, ALIQIPI ) "
    "VALUES (:CODCLASFIS, :CODNBM, :PISCONFRETIDO, :CODIGONCM, :CODNATRECEITA, :ALIQIPI )");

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

void TConverteClassificacaoFiscal::LimpaTabela()
{
    ExecutaEConfirma(QStringLiteral("DELETE FROM CLASFISC"), QStringLiteral("COMMIT"));
}

void TConverteClassificacaoFiscal::GravaClassificacaoFiscal(platform::FbDatabase* cBanco)
{
    platform::FbQuery QGrava(cBanco);
    QGrava.SetSQL(kInsereClassificacao);
    QGrava.SetParamText(QStringLiteral("CODCLASFIS"), MCodClasFis);
    QGrava.SetParamText(QStringLiteral("CODNBM"), MCodNBM);
    QGrava.SetParamText(QStringLiteral("PISCONFRETIDO"), MPisConfRetido);
    QGrava.SetParamText(QStringLiteral("CODIGONCM"), MCodigoNCM);
    QGrava.SetParamText(QStringLiteral("CODNATRECEITA"), MCodNatReceita);
    QGrava.SetParamInteger(QStringLiteral("ALIQIPI"), MAliqIpi);
    QGrava.ExecSQL();
}

void TConverteClassificacaoFiscal::SetCodClasFis(const QString& Value) { MCodClasFis = StrZero(Primeiros(Value, 4), 4); }
void TConverteClassificacaoFiscal::SetCodNBM(const QString& Value) { MCodNBM = FRemoveCaracter(Primeiros(Value, 20)); }
void TConverteClassificacaoFiscal::SetPisConfRetido(const QString& Value) { MPisConfRetido = Primeiros(Value, 1); }
// The cut to 8 characters comes before separators are removed, so a separator among them costs a
// digit: pass text already stripped, such as CodNBM(), to keep all eight.
void TConverteClassificacaoFiscal::SetCodigoNCM(const QString& Value) { MCodigoNCM = FRemoveCaracter(Primeiros(Value, 8)); }
void TConverteClassificacaoFiscal::SetCodNatReceita(const QString& Value) { MCodNatReceita = Primeiros(Value, 3); }
