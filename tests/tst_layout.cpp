// The view layer's layout: small trees and the rectangles they end up in,
// worked out by hand with fixed text metrics (see FixedTextMeasurer.h).
#include "FixedTextMeasurer.h"

#include "views/ui/DrawList.h"
#include "views/ui/FixedSize.h"
#include "views/ui/Frame.h"
#include "views/ui/LevelFill.h"
#include "views/ui/Padding.h"
#include "views/ui/Reader.h"
#include "views/ui/Shape.h"
#include "views/ui/Spacer.h"
#include "views/ui/Stack.h"
#include "views/ui/Text.h"
#include "views/ui/ZStack.h"
#include "Warnings.h"

#include <QtTest>

#include <functional>

using namespace ui;

using Tree = std::function<View()>;
// Lets the data tables carry a Tree as a column. The rows hold a function rather than a finished
// View, so each tree is built when its own row runs.
Q_DECLARE_METATYPE(Tree)

namespace {

const FixedTextMeasurer fixed;
// Holds only a pointer to the measurer above, which therefore has to live as long as this does.
const Environment env{.scale = 1.0, .text = &fixed};

// A box of a fixed size that shows up as one rectangle in the draw list.
View box(qreal w, qreal h) { return Shape::rect().fill(Qt::red).frame({.width = w, .height = h}); }

// Makes a view's own rectangle show up in the draw list, before its content.
View shown(const View& v) { return v.background(Shape::rect().fill(Qt::blue)); }

// With the defaults the text is neither cut nor shrunk: no line limit, and a minimum scale of 1
// leaves no room to go below the given size.
View label(const QString& s, qreal size, bool oneLine = false, qreal minimumScale = 1)
{
    return text(s, {.size = size, .oneLine = oneLine, .minimumScale = minimumScale});
}

// Grows to whatever width it is offered while its box stays w wide at the left. It adds two
// rectangles to the draw list, the grown frame and then the box, so expected lists need both for
// each use.
View flexible(qreal w, qreal h) { return shown(box(w, h).flexFrame({.maxWidth = infinity, .alignment = Alignment::leading()})); }

// Every rectangle drawn, in drawing order: shapes' bounds and text lines' boxes.
QList<QRectF> rects(const DrawList& list)
{
    QList<QRectF> out;
    for (const DrawOp& op : list.ops) {
        // An op that is neither a fill nor a text is left out, so the expected lists speak of
        // these two kinds only.
        if (const auto* f = std::get_if<FillOp>(&op))
            out << f->path.boundingRect();
        else if (const auto* t = std::get_if<TextOp>(&op))
            out << t->box;
    }
    return out;
}

// The pointer leads into the list itself, so the caller has to keep the list alive while using it.
// Null when no text was drawn.
const TextOp* firstText(const DrawList& list)
{
    for (const DrawOp& op : list.ops)
        if (const auto* t = std::get_if<TextOp>(&op))
            return t;
    return nullptr;
}

// Records every question it has to work out, then behaves like a 10 x 10
// box with a baseline 8 from its top.
class Spy final : public Node {
public:
    // The logs are mutable because the Node functions that fill them are const.
    mutable QList<Proposal> offers;
    mutable QList<QSizeF> baselinesAsked;
    mutable QList<QRectF> placed;

    // Draws nothing; the rectangle is seen through the log, not through the draw list.
    void place(const QRectF& rect, const Environment&, DrawList&) const override { placed << rect; }

protected:
    // The answer is the same for every offer, so a parent finds that this node can neither grow
    // nor shrink.
    QSizeF sizeThatFits(const Proposal& p, const Environment&) const override
    {
        offers << p;
        return {10, 10};
    }
    // 8 rather than the bottom edge at 10, so a row that used the bottom instead of asking would
    // place its children differently.
    std::optional<qreal> firstBaselineAt(QSizeF size, const Environment&) const override
    {
        baselinesAsked << size;
        return 8;
    }
};

// Compares every pair, so T needs nothing but ==. An empty list passes too, so a caller that
// relies on the answer should first check that something was recorded.
template <typename T>
bool allDifferent(const QList<T>& list)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        for (qsizetype j = i + 1; j < list.size(); ++j)
            if (list[i] == list[j])
                return false;
    return true;
}

} // namespace

