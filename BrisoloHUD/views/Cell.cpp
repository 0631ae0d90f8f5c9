/*
 * Builds a labelled reading in two steps: converting a Cell to a View puts a copy of it in a
 * callback, and the callback runs body with the scale of the environment it is given.
 */
#include "views/Cell.h"

#include "views/Color.h"
#include "views/ui/Frame.h"
#include "views/ui/Reader.h"
#include "views/ui/Stack.h"
#include "views/ui/Text.h"

namespace brisolo {

using namespace ui;

View Cell::body(qreal k) const
{
    return vstack(HAlign::Leading, 1, {
        text(name.toUpper(), {.size = 9.5 * k, .weight = Weight::Semibold, .tracking = 0.5, .color = muted()}),
        hstack(VAlign::FirstBaseline, 3, {
            text(value, {.size = 19 * k, .weight = Weight::Heavy, .design = Design::Rounded, .color = Qt::white}),
            unit.isEmpty() ? View() : text(unit, {.size = 10 * k, .weight = Weight::Semibold, .color = muted()}),
        }).fixedSize(),
    }).flexFrame({.maxWidth = infinity, .alignment = Alignment::leading()});
}

Cell::operator View() const
{
    // Capturing by value matters because cells are often temporaries, as in bottomRow.
    return withEnvironment([c = *this](const Environment& env) { return c.body(env.scale); });
}

} // namespace brisolo
