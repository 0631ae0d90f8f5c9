// A view painted once into an image and copied from then on, while its cache
// key and its bounds stay the same (see CachedOp). It changes nothing about
// the view's size or place.
#pragma once

#include "views/ui/View.h"

#include <QString>

namespace ui {

class CachedNode final : public Node {
public:
    CachedNode(View child, QString key) : child_(std::move(child)), key_(std::move(key)) {}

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
    QString key_;
};

} // namespace ui