// Qt Test pairs each _data slot with the test of the same name and runs that test once per row.
// Most tests build a tree, ask for its size and lay it out in a rectangle of that size; the
// levelFill test calls the sharing arithmetic directly, without views.
class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void treesLandWhereExpected_data();
    void treesLandWhereExpected();
    void naturalSizes_data();
    void naturalSizes();
    void textShrinksThenCuts_data();
    void textShrinksThenCuts();
    void stackPassesCrossOfferAndPlacesAtAnswer();
    void eachQuestionWorkedOutOnce();
    void levelFillSharesTowardsOneLevel_data();
    void levelFillSharesTowardsOneLevel();
    void absentViewsStayAbsent();
};

void TestLayout::treesLandWhereExpected_data()
{
    QTest::addColumn<Tree>("tree");
    QTest::addColumn<QSizeF>("offer"); // laid out in this room; empty: natural size
    // Compared in drawing order, so a background comes before the content it lies behind.
    QTest::addColumn<QList<QRectF>>("expected");

    // A default QSizeF is -1 by -1, which isEmpty() reports as empty; that is how the test tells
    // these rows from those with an offer.
    const QSizeF natural;

    // Three of the five children are absent. The second box starts at 20 + 10 = 30, so only one
    // gap was counted.
    QTest::newRow("spacing only between present children")
        << Tree([] { return hstack(VAlign::Top, 10, {View(), box(20, 10), View(), box(30, 5), View()}); })
        << natural << QList<QRectF>{{0, 0, 20, 10}, {30, 0, 30, 5}};
    // The wider box sets the column's width of 40, which puts the other at (40 - 20) / 2 = 10; the
    // second starts at 10 + 4 = 14.
    QTest::newRow("column centred")
        << Tree([] { return vstack(HAlign::Center, 4, {box(20, 10), box(40, 10)}); })
        << natural << QList<QRectF>{{10, 0, 20, 10}, {0, 14, 40, 10}};
    QTest::newRow("column trailing")
        << Tree([] { return vstack(HAlign::Trailing, 0, {box(20, 10), box(40, 10)}); })
        << natural << QList<QRectF>{{20, 0, 20, 10}, {0, 10, 40, 10}};
    QTest::newRow("row bottom")
        << Tree([] { return hstack(VAlign::Bottom, 0, {box(10, 30), box(10, 10)}); })
        << natural << QList<QRectF>{{0, 0, 10, 30}, {10, 20, 10, 10}};
    QTest::newRow("row centred")
        << Tree([] { return hstack(VAlign::Center, 0, {box(10, 30), box(10, 10)}); })
        << natural << QList<QRectF>{{0, 0, 10, 30}, {10, 10, 10, 10}};

    // "12" at 20: 20 wide, ascent 16, 20 tall. "W" at 10: ascent 8.
    QTest::newRow("first baselines line up")
        << Tree([] { return hstack(VAlign::FirstBaseline, 3, {label("12", 20), label("W", 10)}); })
        << natural << QList<QRectF>{{0, 0, 20, 20}, {23, 8, 5, 10}};
    // The text's baseline is 16 down and the box is 10 tall, so its top goes to 16 - 10 = 6.
    QTest::newRow("a box's baseline is its bottom")
        << Tree([] { return hstack(VAlign::FirstBaseline, 0, {label("12", 20), box(10, 10)}); })
        << natural << QList<QRectF>{{0, 0, 20, 20}, {20, 6, 10, 10}};
    QTest::newRow("a column's baseline is its first line's")
        << Tree([] {
               // The column's first baseline is 8 and that of "D" is 16, so the whole column moves
               // down 8. "C" then lands at 8 + 10 + 2 = 20.
               return hstack(VAlign::FirstBaseline, 0,
                             {vstack(HAlign::Leading, 2, {label("AB", 10), label("C", 20)}), label("D", 20)});
           })
        << natural << QList<QRectF>{{0, 8, 10, 10}, {0, 20, 10, 20}, {10, 0, 10, 20}};
    QTest::newRow("padding keeps the baseline")
        << Tree([] {
               // Padding puts the baseline of "A" at 6 + 8 = 14 against 16 for "B". The padded
               // view moves down 2, and the text inside it sits at 2 + 6 = 8.
               return hstack(VAlign::FirstBaseline, 0, {label("A", 10).padding(Insets{.top = 6}), label("B", 20)});
           })
        << natural << QList<QRectF>{{0, 8, 5, 10}, {5, 0, 10, 20}};

    QTest::newRow("spacer takes the rest")
        << Tree([] { return hstack(VAlign::Center, 0, {box(20, 10), spacer(), box(30, 10)}); })
        << QSizeF(100, 10) << QList<QRectF>{{0, 0, 20, 10}, {70, 0, 30, 10}};
    // 20 + 5 + 8 + 5 = 38: a spacer is a child like the others, with a gap on both sides.
    QTest::newRow("spacer keeps its minimum")
        << Tree([] { return hstack(VAlign::Center, 5, {box(20, 10), spacer(8), box(30, 10)}); })
        << natural << QList<QRectF>{{0, 0, 20, 10}, {38, 0, 30, 10}};
    // The background shows the column's own size: all 50 of the height, but 30 of the 100 offered
    // in width, since the spacer does not widen it.
    QTest::newRow("spacer in a column grows down only")
        << Tree([] { return shown(vstack(HAlign::Leading, 0, {box(20, 10), spacer(), box(30, 10)})); })
        << QSizeF(100, 50) << QList<QRectF>{{0, 0, 30, 50}, {0, 0, 20, 10}, {0, 40, 30, 10}};
    // Room 150 - 20 = 130, ideals 20 + 40 + 10: the two flexible ones rise to one level, 60.
    QTest::newRow("flexible frames share the rest equally")
        << Tree([] { return hstack(VAlign::Top, 10, {flexible(20, 10), flexible(40, 10), box(10, 10)}); })
        << QSizeF(150, 10)
        << QList<QRectF>{{0, 0, 60, 10}, {0, 0, 20, 10}, {70, 0, 60, 10}, {70, 0, 40, 10}, {140, 0, 10, 10}};
    // Of 150 - 10 = 140, an equal share would be 70, but the second already needs 100. It keeps
    // that and the first gets the remaining 40.
    QTest::newRow("a long flexible child keeps its ideal")
        << Tree([] { return hstack(VAlign::Top, 10, {flexible(20, 10), flexible(100, 10)}); })
        << QSizeF(150, 10) << QList<QRectF>{{0, 0, 40, 10}, {0, 0, 20, 10}, {50, 0, 100, 10}, {50, 0, 100, 10}};
    // The first stays at its ideal 20 and the one with priority gets 100 - 20 = 80.
    QTest::newRow("higher priority takes the rest first")
        << Tree([] { return hstack(VAlign::Top, 0, {flexible(20, 10), flexible(20, 10).layoutPriority(1)}); })
        << QSizeF(100, 10) << QList<QRectF>{{0, 0, 20, 10}, {0, 0, 20, 10}, {20, 0, 80, 10}, {20, 0, 20, 10}};
    // The bottom row of a card: the W'bal-like block takes what the wider row above leaves.
    QTest::newRow("flexible child reaches its column's width")
        << Tree([] {
               // The upper box makes the column 200 wide. The first block keeps 30, so the second
               // starts at 30 + 14 = 44. Its background lies inside the flexible frame and
               // therefore stays 20 wide; the frame's own growth leaves no rectangle.
               return vstack(HAlign::Leading, 0,
                             {box(200, 10),
                              hstack(VAlign::Bottom, 14,
                                     {flexible(30, 10),
                                      shown(box(20, 10)).flexFrame({.minWidth = 70, .maxWidth = infinity,
                                                                    .alignment = Alignment::leading()})
                                          .layoutPriority(1)})});
           })
        << natural
        << QList<QRectF>{{0, 0, 200, 10}, {0, 10, 30, 10}, {0, 10, 30, 10}, {44, 10, 20, 10}, {44, 10, 20, 10}};
    QTest::newRow("row with a spacer spans its column")
        << Tree([] {
               // Alone the row would need only 20 + 18 = 38. The box above makes the column 120
               // wide, and the spacer stretches the row to that.
               return vstack(HAlign::Leading, 0,
                             {box(120, 10), shown(hstack(VAlign::Center, 18, {box(20, 10), spacer()}))});
           })
        << natural << QList<QRectF>{{0, 0, 120, 10}, {0, 10, 120, 10}, {0, 10, 20, 10}};
    // Ideals 50 + 30 in 60: the text gives way down to its "…", the box cannot.
    QTest::newRow("too narrow: the text that can shrink gives way")
        << Tree([] { return hstack(VAlign::Top, 0, {label("ABCDEFGHIJ", 10, true), box(30, 10)}); })
        << QSizeF(60, 10) << QList<QRectF>{{0, 0, 30, 10}, {30, 0, 30, 10}};

    QTest::newRow("minimum width widens, content leading")
        << Tree([] { return shown(box(50, 10).flexFrame({.minWidth = 80, .alignment = Alignment::leading()})); })
        << natural << QList<QRectF>{{0, 0, 80, 10}, {0, 0, 50, 10}};
    QTest::newRow("minimum width below the content")
        << Tree([] { return shown(box(100, 10).flexFrame({.minWidth = 80})); })
        << natural << QList<QRectF>{{0, 0, 100, 10}, {0, 0, 100, 10}};
    // Only the width has a maximum, so the height stays 10 although 30 is offered.
    QTest::newRow("unbounded maximum takes the offer")
        << Tree([] { return flexible(50, 10); })
        << QSizeF(200, 30) << QList<QRectF>{{0, 0, 200, 10}, {0, 0, 50, 10}};
    // The insets run top, left, bottom, right: the width is 2 + 20 + 4 = 26, the height 1 + 10 + 3
    // = 14, and the box sits at (2, 1).
    QTest::newRow("padding")
        << Tree([] { return shown(box(20, 10).padding(Insets{1, 2, 3, 4})); })
        << natural << QList<QRectF>{{0, 0, 26, 14}, {2, 1, 20, 10}};
    // The overlay is placed within the 40 x 20 content and adds nothing to its size: the 5 x 10
    // letter ends up at (40 - 5, 20 - 10).
    QTest::newRow("overlay sized by the content")
        << Tree([] {
               return box(40, 20).overlay(label("A", 10), Alignment{HAlign::Trailing, VAlign::Bottom});
           })
        << natural << QList<QRectF>{{0, 0, 40, 20}, {35, 10, 5, 10}};
    QTest::newRow("layers back to front, aligned")
        << Tree([] { return zstack(Alignment::bottomLeading(), {box(40, 20), box(10, 10)}); })
        << natural << QList<QRectF>{{0, 0, 40, 20}, {0, 10, 10, 10}};
    QTest::newRow("fixed size ignores a narrow offer")
        << Tree([] {
               // Ten characters of 5 make 50. Without fixedSize() the one-line text would be cut
               // to the frame's 20; with it the text runs past the frame.
               return label("ABCDEFGHIJ", 10, true).fixedSize().frame({.width = 20, .alignment = Alignment::leading()});
           })
        << natural << QList<QRectF>{{0, 0, 50, 10}};
    QTest::newRow("reader builds from its size")
        << Tree([] {
               return reader([](QSizeF s) { return box(s.width() * 0.25, 3); }).frame({.height = 3});
           })
        << QSizeF(80, 3) << QList<QRectF>{{0, 0, 20, 3}};
}

