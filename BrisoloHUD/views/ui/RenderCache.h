// What the toolkit keeps from one drawing to the next, in one place under
// one budget of bytes: blurred shadows and painted layers, shaped lines and
// large glyphs, and the text advances and line metrics layout asks for
// (CacheEntries.h lists them). Past the budget the least recently used
// entries are forgotten first; an entry larger than the whole budget is made
// and used but not kept. The window keeps one for its life, a snapshot one
// for its picture. One thread only: the fonts inside belong to the thread
// that made them.
#pragma once

#include "views/ui/CacheEntries.h"
#include "views/ui/FontMetricsMeasurer.h"

#include <any>
#include <list>
#include <unordered_map>
#include <utility>
#include <variant>

namespace ui {

class RenderCache {
public:
    // Room for the card and its shadow at a large size factor and the big
    // numbers' glyphs in every zone's colour; a ride at 1× uses a few MiB.
    static constexpr qsizetype kDefaultBudget = qsizetype(32) << 20;

    explicit RenderCache(qsizetype budget = kDefaultBudget);
    RenderCache(const RenderCache&) = delete;
    RenderCache& operator=(const RenderCache&) = delete;

    // The value kept under `key` when `fits` takes it, else what `make()`
    // gives, kept under `key` in place of the old one. Either way the entry
    // is the most recently used from now on.
    template <typename K, typename Make, typename Fits>
    typename K::Value get(const K& key, Make&& make, Fits&& fits);
    template <typename K, typename Make>
    typename K::Value get(const K& key, Make&& make)
    {
        return get(key, std::forward<Make>(make), [](const typename K::Value&) { return true; });
    }

    // The value under `key` if there is one, without using it.
    template <typename K>
    const typename K::Value* peek(const K& key) const;

    // Measures text through this cache.
    const TextMeasurer& measurer() const { return measurer_; }

    qsizetype bytes() const { return bytes_; }
    qsizetype budget() const { return budget_; }
    qsizetype count() const { return qsizetype(order_.size()); }

private:
    using Key = std::variant<ShadowKey, LayerKey, LineKey, GlyphLineKey, GlyphKey, WidthKey, MetricsKey>;
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        std::any value;
        qsizetype bytes = 0;
    };
    using Order = std::list<Entry>; // most recently used first

    // The value under `key`, made the most recently used; null when none.
    std::any* use(const Key& key);
    // Replaces what is under `key`, then forgets from the least recently used end down to the budget.
    void keep(Key key, std::any value, qsizetype valueBytes);
    void forget(Order::iterator it);

    qsizetype budget_;
    qsizetype bytes_ = 0;
    Order order_;
    std::unordered_map<Key, Order::iterator, KeyHash> index_;
    FontMetricsMeasurer measurer_{this};
};

template <typename K, typename Make, typename Fits>
typename K::Value RenderCache::get(const K& key, Make&& make, Fits&& fits)
{
    using V = typename K::Value;
    if (const std::any* kept = use(Key(key))) {
        const V& v = std::any_cast<const V&>(*kept);
        if (fits(v))
            return v;
    }
    V made = std::forward<Make>(make)();
    keep(Key(key), made, bytesOf(key) + bytesOf(made));
    return made;
}

template <typename K>
const typename K::Value* RenderCache::peek(const K& key) const
{
    const auto it = index_.find(Key(key));
    return it == index_.end() ? nullptr : std::any_cast<typename K::Value>(&it->second->value);
}

} // namespace ui
