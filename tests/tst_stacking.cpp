// Where the HUD goes in the stacking order, how its card is kept on the
// screens and moved by hand, and where its menu opens: what a window manager
// no longer does for it.
#include "card/Drag.h"
#include "card/MenuPlace.h"
#include "card/ScreenFit.h"
#include "card/Snap.h"
#include "card/x11/Stacking.h"
#include "Warnings.h"

#include <QtTest>

using namespace brisolo;

using stacking::Moment;
using stacking::Window;

namespace {

// The id of the window under test. The other windows in the sibling rows have different ids, since
// the rule finds the HUD by its id.
constexpr std::uint32_t kHud = 1;

// Shorthands for the stacking lists, top first.
Window hud() { return {kHud, true, true}; }
// The second field says whether the window is viewable. The third is false for windows under the
// window manager and true for those that place themselves, such as the HUD and menus.
Window managed(std::uint32_t id) { return {id, true, false}; }
Window unmapped(std::uint32_t id) { return {id, false, false}; }
// Same flags as the HUD, so only the id tells the two apart.
Window menu(std::uint32_t id) { return {id, true, true}; }

} // namespace

// A test column stores its values as metatypes, so these types have to be declared, and at global
// scope, before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(QList<Window>)
Q_DECLARE_METATYPE(Moment)
Q_DECLARE_METATYPE(std::optional<std::uint32_t>)

class TestStacking : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void sibling_data();
    void sibling();
    void twoWindowsWithTheRuleSettle();
    void fit_data();
    void fit();
    void snap_data();
    void snap();
    void drag();
    void menuBeside_data();
    void menuBeside();
};

// The expected value is the id of the window the HUD should be put directly above, or nothing if
// it should stay. After a change it moves only if a viewable managed window is above it. When just
// shown it also moves down if something unmanaged lies between it and the topmost managed window.
void TestStacking::sibling_data()
{
    QTest::addColumn<QList<Window>>("topToBottom");
    QTest::addColumn<Moment>("moment");
    QTest::addColumn<std::optional<std::uint32_t>>("expected");
    const std::optional<std::uint32_t> stay;

    QTest::newRow("a full-screen window raised over it") << QList{managed(7), hud(), managed(5)} << Moment::Changed
                                                         << std::optional<std::uint32_t>(7);
    // Window 9 is not managed, so the topmost one that counts is 8. Going above 8 passes 7 as
    // well, yet stays under 9.
    QTest::newRow("the topmost of several above it")
        << QList{menu(9), managed(8), managed(7), hud()} << Moment::Changed << std::optional<std::uint32_t>(8);
    QTest::newRow("right above the topmost") << QList{hud(), managed(7), managed(5)} << Moment::Changed << stay;
    QTest::newRow("a menu above it is left there") << QList{menu(9), hud(), managed(7)} << Moment::Changed << stay;
    QTest::newRow("never climbs over a menu or locker")
        << QList{menu(9), menu(8), hud(), managed(7)} << Moment::Changed << stay;
    // Window 8 is not viewable and so covers nothing; the HUD already sits right above 7, the
    // topmost that counts.
    QTest::newRow("unmapped windows above do not count")
        << QList{unmapped(8), hud(), managed(7)} << Moment::Changed << stay;
    // This row and the next have the same list and differ only in the moment. If the HUD also
    // moved down after a change, two programs with this rule would keep slipping under each other
    // without end.
    QTest::newRow("above managed windows with a menu between, after a change")
        << QList{hud(), menu(9), managed(7)} << Moment::Changed << stay;
    QTest::newRow("just mapped over a menu goes under it")
        << QList{hud(), menu(9), managed(7)} << Moment::Shown << std::optional<std::uint32_t>(7);
    QTest::newRow("just mapped right above the topmost") << QList{hud(), managed(7)} << Moment::Shown << stay;
    QTest::newRow("just mapped under a managed window")
        << QList{managed(7), hud()} << Moment::Shown << std::optional<std::uint32_t>(7);
    // Window 9 is unmanaged and 4 is not viewable, which leaves no window to go above.
    QTest::newRow("no managed window at all") << QList{menu(9), hud(), unmapped(4)} << Moment::Shown << stay;
    // A HUD that is missing from the list or not viewable gets no answer, although managed window
    // 7 is at the top.
    QTest::newRow("not in the list") << QList{managed(7), managed(5)} << Moment::Changed << stay;
    QTest::newRow("itself not viewable") << QList{managed(7), Window{kHud, false, true}} << Moment::Changed << stay;
    QTest::newRow("empty") << QList<Window>{} << Moment::Shown << stay;
}

