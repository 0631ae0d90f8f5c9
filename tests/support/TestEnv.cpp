/*
 * Builds the environment for programs a test starts, and reads and writes the settings file below
 * a config folder. ConfigHome changes this process's own XDG_CONFIG_HOME, while
 * programEnvironment() copies the environment as it stands at the call and applies the pins to the
 * copy.
 */
#include "TestEnv.h"

#include "feed/Server.h"
#include "state/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testenv {

QString hudBinary() { return QStringLiteral(BRISOLO_BINARY); }

QProcessEnvironment programEnvironment()
{
    QFile pins(QStringLiteral(BRISOLO_SOURCE_DIR "/tests/environment.txt"));
    // Unpinned, a test's result would hang on the machine it runs on.
    if (!pins.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(pins.fileName()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lines apply from top to bottom, so a later one overrides an earlier one for the same name.
    for (const QByteArray& raw : pins.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'-')) {
            const QString name = line.mid(1);
            if (!name.endsWith(u'*')) {
                env.remove(name);
                continue;
            }
            // -FOO_* removes both FOO_A and FOO_B. keys() returns a list of its own, so removing
            // during the loop does not disturb it.
            for (const QString& key : env.keys())
                if (key.startsWith(name.chopped(1)))
                    env.remove(key);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Zero is refused as well as -1: a line such as =x has no name.
        if (eq <= 0)
            qFatal("%s: not NAME=VALUE or -NAME: %s", qPrintable(pins.fileName()), qPrintable(line));
        // Split at the first equals sign only: A=b=c sets A to b=c.
        env.insert(line.left(eq), line.mid(eq + 1));
    }
    return env;
}

quint16 feedPort() { return brisolo::Server::kPort; }

QUrl feedUrl() { return QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(feedPort())); }

QString settingsFileIn(const QString& configFolder)
{
    return configFolder + u'/' + QLatin1String(brisolo::SettingsStore::kFileInConfig);
}

void writeSettingsIn(const QString& configFolder, const QByteArray& json)
{
    const QString path = settingsFileIn(configFolder);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(json);
}

QByteArray readSettingsIn(const QString& configFolder)
{
    QFile f(settingsFileIn(configFolder));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An unset variable and an empty one both read as empty bytes; hadPrevious_ tells them apart for
// the destructor.
ConfigHome::ConfigHome()
    : previous_(qgetenv("XDG_CONFIG_HOME")), hadPrevious_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
}

// This body runs before dir_ is destroyed, so the variable stops naming the folder before the
// folder is removed.
ConfigHome::~ConfigHome()
{
    if (hadPrevious_)
        qputenv("XDG_CONFIG_HOME", previous_);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString ConfigHome::settingsFile() const { return settingsFileIn(dir_.path()); }

void ConfigHome::writeSettings(const QByteArray& json) const { writeSettingsIn(dir_.path(), json); }

QByteArray ConfigHome::readSettings() const { return readSettingsIn(dir_.path()); }

} // namespace testenv
