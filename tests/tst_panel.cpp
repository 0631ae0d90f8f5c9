// The HUD's root view drawn from a model: the values worked out per drawing,
// which blocks appear and where they land, and pictures read back pixel by
// pixel. To look at the card, draw it with `brisolo-hud --snapshot FILE`, or
// from any ride update with the card_picture helper.
#include "base/Language.h"
#include "snapshot/SampleRide.h"
#include "snapshot/Snapshot.h"
#include "state/CardSettings.h"
#include "views/Panel.h"
#include "views/PanelBlocks.h"
#include "views/PanelValues.h"
#include "views/ui/FontMetricsMeasurer.h"
#include "views/ui/RenderCache.h"
#include "views/ui/Toolkit.h"
#include "Warnings.h"

#include <QPainter>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

using namespace brisolo;

using namespace ui;

// Lays the card out from a ride and its settings, and checks the result as a list of drawing
// operations and as rendered pixels. Hud holds the inputs; texts, findText, boxOf and fills lay it
// out, flatten the nested lists and pick out what a test measures. Since fills are found by exact
// colour, rides are chosen so that the colour looked for points to one part of the card. Cache and
// damage tests compare a picture drawn the short way with one drawn in full. The installed
// language is shared by all tests here, so a test that changes it has to put English back.
Q_DECLARE_METATYPE(RideState)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

QColor rgb(const char* text) { return QColor::fromString(QLatin1String(text)); }

// What the panel is drawn from; by default opacity 0.82, every block shown, scale 1.
struct Hud {
    RideState ride;
    // Not const, so that a test can change opacity, scale or hidden blocks on the same Hud and lay
    // it out again.
    CardSettings card;

    // Opacity comes from the setting's own fallback and not from a number repeated here. The
    // constructor is explicit, so a bare RideState does not silently turn into a Hud.
    explicit Hud(const RideState& s = {}, Blocks hide = {}, double scale = 1.0)
        : ride(s), card{.opacity = setting::opacity.fallback, .scale = scale, .hidden = hide}
    {
    }

    // Nothing is kept between calls: each one works from the current ride and card, so changes to
    // either show in the next layout.
    PanelLayout laidOut(bool opaqueCard = false) const { return Panel::layOut(ride, card, opaqueCard); }
};

// Every op drawn, shadows' and cached layers' contents included, in drawing order.
std::vector<DrawOp> flatten(const DrawList& list)
{
    // Holds copies of the operations, not pointers to them. Callers pass the drawing of a
    // temporary layout, which is gone by the time they walk the result.
    std::vector<DrawOp> out;
    for (const DrawOp& op : list.ops) {
        // The container goes in before its contents, so a shadow or cached layer is itself found
        // by the tests that look for one.
        out.push_back(op);
        const DrawList* inner = nullptr;
        if (const auto* s = std::get_if<ShadowOp>(&op))
            inner = s->content.get();
        else if (const auto* c = std::get_if<CachedOp>(&op))
            inner = c->content.get();
        if (inner) {
            // Recursion handles a layer inside a shadow and the other way round, to whatever depth
            // they are nested.
            const std::vector<DrawOp> more = flatten(*inner);
            out.insert(out.end(), more.begin(), more.end());
        }
    }
    return out;
}

std::vector<TextOp> texts(const Hud& m)
{
    std::vector<TextOp> out;
    for (const DrawOp& op : flatten(m.laidOut().drawing))
        if (const auto* t = std::get_if<TextOp>(&op))
            out.push_back(*t);
    return out;
}

// Finds the first operation whose whole text equals `s`, so "km" does not match "km/h". Captions
// have to be asked for as drawn, for example "POWER" in capitals.
std::optional<TextOp> findText(const Hud& m, const QString& s)
{
    for (const TextOp& t : texts(m))
        if (t.text == s)
            return t;
    return std::nullopt;
}

// A missing text ends the whole test program through qFatal, so this is for texts that must be
// there; findText is the one to use where absence is a possible answer.
QRectF boxOf(const Hud& m, const QString& s)
{
    const auto t = findText(m, s);
    if (!t)
        qFatal("no text %s drawn", qPrintable(s));
    return t->box;
}

// The bounds of every fill in a solid colour, in drawing order.
QList<QRectF> fills(const Hud& m, const QColor& c)
{
    // Gradient fills such as the card's glow are passed over, and the colour must match exactly,
    // alpha included.
    QList<QRectF> out;
    for (const DrawOp& op : flatten(m.laidOut().drawing))
        if (const auto* f = std::get_if<FillOp>(&op); f && f->brush.style() == Qt::SolidPattern && f->brush.color() == c)
            out << f->path.boundingRect();
    return out;
}

QColor withAlpha(QColor c, qreal a)
{
    // Alpha is set as a fraction because QColor stores it in 16 bits. Rounded to 8 bits, 0.07
    // would become 18/255, about 0.0706, and the exact comparison in fills would miss it.
    c.setAlphaF(float(a));
    return c;
}

// The snapshot's picture of the panel: backdrop, panel, two pixels a point.
QImage picture(const Hud& m)
{
    // Goes through the same renderSnapshot for every picture; a failure ends the program with its
    // reason, as no later check could mean anything.
    const Result<QImage> img = renderSnapshot(m.ride, m.card);
    if (!img)
        qFatal("no picture: %s", qPrintable(img.why()));
    return *img;
}

// Pixels within `tol` per channel of `c`, inside `r` (points) when given.
int countColour(const QImage& img, const QColor& c, int tol, std::optional<QRectF> r = std::nullopt)
{
    // Pixel positions are divided by this to give points, the unit the layout and `r` are in.
    const qreal dpr = img.devicePixelRatio();
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        // Each line is read as 32-bit pixels, so the image has to be in a 32-bit format. Alpha is
        // not compared.
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = line[x];
            if (qAbs(qRed(px) - c.red()) > tol || qAbs(qGreen(px) - c.green()) > tol || qAbs(qBlue(px) - c.blue()) > tol)
                continue;
            // Tested at the pixel's centre: at two pixels a point, pixel 3 lies at 1.75 points.
            // The colour test comes first, so this is worked out for matching pixels alone.
            if (!r || r->contains(QPointF((x + 0.5) / dpr, (y + 0.5) / dpr)))
                ++n;
        }
    }
    return n;
}

// A ride whose every block has a colour of its own: fuchsia zone, green
// power value, violet W′bal fill.
RideState colourful()
{
    // The workout members are filled in as well, but the box is not drawn until a row sets
    // `workout`.
    RideState s;
    s.power = 200;
    s.zone = u"Z3"_s;
    s.zoneColor = u"#e879f9"_s;
    s.powerColor = u"#22c55e"_s;
    s.target = u"235"_s;
    s.left = u"1:48"_s;
    s.next = u"160 W"_s;
    s.stepF = 0.6;
    // Well above the 10 at which the box's outline turns amber, so amber stays free for the rows
    // that look for it.
    s.stepLeft = 40;
    s.wbalF = 0.7;
    s.wbalKj = u"14.4"_s;
    return s;
}

template <typename F>
RideState with(RideState s, F change)
{
    // Changes the function's own copy, so one base ride can serve many rows without one row's
    // change reaching the next.
    change(s);
    return s;
}

// How much of the card an update repaints.
enum class Damaged {
    // Both layouts draw the same, so the damaged region must be empty.
    Nothing,
    // Asks just for a region that is not empty, with no limit on its size.
    Some,
    // Under half the card: a ride's update repaints a small part of it.
    Little,
};

} // namespace

// Stands after the unnamed namespace because the macro has to be used at global scope, and before
// the first test that has the type as a column.
Q_DECLARE_METATYPE(Damaged)

class TestPanel : public QObject {
    Q_OBJECT
private slots:
    void init();

    void zoneAccentAndPowerValueColour_data();
    void zoneAccentAndPowerValueColour();
    void levelColours_data();
    void levelColours();
    void fractionsAndStepEnd_data();
    void fractionsAndStepEnd();

    void whichBlocksAppear_data();
    void whichBlocksAppear();
    void hiddenBlocksCloseUp();
    void narrowContentKeepsMinimumWidth_data();
    void narrowContentKeepsMinimumWidth();
    void rowsFollowTenTimesKApart_data();
    void rowsFollowTenTimesKApart();
    void workoutBoxAndWbalTakeTheWidth_data();
    void workoutBoxAndWbalTakeTheWidth();
    void outlineNeverMovesTheBox();
    void scaledLengthsGrowMarginStays_data();
    void scaledLengthsGrowMarginStays();

