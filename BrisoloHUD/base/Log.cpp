#include "base/Log.h"

#include <cstdio>
#include <syslog.h>

namespace brisolo {

void logError(const QString& line)
{
    const QByteArray text = line.toUtf8();
    openlog("brisolo-hud", LOG_PID, LOG_USER);
    // Passed as an argument, never as the format: the text comes from outside.
    syslog(LOG_USER | LOG_ERR, "%s", text.constData());
    closelog();
    printError(line);
}

void printError(const QString& line)
{
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

void logIfFailed(const Result<void>& r)
{
    if (!r)
        logError(r.why());
}

} // namespace brisolo
