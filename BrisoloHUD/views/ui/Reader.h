// Views built late. `reader` fills the room it is offered (nothing when asked
// for its ideal size) and builds its content from the size it was given, at
// its top-leading corner; bars that show a fraction of their width use it.
// `withEnvironment` builds its content from the environment it is laid out
// in, so a view can read the size factor set somewhere above it.
#pragma once

#include "views/ui/View.h"

#include <functional>

namespace ui {

View reader(std::function<View(QSizeF)> content);
View withEnvironment(std::function<View(const Environment&)> body);

class ReaderNode final : public Node {
public:
    explicit ReaderNode(std::function<View(QSizeF)> content) : content_(std::move(content)) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override;

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override;

private:
    std::function<View(QSizeF)> content_;
};

class EnvironmentNode final : public Node {
public:
    explicit EnvironmentNode(std::function<View(const Environment&)> body) : body_(std::move(body)) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override;
    std::optional<qreal> firstBaselineAt(QSizeF size, const Environment& env) const override;

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override;

private:
    // The body for `env`, built once per environment so that the answers its
    // nodes remember are reused between measuring and placing.
    View body(const Environment& env) const;

    std::function<View(const Environment&)> body_;
    mutable std::vector<std::pair<Environment, View>> built_;
};

} // namespace ui