    void textsAndCaptions_data();
    void textsAndCaptions();
    void ownCaptionsInTheRidersLanguage();
    void everyLanguagesCaptionsFitTheCard_data();
    void everyLanguagesCaptionsFitTheCard();
    void valuesSitOnTheirUnitsBaseline();

    void blockColoursInThePicture_data();
    void blockColoursInThePicture();
    void pausedCoverDarkensAndCaptions();
    void opacityReachesBaseAndGlowOnly();
    void nothingDrawnOutsideTheCard_data();
    void nothingDrawnOutsideTheCard();
    void cachedCardMatchesAFreshOne();
    void cachedCardFollowsWhatItIsDrawnFrom_data();
    void cachedCardFollowsWhatItIsDrawnFrom();
    void extremeScalesDrawQuietly_data();
    void extremeScalesDrawQuietly();
    void repaintingTheDamageOnlyGivesTheSamePicture_data();
    void repaintingTheDamageOnlyGivesTheSamePicture();
};

// Runs before every test and data row, as Qt Test drops its warning patterns when a test function
// ends. The pattern added here matches any text, so a single Qt warning fails the row.
void TestPanel::init()
{
    warnings::failOnUnexpectedWarnings();
    // Tiny or huge factors must not make Qt complain (font sizes, colours).
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

// The accent is the grey at 0 W or less and the zone's colour above that. The value's colour is
// taken from a recognised class, else from the power colour, else it is white.
void TestPanel::zoneAccentAndPowerValueColour_data()
{
    QTest::addColumn<RideState>("ride");
    QTest::addColumn<QColor>("accent");
    QTest::addColumn<QColor>("value");

    const QColor grey = rgb("#8a94a6");
    const QColor red = rgb("#ef4444");
    // The zone colour is the same red in each ride made here, so the accent shows plainly whether
    // the idle grey replaced it.
    const auto ride = [](qint64 power, std::optional<QString> cls, std::optional<QString> colour) {
        RideState s;
        s.power = power;
        s.zoneColor = u"#ef4444"_s;
        s.powerCls = cls;
        s.powerColor = colour;
        return s;
    };
    QTest::newRow("0 W: idle grey") << ride(0, {}, {}) << grey << QColor(Qt::white);
    QTest::newRow("-5 W: idle grey") << ride(-5, {}, {}) << grey << QColor(Qt::white);
    // One watt is enough to leave the idle grey, which fixes the boundary between 0 and 1.
    QTest::newRow("1 W: zone colour") << ride(1, {}, {}) << red << QColor(Qt::white);
    QTest::newRow("class wins over colour") << ride(200, u"c-warn"_s, u"#22c55e"_s) << red << rgb("#fbbf24");
    QTest::newRow("colour without class") << ride(200, {}, u"#22c55e"_s) << red << rgb("#22c55e");
    // A class that is not recognised counts as none, so the green is used, just as with the empty
    // class below.
    QTest::newRow("unknown class: colour") << ride(200, u"c-zone"_s, u"#22c55e"_s) << red << rgb("#22c55e");
    QTest::newRow("empty class: colour") << ride(200, u""_s, u"#22c55e"_s) << red << rgb("#22c55e");
    // The class is recognised among other words, as in a list of class names.
    QTest::newRow("bad class") << ride(200, u"x c-bad"_s, {}) << red << rgb("#f87171");
    // Neither "blue" nor "#ef44" is accepted as a colour, and both give the same middle grey. The
    // power is 3, so the idle grey cannot be what hides the bad zone colour.
    QTest::newRow("unusable zone colour") << with(ride(3, {}, u"blue"_s), [](RideState& s) { s.zoneColor = u"#ef44"_s; })
                                          << QColor::fromRgbF(0.6f, 0.6f, 0.6f) << QColor::fromRgbF(0.6f, 0.6f, 0.6f);
}

void TestPanel::zoneAccentAndPowerValueColour()
{
    QFETCH(RideState, ride);
    QFETCH(QColor, accent);
    QFETCH(QColor, value);
    QCOMPARE(zoneAccent(ride), accent);
    QCOMPARE(powerValueColor(ride), value);
    // The values gathered for a drawing must carry the same two colours as the functions called on
    // their own.
    const PanelValues v = PanelValues::of(ride, 1.0, 0.82);
    QCOMPARE(v.accent, accent);
    QCOMPARE(v.powerValue, value);
}

// The names are matched exactly, with case and spaces. "low" is orange but "LOW" is red, and
// whatever is not recognised, the empty text included, takes that red as well.
void TestPanel::levelColours_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("ok") << u"ok"_s << rgb("#a78bfa");
    QTest::newRow("mid") << u"mid"_s << rgb("#fbbf24");
    QTest::newRow("low") << u"low"_s << rgb("#fb923c");
    QTest::newRow("LOW") << u"LOW"_s << rgb("#f87171");
    QTest::newRow("empty") << u""_s << rgb("#f87171");
    QTest::newRow("padded") << u" ok"_s << rgb("#f87171");
}

void TestPanel::levelColours()
{
    QFETCH(QString, level);
    QFETCH(QColor, colour);
    QCOMPARE(levelColor(level), colour);
}

// Each input is read in two ways: as a bar's share, held between 0 and 1, and as a time left,
// which counts as ending at 10 or below. So 1.7 is a full bar and also an ending step.
void TestPanel::fractionsAndStepEnd_data()
{
    QTest::addColumn<std::optional<double>>("input");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("ending"); // read as a step's time left

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("absent") << std::optional<double>() << 0.0 << false;
    // NaN behaves like an absent reading both ways: an empty bar, and no ending step.
    QTest::newRow("NaN") << std::optional<double>(std::nan("")) << 0.0 << false;
    QTest::newRow("-3") << std::optional<double>(-3) << 0.0 << true;
    QTest::newRow("-0.2") << std::optional<double>(-0.2) << 0.0 << true;
    QTest::newRow("0") << std::optional<double>(0) << 0.0 << true;
    QTest::newRow("0.25") << std::optional<double>(0.25) << 0.25 << true;
    QTest::newRow("1") << std::optional<double>(1) << 1.0 << true;
    QTest::newRow("1.7") << std::optional<double>(1.7) << 1.0 << true;
    QTest::newRow("10") << std::optional<double>(10) << 1.0 << true;
    // Together with the row for 10 this fixes the limit: 10 itself still counts as ending, 10.5
    // does not.
    QTest::newRow("10.5") << std::optional<double>(10.5) << 1.0 << false;
    // The infinities follow the ordinary rules: minus infinity is an empty bar and an ending step,
    // plus infinity a full bar and no ending.
    QTest::newRow("-inf") << std::optional<double>(-inf) << 0.0 << true;
    QTest::newRow("inf") << std::optional<double>(inf) << 1.0 << false;
}

void TestPanel::fractionsAndStepEnd()
{
    QFETCH(std::optional<double>, input);
    QFETCH(double, fraction);
    QFETCH(bool, ending);
    QCOMPARE(barFraction(input), fraction);
    QCOMPARE(stepEnding(input), ending);
}

void TestPanel::whichBlocksAppear_data()
{
    QTest::addColumn<bool>("workout");
    QTest::addColumn<Blocks>("hide");
    QTest::addColumn<Blocks>("drawn");

    const Blocks all{Block::Power, Block::HeartRate, Block::Cadence, Block::Workout, Block::Stats, Block::WBal};
    // Names what is left out, so each expected set is the full one with the given flags cleared.
    const auto allBut = [&all](Blocks left) { return all & ~left; };
    // Nothing is hidden in this row: the workout block is missing because the ride has no workout
    // running.
    QTest::newRow("no workout running") << false << Blocks() << allBut(Block::Workout);
    QTest::newRow("workout running") << true << Blocks() << all;
    QTest::newRow("workout hidden") << true << Blocks{Block::Workout} << allBut(Block::Workout);
    // Hiding power has no effect, so the expected set is the full one.
    QTest::newRow("power cannot be hidden") << true << Blocks{Block::Power} << all;
    QTest::newRow("tiles") << true << Blocks{Block::HeartRate, Block::Cadence}
                           << allBut({Block::HeartRate, Block::Cadence});
    QTest::newRow("stats") << true << Blocks{Block::Stats} << allBut(Block::Stats);
    QTest::newRow("all but power") << true
                                   << Blocks{Block::HeartRate, Block::Cadence, Block::Workout, Block::Stats, Block::WBal}
                                   << Blocks{Block::Power};
}

