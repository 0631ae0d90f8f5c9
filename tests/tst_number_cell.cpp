// The number tile and the cell: what they draw, where, and how the size
// factor scales their fonts but not their gaps. Fixed text metrics (see
// FixedTextMeasurer.h) keep the expected positions exact.
#include "FixedTextMeasurer.h"

#include "views/Cell.h"
#include "views/Number.h"
#include "views/Color.h"
#include "views/ui/DrawList.h"
#include "views/ui/Layers.h"
#include "views/ui/Shape.h"
#include "views/ui/Stack.h"
#include "Warnings.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using namespace brisolo;

using namespace ui;

namespace {

// By these metrics a character is half the font size wide and a line is one font size tall, so
// "250" at 40 measures 3 x 20 = 60 by 40. The expected widths and heights below rest on that.
const FixedTextMeasurer fixed;
// Keeps a pointer to the measurer above, which must therefore be defined first and outlive it.
const Environment env{.text = &fixed};

// Offers a width only, or nothing at all, takes the size the view answers with and lays it out
// there from (0, 0). Boxes in the result can then be compared with plain gaps and widths.
DrawList draw(const View& v, std::optional<qreal> width = std::nullopt)
{
    const QSizeF size = v.measure(Proposal{width, std::nullopt}, env);
    return v.layout(QRectF(QPointF(0, 0), size), env);
}

// Looks at the list's top level only: text inside a shadow's or a cached layer's own list would
// not be found. The result is in drawing order, which tests that index it depend on.
std::vector<TextOp> texts(const DrawList& list)
{
    std::vector<TextOp> out;
    for (const DrawOp& op : list.ops)
        if (const auto* t = std::get_if<TextOp>(&op))
            out.push_back(*t);
    return out;
}

std::vector<FillOp> fills(const DrawList& list)
{
    std::vector<FillOp> out;
    for (const DrawOp& op : list.ops)
        if (const auto* f = std::get_if<FillOp>(&op))
            out.push_back(*f);
    return out;
}

// Gives the first op whose text matches exactly, so a name must be asked for in the capitals it is
// drawn in. A missing text ends the whole run through qFatal, so callers need no check.
TextOp textOf(const DrawList& list, const QString& s)
{
    for (const TextOp& t : texts(list))
        if (t.text == s)
            return t;
    qFatal("no text %s drawn", qPrintable(s));
}

// Each optional part is filled in, so a test clears just what it wants gone. The size of 40 is the
// one before the factor.
Number power()
{
    return Number{.name = u"power"_s, .nameColor = QColor(0xef, 0x44, 0x44), .value = u"250"_s, .unit = u"W"_s,
                  .sub = u"3.1 W/kg"_s, .valueColor = QColor(0xfb, 0xbf, 0x24),
                  .tag = Number::Tag{u"Z3"_s, QColor(0x22, 0xc5, 0x5e)}, .size = 40};
}

} // namespace

class TestNumberCell : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void numberScalesFontsNotGaps_data();
    void numberScalesFontsNotGaps();
    void numberReadsScaleWhereDrawn();
    void numberLeavesOutWhatIsEmpty();
    void numberValueShrinksThenCutsSubCutsAtOnce_data();
    void numberValueShrinksThenCutsSubCutsAtOnce();
    void cellScalesFontsNotGaps_data();
    void cellScalesFontsNotGaps();
    void cellValueRowNeverGivesWay();
    void cellTakesOfferedWidth();
};

void TestNumberCell::numberScalesFontsNotGaps_data()
{
    QTest::addColumn<qreal>("k");
    QTest::newRow("k 1.0") << 1.0;
    QTest::newRow("k 1.5") << 1.5;
}

