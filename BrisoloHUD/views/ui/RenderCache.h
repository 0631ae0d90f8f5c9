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

#include <QHash>

#include <list>
#include <tuple>
#include <utility>
#include <variant>

namespace ui {

class RenderCache {
public:
    // What a ride keeps at twice the pixels at 1× is about 3.3 MB: the card
    // (1.7 MB), its shadow, the big numbers' glyphs and the lines. Room for
    // that at 1.5×; larger cards keep the card and let the rest come and go.
    // The changing numbers fill the rest over a long ride, so this is also
    // what the cache costs then.
    static constexpr qsizetype kDefaultBudget = qsizetype(8) << 20;
    // What an entry costs beyond its key and value: its place in the order
    // and in its index, roughly.
    static constexpr qsizetype kBookkeeping = 64;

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
    using Value = std::variant<ShadowImage, LayerImage, ShapedLine, GlyphLine, GlyphImage, qreal, LineMetrics>;
    struct Entry {
        Key key;
        Value value;
        qsizetype bytes = 0;
    };
    using Order = std::list<Entry>; // most recently used first
    // One index per kind of key, so a look-up hashes and compares only its own kind.
    template <typename K>
    using Index = QHash<K, Order::iterator>;

    template <typename K>
    Index<K>& index()
    {
        return std::get<Index<K>>(indexes_);
    }
    template <typename K>
    const Index<K>& index() const
    {
        return std::get<Index<K>>(indexes_);
    }

    // The entry under `key`, made the most recently used; null when none.
    template <typename K>
    Entry* use(const K& key);
    // Replaces what is under `key`, then forgets from the least recently
    // used end down to the budget.
    template <typename K>
    void keep(const K& key, Value value, qsizetype valueBytes);
    void admit(Order::iterator it);
    void forget(Order::iterator it);

    qsizetype budget_;
    qsizetype bytes_ = 0;
    Order order_;
    std::tuple<Index<ShadowKey>, Index<LayerKey>, Index<LineKey>, Index<GlyphLineKey>, Index<GlyphKey>,
               Index<WidthKey>, Index<MetricsKey>>
        indexes_;
    FontMetricsMeasurer measurer_{this};
};

template <typename K>
RenderCache::Entry* RenderCache::use(const K& key)
{
    const auto it = index<K>().constFind(key);
    if (it == index<K>().constEnd())
        return nullptr;
    if (*it != order_.begin())
        order_.splice(order_.begin(), order_, *it);
    return &**it;
}

template <typename K>
void RenderCache::keep(const K& key, Value value, qsizetype valueBytes)
{
    if (const auto old = index<K>().constFind(key); old != index<K>().constEnd())
        forget(*old);
    const qsizetype bytes = kBookkeeping + qsizetype(sizeof(Entry)) + bytesOf(key) + valueBytes;
    if (bytes > budget_)
        return; // it would push everything else out and still not fit
    order_.push_front({key, std::move(value), bytes});
    index<K>().insert(key, order_.begin());
    admit(order_.begin());
}

template <typename K, typename Make, typename Fits>
typename K::Value RenderCache::get(const K& key, Make&& make, Fits&& fits)
{
    using V = typename K::Value;
    if (const Entry* kept = use(key)) {
        const V& v = std::get<V>(kept->value);
        if (fits(v))
            return v;
    }
    V made = std::forward<Make>(make)();
    keep(key, made, bytesOf(made));
    return made;
}

template <typename K>
const typename K::Value* RenderCache::peek(const K& key) const
{
    const auto it = index<K>().constFind(key);
    return it == index<K>().constEnd() ? nullptr : &std::get<typename K::Value>((*it)->value);
}

} // namespace ui
