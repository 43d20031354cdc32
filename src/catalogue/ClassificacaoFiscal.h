#pragma once
// TConverteClassificacaoFiscal: one Quavino fiscal classification (table
// CLASFISC: a classification code and its NCM number) while it is converted.
#include <QString>

#include "core/classConversao.h"

class TConverteClassificacaoFiscal : public TConversao {
public:
    explicit TConverteClassificacaoFiscal(platform::FbDatabase* cBanco);

    void PLimpaDados();
    // Empties CLASFISC and commits the run's transaction; raises on failure.
    void LimpaTabela();
    // Inserts the current classification through a query of its own; raises
    // on failure. The record is kept.
    void GravaClassificacaoFiscal(platform::FbDatabase* cBanco);

    QString CodClasFis() const { return MCodClasFis; }
    QString CodNBM() const { return MCodNBM; }
    QString PisConfRetido() const { return MPisConfRetido; }
    QString CodigoNCM() const { return MCodigoNCM; }
    QString CodNatReceita() const { return MCodNatReceita; }
    qint32 AliqIpi() const { return MAliqIpi; }
    // The first 4 characters, zero-filled to 4.
    void SetCodClasFis(const QString& Value);
    // The NCM in full: the first 20 characters without separators.
    void SetCodNBM(const QString& Value);
    void SetPisConfRetido(const QString& Value);
    // The NCM proper: the first 8 characters without separators.
    void SetCodigoNCM(const QString& Value);
    void SetCodNatReceita(const QString& Value);
    void SetAliqIpi(qint32 Value) { MAliqIpi = Value; }

private:
    QString MCodClasFis;
    QString MCodNBM;
    QString MPisConfRetido;
    QString MCodigoNCM;
    QString MCodNatReceita;
    qint32 MAliqIpi = 0;
};
