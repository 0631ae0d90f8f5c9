// A view with another drawn behind or in front of it. The view alone decides
// the size; the layer is offered exactly that size and aligned on it.
#pragma once

#include "views/ui/View.h"

namespace ui {

class Layers final : public Node {
public:
    enum Order { Behind, InFront };

    Layers(View content, View layer, Alignment a, Order order)
        : content_(std::move(content)), layer_(std::move(layer)), alignment_(a), order_(order) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override;
    std::optional<qreal> firstBaselineAt(QSizeF size, const Environment& env) const override;

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override;

private:
    void placeLayer(const QRectF& rect, const Environment& env, DrawList& out) const;

    View content_;
    View layer_;
    Alignment alignment_;
    Order order_;
};

} // namespace ui
