// Shared helpers for the test programs: where the built program lives, and a
// private settings folder so no test ever touches the user's own settings.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

namespace testenv {

// Path of the built brisolo-hud program.
QString hudBinary();

// The environment for a program a test starts: the caller's, pinned as
// tests/environment.txt says (no session bus, English, no desktop and none of
// the caller's Qt settings). The test adds what it chose: a display, a bus.
QProcessEnvironment programEnvironment();

// The feed's port and address, as the program has them.
quint16 feedPort();
QUrl feedUrl();

// The settings file under a config folder, where the program looks for it;
// written (its folder made) and read whole, empty when there is none.
QString settingsFileIn(const QString& configFolder);
void writeSettingsIn(const QString& configFolder, const QByteArray& json);
QByteArray readSettingsIn(const QString& configFolder);

// Points XDG_CONFIG_HOME at a fresh temporary folder for as long as it lives.
class ConfigHome {
public:
    ConfigHome();
    ~ConfigHome();
    QString path() const { return dir_.path(); }
    // ${XDG_CONFIG_HOME}/brisolo-hud/settings.json inside the temporary folder.
    QString settingsFile() const;
    void writeSettings(const QByteArray& json) const;
    QByteArray readSettings() const;

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

} // namespace testenv
