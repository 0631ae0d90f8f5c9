/*
 * Reads memory figures from /proc/self/status and restarts the kernel's peak through
 * /proc/self/clear_refs.
 */
#include "ProcessMemory.h"

#include <QFile>

namespace processmemory {

namespace {

qint64 statusField(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The colon keeps a longer field name with the same start from matching.
        if (!line.startsWith(name + ':'))
            continue;
        // "VmRSS:	    1740 kB"
        bool ok = false;
        // The kernel's kB are units of 1024 bytes: "1740 kB" gives 1781760.
        const qint64 kib = line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kib * 1024 : -1;
    }
    return -1;
}

} // namespace

qint64 resident() { return statusField("VmRSS"); }

qint64 peak() { return statusField("VmHWM"); }

bool resetPeak()
{
    // Writing 5 to clear_refs resets VmHWM (Linux 4.0 and later).
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // write() may only fill QFile's buffer, so a refusal by the kernel can first show in flush().
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1 && refs.flush();
}

} // namespace processmemory
