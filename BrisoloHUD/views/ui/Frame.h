// Frames around a view. A fixed frame has exactly the lengths it names; a
// flexible frame is the offered length held between its minimum and maximum,
// and an unset bound is the content's own length. So `maxWidth = infinity`
// takes all the width offered (never less than the content) and `minWidth`
// alone widens narrow content. The content sits in the frame by `alignment`.
#pragma once

#include "views/ui/View.h"

namespace ui {

struct FixedFrame {
    std::optional<qreal> width = std::nullopt;
    std::optional<qreal> height = std::nullopt;
    Alignment alignment = Alignment::center();
};

struct FlexFrame {
    std::optional<qreal> minWidth = std::nullopt;
    std::optional<qreal> maxWidth = std::nullopt;
    std::optional<qreal> minHeight = std::nullopt;
    std::optional<qreal> maxHeight = std::nullopt;
    Alignment alignment = Alignment::center();
};

class FixedFrameNode final : public Node {
public:
    FixedFrameNode(View child, FixedFrame f) : child_(std::move(child)), f_(f) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override;
    std::optional<qreal> firstBaselineAt(QSizeF size, const Environment& env) const override;

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override;

private:
    View child_;
    FixedFrame f_;
};

class FlexFrameNode final : public Node {
public:
    FlexFrameNode(View child, FlexFrame f) : child_(std::move(child)), f_(f) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override;
    std::optional<qreal> firstBaselineAt(QSizeF size, const Environment& env) const override;

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override;

private:
    Proposal childOffer(const Proposal& p) const;

    View child_;
    FlexFrame f_;
};

} // namespace ui