void TestStacking::sibling()
{
    QFETCH(QList<Window>, topToBottom);
    QFETCH(Moment, moment);
    QFETCH(std::optional<std::uint32_t>, expected);
    QCOMPARE(stacking::siblingToGoAbove(topToBottom, kHud, moment), expected);
}

void TestStacking::twoWindowsWithTheRuleSettle()
{
    // Two programs keeping their windows above; a managed window is raised
    // over both, and each applies the rule in turn as the other's move shows.
    QList<Window> order{managed(7), {1, true, true}, {2, true, true}, managed(5)};
    // Plays one program's restacking on the list and returns whether its window moved. The list is
    // top first, so inserting before the sibling puts the window right above it.
    const auto apply = [&order](std::uint32_t self, Moment moment) {
        const auto sibling = stacking::siblingToGoAbove(order, self, moment);
        if (!sibling)
            return false;
        const auto at = std::find_if(order.begin(), order.end(), [self](const Window& w) { return w.id == self; });
        // Copied before the erase, which removes the element and invalidates the iterators. That
        // is also why the sibling is looked up only afterwards.
        const Window moved = *at;
        order.erase(at);
        const auto below = std::find_if(order.begin(), order.end(), [&](const Window& w) { return w.id == *sibling; });
        order.insert(below, moved);
        return true;
    };
    int moves = 0;
    // From 7, 1, 2, 5 the first turn gives 1, 7, 2, 5 and then 1, 2, 7, 5; in the second turn
    // neither moves and the loop ends. The limit of 20 turns lets windows that keep swapping fail
    // the check below instead of hanging the test.
    for (int turn = 0; turn < 20; ++turn) {
        const bool a = apply(1, turn == 0 ? Moment::Shown : Moment::Changed);
        const bool b = apply(2, turn == 0 ? Moment::Shown : Moment::Changed);
        moves += int(a) + int(b);
        if (!a && !b)
            break;
    }
    QVERIFY2(moves <= 2, qPrintable(QString::number(moves)));
    QCOMPARE(order.value(2).id, 7u); // both above the raised window
}

// Frames include the margin around the card, and it is the card that must stay on the screen. A
// frame may therefore reach 12 pixels past each edge.
void TestStacking::fit_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QRect>>("areas");
    QTest::addColumn<QRect>("expected");
    // A 1280×800 screen with a 28-high panel at its top; the frame's card
    // sits 12 inside it on every side.
    const QRect screen(0, 28, 1280, 772);
    const QList<QRect> one{screen};
    // For this size the frame's x may run from 0 - 12 = -12 to 1280 + 12 - 400 = 892, and its y
    // from 28 - 12 = 16 to 800 + 12 - 200 = 612. The expected corners below are these limits.
    const QSize size(400, 200);

    QTest::newRow("inside") << QRect({500, 300}, size) << one << QRect({500, 300}, size);
    QTest::newRow("card touching the edges stays")
        << QRect({-12, 16}, size) << one << QRect({-12, 16}, size);
    QTest::newRow("left edge") << QRect({-100, 300}, size) << one << QRect({-12, 300}, size);
    QTest::newRow("right edge") << QRect({1000, 300}, size) << one << QRect({892, 300}, size);
    QTest::newRow("under the panel") << QRect({500, 0}, size) << one << QRect({500, 16}, size);
    QTest::newRow("bottom edge") << QRect({500, 700}, size) << one << QRect({500, 612}, size);
    QTest::newRow("top-left corner") << QRect({-300, -300}, size) << one << QRect({-12, 16}, size);
    QTest::newRow("top-right corner") << QRect({1200, -5}, size) << one << QRect({892, 16}, size);
    QTest::newRow("bottom-left corner") << QRect({-50, 790}, size) << one << QRect({-12, 612}, size);
    QTest::newRow("bottom-right corner") << QRect({5000, 5000}, size) << one << QRect({892, 612}, size);
    QTest::newRow("a card that grew at the top edge")
        << QRect({500, -150}, QSize(400, 350)) << one << QRect({500, 16}, QSize(400, 350));
    // The card inside is 1376 wide, more than the 1280 available, so both edges cannot fit. The
    // left and top limits win over the right and bottom ones.
    QTest::newRow("larger than the screen keeps its top left")
        << QRect({100, 100}, QSize(1400, 900)) << one << QRect({-12, 16}, QSize(1400, 900));

    const QList<QRect> two{QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)};
    // The card spans 1192 to 1568: 88 pixels on the left screen, 288 on the right one. It moves
    // wholly to the right one, whose lowest frame x is 1280 - 12 = 1268.
    QTest::newRow("across two screens, more on the right")
        << QRect({1180, 300}, size) << two << QRect({1268, 300}, size);
    QTest::newRow("across two screens, more on the left")
        << QRect({1000, 300}, size) << two << QRect({892, 300}, size);
    // The limit comes from the card's own screen: y may go to 1080 + 12 - 200 = 892 here, while
    // the left screen would stop it at 612.
    QTest::newRow("the taller screen's lower part") << QRect({1500, 850}, size) << two << QRect({1500, 850}, size);
    // The left screen is the nearer one by distance between centres: about 1116 pixels against
    // 1209. By the gap to the bottom edge it would be the right one.
    QTest::newRow("on neither screen goes to the nearer")
        << QRect({1100, 1200}, size) << two << QRect({892, 612}, size);
    // Only x has to change; 600 is already between 16 and 612.
    QTest::newRow("its screen removed") << QRect({2500, 600}, size) << one << QRect({892, 600}, size);
    // With nothing to fit into, the frame comes back unchanged.
    QTest::newRow("no screen at all") << QRect({2500, 600}, size) << QList<QRect>{} << QRect({2500, 600}, size);
}