void TestPanel::whichBlocksAppear()
{
    QFETCH(bool, workout);
    QFETCH(Blocks, hide);
    QFETCH(Blocks, drawn);
    RideState s;
    s.workout = workout;
    const Hud hud(s, hide);
    // Compares the set of blocks the panel decides on; that the blocks then really show is left to
    // blockColoursInThePicture.
    QCOMPARE(drawnBlocks(hud.ride, hud.card.hidden), drawn);
}

// Measures the gap between tiles with heart rate shown, then checks that cadence starts exactly
// where heart rate did once that is hidden.
void TestPanel::hiddenBlocksCloseUp()
{
    for (const double k : {1.0, 1.5}) {
        const Hud all(sampleRide(false), {}, k);
        const Hud noHr(sampleRide(false), Block::HeartRate, k);

        // The power tile's right edge: its widest line, or its tag.
        qreal powerRight = 0;
        // The name, the number, the unit and the sub-line can each be the widest, depending on the
        // font, so the rightmost edge of them is taken.
        for (const QString& s : {u"POWER"_s, u"150"_s, u"W"_s, sampleRide(false).wkg})
            powerRight = std::max(powerRight, boxOf(all, s).right());
        // The tag is a filled shape and not a text, so it has to be found by its colour.
        for (const QRectF& tag : fills(all, rgb("#3b82f6")))
            powerRight = std::max(powerRight, tag.right());

        // The gap between tiles grows with the scale: 22 at scale 1, 33 at 1.5.
        QCOMPARE(boxOf(all, u"HR"_s).left() - powerRight, 22 * k);
        // With heart rate hidden, cadence takes its place: one gap, not two.
        QCOMPARE(boxOf(noHr, u"CADENCE"_s).left(), boxOf(all, u"HR"_s).left());
        QVERIFY(!findText(noHr, u"HR"_s));
        QVERIFY(!findText(noHr, u"avg 104"_s));
        // Closing up has to make the window narrower too, not leave an empty strip at the right.
        QVERIFY(noHr.laidOut().size.width() < all.laidOut().size.width());
    }
}

void TestPanel::narrowContentKeepsMinimumWidth_data()
{
    QTest::addColumn<double>("k");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
}

void TestPanel::narrowContentKeepsMinimumWidth()
{
    QFETCH(double, k);
    // The empty record's power tile ("0 W", no zone text) is narrower than the minimum.
    const Hud hud(RideState{}, {Block::HeartRate, Block::Cadence, Block::Workout, Block::Stats, Block::WBal}, k);
    const QRectF card = hud.laidOut().cardShape.boundingRect();
    QCOMPARE(card.width(), 180 * k);
    // The 24 is a margin of 12 on either side, which does not grow. At scale 1.5 the card is 270
    // wide and the window 294.
    QCOMPARE(hud.laidOut().size.width(), 180 * k + 24);

    // Only the power tile is drawn, at the padding's corner; the card ends
    // 14 × k below its sub-line, which keeps its height while empty.
    QStringList drawn;
    for (const TextOp& t : texts(hud))
        drawn << t.text;
    // The exact list shows that nothing else is drawn: no zone tag's text and no sub-line for a
    // ride without them.
    QCOMPARE(drawn, (QStringList{u"POWER"_s, u"0"_s, u"W"_s}));
    // The margin of 12 is fixed and the padding grows, so at scale 2 the first caption starts at
    // 48, 40.
    QCOMPARE(boxOf(hud, u"POWER"_s).topLeft(), QPointF(12 + 18 * k, 12 + 14 * k));
    // Has to be the font of the power tile's sub-line, as the expected height is worked out from
    // its metrics. The sub-line is empty here, so there is no drawn text to measure.
    const FontStyle sub{.size = 11 * k, .weight = Weight::Medium};
    const qreal subHeight = FontMetricsMeasurer::shared().ascent(sub) + FontMetricsMeasurer::shared().descent(sub);
    // Going down from the number: a fixed gap of 2, the empty sub-line's height, then the scaled
    // padding.
    QCOMPARE(card.bottom(), boxOf(hud, u"0"_s).bottom() + 2 + subHeight + 14 * k);
}

// Rows vary what stands between the tiles and the bottom row, since the same gap must appear
// whether the workout box is there or not.
void TestPanel::rowsFollowTenTimesKApart_data()
{
    QTest::addColumn<double>("k");
    QTest::addColumn<bool>("workout");
    QTest::addColumn<Blocks>("hide");
    QTest::addColumn<QString>("firstBelow"); // the text that starts the bottom row

    QTest::newRow("no box") << 1.0 << false << Blocks() << u"W\u2032BAL"_s;
    QTest::newRow("no box, k 1.5") << 1.5 << false << Blocks() << u"W\u2032BAL"_s;
    // With W′bal hidden as well, the statistics start the bottom row, hence the other text to look
    // for.
    QTest::newRow("box hidden, stats only") << 1.0 << true << Blocks{Block::Workout, Block::WBal} << u"TIME"_s;
    QTest::newRow("box") << 1.0 << true << Blocks() << u"W\u2032BAL"_s;
    QTest::newRow("box, k 2") << 2.0 << true << Blocks() << u"W\u2032BAL"_s;
    // An empty text says that there is no bottom row; the test then checks that the card's padding
    // follows the box directly.
    QTest::newRow("box, nothing below") << 1.5 << true << Blocks{Block::Stats, Block::WBal} << QString();
}

void TestPanel::rowsFollowTenTimesKApart()
{
    QFETCH(double, k);
    QFETCH(bool, workout);
    QFETCH(Blocks, hide);
    QFETCH(QString, firstBelow);
    const Hud hud(sampleRide(workout), hide, k);

    // The tiles are bottom-aligned, so a sub-line's bottom is the row's.
    const qreal topRowBottom = boxOf(hud, u"avg 104"_s).bottom();
    // Both sub-lines must end at the same height, or `topRowBottom` would stand for one tile and
    // not for the row.
    QCOMPARE(boxOf(hud, u"avg 90"_s).bottom(), topRowBottom);

    // The workout box is recognised by its background, white at 0.07, so the count tells whether
    // it was drawn.
    const QList<QRectF> boxes = fills(hud, withAlpha(Qt::white, 0.07));
    QCOMPARE(boxes.size(), (workout && !hide.testFlag(Block::Workout)) ? 1 : 0);
    // Holds the bottom of the last row seen. It starts at the tiles and moves down to the box when
    // there is one, so the checks below serve both cases.
    qreal above = topRowBottom;
    if (!boxes.isEmpty()) {
        QCOMPARE(boxes[0].top() - above, 10 * k);
        above = boxes[0].bottom();
    }
    const QRectF card = hud.laidOut().cardShape.boundingRect();
    if (firstBelow.isEmpty()) {
        // Without a bottom row the card ends one padding below the box: 21 at the scale of 1.5
        // this row uses.
        QCOMPARE(card.bottom() - above, 14 * k);
        return;
    }
    const QRectF below = boxOf(hud, firstBelow);
    QCOMPARE(below.top() - above, 10 * k);
    // The W′bal block is the row's tallest child: its bar ends the column.
    if (firstBelow != u"TIME"_s)
        QCOMPARE(card.bottom() - fills(hud, withAlpha(Qt::white, 0.14)).at(0).bottom(), 14 * k);
}

void TestPanel::workoutBoxAndWbalTakeTheWidth_data()
{
    QTest::addColumn<RideState>("ride");
    QTest::addColumn<Blocks>("hide");
    QTest::addColumn<double>("cardWidth"); // 0: set by the content

    QTest::newRow("everything") << sampleRide(true) << Blocks() << 0.0;
    QTest::newRow("no heart rate or cadence") << sampleRide(true) << Blocks{Block::HeartRate, Block::Cadence} << 0.0;
    QTest::newRow("W′bal alone") << sampleRide(true) << Blocks{Block::HeartRate, Block::Cadence, Block::Stats} << 0.0;
    // The empty record's "0 W" with W′bal alone is narrower than the minimum.
    QTest::newRow("minimum width") << RideState{} << Blocks{Block::HeartRate, Block::Cadence, Block::Stats} << 180.0;
}

