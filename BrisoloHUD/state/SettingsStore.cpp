/*
 * Holds the settings object in memory and writes it out whole. read() either fills values_ or
 * leaves it empty with the reason in unreadable_, and that reason steers the next write(): the
 * broken file must be moved aside before a new one takes its name.
 */
#include "state/SettingsStore.h"

#include "base/ConfigHome.h"
#include "base/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>

namespace brisolo {

SettingsStore::SettingsStore() : SettingsStore(defaultPath()) {}

namespace {

// Where reading stopped, as an editor shows it: "line 3, column 7".
QString placeOf(const QByteArray& json, qsizetype offset)
{
    const QByteArray before = json.left(offset);
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    return QStringLiteral("line %1, column %2")
        .arg(before.count('\n') + 1)
        .arg(QString::fromUtf8(before.mid(lineStart)).size() + 1);
}

// Empty when `json` is a JSON object or holds nothing at all; else why not.
std::optional<QString> whyUnreadable(const QByteArray& json, QJsonDocument& doc)
{
    // A blank file has nothing worth keeping, so it counts as readable and is replaced without
    // being moved aside.
    if (json.trimmed().isEmpty())
        return std::nullopt;
    QJsonParseError error;
    doc = QJsonDocument::fromJson(json, &error);
    // Qt's offset is just past the character that stopped it.
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("it stops reading as JSON at %1 (%2)")
            .arg(placeOf(json, std::max<qsizetype>(error.offset - 1, 0)), error.errorString());
    if (!doc.isObject())
        return QStringLiteral("it is JSON but not an object");
    return std::nullopt;
}

} // namespace

SettingsStore::SettingsStore(QString path) : path_(std::move(path))
{
    QFile f(path_);
    if (f.open(QIODevice::ReadOnly))
        read(f.readAll());
}

SettingsStore SettingsStore::fromJson(const QByteArray& json, QString path)
{
    // The Unread constructor opens no file; the one taking a path would read whatever is on disk
    // there.
    SettingsStore s(Unread{});
    s.path_ = std::move(path);
    s.read(json);
    return s;
}

void SettingsStore::read(const QByteArray& json)
{
    // Anything but a JSON object reads as no settings at all.
    QJsonDocument doc;
    unreadable_ = whyUnreadable(json, doc);
    values_ = doc.isObject() ? doc.object() : QJsonObject();
}

Result<void> SettingsStore::moveAsideUnreadable()
{
    // Never over an earlier one: that may be the rider's only copy.
    QString aside = path_ + QStringLiteral(".unreadable");
    // With .unreadable and .unreadable.2 both taken, the loop stops at .unreadable.3.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path_ + QStringLiteral(".unreadable.%1").arg(n);
    // A file that has gone since it was read needs no rename. When the rename fails, unreadable_
    // stays set, so the next write tries again.
    if (QFileInfo::exists(path_) && !QFile::rename(path_, aside))
        return failure(QStringLiteral("could not write the settings to %1: it did not read as settings, and it could "
                                      "not be kept as %2 before being written over")
                           .arg(path_, aside));
    logWarning(QStringLiteral("the settings file %1 did not read as settings (%2): it is kept as %3, and a new one "
                              "is written").arg(path_, *unreadable_, aside));
    // Cleared only after the log line above has used the reason; later writes then skip this step.
    unreadable_.reset();
    return Done{};
}

QString SettingsStore::defaultPath() { return configHome() + u'/' + QLatin1String(kFileInConfig); }

Result<void> SettingsStore::write()
{
    const auto failed = [this](const QString& why) {
        return failure(QStringLiteral("could not write the settings to %1: %2").arg(path_, why));
    };
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        return failed(QStringLiteral("could not make the folder %1").arg(folder));
    if (unreadable_) {
        // Returning here leaves the broken file in place, since nothing has been opened for
        // writing yet.
        if (Result<void> kept = moveAsideUnreadable(); !kept)
            return kept;
    }
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        return failed(f.errorString());
    // The result needs no check here: QSaveFile remembers a failed write, and commit() then fails
    // and leaves the file at path_ as it was.
    f.write(QJsonDocument(values_).toJson(QJsonDocument::Indented));
    if (!f.commit())
        return failed(f.errorString());
    return Done{};
}

} // namespace brisolo
