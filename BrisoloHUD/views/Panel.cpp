#include "views/Panel.h"

#include "views/BottomRow.h"
#include "views/Color.h"
#include "views/PanelBlocks.h"
#include "views/PanelValues.h"
#include "views/TopRow.h"
#include "views/WorkoutBox.h"
#include "views/ui/ContinuousCorners.h"
#include "views/ui/RenderCache.h"
#include "views/ui/Toolkit.h"

namespace brisolo {

using namespace ui;

namespace {

QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

qreal cornerRadius(qreal k) { return 18 * k; }

// The card's three layers: the dark base, the zone's glow rising from the
// bottom-leading corner, and a hairline outline.
View card(const PanelValues& v, bool opaqueCard)
{
    const Shape shape = Shape::roundedRect(cornerRadius(v.k));
    const QColor glow = withAlpha(v.accent, v.opacity * 0.28);
    return zstack(Alignment::center(), {
        shape.fill(withAlpha(hex(QStringLiteral("#0c111b")), opaqueCard ? 1.0 : v.opacity)),
        shape.fill(RadialGradient{{{0, glow}, {1, Qt::transparent}}, UnitPoint::bottomLeading(), 0, 300}),
        shape.stroke(withAlpha(Qt::white, 0.12), {.width = 1}),
    });
}

View coverShape(const PanelValues& v) { return Shape::roundedRect(cornerRadius(v.k)).fill(withAlpha(Qt::black, 0.55)); }

View pausedCover(const RideState& s, const PanelValues& v)
{
    // One line; a long translated caption shrinks rather than spill off the card.
    return coverShape(v).overlay(text(s.label(QStringLiteral("paused"), QStringLiteral("PAUSED")),
                                      {.size = 30 * v.k, .weight = Weight::Heavy, .tracking = 4,
                                       .color = Qt::white, .oneLine = true, .minimumScale = 0.5}));
}

// The card and its shadow depend on the card's size and colours, never on
// the numbers, so the window paints them once and copies them while the ride
// goes on. The blur does not depend on the accent, so a zone change only
// repaints the card.
QString shadowKey(const PanelValues& v, bool paused, bool opaqueCard)
{
    return QStringLiteral("panel shadow %1 %2 %3 %4")
        .arg(v.k, 0, 'g', 17)
        .arg(v.opacity, 0, 'g', 17)
        .arg(opaqueCard ? 1 : 0)
        .arg(paused ? 1 : 0);
}

QString cardKey(const PanelValues& v, bool paused, bool opaqueCard)
{
    return QStringLiteral("panel card %1 %2 %3 %4 %5")
        .arg(v.k, 0, 'g', 17)
        .arg(v.opacity, 0, 'g', 17)
        .arg(opaqueCard ? 1 : 0)
        .arg(paused ? 1 : 0)
        .arg(v.accent.name(QColor::HexArgb));
}

View panelView(const RideState& s, const CardSettings& settings, bool opaqueCard)
{
    const PanelValues v = PanelValues::of(s, settings.scale, settings.opacity);
    const Blocks blocks = drawnBlocks(s, settings.hidden);
    const qreal k = v.k;

    const View column = vstack(HAlign::Leading, 10 * k, {
        topRow(s, v, blocks),
        blocks.testFlag(Block::Workout) ? workoutBox(s, v) : View(), // as wide as the column
        bottomRow(s, v, blocks),
    });
    const View framed = column.padding(Insets::symmetric(18 * k, 14 * k))
                            .flexFrame({.minWidth = 180 * k, .alignment = Alignment::topLeading()})
                            .scaled(k);

    // The shadow falls from the card and the cover, which hide what they hold
    // except through the card's translucency; leaving the numbers out of it
    // lets it stay cached.
    const View cardLayers = card(v, opaqueCard);
    const View shadowed = cardLayers
                              .shadow({.color = withAlpha(Qt::black, 0.45),
                                       .radius = 14,
                                       .offset = {0, 6},
                                       .cacheKey = shadowKey(v, s.paused, opaqueCard),
                                       .caster = zstack(Alignment::center(),
                                                        {cardLayers, s.paused ? coverShape(v) : View()})})
                              .cached(cardKey(v, s.paused, opaqueCard));
    return framed.background(shadowed)
        .overlay(s.paused ? pausedCover(s, v) : View())
        .padding(Panel::kMargin)
        .fixedSize();
}

QPainterPath cardShapeIn(const QSizeF& size, qreal scale)
{
    const QRectF card(Panel::kMargin, Panel::kMargin, size.width() - 2 * Panel::kMargin,
                      size.height() - 2 * Panel::kMargin);
    return continuousRoundedRect(card, cornerRadius(scale));
}

} // namespace

PanelLayout Panel::layOut(const RideState& ride, const CardSettings& card, bool opaqueCard, RenderCache* cache)
{
    // The tree remembers its measurements, so laying it out measures nothing twice.
    const View tree = panelView(ride, card, opaqueCard);
    Environment env;
    env.text = cache ? &cache->measurer() : nullptr;
    const QSizeF size = tree.naturalSize(env);
    return {tree.layout(QRectF(QPointF(0, 0), size), env), size, cardShapeIn(size, card.scale)};
}

} // namespace brisolo
