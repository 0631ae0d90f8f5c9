// The user's settings: one JSON object in
// ${XDG_CONFIG_HOME:-$HOME/.config}/brisolo-hud/settings.json.
// Read once; every write replaces the file atomically and keeps members this
// version does not know. A missing or unreadable file reads as empty and is
// left alone until something is written.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace brisolo {

class SettingsStore {
public:
    // The file under the XDG config folder.
    SettingsStore();
    explicit SettingsStore(QString path);

    // A store holding what `json` says, as if read from `path`.
    static SettingsStore fromJson(const QByteArray& json, QString path = {});

    static QString defaultPath();
    const QString& path() const { return path_; }

    QJsonValue value(const QString& key) const { return values_.value(key); }
    // Sets one member and writes the whole object at once. When the file
    // could not be written, says so in one log line (the path and why) and
    // gives false; the value is kept in memory either way.
    bool setValue(const QString& key, const QJsonValue& value);

private:
    // Why the file could not be written; empty when it was.
    QString write() const;

    struct Unread {};
    explicit SettingsStore(Unread) {}

    QString path_;
    QJsonObject values_;
};

} // namespace brisolo
