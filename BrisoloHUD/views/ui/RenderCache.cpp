#include "views/ui/RenderCache.h"

namespace ui {

namespace {

// What an entry costs beyond its key and value: its place in the order and
// in the index, roughly.
constexpr qsizetype kBookkeeping = 128;

} // namespace

RenderCache::RenderCache(qsizetype budget) : budget_(std::max<qsizetype>(0, budget)) {}

size_t RenderCache::KeyHash::operator()(const Key& k) const
{
    return std::visit([&](const auto& key) { return qHash(key, k.index()); }, k);
}

std::any* RenderCache::use(const Key& key)
{
    const auto it = index_.find(key);
    if (it == index_.end())
        return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->value;
}

void RenderCache::forget(Order::iterator it)
{
    bytes_ -= it->bytes;
    index_.erase(it->key);
    order_.erase(it);
}

void RenderCache::keep(Key key, std::any value, qsizetype valueBytes)
{
    if (const auto old = index_.find(key); old != index_.end())
        forget(old->second);
    const qsizetype bytes = kBookkeeping + sizeof(Entry) + valueBytes;
    if (bytes > budget_)
        return; // it would push everything else out and still not fit
    order_.push_front({std::move(key), std::move(value), bytes});
    index_.emplace(order_.front().key, order_.begin());
    bytes_ += bytes;
    while (bytes_ > budget_)
        forget(std::prev(order_.end()));
}

} // namespace ui
