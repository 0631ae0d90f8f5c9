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

    explicit Rig(CardSurface::Traits traits = {}, std::function<void(FakeSurface&)> setUp = {})
        : surface(new FakeSurface), card(model, prepared(surface, traits, setUp))
    {
        card.setGeometry(QRect(300, 300, 324, 180));
        card.reportMoves([this](QPoint p) { reported << p; });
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

    // A screen that shrinks under the card takes it along and the new place
    // is stored, also while the card is hidden; left to a window manager, it
    // stays.
    rig.card.hide();
    rig.reported.clear();
    const QRect small(0, 0, 400, 300);
    rig.surface->areas = {small};
    rig.events().screensChanged();
    const QRect card = rig.card.geometry().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (keeps) {
        QVERIFY(small.contains(card));
        QCOMPARE(rig.reported, QList<QPoint>{QPoint(rig.card.geometry().left(), rig.card.geometry().bottom() + 1)});
    } else {
        QCOMPARE(rig.card.geometry(), expected);
        QVERIFY(rig.reported.isEmpty());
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
    // The card lies 12 inside its frame: whole on a screen of 400 x 300.
    QTest::newRow("on a smaller screen") << true << false << false << QRect(0, 0, 400, 300)
                                         << QRect(88, 132, 324, 180) << QList<QPoint>{{88, 312}};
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

QTEST_MAIN(TestCard)
#include "tst_card.moc"
