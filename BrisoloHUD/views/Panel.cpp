#include "views/Panel.h"

#include "views/BottomRow.h"
#include "views/Captions.h"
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

// What the cached card and its shadow are drawn from, and all of it: the
// functions that draw them see nothing else, and their cache keys below name
// every member, so a picture is never reused for a card that looks otherwise.
struct CardLook {
    qreal k;
    qreal opacity;
    QColor accent;
    bool opaque;
    bool paused;
};

// The card's three layers: the dark base, the zone's glow rising from the
// bottom-leading corner, and a hairline outline.
View card(const CardLook& look)
{
    const Shape shape = Shape::roundedRect(cornerRadius(look.k));
    const QColor glow = withAlpha(look.accent, look.opacity * 0.28);
    return zstack(Alignment::center(), {
        shape.fill(withAlpha(hex(QStringLiteral("#0c111b")), look.opaque ? 1.0 : look.opacity)),
        shape.fill(RadialGradient{{{0, glow}, {1, Qt::transparent}}, UnitPoint::bottomLeading(), 0, 300}),
        shape.stroke(withAlpha(Qt::white, 0.12), {.width = 1}),
    });
}

View coverShape(qreal k) { return Shape::roundedRect(cornerRadius(k)).fill(withAlpha(Qt::black, 0.55)); }

View pausedCover(const RideState& s, const PanelValues& v)
{
    // One line; a long translated caption shrinks rather than spill off the card.
    return coverShape(v.k).overlay(text(s.label(QStringLiteral("paused"), captions().paused),
                                        {.size = 30 * v.k, .weight = Weight::Heavy, .tracking = 4,
                                         .color = Qt::white, .oneLine = true, .minimumScale = 0.5}));
}

// The card and its shadow depend on the card's size and colours, never on
// the numbers, so the window paints them once and copies them while the ride
// goes on. The blur does not depend on the accent, so a zone change only
// repaints the card. Each key unpacks the whole CardLook: a member added to
// it stops these from compiling until the keys have been thought through.
QString shadowKey(const CardLook& look)
{
    const auto& [k, opacity, accent, opaque, paused] = look;
    (void)accent; // not in the blur
    return QStringLiteral("panel shadow %1 %2 %3 %4")
        .arg(k, 0, 'g', 17)
        .arg(opacity, 0, 'g', 17)
        .arg(opaque ? 1 : 0)
        .arg(paused ? 1 : 0);
}

QString cardKey(const CardLook& look)
{
    const auto& [k, opacity, accent, opaque, paused] = look;
    return QStringLiteral("panel card %1 %2 %3 %4 %5")
        .arg(k, 0, 'g', 17)
        .arg(opacity, 0, 'g', 17)
        .arg(opaque ? 1 : 0)
        .arg(paused ? 1 : 0)
        .arg(accent.name(QColor::HexArgb));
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
    const CardLook look{.k = v.k, .opacity = v.opacity, .accent = v.accent, .opaque = opaqueCard, .paused = s.paused};
    const View cardLayers = card(look);
    const View shadowed = cardLayers
                              .shadow({.color = withAlpha(Qt::black, 0.45),
                                       .radius = 14,
                                       .offset = {0, 6},
                                       .cacheKey = shadowKey(look),
                                       .caster = zstack(Alignment::center(),
                                                        {cardLayers, look.paused ? coverShape(look.k) : View()})})
                              .cached(cardKey(look));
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
