/*
 * Copies the settings out of the store at construction and keeps no link to it, so a setter
 * changes only the model; saving the value is a separate SettingsStore::set().
 */
#include "state/Model.h"

#include "state/SettingsStore.h"

namespace brisolo {

Model::Model(const SettingsStore& store, QObject* parent)
    : QObject(parent),
      card_{.opacity = store.get(setting::opacity),
            .scale = store.get(setting::scale),
            .hidden = store.get(setting::hiddenBlocks)},
      locked_(store.get(setting::locked)), streaming_(store.get(setting::stream))
{
}

void Model::setState(const RideState& s) { state_ = s; emit changed(); }
void Model::setLive(bool v) { live_ = v; emit changed(); }
void Model::setOpacity(double v) { card_.opacity = setting::opacity.valid(v); emit changed(); }
void Model::setHidden(Blocks v) { card_.hidden = v; emit changed(); }
void Model::setScale(double v) { card_.scale = setting::scale.valid(v); emit changed(); }
void Model::setLocked(bool v) { locked_ = v; emit changed(); }
void Model::setStreaming(bool v) { streaming_ = v; emit changed(); }

// The qualified name reaches the namespace's function: unqualified, this member would hide it.
bool Model::shows(Block b) const { return brisolo::shows(card_.hidden, b); }

} // namespace brisolo

#include "moc_Model.cpp"
