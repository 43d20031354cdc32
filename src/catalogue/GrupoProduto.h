#pragma once
// TConverteGruposProd: one Quavino product group (table GRUPROD) while it is converted.
#include <QString>

#include "core/classConversao.h"

class TConverteGruposProd : public TConversao {
public:
    explicit TConverteGruposProd(platform::FbDatabase* cBanco);

    void LimpaVariavel();
    // Empties GRUPROD and commits the run's transaction; raises on failure.
    void LimpaTabela();
    // Inserts the current group and clears the record; raises on failure.
    bool ExecutaSql();

    QString Codigo() const { return FCodigo; }
    QString Descricao() const { return FDescricao; }
    qint32 DiasEstoqueMaximo() const { return FDiasEstoqueMaximo; }
    qint32 DiasEstoqueMinimo() const { return FDiasEstoqueMinimo; }
    // The last three characters, zero-filled to 3: products find their group
    // by the same rule on their section.
    void SetCodigo(const QString& Value);
    // Trimmed, then the first 30 characters.
    void SetDescricao(const QString& Value);
    void SetDiasEstoqueMaximo(qint32 Value) { FDiasEstoqueMaximo = Value; }
    void SetDiasEstoqueMinimo(qint32 Value) { FDiasEstoqueMinimo = Value; }

private:
    QString FCodigo;
    QString FDescricao;
    qint32 FDiasEstoqueMaximo = 0;
    qint32 FDiasEstoqueMinimo = 0;
};