void TestLayout::treesLandWhereExpected()
{
    QFETCH(Tree, tree);
    QFETCH(QSizeF, offer);
    QFETCH(QList<QRectF>, expected);

    const View v = tree();
    // The tree is laid out at the size it answers, not at the size offered, so one that does not
    // use all its room is not stretched.
    const QSizeF size = offer.isEmpty() ? v.naturalSize(env) : v.measure(Proposal::atMost(offer), env);
    QCOMPARE(rects(v.layout(QRectF(QPointF(0, 0), size), env)), expected);
}

void TestLayout::naturalSizes_data()
{
    QTest::addColumn<Tree>("tree");
    QTest::addColumn<QSizeF>("size");

    QTest::newRow("empty stack") << Tree([] { return hstack(VAlign::Top, 10, {View(), View()}); }) << QSizeF(0, 0);
    QTest::newRow("row") << Tree([] { return hstack(VAlign::Top, 10, {box(20, 10), box(30, 5)}); }) << QSizeF(60, 10);
    // A shape has no size of its own; it takes the rectangle it is given, which is why box() wraps
    // it in a frame.
    QTest::newRow("shape alone") << Tree([] { return Shape::capsule().fill(Qt::red); }) << QSizeF(0, 0);
    // An unbounded maximum takes effect only with an offer; asked for its natural size, the frame
    // keeps to its content.
    QTest::newRow("flexible frame") << Tree([] { return flexible(30, 10); }) << QSizeF(30, 10);
    QTest::newRow("text") << Tree([] { return label("Hello", 20); }) << QSizeF(50, 20);
    QTest::newRow("empty text keeps its line") << Tree([] { return label("", 20); }) << QSizeF(0, 20);
    // Three characters of 5 + 0.6 each: 16.8. Tracking between the characters only would give
    // 16.2.
    QTest::newRow("tracking after every character")
        << Tree([] { return text("ABC", {.size = 10, .tracking = 0.6}); }) << QSizeF(16.8, 10);
    // 10 + 5 + 4 = 19, which the minimum width raises to 30.
    QTest::newRow("spacer and min width")
        << Tree([] {
               return hstack(VAlign::Top, 5, {box(10, 10), spacer(4)}).flexFrame({.minWidth = 30});
           })
        << QSizeF(30, 10);
}

