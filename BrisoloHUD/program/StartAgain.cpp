#include "program/StartAgain.h"

#include "base/Log.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace brisolo {

namespace startagain {

namespace {

// Carries the earlier starts again to the next start.
constexpr char kStartsVariable[] = "BRISOLO_HUD_STARTED_AGAIN";

struct Armed {
    bool on = false;
    xcb_connection_t* x = nullptr;
    // The program's own file, held from the start: started again from it,
    // not from its path, which the user it runs as may not be let through.
    int self = -1;
    std::string program;
    QByteArray qpaPlatform;
};

Armed& armed()
{
    static Armed a;
    return a;
}

qint64 clockSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return qint64(t.tv_sec);
}

// Run by exit(), which is how Qt ends the process when its X connection breaks.
void atEnd()
{
    Armed& a = armed();
    if (!a.on || !a.x || !xcb_connection_has_error(a.x))
        return;
    a.on = false;
    const std::optional<QList<qint64>> starts = oneMore(readStarts(qgetenv(kStartsVariable)), clockSeconds());
    if (!starts) {
        logError(QStringLiteral("the X server ended again; the HUD started again %1 times within %2 s "
                                "and does not start once more")
                     .arg(kMostStarts)
                     .arg(kWithinSeconds));
        return;
    }
    logWarning(QStringLiteral("the X server ended; the HUD starts again"));
    qputenv(kStartsVariable, writeStarts(*starts));
    if (a.qpaPlatform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", a.qpaPlatform);
    // A plain start: a --show or --toggle it was started with is done.
    char* const argv[] = {a.program.data(), nullptr};
    execveat(a.self, "", argv, environ, AT_EMPTY_PATH);
    logError(QStringLiteral("cannot start the HUD again: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

QList<qint64> readStarts(const QByteArray& text)
{
    QList<qint64> out;
    for (const QByteArray& part : text.split(',')) {
        bool ok = false;
        const qint64 at = part.toLongLong(&ok);
        if (ok && at >= 0)
            out << at;
    }
    return out;
}

QByteArray writeStarts(const QList<qint64>& starts)
{
    QByteArrayList parts;
    for (qint64 at : starts)
        parts << QByteArray::number(at);
    return parts.join(',');
}

std::optional<QList<qint64>> oneMore(const QList<qint64>& earlier, qint64 now)
{
    QList<qint64> counted;
    for (qint64 at : earlier)
        if (at <= now && now - at < kWithinSeconds)
            counted << at;
    if (counted.size() >= kMostStarts)
        return std::nullopt;
    counted << now;
    return counted;
}

void whenXEnds(const QByteArray& qpaPlatform)
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    Armed& a = armed();
    a.x = x11->connection();
    a.program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().toStdString();
    a.qpaPlatform = qpaPlatform;
    if (a.self < 0)
        a.self = open("/proc/self/exe", O_PATH | O_CLOEXEC);
    if (a.program.empty() || a.self < 0)
        return;
    static const bool registered = std::atexit(atEnd) == 0;
    a.on = registered;
}

void never()
{
    armed().on = false;
}

} // namespace startagain

} // namespace brisolo
