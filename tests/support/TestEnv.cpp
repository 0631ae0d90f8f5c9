#include "TestEnv.h"

#include "feed/Server.h"
#include "state/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testenv {

QString hudBinary() { return QStringLiteral(BRISOLO_BINARY); }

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

ConfigHome::ConfigHome()
    : previous_(qgetenv("XDG_CONFIG_HOME")), hadPrevious_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
}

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
