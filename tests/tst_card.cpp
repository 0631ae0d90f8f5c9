// What the card does on any surface, against a surface that only records:
// drags that snap and report once, keeping whole on a screen, the menu, the
// lock, repainting what an update changed, the opaque card's clip, and going
// on on another surface when its own is lost. Both the X11 window and the
// overlay-layer surface are such a surface.
#include "card/Card.h"
#include "card/Snap.h"
#include "state/Model.h"
#include "state/SettingsStore.h"
#include "views/Panel.h"
#include "CardFrames.h"
#include "FakeSurface.h"
#include "TestEnv.h"
#include "Warnings.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

using namespace brisolo;

namespace {

struct Rig {
    testenv::ConfigHome home;
    SettingsStore store;
    Model model{store};
    FakeSurface* surface;
    Card card;
    QList<QPoint> reported;
    QList<RiderPlace> places;

    explicit Rig(CardSurface::Traits traits = {}, std::function<void(FakeSurface&)> setUp = {})
        : surface(new FakeSurface), card(model, prepared(surface, traits, setUp))
    {
        card.setGeometry(QRect(300, 300, 324, 180));
        card.reportMoves([this](const RiderPlace& p) {
            reported << p.corner;
            places << p;
        });
        card.setContextMenu(std::make_unique<QMenu>());
        card.contextMenu()->addAction(QStringLiteral("item"));
        card.show();
    }

    static std::unique_ptr<CardSurface> prepared(FakeSurface* s, CardSurface::Traits traits,
                                                 const std::function<void(FakeSurface&)>& setUp)
    {
        s->kind = traits;
        if (setUp)
            setUp(*s);
        return std::unique_ptr<CardSurface>(s);
    }

    CardSurface::Events& events() { return *surface->events; }
};

constexpr int kMargin = int(Panel::kMargin);

// Two screens side by side, as a rider's laptop and TV.
const Screen kLaptop{{QStringLiteral("eDP-1"), QStringLiteral("Acme"), QStringLiteral("L1"), {}}, QRect(0, 0, 1000, 800)};
const Screen kTv{{QStringLiteral("HDMI-1"), QStringLiteral("Acme"), QStringLiteral("TV55"), QStringLiteral("42")},
                 QRect(1000, 0, 1000, 800)};

Screen tvAt(const QRect& area)
{
    Screen s = kTv;
    s.area = area;
    return s;
}

void twoScreens(FakeSurface& s) { s.named = {kLaptop, kTv}; }

void setScreens(Rig& rig, const QList<Screen>& screens)
{
    rig.surface->named = screens;
    rig.events().screensChanged();
}

} // namespace

class TestCard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void dragsReportOnceWhereTheyEnd_data();
    void dragsReportOnceWhereTheyEnd();
    void pressesThatAreNoDrag_data();
    void pressesThatAreNoDrag();
    void keptWholeOnAScreen_data();
    void keptWholeOnAScreen();
    void resizesReportOnlyAMovedCorner();
    void menuOpensAtThePointerOrBesideTheCard();
    void aSurfaceShowsTheMenuItself();
    void pressWhileTheMenuIsOpenClosesIt();
    void hidingEndsTheDragAndClosesTheMenu();
    void lockLetsThePointerThrough();
    void updatesRedrawWhatChanged();
    void opaqueCardIsClippedToItsShape();
    void initialSizeIsTheSurfaces();
    void lossIsToldOnceFromTheEventLoop();
    void newSurfaceKeepsPlaceLockAndShow_data();
    void newSurfaceKeepsPlaceLockAndShow();
    void riderPlaceOutlivesItsScreen_data();
    void riderPlaceOutlivesItsScreen();
    void refitWhilePushedStoresNothing();
    void placeFromTheSettings_data();
    void placeFromTheSettings();
    void screenChoiceKeepsTheRelativePlace_data();
    void screenChoiceKeepsTheRelativePlace();
};

void TestCard::init()
{
    warnings::failOnUnexpectedWarnings();
}

