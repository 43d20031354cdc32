#pragma once
// TConverteCidades: one Quavino city (table CIDADES) while it is converted.
#include <QString>

#include "core/classConversao.h"

class TConverteCidades : public TConversao {
public:
    explicit TConverteCidades(platform::FbDatabase* cBanco);

    // Empties CIDADES and commits the run's transaction; raises on failure.
    void LimpaTabela();
    // Inserts the current city; raises on failure. The record is kept.
    void ExecutaSql(platform::FbDatabase* cBanco);

    QString CodCidade() const { return MCodCidade; }
    QString Cidade() const { return MCidade; }
    QString Estado() const { return MEstado; }
    QString CodMunicipio() const { return MCodMunicipio; }
    // First 5 characters, zero-filled to 5.
    void SetCodCidade(const QString& Value);
    // First 30 characters, case kept.
    void SetCidade(const QString& Value);
    // First 2 characters.
    void SetEstado(const QString& Value);
    // First 7 characters.
    void SetCodMunicipio(const QString& Value);

private:
    void PLimpaDados();

    QString MCodCidade;
    QString MCidade;
    QString MEstado;
    QString MCodMunicipio;
};