void TestStacking::fit()
{
    QFETCH(QRect, frame);
    QFETCH(QList<QRect>, areas);
    QFETCH(QRect, expected);
    QCOMPARE(screenfit::fit(frame, 12, areas), expected);
}

// These rectangles are the card itself, without the margin that fit() allows for. An edge within
// 24 pixels of the screen area's edge moves to 16 pixels from it, each axis on its own.
void TestStacking::snap_data()
{
    QTest::addColumn<QRect>("card");
    QTest::addColumn<QList<QRect>>("areas");
    QTest::addColumn<QRect>("expected");
    // A 1280×800 screen with a 28-high panel at its top.
    const QList<QRect> one{QRect(0, 28, 1280, 772)};
    const QSize size(376, 176);
    const auto at = [size](int x, int y) { return QRect({x, y}, size); };
    // Right and bottom snap places: 1280 − 16 − 376 and 800 − 16 − 176.
    const int right = 888;
    const int bottom = 608;

    QTest::newRow("middle stays") << at(500, 300) << one << at(500, 300);
    QTest::newRow("left, 10 px in") << at(10, 300) << one << at(16, 300);
    // Snapping also moves a card inward, from 0 to 16, so it does not stay flush with the edge.
    QTest::newRow("left, on the edge") << at(0, 300) << one << at(16, 300);
    // 24 is the last distance that snaps; the next row, at 25, stays where it is.
    QTest::newRow("left, 24 px in") << at(24, 300) << one << at(16, 300);
    QTest::newRow("left, 25 px in stays") << at(25, 300) << one << at(25, 300);
    // The card's right edge is at 894 + 376 = 1270, 10 pixels from 1280.
    QTest::newRow("right, 10 px in") << at(right + 6, 300) << one << at(right, 300);
    QTest::newRow("right, 25 px in stays") << at(right - 9, 300) << one << at(right - 9, 300);
    // Distances count from the free area below the panel, not from the screen's top: 40 is 12
    // below 28, and the snap place is 28 + 16 = 44.
    QTest::newRow("top, under the panel") << at(500, 40) << one << at(500, 44);
    QTest::newRow("top, 25 px in stays") << at(500, 53) << one << at(500, 53);
    QTest::newRow("bottom, 3 px in") << at(500, bottom + 13) << one << at(500, bottom);
    QTest::newRow("top-left corner") << at(5, 30) << one << at(16, 44);
    // The card reaches 4 pixels past the right edge, at 1284, and is still brought back to the
    // snap place.
    QTest::newRow("top-right corner") << at(right + 20, 50) << one << at(right, 44);
    QTest::newRow("bottom-left corner") << at(20, bottom - 4) << one << at(16, bottom);
    QTest::newRow("bottom-right corner") << at(right + 16, bottom + 16) << one << at(right, bottom);
    // Both sides are in reach, with gaps of 10 on the left and 1280 - 1260 = 20 on the right, so
    // the smaller gap decides.
    QTest::newRow("as wide as the screen: the nearer edge")
        << QRect({10, 300}, QSize(1250, 176)) << one << QRect({16, 300}, QSize(1250, 176));

    // Side by side; the card belongs to the screen it overlaps most.
    const QList<QRect> two{QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080)};
    QTest::newRow("left screen's right edge") << at(1280 - 376 - 5, 300) << two << at(1280 - 376 - 16, 300);
    // The edge shared by the screens counts for each side: 1290 is 10 pixels into the right screen
    // and goes to 1280 + 16 = 1296.
    QTest::newRow("right screen's left edge") << at(1290, 300) << two << at(1296, 300);
    QTest::newRow("right screen's bottom") << at(2000, 1080 - 176 - 20) << two << at(2000, 1080 - 176 - 16);
    QTest::newRow("right screen, 25 px above its bottom stays")
        << at(2000, 1080 - 176 - 25) << two << at(2000, 1080 - 176 - 25);
    QTest::newRow("no screen at all") << at(10, 10) << QList<QRect>{} << at(10, 10);
}