void TestPanel::workoutBoxAndWbalTakeTheWidth()
{
    QFETCH(RideState, ride);
    QFETCH(Blocks, hide);
    QFETCH(double, cardWidth);
    const Hud hud(ride, hide);
    const QRectF card = hud.laidOut().cardShape.boundingRect();
    // The card without its padding of 18 at the sides and 14 above and below. The plain numbers
    // are right because this test lays out at scale 1.
    const QRectF column = card.adjusted(18, 14, -18, -14);
    if (cardWidth > 0)
        QCOMPARE(card.width(), cardWidth);

    if (ride.workout) {
        const QRectF box = fills(hud, withAlpha(Qt::white, 0.07)).at(0);
        // The box fills the column from edge to edge, whichever row of the card sets the column's
        // width.
        QCOMPARE(box.left(), column.left());
        QCOMPARE(box.width(), column.width());
        // The progress strip: the box's bottom 3, 0.6 of its width from the left.
        const QRectF strip = fills(hud, zoneAccent(ride)).last();
        // The zone tag is filled in the accent colour too, which is why the last such fill is
        // taken and not the first. The 0.6 is the step's progress in the sample ride.
        QCOMPARE(strip, QRectF(box.left(), box.bottom() - 3, box.width() * 0.6, 3));
    }

    // The W′bal bar runs from its cell to the column's trailing edge, while
    // the cells before it keep their own width, 14 apart.
    const QRectF track = fills(hud, withAlpha(Qt::white, 0.14)).at(0);
    // The bar takes up what width is left over, so its right edge is the column's.
    QCOMPARE(track.right(), column.right());
    QCOMPARE(track.height(), 4.0);
    QCOMPARE(track.left(), boxOf(hud, u"W\u2032BAL"_s).left());
    const QRectF fill = fills(hud, rgb("#a78bfa")).at(0);
    // The filled part starts at the track's left edge and takes the W′bal share of its width.
    QCOMPARE(fill, QRectF(track.topLeft(), QSizeF(track.width() * ride.wbalF, 4)));
    if (hide.testFlag(Block::Stats)) {
        // With the statistics hidden no cell stands before W′bal, so the bar spans the whole
        // column.
        QCOMPARE(track.left(), column.left());
    } else {
        // Measured from the right edge of one cell's text to the left edge of the next cell, so a
        // cell stretched beyond its content would show up as a wider gap.
        QCOMPARE(boxOf(hud, u"SPEED"_s).left() - boxOf(hud, ride.time).right(), 14.0);
        QCOMPARE(track.left() - boxOf(hud, u"km"_s).right(), 14.0);
    }
}

void TestPanel::outlineNeverMovesTheBox()
{
    // Lays out the same workout with a given time left and returns the box's outline together with
    // the window's size.
    const auto outline = [](std::optional<double> left) {
        RideState s = sampleRide(true);
        s.stepLeft = left;
        const Hud hud(s);
        std::optional<StrokeOp> found;
        // The width of 1.5 tells the outline from the card's hairline, which is 1.0 wide.
        for (const DrawOp& op : flatten(hud.laidOut().drawing))
            if (const auto* st = std::get_if<StrokeOp>(&op); st && qFuzzyCompare(st->pen.widthF(), 1.5))
                found = *st;
        if (!found)
            qFatal("the workout box has no outline");
        return std::pair{*found, hud.laidOut().size};
    };
    // 10 is the last value at which the outline lights up; 10.5 is just past it, and the third
    // layout has no time left at all.
    const auto [lit, litSize] = outline(10);
    const auto [dark, darkSize] = outline(10.5);
    const auto [none, noneSize] = outline(std::nullopt);
    QCOMPARE(lit.pen.color(), rgb("#fbbf24"));
    // Unlit, the outline is still drawn, with a fully transparent pen. Its path is therefore there
    // to compare, and the operation does not come and go with the countdown.
    QCOMPARE(dark.pen.color().alpha(), 0);
    QCOMPARE(none.pen.color().alpha(), 0);
    QCOMPARE(lit.path.boundingRect(), dark.path.boundingRect());
    QCOMPARE(lit.path.boundingRect(), none.path.boundingRect());
    // Had the outline taken up room, the window would change size as a step nears its end.
    QCOMPARE(litSize, darkSize);
    QCOMPARE(litSize, noneSize);
}

void TestPanel::scaledLengthsGrowMarginStays_data()
{
    QTest::addColumn<double>("k");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("6") << 6.0;
}

void TestPanel::scaledLengthsGrowMarginStays()
{
    QFETCH(double, k);
    const Hud hud(sampleRide(true), {}, k);
    const PanelLayout panel = hud.laidOut();
    const QSizeF size = panel.size;
    const QRectF card = panel.cardShape.boundingRect();
    // The margin of 12 around the card is the same at each scale, so the window is 24 larger than
    // the card both ways.
    QCOMPARE(card, QRectF(12, 12, size.width() - 24, size.height() - 24));
    QCOMPARE(boxOf(hud, u"POWER"_s).topLeft(), QPointF(12 + 18 * k, 12 + 14 * k));
    // At scale 6 this comes to 12 + 108 + 10 = 130.
    QCOMPARE(boxOf(hud, u"TARGET"_s).left(), 12 + 18 * k + 10); // the box's padding is not scaled

    // The card's corner: rounded over about 1.53 × 18 × k along each side.
    const QPainterPath& shape = panel.cardShape;
    // Just inside the bounding rectangle's corner, at 1.8 down for scale 1, the point must still
    // lie outside the rounded shape.
    QVERIFY(!shape.contains(card.topLeft() + QPointF(1, 18 * k * 0.1)));
    // Further down than the rounding reaches, at 28.8 for scale 1, a point half a unit from the
    // left edge is inside.
    QVERIFY(shape.contains(QPointF(card.left() + 0.5, card.top() + 18 * k * 1.6)));
    // At half the corner's radius, 9 down for scale 1, the same half unit from the edge is still
    // outside.
    QVERIFY(!shape.contains(QPointF(card.left() + 0.5, card.top() + 18 * k * 0.5)));

    // The paused caption is 30 × k.
    RideState paused = sampleRide(true);
    paused.paused = true;
    const Hud still(paused, {}, k);
    // The sample's card is wide enough for the caption to keep its full size: 45 at scale 1.5.
    QCOMPARE(findText(still, u"PAUSED"_s)->font.size, 30 * k);
}

// Each row names whole texts that must be drawn and others that must not be. The second list is
// what catches two alternatives being drawn together.
void TestPanel::textsAndCaptions_data()
{
    QTest::addColumn<RideState>("ride");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("notShown");

    const auto labelled = [](RideState s, QMap<QString, QString> labels) {
        s.labels = labels;
        return s;
    };
    const RideState workout = sampleRide(true);
    // A ride with nothing in it still shows its tiles with placeholders, such as a dash or 0:00,
    // while the workout box and the paused cover stay away.
    QTest::newRow("empty record") << RideState{}
        << QStringList{u"POWER"_s, u"0"_s, u"W"_s, u"HR"_s, u"\u2014"_s, u"CADENCE"_s, u"TIME"_s, u"0:00"_s,
                       u"SPEED"_s, u"0.0"_s, u"km/h"_s, u"DISTANCE"_s, u"0.00"_s, u"km"_s, u"W\u2032BAL"_s, u"kJ"_s}
        << QStringList{u"TARGET"_s, u"PAUSED"_s};
    QTest::newRow("negative power") << with(RideState{}, [](RideState& s) { s.power = -5; })
                                    << QStringList{u"-5"_s} << QStringList();
    // Five digits come without a thousands separator.
    QTest::newRow("large power, no grouping") << with(RideState{}, [](RideState& s) { s.power = 12345; })
                                              << QStringList{u"12345"_s} << QStringList();
    // The target takes the average's place and does not stand beside it; the next row shows the
    // average returning once there is no target.
    QTest::newRow("cadence target before average")
        << with(RideState{}, [](RideState& s) { s.cadTarget = u"→ 95"_s; s.cadAvg = u"avg 90"_s; })
        << QStringList{u"→ 95"_s} << QStringList{u"avg 90"_s};
    QTest::newRow("cadence average without target")
        << with(RideState{}, [](RideState& s) { s.cadAvg = u"avg 90"_s; }) << QStringList{u"avg 90"_s} << QStringList();
    QTest::newRow("built-in workout captions") << workout
        << QStringList{u"TARGET"_s, u"235"_s, u"INTERVAL"_s, u"1:48"_s, u"NEXT"_s, u"160 W"_s} << QStringList();
    // Names are put in capitals, so "ziel" is drawn as "ZIEL", while units such as "watts" and
    // "mph" are drawn as they come.
    QTest::newRow("translated captions")
        << labelled(workout, {{u"W"_s, u"watts"_s}, {u"target"_s, u"ziel"_s}, {u"kj"_s, u"kcal"_s},
                              {u"hr"_s, u"Puls"_s}, {u"kmh"_s, u"mph"_s}})
        << QStringList{u"watts"_s, u"ZIEL"_s, u"kcal"_s, u"PULS"_s, u"mph"_s}
        << QStringList{u"W"_s, u"TARGET"_s, u"kJ"_s, u"HR"_s};
    // The keys are "W" and "target". With the case changed they match nothing and the built-in
    // captions stay.
    QTest::newRow("keys match exactly") << labelled(workout, {{u"w"_s, u"watts"_s}, {u"Target"_s, u"ziel"_s}})
                                        << QStringList{u"W"_s, u"TARGET"_s} << QStringList{u"watts"_s, u"ZIEL"_s};
    QTest::newRow("W′bal is never translated")
        << labelled(workout, {{u"wbal"_s, u"Reserve"_s}, {u"W\u2032bal"_s, u"Reserve"_s}})
        << QStringList{u"W\u2032BAL"_s} << QStringList{u"RESERVE"_s, u"Reserve"_s};
    // Unlike the tiles' names, the cover's caption is not put in capitals.
    QTest::newRow("paused caption as given")
        << labelled(with(workout, [](RideState& s) { s.paused = true; }), {{u"paused"_s, u"Pause"_s}})
        << QStringList{u"Pause"_s} << QStringList{u"PAUSE"_s, u"PAUSED"_s};
    // The unit stays on the card even when there is no reading to go before it.
    QTest::newRow("absent W′bal reading") << with(RideState{}, [](RideState& s) { s.wbalKj.reset(); })
                                          << QStringList{u"kJ"_s} << QStringList();
}

