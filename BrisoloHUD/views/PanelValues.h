// The values the panel works out once per drawing and shares between its
// rows, each a pure function of the ride record or the model's settings.
#pragma once

#include "feed/RideState.h"

#include <QColor>
#include <QString>

#include <optional>

namespace brisolo {

// The zone colour tints the name, the glow and the progress bar only while
// the rider is pedalling; at 0 W or below it is an idle grey.
QColor zoneAccent(const RideState& s);

// `powerCls`'s status colour, else `powerColor`, else white.
QColor powerValueColor(const RideState& s);

// `cadCls`'s status colour, else white.
QColor cadenceValueColor(const RideState& s);

// The W′bal bar's fill: violet "ok", amber "mid", orange "low", red for
// anything else (the words compared exactly).
QColor levelColor(const QString& wbalLevel);

// A fraction held to 0…1 for a bar; nothing to show (absent or NaN) is 0.
double barFraction(std::optional<double> f);

// The workout box's outline turns amber near the end of a step.
bool stepEnding(std::optional<double> stepLeft);

// Everything above for one drawing, with the model's scale (k) and opacity,
// which the model holds within their limits.
struct PanelValues {
    double k = 1;
    QColor accent;
    QColor powerValue;
    QColor level;
    double opacity = 1;

    static PanelValues of(const RideState& s, double scale, double opacity);
};

} // namespace brisolo
