#include "views/BottomRow.h"

#include "views/Captions.h"
#include "views/Cell.h"
#include "views/PanelValues.h"
#include "views/ui/Toolkit.h"

namespace brisolo {

using namespace ui;

namespace {

// A capsule track 4 high across the offered width with the leading
// `fraction` of it filled; no width of its own.
View levelBar(qreal fraction, const QColor& color)
{
    constexpr qreal height = 4;
    return reader([=](QSizeF size) {
        QColor track(Qt::white);
        track.setAlphaF(0.14f);
        return zstack(Alignment::leading(), {
            Shape::capsule().fill(track).frame({.width = size.width(), .height = height}),
            Shape::capsule().fill(color).frame({.width = size.width() * fraction, .height = height}),
        });
    }).frame({.height = height});
}

View wbalBlock(const RideState& s, const PanelValues& v)
{
    const Cell cell{.name = QStringLiteral("W\u2032bal"), // not a caption: never translated
                    .value = s.wbalKj.value_or(QString()),
                    .unit = s.label(QStringLiteral("kj"), captions().kj)};
    return vstack(HAlign::Leading, 3, {cell, levelBar(barFraction(s.wbalF), v.level)})
        .flexFrame({.minWidth = 70, .maxWidth = infinity, .alignment = Alignment::leading()})
        // The row's spare width goes here first, so the cells keep their own.
        .layoutPriority(1);
}

} // namespace

View bottomRow(const RideState& s, const PanelValues& v, Blocks drawn)
{
    if (!drawn.testAnyFlags(Block::Stats | Block::WBal))
        return {};
    std::vector<View> row;
    if (drawn.testFlag(Block::Stats)) {
        const Captions& c = captions();
        row.push_back(Cell{.name = s.label(QStringLiteral("time"), c.time), .value = s.time, .unit = {}});
        row.push_back(Cell{.name = s.label(QStringLiteral("speed"), c.speed),
                           .value = s.speed,
                           .unit = s.label(QStringLiteral("kmh"), c.kmh)});
        row.push_back(Cell{.name = s.label(QStringLiteral("distance"), c.distance),
                           .value = s.dist,
                           .unit = s.label(QStringLiteral("km"), c.km)});
    }
    if (drawn.testFlag(Block::WBal))
        row.push_back(wbalBlock(s, v));
    return hstack(VAlign::Bottom, 14, std::move(row));
}

} // namespace brisolo
