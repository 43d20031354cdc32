#pragma once
// Encodes text for a Firebird attachment. A database whose default character
// set is NONE stores whatever bytes arrive; Quavino files of that kind were
// written by Windows programs, so text goes in and comes out as Windows-1252,
// as it does for a WIN1252 database. Every other database is attached with
// lc_ctype UTF8 and the server transliterates.
#include <QByteArray>
#include <QString>

namespace platform {

enum class TextEncoding { Utf8, Win1252 };

// The number Firebird knows the encoding's character set by.
inline unsigned CharsetId(TextEncoding encoding) { return encoding == TextEncoding::Utf8 ? 4 /*UTF8*/ : 53 /*WIN1252*/; }

// Whether Windows-1252 has the character.
bool HasWin1252Form(QChar c);
// Throws FbError when a character has no Windows-1252 form (never writes '?'),
// in the words and with the codes the engine refuses it with.
QByteArray EncodeText(const QString& text, TextEncoding encoding);
// The same into `out`, whose room is kept from one call to the next.
void EncodeTextInto(const QString& text, TextEncoding encoding, QByteArray& out);
// Windows-1252 has one byte for each character it has: the text's bytes go
// straight to `out`, which has room for text.size() of them. Refused as
// EncodeText refuses it.
void EncodeWin1252(QStringView text, char* out);
QString DecodeText(const char* data, qsizetype size, TextEncoding encoding);
inline QString DecodeText(const QByteArray& bytes, TextEncoding encoding)
{
    return DecodeText(bytes.constData(), bytes.size(), encoding);
}

}  // namespace platform
