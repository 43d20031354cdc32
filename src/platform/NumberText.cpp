#include "platform/NumberText.h"

#include <charconv>

namespace platform {
namespace {

// Longest plain numeral read in place: well within what a decimal(38) gives,
// and short enough to copy onto the stack.
constexpr qsizetype kMaxPlain = 48;

}  // namespace

double TextToDouble(QStringView text, bool* ok)
{
    const qsizetype size = text.size();
    if (size > 0 && size <= kMaxPlain) {
        char ascii[kMaxPlain];
        qsizetype i = 0;
        if (text[0] == u'-') {
            ascii[0] = '-';
            i = 1;
        }
        const qsizetype digitsFrom = i;
        qsizetype point = -1;
        bool plain = true;
        for (; i < size; ++i) {
            const char16_t c = text[i].unicode();
            if (c >= u'0' && c <= u'9') {
                ascii[i] = static_cast<char>(c);
            } else if (c == u'.' && point < 0) {
                point = i;
                ascii[i] = '.';
            } else {
                plain = false;
                break;
            }
        }
        // Digits on both sides of the point, when there is one.
        plain = plain && i > digitsFrom && point != digitsFrom && point != size - 1;
        if (plain) {
            double value = 0;
            const auto read = std::from_chars(ascii, ascii + size, value, std::chars_format::fixed);
            if (read.ec == std::errc() && read.ptr == ascii + size) {
                if (ok)
                    *ok = true;
                return value;
            }
        }
    }
    return text.toDouble(ok);
}

}  // namespace platform
