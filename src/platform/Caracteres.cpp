/*
 * Walks UTF-16 text in whole characters, two units for a surrogate pair and one for anything else,
 * so counts and cuts fall between characters.
 */
#include "platform/Caracteres.h"

namespace platform {

namespace {

bool PairAt(QStringView text, qsizetype i)
{
    // The bound check makes an unpaired high half at the end count as one character instead of
    // reading past the text.
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

}  // namespace

qsizetype CharacterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); i += PairAt(text, i) ? 2 : 1)
        ++count;
    return count;
}

qsizetype FirstCharactersEnd(QStringView text, qsizetype n)
{
    // No more units than n is no more characters than n.
    if (text.size() <= n)
        return text.size();
    // For A, an emoji and B with n = 2, end goes 0, 1, 3.
    qsizetype end = 0;
    for (qsizetype taken = 0; end < text.size() && taken < n; ++taken)
        end += PairAt(text, end) ? 2 : 1;
    return end;
}

QString FirstCharacters(const QString& text, qsizetype n)
{
    const qsizetype end = FirstCharactersEnd(text, n);
    return end == text.size() ? text : text.left(end);
}

QString LastCharacters(const QString& text, qsizetype n)
{
    // Backwards the low half comes first: for that same text and n = 2, start goes 4, 3, 1.
    qsizetype start = text.size();
    for (qsizetype taken = 0; start > 0 && taken < n; ++taken)
        start -= (start >= 2 && text[start - 1].isLowSurrogate() && text[start - 2].isHighSurrogate()) ? 2 : 1;
    return start == 0 ? text : text.mid(start);
}

}  // namespace platform
