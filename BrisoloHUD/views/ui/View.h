// A view is a node of a tree built afresh for every drawing, laid out in two
// passes as a parent and its children agree on sizes:
//
//   1. measure: the parent offers a Proposal; the child answers with the size
//      it takes. No side effects, so a parent may ask as often as it likes:
//      each node works out an answer once and keeps it (sizes and first
//      baselines) for the tree's short life.
//   2. place: the parent gives the child its rectangle (normally the size the
//      child answered) and the child places its own children the same way and
//      appends what it draws to a DrawList. A child does not know its position
//      until then.
//
// Modifiers wrap: `v.padding(4).background(s)` pads v, then puts s behind the
// padded result. A default-made View is absent: stacks skip it together with
// the spacing that would stand beside it, and modifiers of an absent view
// stay absent. Trees are made, laid out and drawn on one thread.
#pragma once

#include "views/ui/Alignment.h"
#include "views/ui/Environment.h"
#include "views/ui/Proposal.h"

#include <QRectF>
#include <QString>
#include <QSizeF>

#include <memory>
#include <optional>
#include <vector>

namespace ui {

struct DrawList;
struct Insets;
struct FixedFrame;
struct FlexFrame;
struct Shadow;

class Node {
public:
    virtual ~Node() = default;

    // The size taken when offered `p`.
    QSizeF measure(const Proposal& p, const Environment& env) const;
    // Lays out in `rect` and appends what it draws to `out`.
    virtual void place(const QRectF& rect, const Environment& env, DrawList& out) const = 0;
    // Distance from the top to the first text baseline when laid out at
    // `size`; none when there is no text inside.
    std::optional<qreal> firstBaseline(QSizeF size, const Environment& env) const;
    // Stacks give spare room to higher priorities first and take room back
    // from lower ones first. 0 unless set.
    virtual qreal layoutPriority() const { return 0; }

protected:
    // What measure and firstBaseline ask the first time; the node keeps the
    // answers, so a parent that asks again while it places gets them back.
    virtual QSizeF sizeThatFits(const Proposal& p, const Environment& env) const = 0;
    virtual std::optional<qreal> firstBaselineAt(QSizeF size, const Environment& env) const;

private:
    struct Answer {
        Proposal proposal;
        Environment env;
        QSizeF size;
    };
    struct Baseline {
        QSizeF size;
        Environment env;
        std::optional<qreal> baseline;
    };
    mutable std::vector<Answer> answers_;
    mutable std::vector<Baseline> baselines_;
};

class View {
public:
    View() = default;
    explicit View(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

    bool present() const { return node_ != nullptr; }
    const Node& node() const { return *node_; }

    View padding(qreal all) const;
    View padding(const Insets& insets) const;
    // Fixed width and/or height; the other axis follows the content.
    View frame(const FixedFrame& f) const;
    // Minimum and maximum lengths; unset ones follow the content.
    View flexFrame(const FlexFrame& f) const;
    // `layer` drawn behind / in front, offered exactly this view's size.
    View background(const View& layer, Alignment a = Alignment::center()) const;
    View overlay(const View& layer, Alignment a = Alignment::center()) const;
    // Always the ideal size along the chosen axes, whatever is offered.
    View fixedSize(bool horizontal = true, bool vertical = true) const;
    View shadow(const Shadow& s) const;
    // Painted once into an image and reused while `key` and the bounds stay
    // the same; the key must name everything the drawing depends on. The
    // toolkit cannot see what that is: the caller keeps its keys whole (the
    // panel draws its cached card from one struct its keys unpack member by
    // member, and tst_panel changes each and compares with a cold drawing).
    View cached(const QString& key) const;
    // Sets the size factor for everything inside.
    View scaled(qreal k) const;
    View layoutPriority(qreal priority) const;

    // Lays the whole tree out in `rect` (its natural size when left out).
    QSizeF measure(const Proposal& p, const Environment& env = {}) const;
    QSizeF naturalSize(const Environment& env = {}) const { return measure(Proposal::unbounded(), env); }
    DrawList layout(const QRectF& rect, const Environment& env = {}) const;
    DrawList layout(const Environment& env = {}) const;

private:
    std::shared_ptr<const Node> node_;
};

template <typename T, typename... Args>
View make(Args&&... args)
{
    return View(std::make_shared<const T>(std::forward<Args>(args)...));
}

} // namespace ui
