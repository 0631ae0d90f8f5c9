/*
 * Derives the panel's colours and bar fractions from the ride record, keeping no state.
 * PanelValues::of gathers the values shared across one drawing, while the cadence colour, the bar
 * fraction and the step test are left for callers to ask for directly.
 */
#include "views/PanelValues.h"

#include "views/Color.h"

#include <algorithm>
#include <cmath>

namespace brisolo {

QColor zoneAccent(const RideState& s)
{
    return hex(s.power >= 1 ? s.zoneColor : QStringLiteral("#8a94a6"));
}

QColor powerValueColor(const RideState& s)
{
    // A class name that classColor does not know gives none, so powerColor still gets its turn.
    if (const auto c = classColor(s.powerCls))
        return *c;
    return s.powerColor ? hex(*s.powerColor) : QColor(Qt::white);
}

QColor cadenceValueColor(const RideState& s) { return classColor(s.cadCls).value_or(QColor(Qt::white)); }

QColor levelColor(const QString& wbalLevel)
{
    if (wbalLevel == QLatin1String("ok"))
        return hex(QStringLiteral("#a78bfa"));
    if (wbalLevel == QLatin1String("mid"))
        return hex(QStringLiteral("#fbbf24"));
    if (wbalLevel == QLatin1String("low"))
        return hex(QStringLiteral("#fb923c"));
    return hex(QStringLiteral("#f87171"));
}

double barFraction(std::optional<double> f)
{
    // NaN would pass through std::clamp and become the bar's width.
    if (!f || std::isnan(*f))
        return 0;
    return std::clamp(*f, 0.0, 1.0);
}

// The limit is inclusive: 10 counts as ending, 10.5 does not, and an absent value never does.
bool stepEnding(std::optional<double> stepLeft) { return stepLeft && *stepLeft <= 10; }

PanelValues PanelValues::of(const RideState& s, double scale, double opacity)
{
    // The order must match the struct's fields; swapping two of the three colours would still
    // compile.
    return {scale, zoneAccent(s), powerValueColor(s), levelColor(s.wbalLevel), opacity};
}

} // namespace brisolo
