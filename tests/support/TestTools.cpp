/*
 * Checks the tools a test names against tests/tools.txt first and this machine second, and words
 * the result as one line.
 */
#include "TestTools.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace testtools {

namespace {

QStringList listed()
{
    QFile file(QStringLiteral(BRISOLO_SOURCE_DIR "/tests/tools.txt"));
    QStringList tools;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return tools;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // The first word is the tool's name; whatever follows it on the line is ignored.
        if (!line.isEmpty() && !line.startsWith(u'#'))
            tools << line.section(u' ', 0, 0, QString::SectionSkipEmpty);
    }
    return tools;
}

bool installed(const QString& tool)
{
    // A name with a slash is taken as a path and need only exist; others are looked up as
    // executables in PATH.
    if (tool.contains(u'/'))
        return QFileInfo::exists(tool);
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

} // namespace

QString missing(const QStringList& tools)
{
    const QStringList known = listed();
    QStringList unlisted, absent;
    for (const QString& tool : tools) {
        // An unlisted tool is reported as such even if installed; when the list cannot be opened,
        // that is every tool.
        if (!known.contains(tool))
            unlisted << tool;
        else if (!installed(tool))
            absent << tool;
    }
    QStringList why;
    if (!unlisted.isEmpty())
        why << QStringLiteral("%1 not in tests/tools.txt (list it there)").arg(unlisted.join(u", "));
    if (!absent.isEmpty())
        why << QStringLiteral("%1 not installed (scripts/setup.sh --tests installs it)").arg(absent.join(u", "));
    return why.join(u"; ");
}

} // namespace testtools