void TestPanel::textsAndCaptions()
{
    QFETCH(RideState, ride);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, notShown);
    const Hud hud(ride);
    QStringList drawn;
    // Gathers whole texts, so the lookups below compare entire strings: "W" is not found merely
    // because "W′BAL" is drawn.
    for (const TextOp& t : texts(hud))
        drawn << t.text;
    for (const QString& s : shown)
        QVERIFY2(drawn.contains(s), qPrintable(s + u" missing from: "_s + drawn.join(u" | "_s)));
    for (const QString& s : notShown)
        QVERIFY2(!drawn.contains(s), qPrintable(s + u" drawn"_s));
}

// The card's own captions come in the language installed; a caption the
// training application sends in `labels` still wins, member by member; and
// back in English, the English ones return (nothing kept from before).
void TestPanel::ownCaptionsInTheRidersLanguage()
{
    // Lays out a new card on each call, so the captions come from the language installed at that
    // moment.
    const auto drawnFor = [](const RideState& s) {
        QStringList out;
        for (const TextOp& t : texts(Hud(s)))
            out << t.text;
        return out;
    };
    RideState s = sampleRide(true);
    s.labels = QMap<QString, QString>{{u"hr"_s, u"Puls"_s}, {u"kmh"_s, u"mph"_s}};
    // Taken before the language changes, as the reference for the comparison at the end.
    const QStringList english = drawnFor(s);

    QVERIFY(language::use(u"de"_s));
    const QStringList german = drawnFor(s);
    RideState paused = s;
    paused.paused = true;
    const QStringList pausedGerman = drawnFor(paused);
    // English is put back before the checks. A failing check leaves the function at once and would
    // otherwise leave German installed for the tests that follow.
    QVERIFY(language::use(QString()));

    for (const QString& caption : {u"LEISTUNG"_s, u"PULS"_s, u"TRITTFREQUENZ"_s, u"ZIEL"_s, u"INTERVALL"_s,
                                   u"N\u00c4CHSTES"_s, u"ZEIT"_s, u"GESCHWINDIGKEIT"_s, u"mph"_s, u"DISTANZ"_s,
                                   u"km"_s, u"W"_s, u"kJ"_s, u"W\u2032BAL"_s})
        QVERIFY2(german.contains(caption), qPrintable(caption + u" missing from: "_s + german.join(u" | "_s)));
    // "HF" stands among the texts that must be missing because the ride sends its own caption for
    // heart rate, drawn as "PULS".
    for (const QString& english : {u"POWER"_s, u"HF"_s, u"CADENCE"_s, u"TARGET"_s, u"km/h"_s})
        QVERIFY2(!german.contains(english), qPrintable(english));
    QVERIFY(pausedGerman.contains(u"PAUSIERT"_s));
    // The same ride must give the very same list as at the start, in the same order.
    QCOMPARE(drawnFor(s), english);
    // The caption sent by the ride wins in English as well, while power, for which it sends none,
    // keeps the built-in text.
    QVERIFY(english.contains(u"POWER"_s) && english.contains(u"PULS"_s));
}

void TestPanel::valuesSitOnTheirUnitsBaseline()
{
    for (const double k : {1.0, 1.5}) {
        const Hud hud(sampleRide(true), {}, k);
        // Compares where the letters stand rather than their boxes, which differ in height between
        // a large number and its small unit.
        const auto baseline = [&](const QString& s) { return findText(hud, s)->baseline.y(); };
        QCOMPARE(baseline(u"W"_s), baseline(u"232"_s));
        QCOMPARE(baseline(u"km/h"_s), baseline(u"31.4"_s));
        QCOMPARE(baseline(u"TARGET"_s), baseline(u"235"_s));
        QCOMPARE(baseline(u"NEXT"_s), baseline(u"160 W"_s));
        // The target shows the power class's colour, the others stay white.
        QCOMPARE(findText(hud, u"235"_s)->color, rgb("#4ade80"));
        // The rest of the workout box is white, which shows that the class's colour is given to
        // the target and not to the whole row.
        QCOMPARE(findText(hud, u"1:48"_s)->color, QColor(Qt::white));
        QCOMPARE(findText(hud, u"160 W"_s)->color, QColor(Qt::white));
    }
}

