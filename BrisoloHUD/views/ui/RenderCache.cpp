/*
 * Keeps the byte total, the order and the indexes in step as entries enter and leave.
 */
#include "views/ui/RenderCache.h"

namespace ui {

RenderCache::RenderCache(qsizetype budget) : budget_(std::max<qsizetype>(0, budget)) {}

void RenderCache::forget(Order::iterator it)
{
    bytes_ -= it->bytes;
    // Goes before the erase, which destroys the key read here.
    std::visit([&](const auto& key) { index<std::decay_t<decltype(key)>>().remove(key); }, it->key);
    order_.erase(it);
}

void RenderCache::admit(Order::iterator it)
{
    bytes_ += it->bytes;
    while (bytes_ > budget_)
        forget(std::prev(order_.end()));
}

} // namespace ui
