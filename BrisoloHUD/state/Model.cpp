#include "state/Model.h"

#include "state/SettingsStore.h"

namespace brisolo {

Model::Model(const SettingsStore& store, QObject* parent)
    : QObject(parent),
      opacity_(store.get(setting::opacity)),
      hidden_(store.get(setting::hiddenBlocks)),
      scale_(store.get(setting::scale)),
      locked_(store.get(setting::locked))
{
}

void Model::setState(const RideState& s) { state_ = s; emit changed(); }
void Model::setLive(bool v) { live_ = v; emit changed(); }
void Model::setOpacity(double v) { opacity_ = setting::opacity.valid(v); emit changed(); }
void Model::setHidden(Blocks v) { hidden_ = v; emit changed(); }
void Model::setScale(double v) { scale_ = setting::scale.valid(v); emit changed(); }
void Model::setLocked(bool v) { locked_ = v; emit changed(); }

bool Model::shows(Block b) const { return !hideable(b) || !hidden_.testFlag(b); }

} // namespace brisolo

#include "moc_Model.cpp"
