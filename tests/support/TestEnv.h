// Shared helpers for the test programs: where the built program lives, and a
// private settings folder so no test ever touches the user's own settings.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testenv {

// Path of the built brisolo-hud program.
QString hudBinary();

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
