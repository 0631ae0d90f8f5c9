/*
 * Swaps XDG_CONFIG_HOME for a temporary folder while a ConfigHome lives and handles the settings
 * file inside it; overlapping objects must end in reverse order to restore the variable.
 */
#include "TestEnv.h"

#include <QDir>
#include <QFile>

namespace testenv {

QString hudBinary() { return QStringLiteral(BRISOLO_BINARY); }

ConfigHome::ConfigHome()
    : previous_(qgetenv("XDG_CONFIG_HOME")), hadPrevious_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
}

ConfigHome::~ConfigHome()
{
    // qgetenv returns an empty array for both unset and empty, so the flag tells them apart.
    if (hadPrevious_)
        qputenv("XDG_CONFIG_HOME", previous_);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString ConfigHome::settingsFile() const { return dir_.path() + QStringLiteral("/brisolo-hud/settings.json"); }

void ConfigHome::writeSettings(const QByteArray& json) const
{
    // Opening a file for writing does not create its folder.
    QDir().mkpath(dir_.path() + QStringLiteral("/brisolo-hud"));
    QFile f(settingsFile());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(json);
}

QByteArray ConfigHome::readSettings() const
{
    // A missing file reads the same as an empty one.
    QFile f(settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testenv
