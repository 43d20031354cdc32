#pragma once
// TFamilia: one Quavino product family (table FAMILIA) while it is converted.
// A family the database refuses is shown to the operator and skipped; the
// run goes on with the next one.
#include <QString>

#include "core/classConversao.h"

class TFamilia : public TConversao {
public:
    explicit TFamilia(platform::FbDatabase* CnBanco);

    // Inserts the current family; a refusal is shown, not raised. The record is kept.
    bool GravaFamilia();

    QString CodFamilia() const { return FCodFamilia; }
    QString Descricao() const { return FDescricao; }
    // The first 2 characters, zero-filled to 2 (groups take the end of their code instead).
    void SetCodFamilia(const QString& Value);
    // The first 30 characters, blanks kept.
    void SetDescricao(const QString& Value);

private:
    void LimpaVariavel();
    platform::BoundStatement MontaSQL() const;

    QString FCodFamilia;
    QString FDescricao;
};
