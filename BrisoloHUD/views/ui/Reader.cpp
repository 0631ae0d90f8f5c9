/*
 * Two nodes that build their content during layout. The reader answers with the offer itself and
 * calls its builder only when placed; the environment node needs its body to measure, place and
 * find the baseline, so it keeps what it built.
 */
#include "views/ui/Reader.h"

namespace ui {

View reader(std::function<View(QSizeF)> content) { return make<ReaderNode>(std::move(content)); }

View withEnvironment(std::function<View(const Environment&)> body)
{
    return make<EnvironmentNode>(std::move(body));
}

QSizeF ReaderNode::sizeThatFits(const Proposal& p, const Environment&) const
{
    return {p.width.value_or(0), p.height.value_or(0)};
}

void ReaderNode::place(const QRectF& rect, const Environment& env, DrawList& out) const
{
    // Built anew at every placing, since the size is known only now.
    const View content = content_(rect.size());
    if (!content.present())
        return;
    const QSizeF s = content.measure(Proposal::atMost(rect.size()), env);
    content.node().place(QRectF(rect.topLeft(), s), env, out);
}

View EnvironmentNode::body(const Environment& env) const
{
    for (const auto& [e, v] : built_)
        if (e == env)
            return v;
    // New entries go to the back, so the one dropped is the oldest built.
    if (built_.size() >= 4) // a node sees one environment per layout; more means reuse
        built_.erase(built_.begin());
    built_.emplace_back(env, body_(env));
    // Returned by value, so the caller's view outlasts a later erase or regrowth of the list.
    return built_.back().second;
}

QSizeF EnvironmentNode::sizeThatFits(const Proposal& p, const Environment& env) const
{
    return body(env).measure(p, env);
}

void EnvironmentNode::place(const QRectF& rect, const Environment& env, DrawList& out) const
{
    if (const View v = body(env); v.present())
        v.node().place(rect, env, out);
}

std::optional<qreal> EnvironmentNode::firstBaselineAt(QSizeF size, const Environment& env) const
{
    const View v = body(env);
    return v.present() ? v.node().firstBaseline(size, env) : std::nullopt;
}

} // namespace ui
