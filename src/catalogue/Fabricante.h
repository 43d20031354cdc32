#pragma once
// TFabricante: one Quavino manufacturer (table CADFABR) while it is converted.
// A manufacturer the database refuses is shown to the operator and skipped;
// the run goes on with the next one.
#include <QString>

#include "core/classConversao.h"

class TFabricante : public TConversao {
public:
    explicit TFabricante(platform::FbDatabase* cnBanco);

    // Inserts the current manufacturer; a refusal is shown, not raised. The record is kept.
    bool GravaFabr();

    QString CodFabric() const { return FCodFabric; }
    QString Descricao() const { return FDescricao; }
    // The first 5 characters, zero-filled to 5.
    void setCodFabric(const QString& Value);
    // The first 30 characters, blanks kept.
    void setDescricao(const QString& Value);

private:
    void limpaVariavel();
    platform::BoundStatement montaSQL() const;

    QString FCodFabric;
    QString FDescricao;
};
