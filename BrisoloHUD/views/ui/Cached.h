// A view painted once into an image and copied from then on, while its cache
// key and its bounds stay the same (see CachedOp). It changes nothing about
// the view's size or place.
#pragma once

#include "views/ui/View.h"
#include "views/ui/Wrapper.h"

#include <QString>

namespace ui {

class CachedNode final : public WrapperNode {
public:
    CachedNode(View child, QString key) : WrapperNode(std::move(child)), key_(std::move(key)) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override;

private:
    QString key_;
};

} // namespace ui
