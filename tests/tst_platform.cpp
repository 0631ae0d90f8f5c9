// Which surface the card gets on each of Qt's platforms, and what the
// platform has for after a loss where Qt does not run on X11.
#include "card/x11/HUDPanel.h"
#include "program/SessionPlatform.h"
#include "Warnings.h"

#include <QtTest>

using namespace brisolo;

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void surfaceFor_data();
    void surfaceFor();
    void offscreen();
};

void TestPlatform::surfaceFor_data()
{
    QTest::addColumn<QString>("qtPlatform");
    QTest::addColumn<QByteArray>("wanted"); // BRISOLO_HUD_CARD
    QTest::addColumn<bool>("layer");
    QTest::addColumn<bool>("placesCard");
    QTest::addColumn<bool>("keepsOnScreens");
    // On X11 (XWayland in a Wayland session) the overlay layer first, the X11
    // window kept on screen by the program where there is none.
    QTest::newRow("X11") << "xcb" << QByteArray() << true << true << true;
    QTest::newRow("X11, the layer asked for") << "xcb" << QByteArray("layer") << true << true << true;
    QTest::newRow("X11, the X11 window asked for") << "xcb" << QByteArray("x11") << false << true << true;
    // Qt a Wayland client itself (no X server): the overlay layer first,
    // whatever was asked, since a window of Qt's is no overlay there. That
    // window's place means nothing, so it is neither stored nor kept on a screen.
    QTest::newRow("Wayland") << "wayland" << QByteArray() << true << false << false;
    QTest::newRow("Wayland, the X11 window asked for") << "wayland" << QByteArray("x11") << true << false << false;
    QTest::newRow("Wayland with EGL, the layer asked for") << "wayland-egl" << QByteArray("layer") << true << false
                                                           << false;
    // The rest (offscreen): the window stays where it is put.
    QTest::newRow("offscreen") << "offscreen" << QByteArray("layer") << false << true << false;
}

void TestPlatform::surfaceFor()
{
    QFETCH(QString, qtPlatform);
    QFETCH(QByteArray, wanted);
    QFETCH(bool, layer);
    QFETCH(bool, placesCard);
    QFETCH(bool, keepsOnScreens);

    QCOMPARE(platform::triesLayer(qtPlatform, wanted), layer);
    const CardSurface::Traits traits = platform::traitsOf(platform::windowOn(qtPlatform));
    QCOMPARE(traits.placesCard, placesCard);
    QCOMPARE(traits.keepsOnScreens, keepsOnScreens);
    QVERIFY(!traits.menuBeside);
}

void TestPlatform::offscreen()
{
    SessionPlatform session;
    const std::unique_ptr<CardSurface> surface = session.cardSurface();
    QVERIFY(dynamic_cast<HUDPanel*>(surface.get()));
    QVERIFY(surface->traits().placesCard);
    QVERIFY(!surface->traits().keepsOnScreens);

    // Without X11 there is nothing to go on as.
    const Result<std::unique_ptr<CardSurface>> after = session.surfaceAfterLoss();
    QVERIFY(!after);
    QCOMPARE(after.why(), QStringLiteral("there is no X11 display to show it on (Qt runs on \"offscreen\")"));
}

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
