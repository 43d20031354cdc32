#include "platform/TextCodec.h"

#include <QStringDecoder>
#include <ibase.h>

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
    EncodeWin1252(text, out.data());
}

void EncodeWin1252(QStringView text, char* out)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = Win1252Byte(text[i].unicode());
        if (b < 0) {
            // The refusal a server transliterating into WIN1252 gives, word
            // for word and code for code: whoever explains it (which column,
            // which letter) hears the same thing however the file is attached.
            throw FbError(QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                                         "-Cannot transliterate character between character sets"),
                          isc_arith_except, {isc_arith_except, isc_transliteration_failed});
        }
        out[i] = static_cast<char>(b);
    }
}

QString DecodeText(const char* data, qsizetype size, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8) {
        // Not QString::fromUtf8: it takes a U+FEFF at the start of a value for
        // a byte order mark and drops it.
        thread_local QStringDecoder utf8(QStringDecoder::Utf8,
                                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return utf8.decode(QByteArrayView(data, size));
    }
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
