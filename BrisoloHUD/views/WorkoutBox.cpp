#include "views/WorkoutBox.h"

#include "views/Captions.h"
#include "views/Color.h"
#include "views/PanelValues.h"
#include "views/ui/Toolkit.h"

namespace brisolo {

using namespace ui;

namespace {

// An upper-case caption and its value, on one baseline.
View pair(const QString& caption, const QString& value, const QColor& color, qreal k)
{
    return hstack(VAlign::FirstBaseline, 5, {
        text(caption.toUpper(), {.size = 9.5 * k, .weight = Weight::Semibold, .color = muted()}),
        // Nunito's digits all have one width, so the countdown does not jitter.
        text(value, {.size = 18 * k, .weight = Weight::Heavy, .design = Design::Rounded, .color = color}),
    });
}

// A strip `height` tall across the offered width with its leading `fraction`
// filled; nothing at all when asked for its ideal width.
View progressStrip(qreal fraction, const QColor& color, qreal height)
{
    return reader([=](QSizeF size) {
        return Shape::rect().fill(color).frame({.width = size.width() * fraction, .height = height});
    }).frame({.height = height});
}

} // namespace

View workoutBox(const RideState& s, const PanelValues& v)
{
    const Captions& c = captions();
    const QColor white(Qt::white);
    const View steps = hstack(VAlign::Center, 18, {
        pair(s.label(QStringLiteral("target"), c.target), s.target,
             classColor(s.powerCls).value_or(white), v.k),
        pair(s.label(QStringLiteral("interval"), c.interval), s.left, white, v.k),
        pair(s.label(QStringLiteral("next"), c.next), s.next, white, v.k),
        spacer(0),
    }).padding(Insets::symmetric(10, 6));

    // Always stroked, transparent until the step ends, so nothing moves when it lights.
    const QColor outline = stepEnding(s.stepLeft) ? hex(QStringLiteral("#fbbf24")) : QColor(Qt::transparent);
    QColor faint = white;
    faint.setAlphaF(0.07f);
    return vstack(HAlign::Center, 0, {steps, progressStrip(barFraction(s.stepF), v.accent, 3)})
        .background(Shape::roundedRect(8).fill(faint))
        .overlay(Shape::roundedRect(8).stroke(outline, {.width = 1.5}));
}

} // namespace brisolo
