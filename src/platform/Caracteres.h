#pragma once
// Lengths and cuts counted in characters as a reader sees them. QString
// counts UTF-16 units, and a character outside the basic plane (an emoji, a
// rare CJK letter) takes two: cut between them and the half left behind is
// stored as "?". These never split such a pair.
#include <QString>
#include <QStringView>

namespace platform {

// How many characters the text holds (a pair of UTF-16 units counts once).
qsizetype CharacterCount(QStringView text);
// How many UTF-16 units the first n characters take (all of a shorter text):
// where a cut to n characters ends.
qsizetype FirstCharactersEnd(QStringView text, qsizetype n);
// The first n characters (all of a shorter text).
QString FirstCharacters(const QString& text, qsizetype n);
// The last n characters (all of a shorter text).
QString LastCharacters(const QString& text, qsizetype n);

}  // namespace platform
