/*
 * Holds one city record and writes it to CIDADES. The setters cut each value to a fixed length,
 * the constructor starts with all fields empty, and ExecutaSql binds the four fields to one
 * insert. Since nothing is cleared after an insert, whoever fills the record must set again each
 * field that differs in the next city.
 */
#include "catalogue/Cidade.h"

using platform::FbDatabase;
using platform::FbQuery;

namespace {

const QString kInsereCidade = QStringLiteral(
    "INSERT INTO CIDADES (CODCIDADE, CIDADE, ESTADO, CODMUNICIPIO) "
    "VALUES (:CODCIDADE, :CIDADE, :ESTADO, :CODMUNICIPIO)");

}  // namespace

TConverteCidades::TConverteCidades(FbDatabase* cBanco) : TConversao(cBanco) { PLimpaDados(); }

void TConverteCidades::PLimpaDados()
{
    MCodCidade.clear();
    MCidade.clear();
    MEstado.clear();
    MCodMunicipio.clear();
}

void TConverteCidades::LimpaTabela()
{
    ExecutaEConfirma(QStringLiteral("DELETE FROM CIDADES"), QStringLiteral("COMMIT"));
}

void TConverteCidades::ExecutaSql(FbDatabase* cBanco)
{
    // A query per city, as the record is written on its own; the statement
    // itself stays prepared in the database between rows.
    FbQuery QCidades(cBanco);
    QCidades.SetSQL(kInsereCidade);
    QCidades.SetParamText(QStringLiteral("CODCIDADE"), MCodCidade);
    QCidades.SetParamText(QStringLiteral("CIDADE"), MCidade);
    QCidades.SetParamText(QStringLiteral("ESTADO"), MEstado);
    QCidades.SetParamText(QStringLiteral("CODMUNICIPIO"), MCodMunicipio);
    QCidades.ExecSQL();
}

// Cut first, then filled: "12" becomes "00012" and "1234567" becomes "12345", so longer codes that
// share their first five characters end up equal.
void TConverteCidades::SetCodCidade(const QString& Value) { MCodCidade = StrZero(Primeiros(Value, 5), 5); }
void TConverteCidades::SetCidade(const QString& Value) { MCidade = Primeiros(Value, kLarguraNomeCidade); }
void TConverteCidades::SetEstado(const QString& Value) { MEstado = Primeiros(Value, 2); }
void TConverteCidades::SetCodMunicipio(const QString& Value) { MCodMunicipio = Primeiros(Value, 7); }
