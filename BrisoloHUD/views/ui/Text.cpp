/*
 * Turns a string and a style into one drawable line. Measuring, placing and the baseline all go
 * through fit, so for the same width they agree on the font, the cut and the ascent.
 */
#include "views/ui/Text.h"

#include "views/ui/DrawList.h"
#include "views/ui/TextMeasurer.h"

#include <cmath>

namespace ui {

View text(const QString& s, const TextStyle& style) { return make<TextNode>(s, style); }

TextNode::Fit TextNode::fit(std::optional<qreal> width, const Environment& env) const
{
    const TextMeasurer& m = env.measurer();
    const auto line = [&](const FontStyle& f, const QString& shown) {
        const qreal ascent = m.ascent(f);
        return Fit{f, shown, QSizeF(m.width(shown, f), ascent + m.descent(f)), ascent};
    };

    const FontStyle full = style_.font();
    if (!width || m.width(s_, full) <= *width + epsilon)
        return line(full, s_);

    // Shrink: the largest scale at which the whole line fits, found by halving
    // the range (widths grow with the size, not always in exact proportion).
    FontStyle f = full;
    // Clamped so the scale is never zero or above 1; at 1 shrinking is skipped.
    const qreal floor = std::clamp(style_.minimumScale, 0.01, 1.0);
    if (floor < 1) {
        const FontStyle smallest = style_.font(floor);
        if (m.width(s_, smallest) <= *width + epsilon) {
            qreal lo = floor;
            qreal hi = 1;
            // lo is known to fit and hi is known not to. From a floor of 0.5, 0.75 is tried first;
            // if it fits, the range becomes 0.75 to 1. About 20 halvings reach 1e-6, so 30 is only
            // an upper bound.
            for (int i = 0; i < 30 && hi - lo > 1e-6; ++i) {
                const qreal mid = (lo + hi) / 2;
                (m.width(s_, style_.font(mid)) <= *width + epsilon ? lo : hi) = mid;
            }
            return line(style_.font(lo), s_);
        }
        f = smallest;
    }
    return line(f, style_.oneLine ? elide(m, s_, f, *width) : s_);
}

QSizeF TextNode::sizeThatFits(const Proposal& p, const Environment& env) const
{
    return fit(p.width, env).size;
}

void TextNode::place(const QRectF& rect, const Environment& env, DrawList& out) const
{
    if (s_.isEmpty())
        return;
    const Fit f = fit(rect.width(), env);
    // Taller room than the line: the line sits in its middle.
    const QPointF top(rect.left(), rect.top() + (rect.height() - f.size.height()) / 2);
    out.add(TextOp{f.shown, f.font, style_.color, top + QPointF(0, f.ascent), QRectF(top, f.size)});
}

std::optional<qreal> TextNode::firstBaselineAt(QSizeF size, const Environment& env) const
{
    const Fit f = fit(size.width(), env);
    // A 30 high box around a 20 high line with ascent 15 gives 5 + 15 = 20, the height at which
    // place draws it.
    return (size.height() - f.size.height()) / 2 + f.ascent;
}

} // namespace ui
