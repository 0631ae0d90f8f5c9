// How the card's logical units fall on the layer surface's device pixels:
// the buffer's size (which card_picture shares, so a compositor's screenshot
// can be compared pixel for pixel), and the clips and damage of a partial
// redraw, which at a fractional scale must fall on whole pixels.
#include "wayland/Pixels.h"
#include "Warnings.h"

#include <QtTest>

#include <cmath>

class TestPixels : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void bufferPixels_data();
    void bufferPixels();
    void partialRedraw_data();
    void partialRedraw();
};

void TestPixels::bufferPixels_data()
{
    QTest::addColumn<QSize>("logical");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("1") << QSize(431, 221) << 1.0 << QSize(431, 221);
    QTest::newRow("2") << QSize(431, 221) << 2.0 << QSize(862, 442);
    QTest::newRow("1.5, halves rounded up") << QSize(431, 221) << 1.5 << QSize(647, 332);
    QTest::newRow("1.25, to the nearest") << QSize(431, 221) << 1.25 << QSize(539, 276);
    QTest::newRow("1.75 in 120ths") << QSize(10, 3) << 210 / 120.0 << QSize(18, 5);
}

void TestPixels::bufferPixels()
{
    QFETCH(QSize, logical);
    QFETCH(double, scale);
    QFETCH(QSize, expected);
    QCOMPARE(wayland::bufferPixels(logical, scale), expected);
}

void TestPixels::partialRedraw_data()
{
    QTest::addColumn<QRect>("logical");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("damaged");

    QTest::newRow("1") << QRect(10, 20, 30, 5) << 1.0 << QRect(9, 19, 32, 7);
    QTest::newRow("2") << QRect(10, 20, 30, 5) << 2.0 << QRect(19, 39, 62, 12);
    QTest::newRow("1.5, on pixel edges") << QRect(2, 4, 2, 2) << 1.5 << QRect(2, 5, 5, 5);
    QTest::newRow("1.5, between pixels") << QRect(1, 1, 1, 1) << 1.5 << QRect(0, 0, 4, 4);
    QTest::newRow("1.25") << QRect(3, 0, 5, 1) << 1.25 << QRect(2, -1, 9, 4);
}

void TestPixels::partialRedraw()
{
    QFETCH(QRect, logical);
    QFETCH(double, scale);
    QFETCH(QRect, damaged);

    // The clip covers the change and ends on whole device pixels.
    const QRectF clip = wayland::onPixelGrid(logical, scale);
    QVERIFY(clip.contains(QRectF(logical)));
    for (const double edge : {clip.left(), clip.top(), clip.right(), clip.bottom()})
        QCOMPARE(edge * scale, std::round(edge * scale));
    QCOMPARE(wayland::damagedPixels(logical, scale), damaged);
}

QTEST_GUILESS_MAIN(TestPixels)
#include "tst_pixels.moc"
