#include "platform/TextCodec.h"

#include <ibase.h>

#include "platform/Caracteres.h"
#include "platform/FbError.h"

namespace platform {
namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int Win1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == c)
            return 0x80 + i;
        // The five undefined bytes read back as the C1 controls of the same
        // value; let them go back as they came.
        if (kHighControls[i] == 0 && c == 0x80 + i)
            return c;
    }
    return -1;
}

}  // namespace

bool HasWin1252Form(QChar c) { return Win1252Byte(c.unicode()) >= 0; }

QByteArray EncodeText(const QString& text, TextEncoding encoding)
{
    QByteArray out;
    EncodeTextInto(text, encoding, out);
    return out;
}

void EncodeTextInto(const QString& text, TextEncoding encoding, QByteArray& out)
{
    if (encoding == TextEncoding::Utf8) {
        out = text.toUtf8();
        return;
    }
    out.resize(text.size());
    char* p = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = Win1252Byte(text[i].unicode());
        if (b < 0) {
            const uint code = text[i].isHighSurrogate() && i + 1 < text.size()
                                  ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                  : text[i].unicode();
            // Told with the code the server gives the same refusal.
            throw FbError(QStringLiteral("O caractere U+%1 não pode ser gravado no banco de dados "
                                         "(conjunto de caracteres WIN1252): %2")
                              .arg(code, 4, 16, QLatin1Char('0'))
                              .arg(FirstCharacters(text, 60)),
                          isc_transliteration_failed, {isc_transliteration_failed});
        }
        p[i] = static_cast<char>(b);
    }
}

QString DecodeText(const char* data, qsizetype size, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8)
        return QString::fromUtf8(data, size);
    QString out(size, Qt::Uninitialized);
    QChar* p = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        char16_t c = b;
        if (b >= 0x80 && b < 0xA0 && kHighControls[b - 0x80] != 0)
            c = kHighControls[b - 0x80];
        p[i] = QChar(c);
    }
    return out;
}

}  // namespace platform