void TestCard::dragsReportOnceWhereTheyEnd_data()
{
    QTest::addColumn<bool>("placesCard");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QPoint>>("reported");
    const QList<QPoint> none;
    QTest::newRow("in the middle") << true << QPoint(-100, -50) << QRect(200, 250, 324, 180)
                                   << QList<QPoint>{{200, 430}};
    // Dropped with its card 10 from the right edge: 16 from it.
    const int right = 1000 - snap::kGap - (324 - kMargin);
    QTest::newRow("near the right edge") << true << QPoint(1000 - 10 - (300 + 324 - kMargin), 0)
                                         << QRect(right, 300, 324, 180) << QList<QPoint>{{right, 480}};
    // A Wayland client's window: where it went means nothing, so neither
    // snapped nor stored.
    QTest::newRow("place without meaning") << false << QPoint(1000 - 10 - (300 + 324 - kMargin), 0)
                                           << QRect(300 + 1000 - 10 - (300 + 324 - kMargin), 300, 324, 180) << none;
}

void TestCard::dragsReportOnceWhereTheyEnd()
{
    QFETCH(bool, placesCard);
    QFETCH(QPoint, delta);
    QFETCH(QRect, frame);
    QFETCH(QList<QPoint>, reported);

    Rig rig({.placesCard = placesCard, .keepsOnScreens = true});
    const QPoint grab(400, 400);
    rig.events().pressed(Qt::LeftButton, {}, grab);
    for (int i = 1; i <= 10; ++i)
        rig.events().pointerMoved(grab + delta * i / 10, true);
    QVERIFY(rig.reported.isEmpty()); // not one settings write per motion
    QCOMPARE(rig.surface->movedWhileDragging, 10);
    rig.events().released(Qt::LeftButton);
    QCOMPARE(rig.card.geometry(), frame);
    QCOMPARE(rig.surface->at, frame);
    QCOMPARE(rig.reported, reported);
}

void TestCard::pressesThatAreNoDrag_data()
{
    QTest::addColumn<int>("end");
    QTest::newRow("jitter under the drag distance, released") << 0;
    QTest::newRow("released elsewhere, then moved without the button") << 1;
    QTest::newRow("pointer left the surface") << 2;
}

void TestCard::pressesThatAreNoDrag()
{
    QFETCH(int, end);
    Rig rig;
    const QPoint grab(400, 400);
    rig.events().pressed(Qt::LeftButton, {}, grab);
    rig.events().pointerMoved(grab + QPoint(1, 1), true);
    if (end == 0)
        rig.events().released(Qt::LeftButton);
    else if (end == 1)
        rig.events().pointerMoved(grab + QPoint(1, 1), false);
    else
        rig.events().pointerLeft();
    // The pointer moving on afterwards must not carry the card along.
    rig.events().pointerMoved(grab + QPoint(-200, -100), true);
    QCOMPARE(rig.card.geometry(), QRect(300, 300, 324, 180));
    QVERIFY(rig.reported.isEmpty());
}

void TestCard::keptWholeOnAScreen_data()
{
    // The fake surface's one area of 1000 × 800.
    QTest::addColumn<bool>("keeps");
    QTest::addColumn<QRect>("asked");
    QTest::addColumn<QRect>("expected");
    for (const cardframes::OnScreen& c : cardframes::onScreen(1000))
        QTest::newRow(c.name) << c.keeps << c.asked << c.expected;
}

void TestCard::keptWholeOnAScreen()
{
    QFETCH(bool, keeps);
    QFETCH(QRect, asked);
    QFETCH(QRect, expected);
    Rig rig({.placesCard = true, .keepsOnScreens = keeps});
    rig.card.setGeometry(asked);
    QCOMPARE(rig.card.geometry(), expected);
    QCOMPARE(rig.surface->at, expected);

    // A screen that shrinks under the card takes it along, also while the
    // card is hidden, but that is no place the rider chose: nothing is
    // stored. Left to a window manager, it stays.
    rig.card.hide();
    rig.reported.clear();
    const QRect small(0, 0, 400, 300);
    rig.surface->areas = {small};
    rig.events().screensChanged();
    const QRect card = rig.card.geometry().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    QVERIFY(rig.reported.isEmpty());
    if (keeps) {
        QVERIFY(small.contains(card));
    } else {
        QCOMPARE(rig.card.geometry(), expected);
    }
    rig.card.show();
    QCOMPARE(rig.surface->at, rig.card.geometry());
}