void TestNumberCell::numberScalesFontsNotGaps()
{
    QFETCH(qreal, k);
    // The factor goes in as an argument here, past the environment; numberReadsScaleWhereDrawn
    // covers the other way.
    const DrawList list = draw(power().body(k));

    const TextOp label = textOf(list, u"POWER"_s);
    const TextOp tag = textOf(list, u"Z3"_s);
    const TextOp value = textOf(list, u"250"_s);
    const TextOp unit = textOf(list, u"W"_s);
    const TextOp sub = textOf(list, u"3.1 W/kg"_s);

    // Only the size grows with k; the 0.6 at the end is the same at both factors.
    QCOMPARE(label.font, (FontStyle{11 * k, Weight::Bold, Design::Default, 0.6}));
    QCOMPARE(tag.font, (FontStyle{10 * k, Weight::Heavy, Design::Default, 0}));
    QCOMPARE(value.font, (FontStyle{40 * k, Weight::Heavy, Design::Rounded, 0}));
    QCOMPARE(unit.font, (FontStyle{12 * k, Weight::Bold, Design::Default, 0}));
    QCOMPARE(sub.font, (FontStyle{11 * k, Weight::Medium, Design::Default, 0}));

    QCOMPARE(label.color, QColor(0xef, 0x44, 0x44));
    QCOMPARE(tag.color, QColor(0x0f, 0x14, 0x20));
    QCOMPARE(value.color, QColor(0xfb, 0xbf, 0x24));
    QCOMPARE(unit.color, muted());
    QCOMPARE(sub.color, muted());

    // Label row: the badge 5 after the name, its text padded by 4 on each
    // side and not at all above or below.
    const std::vector<FillOp> f = fills(list);
    QCOMPARE(f.size(), 1u);
    const QRectF badge = f[0].path.boundingRect();
    QCOMPARE(f[0].brush.color(), QColor(0x22, 0xc5, 0x5e));
    QCOMPARE(badge.left(), label.box.right() + 5);
    QCOMPARE(tag.box.left(), badge.left() + 4);
    // The 8 is 4 on either side. "Z3" at 10 is 10 wide, which gives a badge of 18; at k 1.5 it is
    // 15 wide and the badge 23, where a scaled padding would give 27.
    QCOMPARE(badge.width(), tag.box.width() + 8);
    QCOMPARE(badge.top(), tag.box.top());
    QCOMPARE(badge.height(), tag.box.height());
    // Corner radius 3 at every k: the curve passes about 0.3 r in from the corner.
    QVERIFY(f[0].path.contains(badge.topLeft() + QPointF(1.1, 1.1)));
    // With r = 3 the curve crosses the diagonal 3 x (1 - 0.707) = 0.88 in, between the 0.8 and the
    // 1.1 tried. A radius scaled to 4.5 would cross at 1.32 and leave the 1.1 point outside.
    QVERIFY(!f[0].path.contains(badge.topLeft() + QPointF(0.8, 0.8)));

    // Rows 2 apart; value and unit 3 apart on one baseline.
    const qreal labelRowBottom = std::max(label.box.bottom(), badge.bottom());
    // The name's font is larger than the tag's, so the row ends at whichever of the two reaches
    // lower.
    QCOMPARE(value.box.top(), labelRowBottom + 2);
    QCOMPARE(unit.box.left(), value.box.right() + 3);
    QCOMPARE(unit.baseline.y(), value.baseline.y());
    QCOMPARE(sub.box.top(), value.box.bottom() + 2);
    QCOMPARE(label.box.left(), 0.0);
    QCOMPARE(value.box.left(), 0.0);
    QCOMPARE(sub.box.left(), 0.0);
}

void TestNumberCell::numberReadsScaleWhereDrawn()
{
    // Outside any panel the factor is 1.0; a panel sets it for what it holds.
    QCOMPARE(textOf(draw(power()), u"250"_s).font.size, 40.0);
    QCOMPARE(textOf(draw(View(power()).scaled(1.5)), u"250"_s).font.size, 60.0);
    // A tile with no factor set around it must also measure as body(1.0) does, not just draw its
    // value in the same font.
    QCOMPARE(View(power()).naturalSize(env), power().body(1.0).naturalSize(env));
}

