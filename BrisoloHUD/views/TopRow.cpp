/*
 * Turns one ride record into a row of up to three tiles, with the scale and the power colours
 * worked out beforehand in PanelValues.
 */
#include "views/TopRow.h"

#include "views/Captions.h"
#include "views/Color.h"
#include "views/Number.h"
#include "views/PanelValues.h"
#include "views/ui/Stack.h"

namespace brisolo {

using namespace ui;

View topRow(const RideState& s, const PanelValues& v, Blocks drawn)
{
    const Captions& c = captions();
    // Power ignores `drawn`, so the row is never empty.
    const Number power{.name = s.label(QStringLiteral("power"), c.power),
                       .nameColor = v.accent,
                       .value = QString::number(s.power),
                       .unit = s.label(QStringLiteral("W"), c.watts),
                       .sub = s.wkg,
                       .valueColor = v.powerValue,
                       // The tag keeps the zone's own colour even while the accent is idle grey.
                       .tag = Number::Tag{s.zone, hex(s.zoneColor)},
                       .size = 64};
    // Stays an empty view when its block is off, which takes no room or spacing in the row.
    View hr;
    if (drawn.testFlag(Block::HeartRate))
        hr = Number{.name = s.label(QStringLiteral("hr"), c.hr),
                    .nameColor = hex(QStringLiteral("#ff6b78")),
                    .value = s.hr,
                    .unit = {},
                    .sub = s.hrAvg,
                    .size = 40};
    View cad;
    // The average shows under the cadence only while the target text is empty.
    if (drawn.testFlag(Block::Cadence))
        cad = Number{.name = s.label(QStringLiteral("cad"), c.cadence),
                     .nameColor = hex(QStringLiteral("#4fdcf2")),
                     .value = s.cad,
                     .unit = {},
                     .sub = s.cadTarget.isEmpty() ? s.cadAvg : s.cadTarget,
                     .valueColor = cadenceValueColor(s),
                     .size = 40};
    // Only the gap is multiplied by k here (33 at k = 1.5); the tiles take k from the environment,
    // so scaling their sizes too would apply it twice.
    return hstack(VAlign::Bottom, 22 * v.k, {power, hr, cad});
}

} // namespace brisolo
