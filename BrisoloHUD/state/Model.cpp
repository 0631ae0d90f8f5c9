#include "state/Model.h"

#include "state/Blocks.h"
#include "state/SettingsStore.h"

#include <QJsonArray>

namespace brisolo {

namespace {

double numberOr(const QJsonValue& v, double fallback) { return v.isDouble() ? v.toDouble() : fallback; }

QSet<QString> stringSet(const QJsonValue& v)
{
    // Like a string-array read: anything but an array of strings gives nothing.
    QSet<QString> out;
    if (!v.isArray())
        return out;
    const QJsonArray a = v.toArray();
    for (const QJsonValue& e : a) {
        if (!e.isString())
            return {};
        out.insert(e.toString());
    }
    return out;
}

} // namespace

Model::Model(const SettingsStore& store, QObject* parent)
    : QObject(parent),
      opacity_(numberOr(store.value(setting::opacity.key), setting::opacity.fallback)),
      hidden_(stringSet(store.value(setting::hiddenBlocks.key))),
      scale_(numberOr(store.value(setting::scale.key), setting::scale.fallback)),
      locked_(store.value(setting::locked.key).toBool(false))
{
}

void Model::setState(const RideState& s) { state_ = s; emit changed(); }
void Model::setLive(bool v) { live_ = v; emit changed(); }
void Model::setOpacity(double v) { opacity_ = v; emit changed(); }
void Model::setHidden(const QSet<QString>& v) { hidden_ = v; emit changed(); }
void Model::setScale(double v) { scale_ = v; emit changed(); }
void Model::setLocked(bool v) { locked_ = v; emit changed(); }

bool Model::shows(const QString& key) const
{
    return !hideable(key) || !hidden_.contains(key);
}

} // namespace brisolo

#include "moc_Model.cpp"
