#include "views/ui/Damage.h"

namespace ui {

namespace {

bool same(const DrawList& a, const DrawList& b);

struct Same {
    bool operator()(const FillOp& a, const FillOp& b) const { return a.brush == b.brush && a.path == b.path; }

    bool operator()(const StrokeOp& a, const StrokeOp& b) const { return a.pen == b.pen && a.path == b.path; }

    bool operator()(const TextOp& a, const TextOp& b) const
    {
        return a.text == b.text && a.font == b.font && a.color == b.color && a.baseline == b.baseline && a.box == b.box;
    }

    bool operator()(const ShadowOp& a, const ShadowOp& b) const
    {
        if (a.color != b.color || a.radius != b.radius || a.offset != b.offset || a.cacheKey != b.cacheKey)
            return false;
        if (bool(a.caster) != bool(b.caster) || (a.caster && !same(*a.caster, *b.caster)))
            return false;
        return same(*a.content, *b.content);
    }

    // A cached layer is drawn from its key and bounds alone (the key names all it depends on).
    bool operator()(const CachedOp& a, const CachedOp& b) const
    {
        return !a.cacheKey.isEmpty() && a.cacheKey == b.cacheKey && a.content->bounds() == b.content->bounds();
    }

    template <typename A, typename B>
    bool operator()(const A&, const B&) const
    {
        return false;
    }
};

bool same(const DrawOp& a, const DrawOp& b) { return std::visit(Same{}, a, b); }

bool same(const DrawList& a, const DrawList& b)
{
    if (a.ops.size() != b.ops.size())
        return false;
    for (size_t i = 0; i < a.ops.size(); ++i)
        if (!same(a.ops[i], b.ops[i]))
            return false;
    return true;
}

// Whole logical pixels, one more on each side: at a fractional device pixel
// ratio a logical edge can fall inside a device pixel.
QRect grown(const QRectF& r) { return r.toAlignedRect().adjusted(-1, -1, 1, 1); }

} // namespace

QRegion damage(const DrawList& before, const DrawList& after)
{
    QRegion out;
    const size_t n = std::max(before.ops.size(), after.ops.size());
    for (size_t i = 0; i < n; ++i) {
        const DrawOp* a = i < before.ops.size() ? &before.ops[i] : nullptr;
        const DrawOp* b = i < after.ops.size() ? &after.ops[i] : nullptr;
        if (a && b && same(*a, *b))
            continue;
        if (a)
            out += grown(boundsOf(*a));
        if (b)
            out += grown(boundsOf(*b));
    }
    return out;
}

} // namespace ui
