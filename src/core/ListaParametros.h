#pragma once
// The parameter list a run reads: ordered text lines, duplicates allowed,
// unsorted. A line "NAME=VALUE" has a name and a value; a line without "="
// has neither. Names are compared without regard to case.
#include <QString>
#include <QStringList>

class TListaParametros {
public:
    void Add(const QString& Linha) { FLinhas.append(Linha); }
    // Replaces the first line named Chave (or appends one); an empty value
    // deletes that line instead.
    void SetValor(const QString& Chave, const QString& Valor);
    // The value of the first line named Chave, or empty text.
    QString Valor(const QString& Chave) const;
    const QStringList& Linhas() const { return FLinhas; }

private:
    qsizetype IndiceDoNome(const QString& Chave) const;

    QStringList FLinhas;
};

