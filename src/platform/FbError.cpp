/*
 * Keeps an error's text both as UTF-8 and as QString, which ErrorText prefers.
 */
#include "platform/FbError.h"

namespace platform {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

QString ErrorText(const std::exception& e)
{
    if (auto* own = dynamic_cast<const Error*>(&e))
        return own->Message();
    // Bytes that are not valid UTF-8 become replacement characters.
    return QString::fromUtf8(e.what());
}

}  // namespace platform
