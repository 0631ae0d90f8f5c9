#include "card/x11/Stacking.h"

namespace brisolo {

namespace stacking {

std::optional<std::uint32_t> siblingToGoAbove(const QList<Window>& topToBottom, std::uint32_t self, Moment moment)
{
    qsizetype selfAt = -1;
    qsizetype managedAt = -1;
    for (qsizetype i = 0; i < topToBottom.size(); ++i) {
        const Window& w = topToBottom[i];
        if (w.id == self)
            selfAt = i;
        else if (managedAt < 0 && w.viewable && !w.overrideRedirect)
            managedAt = i;
    }
    if (selfAt < 0 || !topToBottom[selfAt].viewable || managedAt < 0)
        return std::nullopt;
    if (managedAt < selfAt)
        return topToBottom[managedAt].id;
    // Above the topmost managed window already; right after mapping it also
    // has to be directly above it, under any menu or locker in between.
    if (moment == Moment::Shown && managedAt != selfAt + 1)
        return topToBottom[managedAt].id;
    return std::nullopt;
}

} // namespace stacking

} // namespace brisolo
