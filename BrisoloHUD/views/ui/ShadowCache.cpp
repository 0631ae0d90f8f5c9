/*
 * Finds entries by key alone; the pointers reach into the hashes, so a later store or clear can
 * leave them dangling.
 */
#include "views/ui/ShadowCache.h"

namespace ui {

const ShadowCache::Entry* ShadowCache::find(const QString& key) const
{
    const auto it = entries_.constFind(key);
    return it == entries_.constEnd() ? nullptr : &*it;
}

const ShadowCache::Layer* ShadowCache::findLayer(const QString& key) const
{
    const auto it = layers_.constFind(key);
    return it == layers_.constEnd() ? nullptr : &*it;
}

} // namespace ui