void TestLayout::naturalSizes()
{
    QFETCH(Tree, tree);
    QFETCH(QSizeF, size);
    QCOMPARE(tree().naturalSize(env), size);
}

void TestLayout::textShrinksThenCuts_data()
{
    QTest::addColumn<qreal>("offer");
    QTest::addColumn<bool>("oneLine");
    QTest::addColumn<qreal>("minimumScale");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qreal>("fontSize");

    // "ABCDEFGHIJ" at 10 is 50 wide.
    QTest::newRow("fits") << 50.0 << true << 0.5 << "ABCDEFGHIJ" << 10.0;
    // 40 / 50 = 0.8 of size 10, still above the minimum scale, so nothing is cut.
    QTest::newRow("shrinks first") << 40.0 << true << 0.5 << "ABCDEFGHIJ" << 8.0;
    QTest::newRow("down to half") << 25.0 << true << 0.5 << "ABCDEFGHIJ" << 5.0;
    // At size 5 a character is 2.5 wide, so 20 has room for eight: seven letters and the ellipsis.
    QTest::newRow("then cut at half size") << 20.0 << true << 0.5 << "ABCDEFG\u2026" << 5.0;
    // A minimum scale of 1 rules out shrinking. At 5 per character, 40 holds seven letters and the
    // ellipsis.
    QTest::newRow("cut at once without shrinking") << 40.0 << true << 1.0 << "ABCDEFG\u2026" << 10.0;
    // The ellipsis is 5 wide and does not fit in 1 either; it is drawn all the same, so a cut text
    // never vanishes.
    QTest::newRow("nothing fits but the ellipsis") << 1.0 << true << 1.0 << "\u2026" << 10.0;
    QTest::newRow("without a line limit it overflows") << 20.0 << false << 1.0 << "ABCDEFGHIJ" << 10.0;
}

