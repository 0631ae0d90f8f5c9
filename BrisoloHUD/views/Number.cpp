/*
 * Composes a large reading from three stacked rows: name and badge, value and unit, then the
 * sub-line. Converting a Number to a View wraps a copy of it in a callback that passes the
 * environment's scale to body as k.
 */
#include "views/Number.h"

#include "views/Color.h"
#include "views/ui/Padding.h"
#include "views/ui/Reader.h"
#include "views/ui/Shape.h"
#include "views/ui/Stack.h"
#include "views/ui/Text.h"

namespace brisolo {

using namespace ui;

View Number::body(qreal k) const
{
    View badge;
    // An empty tag text has to be skipped too, or its padding and background would still be drawn
    // around nothing.
    if (tag && !tag->text.isEmpty())
        badge = text(tag->text, {.size = 10 * k, .weight = Weight::Heavy, .color = hex(QStringLiteral("#0f1420"))})
                    .padding(Insets::horizontal(4))
                    .background(Shape::roundedRect(3).fill(tag->color));

    // The unit's font follows the nominal value size: with size 64 and k 1 it is 19.2. The value
    // may shrink to half, here 32, to stay on one line; the unit sets no such minimum.
    return vstack(HAlign::Leading, 2, {
        hstack(VAlign::Center, 5, {
            text(name.toUpper(), {.size = 11 * k, .weight = Weight::Bold, .tracking = 0.6, .color = nameColor}),
            badge,
        }),
        hstack(VAlign::FirstBaseline, 3, {
            text(value, {.size = size * k, .weight = Weight::Heavy, .design = Design::Rounded,
                         .color = valueColor, .oneLine = true, .minimumScale = 0.5}),
            unit.isEmpty() ? View() : text(unit, {.size = size * k * 0.3, .weight = Weight::Bold, .color = muted()}),
        }),
        text(sub, {.size = 11 * k, .weight = Weight::Medium, .color = muted(), .oneLine = true}),
    });
}

Number::operator View() const
{
    return withEnvironment([n = *this](const Environment& env) { return n.body(env.scale); });
}

} // namespace brisolo
