#pragma once
// The small vocabulary the cleaning rules are written in: a rule is a list of
// steps (trim, cut, upper case, zeros on the left, masks, digits, accents)
// applied in order to one text.
#include <QString>
#include <vector>

namespace regras {

enum class Op { Apara, Corta, Ultimos, Maiusculo, StrZero, TiraMascara, SoNumero, RemoveCaracter, RetiraAcento, TiraApostrofos, BrancoVazio };

struct Passo {
    Op op;
    int n = 0;  // the width of Corta, Ultimos and StrZero
};

using Passos = std::vector<Passo>;

inline constexpr Passo Apara{Op::Apara};
inline constexpr Passo Maiusculo{Op::Maiusculo};
inline constexpr Passo TiraMascara{Op::TiraMascara};
inline constexpr Passo SoNumero{Op::SoNumero};
inline constexpr Passo RemoveCaracter{Op::RemoveCaracter};
inline constexpr Passo RetiraAcento{Op::RetiraAcento};
// Every apostrophe taken out (as SemApostrofos).
inline constexpr Passo TiraApostrofos{Op::TiraApostrofos};
// A text of blanks alone becomes the empty text and no later step applies;
// any other goes on as it is (blanks kept).
inline constexpr Passo BrancoVazio{Op::BrancoVazio};
// Keeps the first n characters.
constexpr Passo Corta(int n) { return {Op::Corta, n}; }
// Keeps the last n characters.
constexpr Passo Ultimos(int n) { return {Op::Ultimos, n}; }
// Puts zeros on the left up to n characters; never cuts.
constexpr Passo Zeros(int n) { return {Op::StrZero, n}; }

QString Aplica(const Passos& passos, QString texto);

// Telmora's customer texts may hold double quotes: each one goes, one at a
// time, and after each removal the text goes through ACadaRemocao again
// (so a cut there counts the quotes not yet removed); then Final.
QString SemAspasDuplas(const QString& Valor, const Passos& ACadaRemocao, const Passos& Final);

// Telmora marks "no city" with blanks or "00000": no city is looked up then.
bool TemCidade(const QString& Cidade);

// A city code as customers and suppliers hold it: empty stays empty, anything
// else is its first 5 characters zero-filled to 5.
QString CodigoCidade(const QString& Codigo);

// The first text, or the second when the first holds only blanks (a trade
// name, or the company name when there is none).
QString OuSenao(const QString& Primeira, const QString& Senao);

// Every apostrophe taken out (the supplier setters start so).
QString SemApostrofos(QString Valor);

}  // namespace regras
