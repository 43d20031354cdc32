/*
 * Settles where the process reads its time zone from.
 */
#include "platform/TimeZone.h"

#include <QFile>
#include <QtGlobal>
#include <ctime>

namespace platform {

void PinLocalTimeZone()
{
    // A TZ already set, even empty, is kept.
    if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QStringLiteral("/etc/localtime"))) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
}

}  // namespace platform
