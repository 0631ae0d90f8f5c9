// A blurred copy of everything a view draws, offset and tinted, drawn behind
// it. It changes nothing about the view's size.
#pragma once

#include "views/ui/View.h"
#include "views/ui/Wrapper.h"

#include <QColor>
#include <QPointF>
#include <QString>

namespace ui {

struct Shadow {
    QColor color = Qt::black;
    qreal radius = 0; // blur radius in points, about two standard deviations
    QPointF offset = {};
    // Blurring takes milliseconds. Give a key when the coverage under this
    // key stays the same from one drawing to the next (the RenderCache
    // then blurs once), and none when it changes every time.
    QString cacheKey = {};
    // What casts the shadow, laid out in the same rectangle as the view but
    // not drawn; the view itself when absent. Lets a shadow that should not
    // follow every change of the content stay cached.
    View caster = {};
};

class ShadowNode final : public WrapperNode {
public:
    ShadowNode(View child, Shadow s) : WrapperNode(std::move(child)), s_(std::move(s)) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override;

private:
    Shadow s_;
};

} // namespace ui