void TestNumberCell::numberLeavesOutWhatIsEmpty()
{
    Number n = power();
    // A tag that is present but has no text must count as no tag; the plain tile further down has
    // none at all.
    n.tag = Number::Tag{QString(), Qt::red};
    n.unit.clear();
    n.valueColor = Qt::white;
    const DrawList list = draw(n.body(1.0));

    QVERIFY(fills(list).empty()); // no badge for an empty tag text
    // The name, the value and the sub-line are left: an empty unit adds no text op either.
    QCOMPARE(texts(list).size(), 3u);
    // The value (3 x 20 = 60) is the widest row and nothing follows it.
    QCOMPARE(n.body(1.0).naturalSize(env).width(), 60.0);

    // No value colour is given, so the tile falls back to white. The tile above sets white itself
    // and could not show that.
    Number plain{.name = u"hr"_s, .nameColor = Qt::red, .value = u"140"_s, .unit = {}, .sub = {}, .size = 40};
    const DrawList p = draw(plain.body(1.0));
    QVERIFY(fills(p).empty());
    QCOMPARE(textOf(p, u"140"_s).color, QColor(Qt::white));
    QCOMPARE(textOf(p, u"HR"_s).font.size, 11.0);
    // The empty sub-line still takes its row.
    QCOMPARE(plain.body(1.0).naturalSize(env).height(), 11 + 2 + 40 + 2 + 11.0);
}

void TestNumberCell::numberValueShrinksThenCutsSubCutsAtOnce_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QString>("value");
    QTest::addColumn<qreal>("valueSize");
    QTest::addColumn<QString>("sub");

    // "12345" at 40 is 100 wide; the sub-line "ABCDEFGHIJKL" at 11 is 66.
    QTest::newRow("room for all") << 100.0 << "12345" << 40.0 << "ABCDEFGHIJKL";
    // "12345" needs 2.5 times its font size, so a width of 60 gives 24. The sub-line keeps its 11
    // and has room for 10 characters of 5.5: nine letters and the ellipsis.
    QTest::newRow("value shrinks, sub-line cut") << 60.0 << "12345" << 24.0 << "ABCDEFGHI\u2026";
    // At half size the value still needs 5 x 10 = 50, so it is cut to the 4 characters that fit in
    // 40, the ellipsis among them. The sub-line fits 7 characters of 5.5.
    QTest::newRow("value at half size, then cut") << 40.0 << "123\u2026" << 20.0 << "ABCDEF\u2026";
}

void TestNumberCell::numberValueShrinksThenCutsSubCutsAtOnce()
{
    QFETCH(qreal, width);
    QFETCH(QString, value);
    QFETCH(qreal, valueSize);
    QFETCH(QString, sub);

    const Number n{.name = u"cad"_s, .nameColor = Qt::cyan, .value = u"12345"_s, .unit = {},
                   .sub = u"ABCDEFGHIJKL"_s, .size = 40};
    const DrawList list = draw(n.body(1.0), width);
    const std::vector<TextOp> t = texts(list);
    // Name, value and sub-line in this order; there is no unit or tag to shift the indexes used
    // below.
    QCOMPARE(t.size(), 3u);
    QCOMPARE(t[1].text, value);
    // A shrunk size is worked out from the width, so it is compared with a small tolerance.
    QVERIFY(qAbs(t[1].font.size - valueSize) < 1e-4);
    QCOMPARE(t[2].text, sub);
    QCOMPARE(t[2].font.size, 11.0);
    for (const TextOp& op : t)
        QVERIFY(op.box.right() <= width + 1e-6);
}

void TestNumberCell::cellScalesFontsNotGaps_data()
{
    QTest::addColumn<qreal>("k");
    QTest::newRow("k 1.0") << 1.0;
    QTest::newRow("k 1.5") << 1.5;
}