void TestPanel::blockColoursInThePicture_data()
{
    QTest::addColumn<RideState>("ride");
    QTest::addColumn<Blocks>("hide");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("present");

    const RideState base = colourful();
    const QColor zone = rgb("#e879f9");
    // At 0 W the accent turns grey, so zone colour left in the picture can only come from the tag.
    const auto idle = [&](QString zoneText) {
        return with(base, [&](RideState& s) { s.power = 0; s.zone = zoneText; });
    };
    // Without a zone text or power name the zone colour can only be the strip.
    const auto stripOnly = [&](auto change) {
        return with(base, [&](RideState& s) {
            s.zone.clear();
            // An empty label replaces the built-in name, so no "POWER" is drawn in the accent
            // colour and the strip is left as its one source.
            s.labels = QMap<QString, QString>{{u"power"_s, QString()}};
            s.workout = true;
            change(s);
        });
    };
    // The set of hidden blocks, left empty: with it, a row hides nothing.
    const Blocks shown;

    // The tag keeps the zone's colour while the rider is not pedalling, unlike the power name,
    // which follows the accent.
    QTest::newRow("zone tag at 0 W") << idle(u"Z1"_s) << shown << zone << true;
    // Without a zone text there is no tag at all, and so no zone colour at 0 W.
    QTest::newRow("no tag without zone text") << idle(QString()) << shown << zone << false;
    QTest::newRow("idle grey name at 0 W") << idle(QString()) << shown << rgb("#8a94a6") << true;
    QTest::newRow("accent names power") << with(base, [](RideState& s) { s.zone.clear(); }) << shown << zone << true;
    QTest::newRow("power value colour") << base << shown << rgb("#22c55e") << true;
    QTest::newRow("power value class colour") << with(base, [](RideState& s) { s.powerCls = u"c-bad"_s; }) << shown
                                              << rgb("#f87171") << true;
    // The green given in the ride must vanish entirely once the class decides the colour; the row
    // before shows the class's red arriving.
    QTest::newRow("class replaces colour") << with(base, [](RideState& s) { s.powerCls = u"c-bad"_s; }) << shown
                                           << rgb("#22c55e") << false;
    QTest::newRow("HR name") << base << shown << rgb("#ff6b78") << true;
    QTest::newRow("HR hidden") << base << Blocks{Block::HeartRate} << rgb("#ff6b78") << false;
    QTest::newRow("cadence name") << base << shown << rgb("#4fdcf2") << true;
    QTest::newRow("cadence hidden") << base << Blocks{Block::Cadence} << rgb("#4fdcf2") << false;
    QTest::newRow("progress strip") << stripOnly([](RideState&) {}) << shown << zone << true;
    // At 0 the strip has no width, and the next row shows that a missing progress value looks the
    // same.
    QTest::newRow("progress at 0") << stripOnly([](RideState& s) { s.stepF = 0; }) << shown << zone << false;
    QTest::newRow("progress absent") << stripOnly([](RideState& s) { s.stepF.reset(); }) << shown << zone << false;
    QTest::newRow("progress idle grey") << stripOnly([](RideState& s) { s.power = 0; }) << shown << rgb("#8a94a6")
                                        << true;
    QTest::newRow("workout hidden") << stripOnly([](RideState&) {}) << Blocks{Block::Workout} << zone << false;
    QTest::newRow("no workout") << stripOnly([](RideState& s) { s.workout = false; }) << shown << zone << false;
    QTest::newRow("W′bal ok") << base << shown << rgb("#a78bfa") << true;
    QTest::newRow("W′bal hidden") << base << Blocks{Block::WBal} << rgb("#a78bfa") << false;
    // A negative share counts as 0, so nothing of the violet fill is drawn.
    QTest::newRow("W′bal empty") << with(base, [](RideState& s) { s.wbalF = -1; }) << shown << rgb("#a78bfa") << false;
    QTest::newRow("W′bal mid") << with(base, [](RideState& s) { s.wbalLevel = u"mid"_s; }) << shown << rgb("#fbbf24")
                               << true;
    QTest::newRow("W′bal low") << with(base, [](RideState& s) { s.wbalLevel = u"low"_s; }) << shown << rgb("#fb923c")
                               << true;
    QTest::newRow("W′bal LOW") << with(base, [](RideState& s) { s.wbalLevel = u"LOW"_s; }) << shown << rgb("#f87171")
                               << true;
    // An empty level gets the same red as "LOW".
    QTest::newRow("W′bal no level") << with(base, [](RideState& s) { s.wbalLevel.clear(); }) << shown << rgb("#f87171")
                                    << true;
    QTest::newRow("stats hidden") << base << Blocks{Block::Stats, Block::WBal} << rgb("#a9b6c8") << true;
    // Turns the workout on and sets the time left, so that amber in the picture comes from the
    // box's outline.
    const auto stepLeft = [&](std::optional<double> left) {
        return with(base, [&](RideState& s) { s.workout = true; s.stepLeft = left; });
    };
    QTest::newRow("amber at 10 left") << stepLeft(10) << shown << rgb("#fbbf24") << true;
    QTest::newRow("amber at 0 left") << stepLeft(0) << shown << rgb("#fbbf24") << true;
    QTest::newRow("amber at -3 left") << stepLeft(-3) << shown << rgb("#fbbf24") << true;
    QTest::newRow("no amber at 10.5 left") << stepLeft(10.5) << shown << rgb("#fbbf24") << false;
    QTest::newRow("no amber without time left") << stepLeft(std::nullopt) << shown << rgb("#fbbf24") << false;
    // Three left would light the outline, but a hidden box has none to light.
    QTest::newRow("no amber with the box hidden") << stepLeft(3) << Blocks{Block::Workout} << rgb("#fbbf24")
                                                  << false;
}

void TestPanel::blockColoursInThePicture()
{
    QFETCH(RideState, ride);
    QFETCH(Blocks, hide);
    QFETCH(QColor, colour);
    QFETCH(bool, present);
    const Hud hud(ride, hide);
    const QImage img = picture(hud);
    // The tolerance of 6 per channel accepts small shifts from blending while keeping the card's
    // colours apart.
    const int n = countColour(img, colour, 6);
    // Twelve pixels are three square points at two pixels a point: enough to rule out a chance
    // match at a smoothed edge. Absence is stricter and allows no pixel at all.
    if (present)
        QVERIFY2(n >= 12, qPrintable(QString::number(n)));
    else
        QCOMPARE(n, 0);
}

void TestPanel::pausedCoverDarkensAndCaptions()
{
    RideState s = sampleRide(true);
    const Hud running(s);
    s.paused = true;
    const Hud paused(s);
    // The cover lies on top of the card and must not change its size; the comparisons of the two
    // pictures below depend on that.
    QCOMPARE(paused.laidOut().size, running.laidOut().size);

    const QImage before = picture(running);
    const QImage after = picture(paused);
    const QRectF caption = boxOf(paused, u"PAUSED"_s);
    const QRectF card = paused.laidOut().cardShape.boundingRect();
    QCOMPARE(caption.center(), card.center());

    // Pure white is left only in the caption: every number under the cover is dimmed.
    QVERIFY(countColour(before, Qt::white, 0, card) > 500);
    // The caption is drawn over the cover and not under it, so it keeps its pure white.
    QVERIFY(countColour(after, Qt::white, 0, caption) > 500);
    // Equal counts for the whole picture and for the caption's box mean that no pure white is left
    // anywhere else.
    QCOMPARE(countColour(after, Qt::white, 0), countColour(after, Qt::white, 0, caption));

    // A bare spot of the card (top right, past the cadence name) is darkened
    // by black at 0.55 and nowhere else changes size or place.
    const QPoint spot((card.right() - 20) * 2, (card.top() + 6) * 2);
    // Read at the same spot in both pictures. The point's coordinates were doubled, since the
    // picture has two pixels a point.
    const QColor a = before.pixelColor(spot);
    const QColor b = after.pixelColor(spot);
    // Black at 0.55 leaves 0.45 of what was there, so a red of 100 becomes 45. The 1.5 allows for
    // rounding in both pictures.
    QVERIFY(qAbs(b.red() - a.red() * 0.45) <= 1.5);
    QVERIFY(qAbs(b.green() - a.green() * 0.45) <= 1.5);
    QVERIFY(qAbs(b.blue() - a.blue() * 0.45) <= 1.5);
    // Outside the card the backdrop is untouched by the cover (the shadow is a
    // little deeper, as the cover darkens what casts it).
    QCOMPARE(after.pixelColor(2, 2), before.pixelColor(2, 2));
}

// Opacity may change the card's dark base and the glow. The hairline and the shadow are checked
// against fixed values at both opacities.
void TestPanel::opacityReachesBaseAndGlowOnly()
{
    RideState s = sampleRide(false);
    s.zoneColor = u"#ff0000"_s;
    Hud hud(s);
    for (const bool opaque : {false, true})
        for (const double opacity : {0.35, 0.82}) {
            hud.card.opacity = opacity;
            std::vector<FillOp> cardFills;
            std::optional<StrokeOp> hairline;
            std::optional<ShadowOp> shadow;
            // The shadow is copied out of the flattened list, as that list is gone once the loop
            // ends while the contents are still needed below.
            for (const DrawOp& op : flatten(hud.laidOut(opaque).drawing))
                if (const auto* sh = std::get_if<ShadowOp>(&op))
                    shadow = *sh;
            QVERIFY(shadow);
            // Walks just the shadow's own direct contents, where the card's base and glow are the
            // first two fills and the hairline the first stroke. The limits keep later fills and
            // strokes out.
            for (const DrawOp& op : shadow->content->ops) {
                if (const auto* f = std::get_if<FillOp>(&op); f && cardFills.size() < 2)
                    cardFills.push_back(*f);
                if (const auto* st = std::get_if<StrokeOp>(&op); st && !hairline)
                    hairline = *st;
            }
            QCOMPARE(cardFills.size(), 2u);
            // Drawn opaque, the base ignores the setting and is fully solid.
            QCOMPARE(cardFills[0].brush.color(), withAlpha(rgb("#0c111b"), opaque ? 1.0 : opacity));
            const QGradient* glow = cardFills[1].brush.gradient();
            QVERIFY(glow && glow->type() == QGradient::RadialGradient);
            const auto* radial = static_cast<const QRadialGradient*>(glow);
            const QRectF card = hud.laidOut().cardShape.boundingRect();
            // The glow spreads from the card's bottom left corner, to a fixed radius at this
            // scale.
            QCOMPARE(radial->center(), card.bottomLeft());
            QCOMPARE(radial->radius(), 300.0);
            // The glow follows the opacity even when the base is opaque: 0.35 gives an alpha of
            // 0.098 and 0.82 gives 0.2296.
            QCOMPARE(glow->stops().first().second, withAlpha(Qt::red, opacity * 0.28));
            QCOMPARE(glow->stops().last().second.alpha(), 0);
            QCOMPARE(hairline->pen.color(), withAlpha(Qt::white, 0.12));
            QCOMPARE(hairline->pen.widthF(), 1.0);
            QCOMPARE(shadow->color, withAlpha(Qt::black, 0.45));
            QCOMPARE(shadow->radius, 14.0);
            QCOMPARE(shadow->offset, QPointF(0, 6));
        }
}

