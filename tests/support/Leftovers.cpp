/*
 * Finds processes by the runtime folder in their environment, read from /proc, and ends them.
 * end() lists them once through under(), sends SIGTERM, then polls alive() until the list is empty
 * or time runs out.
 */
#include "Leftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>

namespace leftovers {

namespace {

// A zombie has ended; only its parent's wait is missing.
bool alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The name in parentheses may itself hold spaces or brackets, so the last bracket counts: "42
    // (a) b) Z" gives state Z.
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName >= 0 && line.size() > afterName + 2 && line.at(afterName + 2) != 'Z';
}

} // namespace

QList<qint64> under(const QString& folder)
{
    const QByteArray wanted = "XDG_RUNTIME_DIR=" + QFile::encodeName(folder);
    const qint64 self = QCoreApplication::applicationPid();
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Without the pid test, end() would signal the test run itself.
        if (!number || pid == self)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly))
            continue; // gone, or not ours to read
        // Whole entries are compared, so a folder /tmp/a does not match /tmp/ab.
        if (environ.readAll().split('\0').contains(wanted) && alive(pid))
            found << pid;
    }
    return found;
}

void end(const QString& folder)
{
    QList<qint64> left = under(folder);
    for (qint64 pid : left)
        ::kill(pid_t(pid), SIGTERM);
    QElapsedTimer waited;
    waited.start();
    bool killed = false;
    // SIGKILL cannot be refused; the bound only keeps a wedged kernel from
    // hanging the test run.
    while (!left.isEmpty() && waited.elapsed() < 10000) {
        QThread::msleep(20);
        // A process leaves the list once it is gone or a zombie, so this does not depend on its
        // parent's wait.
        left.removeIf([](qint64 pid) { return !alive(pid); });
        // The flag lets SIGKILL go out once; the loop then waits for it to take effect.
        if (!killed && waited.elapsed() > 2000) {
            for (qint64 pid : left)
                ::kill(pid_t(pid), SIGKILL);
            killed = true;
        }
    }
}

} // namespace leftovers