void TestNumberCell::cellScalesFontsNotGaps()
{
    QFETCH(qreal, k);
    const Cell c{.name = u"speed"_s, .value = u"32.4"_s, .unit = u"km/h"_s};
    const DrawList list = draw(c.body(k));

    const TextOp label = textOf(list, u"SPEED"_s);
    const TextOp value = textOf(list, u"32.4"_s);
    const TextOp unit = textOf(list, u"km/h"_s);
    QCOMPARE(label.font, (FontStyle{9.5 * k, Weight::Semibold, Design::Default, 0.5}));
    QCOMPARE(value.font, (FontStyle{19 * k, Weight::Heavy, Design::Rounded, 0}));
    QCOMPARE(unit.font, (FontStyle{10 * k, Weight::Semibold, Design::Default, 0}));
    QCOMPARE(label.color, muted());
    QCOMPARE(value.color, QColor(Qt::white));
    QCOMPARE(unit.color, muted());

    // The cell's rows sit 1 apart where the tile's sit 2; neither gap has k in it.
    QCOMPARE(value.box.top(), label.box.bottom() + 1);
    QCOMPARE(unit.box.left(), value.box.right() + 3);
    QCOMPARE(unit.baseline.y(), value.baseline.y());

    // No unit: the value alone, no gap after it.
    const Cell time{.name = u"Time"_s, .value = u"1:02:03"_s, .unit = {}};
    QCOMPARE(texts(draw(time.body(k))).size(), 2u);
    // Seven characters at 9.5 x k make 66.5 at k 1. A gap kept for the empty unit would make it
    // 69.5.
    QCOMPARE(time.body(k).naturalSize(env).width(), 7 * 9.5 * k);
}

void TestNumberCell::cellValueRowNeverGivesWay()
{
    const Cell c{.name = u"Distance"_s, .value = u"123.45"_s, .unit = u"km"_s};
    // The cell is drawn as a view with no factor set, so at 1. The 10 offered is far less than the
    // 57 the value needs, and the row runs past it instead of shrinking or being cut.
    const DrawList list = draw(c, 10);
    const TextOp value = textOf(list, u"123.45"_s);
    QCOMPARE(value.font.size, 19.0);
    QCOMPARE(value.box.width(), 6 * 9.5);
    QCOMPARE(textOf(list, u"km"_s).box.left(), value.box.right() + 3);
}

void TestNumberCell::cellTakesOfferedWidth()
{
    // The cell draws no fill of its own, so a background is what makes the width it took readable
    // from the list.
    const auto framed = [](const Cell& c) { return View(c).background(Shape::rect().fill(Qt::blue)); };
    const Cell a{.name = u"Time"_s, .value = u"0:00"_s, .unit = {}};

    // Alone: all of the offer, content at the leading edge.
    const DrawList alone = draw(framed(a), 200);
    QCOMPARE(fills(alone)[0].path.boundingRect().width(), 200.0);
    QCOMPARE(textOf(alone, u"0:00"_s).box.left(), 0.0);

    // Side by side: they spread over the row, each with its content leading.
    const View row = hstack(VAlign::Bottom, 14, {framed(a), framed(a), framed(a)});
    // 3 x 100 + 2 x 14 = 328, so each cell gets 100 and the next one starts 114 further on.
    const DrawList spread = draw(row, 328);
    const std::vector<FillOp> f = fills(spread);
    QCOMPARE(f.size(), 3u);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(f[i].path.boundingRect(), QRectF(i * 114.0, 0, 100, 9.5 + 1 + 19));
    const std::vector<TextOp> t = texts(spread);
    // Each cell draws its caption and then its value, so index 3 is the second cell's value.
    QCOMPARE(t[3].box.left(), 114.0);
}

QTEST_MAIN(TestNumberCell)
#include "tst_number_cell.moc"