void TestPanel::nothingDrawnOutsideTheCard_data()
{
    QTest::addColumn<RideState>("ride");
    QTest::addColumn<double>("k");
    QTest::newRow("plain") << sampleRide(false) << 1.0;
    QTest::newRow("workout") << sampleRide(true) << 1.0;
    QTest::newRow("workout 1.5") << sampleRide(true) << 1.5;
    QTest::newRow("paused 0.5") << with(sampleRide(true), [](RideState& s) { s.paused = true; }) << 0.5;
    // The empty record gives a narrow card, which makes a long caption the hard case for the
    // paused cover.
    QTest::newRow("long paused caption")
        << with(RideState{}, [](RideState& s) {
               s.paused = true;
               s.labels = QMap<QString, QString>{{u"paused"_s, u"Pausiert – weiter mit Treten"_s}};
           })
        << 1.0;
}

void TestPanel::nothingDrawnOutsideTheCard()
{
    QFETCH(RideState, ride);
    QFETCH(double, k);
    const Hud hud(ride, {}, k);
    const QRectF card = hud.laidOut().cardShape.boundingRect();
    // Never painted on: it makes the font metrics those of an image and not of whichever screen
    // the test runs on.
    const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    for (const TextOp& t : texts(hud)) {
        const QFontMetricsF m(font(t.font, device), &device);
        // The ink's rectangle is given relative to the start of the baseline, so it has to be
        // moved to where the text is drawn. Ink is measured because letters can reach beyond their
        // layout box.
        const QRectF ink = m.tightBoundingRect(t.text).translated(t.baseline);
        QVERIFY2(card.contains(ink), qPrintable(t.text));
    }
}

void TestPanel::everyLanguagesCaptionsFitTheCard_data()
{
    QTest::addColumn<QString>("lang");
    // One row for each language the program offers, so a new translation is covered without a
    // change here.
    for (const QString& lang : language::available())
        QTest::newRow(qPrintable(lang)) << lang;
}

// The card grows to hold the longest translation of every caption, and the
// paused cover's shrinks to fit: no caption's ink leaves the card, at the
// smallest size and with a workout running.
void TestPanel::everyLanguagesCaptionsFitTheCard()
{
    QFETCH(QString, lang);
    QVERIFY(language::use(lang));
    const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    // Texts that do not fit are collected instead of failing on the spot. This names all of them
    // at once and lets English be put back first.
    QStringList spilt;
    for (const bool paused : {false, true}) {
        // At 0.8 the margins and paddings that do not scale take up a larger share of the card,
        // which leaves the captions less to spare.
        const Hud hud(with(sampleRide(true), [&](RideState& s) { s.paused = paused; }), {}, 0.8);
        const QRectF card = hud.laidOut().cardShape.boundingRect();
        for (const TextOp& t : texts(hud)) {
            const QFontMetricsF m(font(t.font, device), &device);
            if (!card.contains(m.tightBoundingRect(t.text).translated(t.baseline)))
                spilt << t.text;
        }
    }
    // Has to come before the final check, which on failure would return with this language still
    // installed.
    QVERIFY(language::use(QString()));
    QVERIFY2(spilt.isEmpty(), qPrintable(spilt.join(u" | "_s)));
}

void TestPanel::cachedCardMatchesAFreshOne()
{
    // Paints onto a transparent image at two pixels a point. A null cache gives the cold drawing
    // that the cached one is compared with.
    const auto draw = [](const Hud& m, RenderCache* cache) {
        const PanelLayout panel = m.laidOut();
        const QSizeF size = panel.size;
        QImage img((size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Qt::transparent);
        QPainter p(&img);
        render(p, panel.drawing, cache);
        return img;
    };
    // Returns the key of the cached blur's pixels, or 0 when the cache has none. QImage gives new
    // contents a new key, so an equal key means the blur was reused and not made again.
    const auto blurredImage = [](const Hud& m, const RenderCache& cache) {
        for (const DrawOp& op : flatten(m.laidOut().drawing))
            if (const auto* s = std::get_if<ShadowOp>(&op); s && cache.peek(ShadowKey{s->cacheKey}))
                return cache.peek(ShadowKey{s->cacheKey})->image.cacheKey();
        return qint64(0);
    };
    Hud hud(sampleRide(false));
    RenderCache cache;
    draw(hud, &cache);
    // The blurred shadow and the card painted over it are both kept.
    int images = 0;
    for (const DrawOp& op : flatten(hud.laidOut().drawing)) {
        if (const auto* s = std::get_if<ShadowOp>(&op))
            images += cache.peek(ShadowKey{s->cacheKey}) != nullptr;
        else if (const auto* c = std::get_if<CachedOp>(&op))
            images += cache.peek(LayerKey{c->cacheKey}) != nullptr;
    }
    // One blurred shadow and one painted card: two images kept after a single drawing.
    QCOMPARE(images, 2);
    const qint64 blurred = blurredImage(hud, cache);
    QVERIFY(blurred != 0);

    // New numbers on a card of the same size: the blurred image is reused and
    // the picture is exactly what a cold drawing gives.
    RideState next = sampleRide(false);
    next.power = 151;
    next.hr = u"131"_s;
    hud.ride = next;
    // The reuse checked below makes sense at an unchanged size only, so this shows that the new
    // numbers did not widen the card.
    QCOMPARE(hud.laidOut().size, Hud(sampleRide(false)).laidOut().size);
    const QImage warm = draw(hud, &cache);
    QCOMPARE(blurredImage(hud, cache), blurred);
    // A pixel-for-pixel comparison with a drawing that uses no cache at all.
    QCOMPARE(warm, draw(hud, nullptr));

    // A new zone colour repaints the card's glow but needs no new blur.
    next.zoneColor = u"#ef4444"_s;
    hud.ride = next;
    QCOMPARE(draw(hud, &cache), draw(hud, nullptr));
    // The glow's colour changes the card's layer but not its blurred shadow, so the two images
    // need separate keys.
    QCOMPARE(blurredImage(hud, cache), blurred);

    // What the shadow depends on changes: blurred again, never a stale image.
    for (const auto& change : std::vector<std::function<void(Hud&)>>{
             [](Hud& h) { h.card.opacity = 0.35; },
             [](Hud& h) { h.ride.paused = true; },
             [](Hud& h) { h.card.hidden = Block::HeartRate; },
             [](Hud& h) { h.card.scale = 1.5; },
         }) {
        // The changes add up on the same Hud: the card is still at opacity 0.35 when it is paused,
        // and paused when heart rate is hidden.
        change(hud);
        QCOMPARE(draw(hud, &cache), draw(hud, nullptr));
        // Compared with the blur from the start of the test, not with the one from the previous
        // step.
        QVERIFY(blurredImage(hud, cache) != blurred);
    }
}

void TestPanel::cachedCardFollowsWhatItIsDrawnFrom_data()
{
    // Each row changes one thing the cached card or its shadow is drawn from,
    // at the same size (a new size paints them anew whatever their key): a
    // key that left it out would hand back the card as it was.
    QTest::addColumn<RideState>("after");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<bool>("opaque");
    // A ride with a strong zone colour, so that a change of the glow shows in the picture.
    const RideState ride = colourful();
    QTest::newRow("opacity") << ride << 0.4 << false;
    QTest::newRow("the zone's colour in the glow") << with(ride, [](RideState& s) { s.zoneColor = u"#ef4444"_s; })
                                                  << setting::opacity.fallback << false;
    // The opacity stays at its fallback here, so what changes is the request for a solid card
    // alone.
    QTest::newRow("drawn opaque") << ride << setting::opacity.fallback << true;
    QTest::newRow("paused: the cover casts the shadow") << with(ride, [](RideState& s) { s.paused = true; })
                                                       << setting::opacity.fallback << false;
}

void TestPanel::cachedCardFollowsWhatItIsDrawnFrom()
{
    QFETCH(RideState, after);
    QFETCH(double, opacity);
    QFETCH(bool, opaque);
    const auto draw = [](const Hud& m, bool opaqueCard, RenderCache* cache) {
        const PanelLayout panel = m.laidOut(opaqueCard);
        QImage img((panel.size * 2).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Qt::transparent);
        QPainter p(&img);
        render(p, panel.drawing, cache);
        return img;
    };
    Hud hud(colourful());
    RenderCache cache;
    // Fills the cache with the unchanged card, which is the image a wrong key would give back
    // later.
    const QImage before = draw(hud, false, &cache);
    hud.ride = after;
    hud.card.opacity = opacity;
    // At another size the images would be made anew in any case, and the row would prove nothing
    // about the keys.
    QCOMPARE(hud.laidOut(opaque).size, Hud(colourful()).laidOut().size);
    const QImage cold = draw(hud, opaque, nullptr);
    // Makes sure the change shows at all; otherwise a stale card would pass the comparison that
    // follows.
    QVERIFY(cold != before);
    QCOMPARE(draw(hud, opaque, &cache), cold);
}

void TestPanel::extremeScalesDrawQuietly_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1e-300") << 1e-300;
    QTest::newRow("0.01") << 0.01;
    QTest::newRow("6") << 6.0;
    QTest::newRow("100, measured only") << 100.0;
}

