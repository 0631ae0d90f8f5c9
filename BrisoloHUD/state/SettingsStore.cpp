/*
 * Loads the settings object once, at construction, and keeps it in values_, which get reads and
 * set changes. Each set ends in write, which saves the whole object, so later reads see memory and
 * not the file. fromJson fills the same two fields from bytes without opening anything.
 */
#include "state/SettingsStore.h"

#include "base/ConfigHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace brisolo {

SettingsStore::SettingsStore() : SettingsStore(defaultPath()) {}

namespace {

QJsonObject parse(const QByteArray& json)
{
    // Anything but a JSON object reads as no settings at all.
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    return doc.isObject() ? doc.object() : QJsonObject();
}

} // namespace

SettingsStore::SettingsStore(QString path) : path_(std::move(path))
{
    QFile f(path_);
    if (f.open(QIODevice::ReadOnly))
        values_ = parse(f.readAll());
}

SettingsStore SettingsStore::fromJson(const QByteArray& json, QString path)
{
    // The Unread tag picks the constructor that touches no file; the one taking a path would read
    // it.
    SettingsStore s(Unread{});
    s.path_ = std::move(path);
    s.values_ = parse(json);
    return s;
}

QString SettingsStore::defaultPath() { return configHome() + QStringLiteral("/brisolo-hud/settings.json"); }

Result<void> SettingsStore::write() const
{
    const auto failed = [this](const QString& why) {
        return failure(QStringLiteral("could not write the settings to %1: %2").arg(path_, why));
    };
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        return failed(QStringLiteral("could not make the folder %1").arg(folder));
    // QSaveFile writes to a temporary file that replaces the old one only in commit, so an early
    // return leaves the old settings intact. commit also fails after a failed write, which is why
    // the result of write is not checked.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        return failed(f.errorString());
    f.write(QJsonDocument(values_).toJson(QJsonDocument::Indented));
    if (!f.commit())
        return failed(f.errorString());
    return Done{};
}

} // namespace brisolo