void TestLayout::textShrinksThenCuts()
{
    QFETCH(qreal, offer);
    QFETCH(bool, oneLine);
    QFETCH(qreal, minimumScale);
    QFETCH(QString, shown);
    QFETCH(qreal, fontSize);

    const View v = label("ABCDEFGHIJ", 10, oneLine, minimumScale);
    // Only the width is limited; the height is left open.
    const QSizeF size = v.measure(Proposal{offer, std::nullopt}, env);
    const DrawList list = v.layout(QRectF(QPointF(0, 0), size), env);
    const TextOp* t = firstText(list);
    QVERIFY(t);
    QCOMPARE(t->text, shown);
    QVERIFY(qAbs(t->font.size - fontSize) < 1e-4);
    // The box has to match the text actually shown, at the size actually chosen, and not the
    // original string or the offer.
    QVERIFY(qAbs(t->box.width() - fixed.width(shown, t->font)) < 1e-9);
    QCOMPARE(t->baseline.y(), t->font.size * 0.8);
}

void TestLayout::stackPassesCrossOfferAndPlacesAtAnswer()
{
    // Shared between the tree and the test, so the logs can be read after the layout.
    auto spy = std::make_shared<Spy>();
    const View row = hstack(VAlign::Center, 0, {View(spy), spacer()});

    // Asked for its ideal, then how far it grows, then offered its share;
    // always with the row's own height offer.
    QCOMPARE(row.measure(Proposal{100.0, 40.0}, env), QSizeF(100, 10));
    // The first two answers are both 10, so the spy's share is 10 and the spacer takes the other
    // 90.
    const QList<Proposal> expected{{std::nullopt, 40.0}, {infinity, 40.0}, {10.0, 40.0}};
    QCOMPARE(spy->offers, expected);

    // The spy keeps the 10 x 10 it answered and is centred in the height: (40 - 10) / 2 = 15.
    row.frame({.width = 100, .height = 40}).layout(QRectF(0, 0, 100, 40), env);
    QCOMPARE(spy->placed, QList<QRectF>{QRectF(0, 15, 10, 10)});
}

