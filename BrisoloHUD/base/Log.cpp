#include "base/Log.h"

#include "base/Trace.h"

#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <syslog.h>

namespace brisolo {

namespace {

constexpr char kProgram[] = "brisolo-hud";

void toSystemLog(int priority, const QString& line)
{
    // The name riders know the program by, which the feed's line has always begun with.
    const QByteArray text = "Brisolo HUD: " + line.toUtf8();
    openlog(kProgram, LOG_PID, LOG_USER);
    // Passed as an argument, never as the format: the text comes from outside.
    syslog(LOG_USER | priority, "%s", text.constData());
    closelog();
}

// Qt's tray, on a platform other than X11 and with no StatusNotifierItem
// host, asks the platform for an X11 signal it does not have; the tray works
// on without it, and the line tells a rider nothing to act on.
constexpr QStringView kTrayOffX11 =
    u"QObject::connect: No such signal QPlatformNativeInterface::systemTrayWindowChanged(QScreen*)";

// Where Qt's debug and info lines go: the handler there was before ours.
std::atomic<QtMessageHandler> qtBefore {nullptr};

void fromQt(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Logging calls nothing of Qt's that reports, but should a line come
    // while one is being logged, it takes the old way instead of this one.
    static thread_local bool logging = false;
    const bool chatter = type == QtDebugMsg || type == QtInfoMsg;
    if (logging || (chatter && !trace::isTrace(context.category))) {
        qtBefore.load()(type, context, message);
        return;
    }
    if (message == kTrayOffX11)
        return;
    logging = true;
    // Qt's own form of the line (with its category, as Qt would print it).
    const QString line = qFormatLogMessage(type, context, message);
    if (chatter)
        printError(line); // the trace: standard error alone
    else if (type == QtWarningMsg)
        logWarning(line);
    else
        logError(line);
    logging = false;
}

} // namespace

void logError(const QString& line)
{
    toSystemLog(LOG_ERR, line);
    printError(line);
}

void logWarning(const QString& line)
{
    toSystemLog(LOG_WARNING, line);
    printError(line);
}

void printError(const QString& line)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, line.toUtf8().constData());
    std::fflush(stderr);
}

void logIfFailed(const Result<void>& r)
{
    if (!r)
        logError(r.why());
}

void logQtMessages()
{
    const QtMessageHandler before = qInstallMessageHandler(fromQt);
    // Kept as the way on only when it is not this handler itself, which would
    // hand a debug line back to itself for ever.
    if (before != fromQt)
        qtBefore = before;
}

} // namespace brisolo
