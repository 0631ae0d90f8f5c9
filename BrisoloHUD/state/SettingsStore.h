// The user's settings: one JSON object in
// ${XDG_CONFIG_HOME:-$HOME/.config}/brisolo-hud/settings.json.
// Read once; every write replaces the file atomically and keeps members this
// version does not know. A missing or unreadable file reads as empty. An
// unreadable one is left alone until something is written, and then moved
// aside first (settings.json.unreadable, .unreadable.2, …), never written
// over: a hand edit that broke it keeps the rider's place and choices.
// Members are read and written through the rows of Settings.h, so what the
// store hands out is always valid.
#pragma once

#include "base/Result.h"
#include "state/Settings.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace brisolo {

class SettingsStore {
public:
    // The file under the XDG config folder.
    SettingsStore();
    explicit SettingsStore(QString path);

    // A store holding what `json` says, as if read from `path`.
    static SettingsStore fromJson(const QByteArray& json, QString path = {});

    // The file's place under the config folder; the tests put theirs there too.
    static constexpr char kFileInConfig[] = "brisolo-hud/settings.json";
    static QString defaultPath();
    const QString& path() const { return path_; }
    // Why the file did not read as settings, while it is still there.
    const std::optional<QString>& unreadable() const { return unreadable_; }

    // The setting's stored value within its limits, or its default.
    template <typename T, typename L>
    T get(const Config<T, L>& c) const
    {
        return c.from(values_.value(c.key));
    }
    // Stores the value, held to the setting's limits, and writes the whole
    // object at once. When the file could not be written, the failure names
    // the path and why; the value is kept in memory either way.
    template <typename T, typename L>
    Result<void> set(const Config<T, L>& c, const std::type_identity_t<T>& value)
    {
        values_.insert(c.key, c.write(c.valid(value), values_.value(c.key)));
        return write();
    }

private:
    Result<void> write();
    void read(const QByteArray& json);
    // The unreadable file to a name of its own; says so in the log.
    Result<void> moveAsideUnreadable();

    struct Unread {};
    explicit SettingsStore(Unread) {}

    QString path_;
    QJsonObject values_;
    // Why the file on disk did not read as settings, while it is still there.
    std::optional<QString> unreadable_;
};

} // namespace brisolo