void TestPanel::extremeScalesDrawQuietly()
{
    QFETCH(double, scale);
    // Paused and close to the end of a step, so that the cover, its caption and the lit outline
    // are drawn at the extreme sizes too.
    RideState s = sampleRide(true);
    s.paused = true;
    s.stepLeft = 3;
    const Hud hud(s, {}, scale);
    const QSizeF size = hud.laidOut().size;
    QVERIFY(std::isfinite(size.width()) && std::isfinite(size.height()));
    // The fixed margin of 24 plus the smallest card width: 1104 at scale 6, and practically 24 at
    // 1e-300.
    QVERIFY(size.width() >= 24 + 180 * scale && size.height() >= 24);
    if (scale > 6)
        return; // larger than any picture the snapshot draws
    const QImage img = picture(hud);
    // Two pixels a point, with a fraction of a pixel rounded up so that the window's edge is not
    // cut off.
    QCOMPARE(img.width(), qCeil(size.width() * 2));
    // The card is drawn: the green backdrop hardly shows through it anywhere.
    const QRectF card = hud.laidOut().cardShape.boundingRect().adjusted(1, 1, -1, -1);
    // Counts the pixels that are clearly greener than red, as the backdrop is, while the card's
    // dark base is not.
    int green = 0;
    int all = 0;
    for (int y = qCeil(card.top() * 2); y < card.bottom() * 2; ++y)
        for (int x = qCeil(card.left() * 2); x < card.right() * 2; ++x, ++all)
            green += img.pixelColor(x, y).green() - img.pixelColor(x, y).red() > 40;
    // Fewer than one pixel in twenty may show the backdrop; this would fail if the card were
    // missing from the picture.
    QVERIFY2(green < all / 20, qPrintable(u"%1 of %2"_s.arg(green).arg(all)));
}

void TestPanel::repaintingTheDamageOnlyGivesTheSamePicture_data()
{
    // Each row: the ride before, the ride after, an opacity change on the
    // way, and how much of the card the change repaints. Every row keeps the
    // card's size: a new size repaints the whole window, damage or not.
    QTest::addColumn<RideState>("before");
    QTest::addColumn<RideState>("after");
    // 0.0 means that the opacity stays as it is; the test sets it for values above 0.
    QTest::addColumn<double>("opacity");
    QTest::addColumn<Damaged>("damaged");
    const RideState ride = sampleRide(true);
    QTest::newRow("nothing") << ride << ride << 0.0 << Damaged::Nothing;
    QTest::newRow("power and heart rate") << ride << with(ride, [](RideState& s) {
        s.power += 7;
        s.hr = u"131"_s;
    }) << 0.0 << Damaged::Little;
    // A single digit covers less than the old number, so the place of the digits that went has to
    // be part of the damage.
    QTest::newRow("a shorter number") << ride << with(ride, [](RideState& s) { s.power = 9; }) << 0.0
                                      << Damaged::Some;
    // The zone's colour also tints the glow, so more than the tag has to be repainted.
    QTest::newRow("zone and its colour") << colourful() << with(colourful(), [](RideState& s) {
        s.zone = u"Z5"_s;
        s.zoneColor = u"#ef4444"_s;
    }) << 0.0 << Damaged::Some;
    const RideState workout = with(colourful(), [](RideState& s) { s.workout = true; });
    QTest::newRow("step ending: the amber outline") << workout << with(workout, [](RideState& s) {
        s.stepLeft = 3;
        s.stepF = 0.97;
    }) << 0.0 << Damaged::Some;
    QTest::newRow("W′bal bar") << colourful() << with(colourful(), [](RideState& s) { s.wbalF = 0.2; }) << 0.0
                               << Damaged::Some;
    QTest::newRow("paused") << ride << with(ride, [](RideState& s) { s.paused = true; }) << 0.0 << Damaged::Some;
    // The opposite way: the cover and its caption have to be cleared away, and the card under them
    // painted again.
    QTest::newRow("resumed") << with(ride, [](RideState& s) { s.paused = true; }) << ride << 0.0 << Damaged::Some;
    QTest::newRow("opacity") << ride << ride << 0.4 << Damaged::Some;
}

void TestPanel::repaintingTheDamageOnlyGivesTheSamePicture()
{
    QFETCH(RideState, before);
    QFETCH(RideState, after);
    QFETCH(double, opacity);
    QFETCH(Damaged, damaged);
    Hud hud(before);
    const PanelLayout old = hud.laidOut(false);
    hud.ride = after;
    if (opacity > 0)
        hud.card.opacity = opacity;
    const PanelLayout now = hud.laidOut(false);
    // Both drawings go onto an image of one size, so the layouts must agree on it.
    QCOMPARE(now.size, old.size);

    // As a translucent window's backing store does: at two pixels a point,
    // the damaged part cleared and painted again, the rest left as it was.
    RenderCache cache;
    const auto draw = [&](const DrawList& list, const QRegion& only) {
        QImage img(now.size.toSize() * 2, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(2);
        img.fill(Qt::transparent);
        QPainter p(&img);
        // The old card is painted first in full, so whatever the damage leaves out still shows the
        // old picture and spoils the comparison.
        render(p, old.drawing, &cache);
        // An empty region means nothing to repaint, and the old picture must then already equal
        // the new one.
        if (!only.isEmpty()) {
            p.setClipRegion(only);
            // Source mode replaces pixels. In the usual mode painting with transparent changes
            // nothing, and the new card would be blended over the old one.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(only.boundingRect(), Qt::transparent);
            // Back to normal blending before the card is painted, as its translucent parts depend
            // on it.
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            // The bounding rectangle is handed to render as the part to draw, while the clip set
            // above keeps the painting to the exact region.
            render(p, list, &cache, only.boundingRect());
        }
        return img;
    };
    const QRegion region = damage(old.drawing, now.drawing);
    const QImage repaired = draw(now.drawing, region);
    // Rounded and doubled in the same way as the repaired image, so that the two have equal sizes.
    QImage fresh(now.size.toSize() * 2, QImage::Format_ARGB32_Premultiplied);
    fresh.setDevicePixelRatio(2);
    fresh.fill(Qt::transparent);
    {
        // The painter has a scope of its own, so it has finished with the image before the
        // comparison.
        QPainter p(&fresh);
        render(p, now.drawing, &cache);
    }
    QCOMPARE(repaired, fresh);
    // Checked both ways: an unchanged card must damage nothing, and a changed one must not report
    // an empty region.
    QCOMPARE(region.isEmpty(), damaged == Damaged::Nothing);
    if (damaged == Damaged::Little)
        // The point of it: a ride's update repaints a small part of the card.
        QVERIFY2(region.boundingRect().width() * region.boundingRect().height() < now.size.width() * now.size.height() / 2,
                 qPrintable(QStringLiteral("%1 damaged").arg(region.rectCount())));
}

// A GUI application is needed here, unlike for the model's test, since the layout measures fonts
// and the pictures draw text.
QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