void TestStacking::snap()
{
    QFETCH(QRect, card);
    QFETCH(QList<QRect>, areas);
    QFETCH(QRect, expected);
    QCOMPARE(snap::toEdges(card, areas), expected);
}

// press() takes the pointer and window positions; follow() takes the pointer and the drag distance
// and returns the window's new position, or nothing while no drag is under way.
void TestStacking::drag()
{
    Drag d;
    QCOMPARE(d.follow({50, 50}, 10), std::nullopt); // no press: no drag

    d.press({100, 100}, {400, 300});
    QCOMPARE(d.follow({104, 105}, 10), std::nullopt); // within the drag distance
    QVERIFY(!d.dragging());
    // The delta (10, 1) is added in full to (400, 300), so the window does not lag behind by the
    // distance needed to start the drag.
    QCOMPARE(d.follow({110, 101}, 10), std::optional(QPoint(410, 301))); // past it: by the whole delta
    // The delta is taken from the press, not from the last motion: (2, -1) gives (402, 299). Being
    // back within the drag distance does not stop a drag that has begun.
    QCOMPARE(d.follow({102, 99}, 10), std::optional(QPoint(402, 299))); // once dragging, any motion moves
    // end() reports whether the window was dragged, which tells a drag from a click, and clears
    // the press.
    QVERIFY(d.end());
    QVERIFY(!d.pressed());

    // A second press on the same object checks that the earlier drag leaves nothing behind;
    // otherwise this click would end as a drag.
    d.press({100, 100}, {400, 300});
    QVERIFY(!d.end()); // a click that never moved
}

void TestStacking::menuBeside_data()
{
    QTest::addColumn<QRect>("card");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("expected");
    // A 1280×800 screen, a 400×200 card, a 268×180 menu.
    const auto card = [](int x, int y) { return QRect(x, y, 400, 200); };
    // The card ends at 100 + 400 = 500, and the menu keeps a gap of 4, so it opens at 504.
    QTest::newRow("left half: to its right, at the pointer's height")
        << card(100, 300) << QPoint(200, 350) << QPoint(504, 350);
    QTest::newRow("right half: to its left") << card(800, 300) << QPoint(900, 350) << QPoint(800 - 4 - 268, 350);
    // A menu 180 high may start no lower than 800 - 180 = 620.
    QTest::newRow("low pointer: raised to fit") << card(100, 590) << QPoint(200, 780) << QPoint(504, 620);
    // Only 10 pixels are free on either side, too few for a menu 268 wide. It opens at the
    // pointer's x, 4 below the card's end at 300.
    QTest::newRow("as wide as the screen: below it")
        << QRect(10, 100, 1260, 200) << QPoint(600, 150) << QPoint(600, 304);
    // Below the card the menu would end at 704 + 180 = 884, past 800, so it goes above. Its x is
    // pulled back from 1200 so that it ends at the screen's right edge.
    QTest::newRow("as wide, low: above it") << QRect(10, 500, 1260, 200) << QPoint(1200, 550)
                                            << QPoint(1280 - 268, 500 - 4 - 180);
    // With no room beside, below or above, the menu has to cover the card; it is still raised from
    // 700 to 620 to fit.
    QTest::newRow("covering the screen: at the pointer")
        << QRect(0, 0, 1280, 800) << QPoint(600, 700) << QPoint(600, 620);
}

void TestStacking::menuBeside()
{
    QFETCH(QRect, card);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, expected);
    const QRect screen(0, 0, 1280, 800);
    const QSize menu(268, 180);
    // The namespace is needed: this test method has the same name and would hide the function.
    const QPoint at = brisolo::menuBeside(card, pointer, menu, screen);
    QCOMPARE(at, expected);
    // Checked apart from the expected position, so a row with a wrong expectation cannot let a
    // menu run off the screen.
    QVERIFY(screen.contains(QRect(at, menu)));
}

QTEST_APPLESS_MAIN(TestStacking)
#include "tst_stacking.moc"
