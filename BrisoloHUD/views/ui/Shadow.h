// A blurred copy of everything a view draws, offset and tinted, drawn behind
// it. It changes nothing about the view's size.
#pragma once

#include "views/ui/View.h"

#include <QColor>
#include <QPointF>
#include <QString>

namespace ui {

struct Shadow {
    QColor color = Qt::black;
    qreal radius = 0; // blur radius in points, about two standard deviations
    QPointF offset = {};
    // Blurring takes milliseconds. Give a key when the coverage under this
    // key stays the same from one drawing to the next (the renderer's
    // ShadowCache then blurs once), and none when it changes every time.
    QString cacheKey = {};
    // What casts the shadow, laid out in the same rectangle as the view but
    // not drawn; the view itself when absent. Lets a shadow that should not
    // follow every change of the content stay cached.
    View caster = {};
};

class ShadowNode final : public Node {
public:
    ShadowNode(View child, Shadow s) : child_(std::move(child)), s_(std::move(s)) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override;
    std::optional<qreal> firstBaseline(QSizeF size, const Environment& env) const override
    {
        return child_.node().firstBaseline(size, env);
    }

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override
    {
        return child_.measure(p, env);
    }

private:
    View child_;
    Shadow s_;
};

} // namespace ui
