#include "views/PanelBlocks.h"

#include "state/Model.h"

PanelBlocks PanelBlocks::of(const Model& m)
{
    return {.hr = m.shows(QStringLiteral("hr")),
            .cad = m.shows(QStringLiteral("cad")),
            .workout = m.state().workout && m.shows(QStringLiteral("workout")),
            .stats = m.shows(QStringLiteral("stats")),
            .wbal = m.shows(QStringLiteral("wbal"))};
}