void TestCard::resizesReportOnlyAMovedCorner()
{
    Rig rig;
    const QRect start = rig.card.geometry();
    for (const cardframes::Resize& step : cardframes::kResizes) {
        rig.card.setGeometry(step.resize(rig.card.geometry(), step.size));
        QCOMPARE(rig.reported, cardframes::reportedAfter(step, start));
    }
}

void TestCard::menuOpensAtThePointerOrBesideTheCard()
{
    for (const bool beside : {false, true}) {
        Rig rig({.placesCard = true, .keepsOnScreens = true, .menuBeside = beside});
        const QPoint pointer(400, 400);
        for (const auto& [button, modifiers] : {std::pair{Qt::RightButton, Qt::KeyboardModifiers()},
                                                std::pair{Qt::LeftButton, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
            rig.events().pressed(button, modifiers, pointer);
            QMenu* menu = rig.card.contextMenu();
            QTRY_VERIFY(menu->isVisible());
            // Beside: left of the card's left edge or right of its right one.
            const QRect card = rig.card.geometry().adjusted(kMargin, kMargin, -kMargin, -kMargin);
            if (beside)
                QVERIFY2(menu->geometry().right() < card.left() || menu->geometry().left() > card.right(),
                         qPrintable(QStringLiteral("menu at %1,%2").arg(menu->x()).arg(menu->y())));
            else
                QCOMPARE(menu->pos(), pointer);
            menu->close();
            // A menu press starts no drag.
            rig.events().pointerMoved(pointer + QPoint(-100, 0), true);
            QCOMPARE(rig.card.geometry(), QRect(300, 300, 324, 180));
        }
    }
}

void TestCard::aSurfaceShowsTheMenuItself()
{
    // The layer card beside Qt on Wayland draws the menu itself: Qt's never
    // opens (it would be a window of its own), and neither press drags.
    Rig rig;
    rig.surface->ownMenu = true;
    const QPoint pointer(400, 400);
    for (const auto& [button, modifiers] : {std::pair{Qt::RightButton, Qt::KeyboardModifiers()},
                                            std::pair{Qt::LeftButton, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        rig.events().pressed(button, modifiers, pointer);
        QCOMPARE(rig.surface->menuShown, rig.card.contextMenu());
        QCOMPARE(rig.surface->menuAt, pointer);
        QTest::qWait(20);
        QVERIFY(!rig.card.contextMenu()->isVisible());
        rig.events().pointerMoved(pointer + QPoint(-100, 0), true);
        rig.events().released(button);
        QCOMPARE(rig.card.geometry(), QRect(300, 300, 324, 180));
    }
    // Hiding the card, or locking it, ends the surface's menu too.
    rig.card.hide();
    QVERIFY(!rig.surface->menuShown);
    rig.card.show();
    rig.events().pressed(Qt::RightButton, {}, pointer);
    QVERIFY(rig.surface->menuShown);
    rig.model.setLocked(true);
    QVERIFY(!rig.surface->menuShown);
}

void TestCard::pressWhileTheMenuIsOpenClosesIt()
{
    Rig rig;
    rig.card.contextMenu()->popup(QPoint(700, 400));
    QTRY_VERIFY(rig.card.contextMenu()->isVisible());
    // Where the menu belongs to another display server, the card hears the
    // press meant to close it: it closes the menu and starts nothing.
    rig.events().pressed(Qt::LeftButton, {}, QPoint(400, 400));
    QVERIFY(!rig.card.contextMenu()->isVisible());
    rig.events().pointerMoved(QPoint(200, 400), true);
    QCOMPARE(rig.card.geometry(), QRect(300, 300, 324, 180));
}

void TestCard::hidingEndsTheDragAndClosesTheMenu()
{
    Rig rig;
    rig.events().pressed(Qt::LeftButton, {}, QPoint(400, 400));
    rig.events().pointerMoved(QPoint(300, 400), true);
    rig.card.contextMenu()->popup(QPoint(700, 400));
    QTRY_VERIFY(rig.card.contextMenu()->isVisible());
    rig.card.hide();
    QVERIFY(!rig.surface->mapped);
    QVERIFY(!rig.card.contextMenu()->isVisible());
    QCOMPARE(rig.reported.size(), 1); // the drag ended where the card was
    rig.events().pointerMoved(QPoint(100, 400), true);
    QCOMPARE(rig.reported.size(), 1);
    // Shown again, even while up: back on top where it was.
    rig.card.show();
    rig.card.show();
    QCOMPARE(rig.surface->shows, 3);
}

void TestCard::lockLetsThePointerThrough()
{
    // Locked from the settings before the card exists.
    {
        testenv::ConfigHome home;
        SettingsStore store;
        Model model(store);
        model.setLocked(true);
        auto* surface = new FakeSurface;
        Card card(model, std::unique_ptr<CardSurface>(surface));
        QVERIFY(surface->through);
    }
    Rig rig;
    QVERIFY(!rig.surface->through);
    rig.events().pressed(Qt::LeftButton, {}, QPoint(400, 400));
    rig.events().pointerMoved(QPoint(300, 400), true);
    rig.model.setLocked(true);
    QVERIFY(rig.surface->through);
    // The release will never come: the drag ends at once, where it was.
    QCOMPARE(rig.reported, QList<QPoint>{QPoint(200, 480)});
    rig.card.contextMenu()->popup(QPoint(700, 400));
    QTRY_VERIFY(rig.card.contextMenu()->isVisible());
    rig.model.setLocked(false);
    QVERIFY(!rig.surface->through);
    rig.model.setLocked(true);
    QVERIFY(!rig.card.contextMenu()->isVisible());
}

void TestCard::updatesRedrawWhatChanged()
{
    Rig rig;
    RideState s;
    s.power = 180;
    rig.model.setState(s);
    rig.card.setGeometry(keepBottomLeft(rig.card.geometry(), rig.card.sizeHint()));
    const QSize size = rig.card.sizeHint();
    rig.surface->redraws.clear();

    // A new number: a part of the card, well inside it.
    s.power = 190;
    rig.model.setState(s);
    QCOMPARE(rig.card.sizeHint(), size);
    QCOMPARE(rig.surface->redraws.size(), 1);
    const QRect changed = rig.surface->redraws.front().boundingRect();
    QVERIFY(!changed.isEmpty());
    QVERIFY(QRect(QPoint(0, 0), size).contains(changed));
    QVERIFY(changed.width() * changed.height() < size.width() * size.height() / 4);

    // A new size: all of it.
    s.workout = true;
    s.target = QStringLiteral("200 W");
    rig.model.setState(s);
    QVERIFY(rig.card.sizeHint() != size);
    QCOMPARE(rig.surface->redraws.size(), 2);
    QVERIFY(rig.surface->redraws.back().isEmpty());
}

void TestCard::opaqueCardIsClippedToItsShape()
{
    Rig rig({}, [](FakeSurface& s) { s.opaque = true; });
    QVERIFY(rig.surface->clip);
    const QRectF shape = rig.surface->clip->boundingRect();
    // The card, without the margin left for a shadow nobody would see.
    QCOMPARE(shape.topLeft(), QPointF(kMargin, kMargin));

    // A compositor comes: nothing clipped, drawn again whole.
    rig.surface->opaque = false;
    rig.surface->redraws.clear();
    rig.events().opaqueChanged();
    QVERIFY(!rig.surface->clip);
    QCOMPARE(rig.surface->redraws, QList<QRegion>{QRegion()});
    rig.events().opaqueChanged(); // told twice: nothing more to do
    QCOMPARE(rig.surface->redraws.size(), 1);
}

void TestCard::initialSizeIsTheSurfaces()
{
    testenv::ConfigHome home;
    SettingsStore store;
    Model model(store);
    for (const std::optional<QSize> initial : {std::optional<QSize>(), std::optional<QSize>(QSize(430, 220))}) {
        auto* surface = new FakeSurface;
        surface->initial = initial;
        Card card(model, std::unique_ptr<CardSurface>(surface));
        QCOMPARE(card.geometry(), QRect(QPoint(0, 0), initial.value_or(card.sizeHint())));
    }
}

void TestCard::lossIsToldOnceFromTheEventLoop()
{
    Rig rig;
    QSignalSpy lost(&rig.card, &Card::surfaceLost);
    rig.events().lost(QStringLiteral("closed"));
    rig.events().lost(QStringLiteral("closed, and cannot draw"));
    // Not from within the surface's call: a handler may replace the surface.
    QCOMPARE(lost.size(), 0);
    QTRY_COMPARE(lost.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(lost.size(), 1);
    QCOMPARE(lost.front().front().toString(), QStringLiteral("closed"));

    // The surface that takes over is told about in its turn.
    auto* next = new FakeSurface;
    rig.card.replaceSurface(std::unique_ptr<CardSurface>(next));
    next->events->lost(QStringLiteral("closed too"));
    QTRY_COMPARE(lost.size(), 2);
}

void TestCard::newSurfaceKeepsPlaceLockAndShow_data()
{
    // The card's frame is (300, 300, 324, 180), shown; the new surface has one screen.
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("dragging");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QPoint>>("reported");
    const QRect wide(0, 0, 1000, 800);
    const QList<QPoint> none;
    QTest::newRow("shown") << true << false << false << wide << QRect(300, 300, 324, 180) << none;
    QTest::newRow("shown, locked") << true << true << false << wide << QRect(300, 300, 324, 180) << none;
    QTest::newRow("hidden, locked") << false << true << false << wide << QRect(300, 300, 324, 180) << none;
    // The release went to the old surface, or nowhere: the drag ends where the card is.
    QTest::newRow("in a drag") << true << false << true << wide << QRect(200, 300, 324, 180)
                               << QList<QPoint>{{200, 480}};
    // The card lies 12 inside its frame: whole on a screen of 400 x 300,
    // where the new surface's screens push it, so nothing is stored.
    QTest::newRow("on a smaller screen") << true << false << false << QRect(0, 0, 400, 300)
                                         << QRect(88, 132, 324, 180) << QList<QPoint>{};
}

void TestCard::newSurfaceKeepsPlaceLockAndShow()
{
    QFETCH(bool, shown);
    QFETCH(bool, locked);
    QFETCH(bool, dragging);
    QFETCH(QRect, screen);
    QFETCH(QRect, frame);
    QFETCH(QList<QPoint>, reported);

    Rig rig({.placesCard = true, .keepsOnScreens = true});
    rig.model.setLocked(locked);
    if (dragging) {
        rig.events().pressed(Qt::LeftButton, {}, QPoint(400, 400));
        rig.events().pointerMoved(QPoint(300, 400), true);
    }
    if (!shown)
        rig.card.hide();

    auto* next = new FakeSurface;
    next->kind = {.placesCard = true, .keepsOnScreens = true};
    next->areas = {screen};
    rig.card.replaceSurface(std::unique_ptr<CardSurface>(next));
    QVERIFY(next->events);
    QCOMPARE(rig.card.geometry(), frame);
    QCOMPARE(next->through, locked);
    QCOMPARE(next->mapped, shown);
    if (shown) {
        QCOMPARE(next->at, frame);
        QCOMPARE(next->redraws, QList<QRegion>{QRegion()});
    }
    QCOMPARE(rig.reported, reported);

    // From now on the card is on the new surface.
    rig.card.show();
    QCOMPARE(next->at, frame);
    rig.model.setLocked(!locked);
    QCOMPARE(next->through, !locked);
}

void TestCard::riderPlaceOutlivesItsScreen_data()
{
    QTest::addColumn<QList<Screen>>("back");
    QTest::addColumn<QRect>("expected");
    // Its card (12 inside the frame) pushed whole onto the laptop's right edge.
    const QRect pushed(688, 300, 324, 180);
    QTest::newRow("back where it was") << QList<Screen>{kLaptop, kTv} << QRect(1500, 300, 324, 180);
    // The same distance from the TV's right and top edges.
    QTest::newRow("back left of the laptop") << QList<Screen>{kLaptop, tvAt(QRect(-1000, 0, 1000, 800))}
                                             << QRect(-500, 300, 324, 180);
    // At scale 2 the TV is half as large: the same distances, then kept whole on it.
    QTest::newRow("back at scale 2") << QList<Screen>{kLaptop, tvAt(QRect(1000, 0, 500, 400))}
                                     << QRect(1000, 232, 324, 180);
    Screen other = kTv;
    other.id.model = QStringLiteral("TV65");
    QTest::newRow("another TV on its connector") << QList<Screen>{kLaptop, other} << pushed;
    Screen sameName = kLaptop;
    sameName.id.name = kTv.id.name;
    sameName.area = kTv.area;
    sameName.id.maker.clear();
    sameName.id.model.clear();
    QTest::newRow("told only by its name") << QList<Screen>{kLaptop, sameName} << QRect(1500, 300, 324, 180);
    QTest::newRow("never back") << QList<Screen>{kLaptop} << pushed;
}

void TestCard::riderPlaceOutlivesItsScreen()
{
    QFETCH(QList<Screen>, back);
    QFETCH(QRect, expected);
    Rig rig({.placesCard = true, .keepsOnScreens = true}, twoScreens);
    const QRect chosen(1500, 300, 324, 180);
    rig.card.setGeometry(chosen);
    QCOMPARE(rig.places, (QList<RiderPlace>{{{1500, 480}, PlaceScreen{kTv.id, kTv.area}}}));

    // The TV goes: the card shows on the laptop at once, whole, and that is
    // not stored; the menu's screens follow.
    QSignalSpy choices(&rig.card, &Card::screenChoicesChanged);
    setScreens(rig, {kLaptop});
    QCOMPARE(choices.count(), 1);
    QCOMPARE(rig.card.screenChoices().size(), 1);
    QVERIFY(kLaptop.area.contains(rig.card.geometry().adjusted(kMargin, kMargin, -kMargin, -kMargin)));
    QCOMPARE(rig.surface->at, rig.card.geometry());
    setScreens(rig, back);
    QCOMPARE(rig.card.geometry(), expected);
    QCOMPARE(rig.surface->at, expected);
    // A ride's update resizes it about its bottom-left corner: still nothing stored.
    rig.card.setGeometry(keepBottomLeft(rig.card.geometry(), rig.card.geometry().size()));
    QCOMPARE(rig.reported.size(), 1);

    // The TV as it was, whatever came between: the rider's place again.
    setScreens(rig, {kLaptop, kTv});
    QCOMPARE(rig.card.geometry(), chosen);
    QCOMPARE(rig.reported.size(), 1);

    // Pushed again, the rider drags it: that is stored as usual, with its
    // screen, and the TV coming back leaves it there.
    setScreens(rig, {kLaptop});
    const QPoint grab = rig.card.geometry().center();
    rig.events().pressed(Qt::LeftButton, {}, grab);
    for (int i = 1; i <= 5; ++i)
        rig.events().pointerMoved(grab + QPoint(-300, -100) * i / 5, true);
    rig.events().released(Qt::LeftButton);
    QCOMPARE(rig.places.size(), 2);
    QCOMPARE(rig.places.last(), (RiderPlace{{388, 380}, PlaceScreen{kLaptop.id, kLaptop.area}}));
    setScreens(rig, {kLaptop, kTv});
    QCOMPARE(rig.card.geometry(), QRect(388, 200, 324, 180));
    QCOMPARE(rig.places.size(), 2);
}

void TestCard::refitWhilePushedStoresNothing()
{
    Rig rig({.placesCard = true, .keepsOnScreens = true}, twoScreens);
    rig.card.setGeometry(QRect(1500, 300, 324, 180));
    setScreens(rig, {kLaptop});
    const QRect pushed = rig.card.geometry();
    // A smaller size from the menu: the card moves as a refit does, about
    // its bottom-right corner, where it was pushed.
    rig.card.setGeometry(keepBottomRight(pushed, QSize(300, 150)));
    QCOMPARE(rig.card.geometry(), keepBottomRight(pushed, QSize(300, 150)));
    QCOMPARE(rig.reported, QList<QPoint>{QPoint(1500, 480)});
    // Back on the TV at the rider's corner, at its new size.
    setScreens(rig, {kLaptop, kTv});
    QCOMPARE(rig.card.geometry(), QRect(1500, 330, 300, 150));
    QCOMPARE(rig.reported, QList<QPoint>{QPoint(1500, 480)});
}

void TestCard::placeFromTheSettings_data()
{
    QTest::addColumn<std::optional<PlaceScreen>>("screen");
    QTest::addColumn<QList<Screen>>("atStart");
    QTest::addColumn<QRect>("meanwhile");
    QTest::addColumn<QRect>("startsAt");
    const QRect onTv(1500, 300, 324, 180);
    const QRect byDefault(550, 580, 324, 180);
    // "origin" alone: its screen is the one it is on at start.
    QTest::newRow("a file from before") << std::optional<PlaceScreen>() << QList<Screen>{kLaptop, kTv} << onTv
                                        << onTv;
    QTest::newRow("with its screen") << std::optional(PlaceScreen{kTv.id, kTv.area}) << QList<Screen>{kLaptop, kTv}
                                     << onTv << onTv;
    // Its screen away at start: the default place, until the TV comes.
    QTest::newRow("its screen away") << std::optional(PlaceScreen{kTv.id, kTv.area}) << QList<Screen>{kLaptop}
                                     << byDefault << byDefault;
}

void TestCard::placeFromTheSettings()
{
    QFETCH(std::optional<PlaceScreen>, screen);
    QFETCH(QList<Screen>, atStart);
    QFETCH(QRect, meanwhile);
    QFETCH(QRect, startsAt);
    Rig rig({.placesCard = true, .keepsOnScreens = true}, [&](FakeSurface& s) { s.named = atStart; });
    rig.reported.clear();
    rig.card.placeAt({{1500, 480}, screen}, meanwhile);
    QCOMPARE(rig.card.geometry(), startsAt);

    setScreens(rig, {kLaptop});
    setScreens(rig, {kLaptop, kTv});
    QCOMPARE(rig.card.geometry(), QRect(1500, 300, 324, 180));
    QVERIFY(rig.reported.isEmpty());
}

void TestCard::screenChoiceKeepsTheRelativePlace_data()
{
    QTest::addColumn<QRect>("on");
    QTest::addColumn<Screen>("tv");
    QTest::addColumn<QRect>("expected");
    // Its card 312 from the left and top.
    QTest::newRow("top left") << QRect(300, 300, 324, 180) << kTv << QRect(1300, 300, 324, 180);
    // Its card at the bottom-right corner, onto a smaller TV: the same there.
    QTest::newRow("bottom right, smaller screen") << QRect(688, 620, 324, 180) << tvAt(QRect(1000, 0, 500, 400))
                                                  << QRect(1188, 220, 324, 180);
}

void TestCard::screenChoiceKeepsTheRelativePlace()
{
    QFETCH(QRect, on);
    QFETCH(Screen, tv);
    QFETCH(QRect, expected);
    Rig rig({.placesCard = true, .keepsOnScreens = true}, [&](FakeSurface& s) { s.named = {kLaptop, tv}; });
    rig.card.setGeometry(on);
    QCOMPARE(rig.card.screenChoices(), (QList<ScreenChoice>{{kLaptop.id, kLaptop.area.size(), true},
                                                            {tv.id, tv.area.size(), false}}));
    QSignalSpy changed(&rig.card, &Card::screenChoicesChanged);
    rig.places.clear();
    rig.card.moveToScreen(tv.id);
    QCOMPARE(rig.card.geometry(), expected);
    QCOMPARE(rig.surface->at, expected);
    QCOMPARE(rig.places, (QList<RiderPlace>{{origin::bottomLeft(expected), PlaceScreen{tv.id, tv.area}}}));
    QCOMPARE(changed.count(), 1);
    QVERIFY(rig.card.screenChoices().at(1).current);

    // A screen that is not there: nothing moves.
    rig.card.moveToScreen(ScreenId{QStringLiteral("DP-3"), {}, {}, {}});
    QCOMPARE(rig.card.geometry(), expected);
    QCOMPARE(rig.places.size(), 1);
}

QTEST_MAIN(TestCard)
#include "tst_card.moc"