void TestLayout::eachQuestionWorkedOutOnce()
{
    // A row on baselines asks its children's baselines while it is measured
    // and again while it is placed, and the column around it measures it for
    // its ideal and again for the room it places it in: the spy deep inside
    // works out each question once.
    auto spy = std::make_shared<Spy>();
    const View row = hstack(VAlign::FirstBaseline, 4, {
        vstack(HAlign::Leading, 0, {View(spy)}).padding(2),
        label("Watts", 12),
    });
    const View tree = vstack(HAlign::Leading, 2, {row, flexible(30, 5)}).padding(3);

    const DrawList drawn = tree.layout(env);
    QVERIFY(!drawn.ops.empty());
    // Without this, a row that never asked for a baseline would pass the check for repeats below.
    QVERIFY(!spy->baselinesAsked.isEmpty());
    QVERIFY2(allDifferent(spy->offers), "an offer was worked out twice");
    QVERIFY2(allDifferent(spy->baselinesAsked), "a baseline was worked out twice");
    // Its baseline (8 + 2 of padding) lies below the text's (12 * 0.8), so
    // the text moves down and the spy stays at the row's top.
    QCOMPARE(spy->placed, QList<QRectF>{QRectF(5, 5, 10, 10)});
}

void TestLayout::levelFillSharesTowardsOneLevel_data()
{
    QTest::addColumn<QList<qreal>>("lo");
    QTest::addColumn<QList<qreal>>("hi");
    QTest::addColumn<qreal>("total");
    QTest::addColumn<QList<qreal>>("expected");

    QTest::newRow("equal level") << QList<qreal>{20, 40} << QList<qreal>{infinity, infinity} << 120.0
                                 << QList<qreal>{60, 60};
    // An equal split of 140 would be 70, but the second part cannot go below 100, so the first
    // gets 40.
    QTest::newRow("one already above the level") << QList<qreal>{20, 100} << QList<qreal>{infinity, infinity}
                                                 << 140.0 << QList<qreal>{40, 100};
    // The maxima add up to 30; the other 70 of the total is given to nobody.
    QTest::newRow("capped by maxima") << QList<qreal>{0, 0} << QList<qreal>{10, 20} << 100.0 << QList<qreal>{10, 20};
    // The minima hold even when they add up to more than the total, 30 against 5, so the result
    // can exceed the room.
    QTest::newRow("below the minima") << QList<qreal>{10, 20} << QList<qreal>{50, 50} << 5.0 << QList<qreal>{10, 20};
    // The second part is fixed at 30. The first could be 50 but gets 60 - 30 = 30.
    QTest::newRow("shrinking cuts the longest first") << QList<qreal>{5, 30} << QList<qreal>{50, 30} << 60.0
                                                      << QList<qreal>{30, 30};
    QTest::newRow("fixed parts") << QList<qreal>{10, 10} << QList<qreal>{10, 10} << 30.0 << QList<qreal>{10, 10};
}

void TestLayout::levelFillSharesTowardsOneLevel()
{
    QFETCH(QList<qreal>, lo);
    QFETCH(QList<qreal>, hi);
    QFETCH(qreal, total);
    QFETCH(QList<qreal>, expected);

    std::vector<Range> parts;
    // lo and hi are read by the same index, so a row has to give both the same length.
    for (qsizetype i = 0; i < lo.size(); ++i)
        parts.push_back({lo[i], hi[i]});
    const std::vector<qreal> got = levelFill(parts, total);
    QCOMPARE(QList<qreal>(got.begin(), got.end()), expected);
}

void TestLayout::absentViewsStayAbsent()
{
    const View nothing;
    // Neither the minimum width nor the background, which is present itself, brings an absent view
    // into being. That lets a caller style an optional view without first testing for it.
    QVERIFY(!nothing.padding(4).flexFrame({.minWidth = 10}).background(box(1, 1)).present());
    QCOMPARE(nothing.naturalSize(env), QSizeF(0, 0));
    QVERIFY(nothing.layout(env).ops.empty());
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
