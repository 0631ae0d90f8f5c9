// Where the HUD goes at start: the stored bottom-left corner, or the default
// place when there is none, it cannot be read, or it is on no screen.
#include "card/Origin.h"
#include "Warnings.h"

#include <QtTest>

using namespace brisolo;

using Screens = QList<QRect>;
using Corner = std::optional<QPoint>;

class TestOrigin : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void place_data();
    void place();
    void textRoundTrip_data();
    void textRoundTrip();
    void parse_data();
    void parse();
};

// The panel is 430 x 220 in each row. Its default corner is 20 in from the right of the available
// area and 40 above its bottom: 1440 - 430 - 20 = 990 and 900 - 40 = 860.
void TestOrigin::place_data()
{
    QTest::addColumn<Corner>("stored");
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<Corner>("expected");

    const Screens one{QRect(0, 0, 1440, 900)};
    const QRect avail(0, 0, 1440, 900);
    const Screens two{QRect(0, 0, 1440, 900), QRect(1440, 0, 1920, 1080)};

    QTest::newRow("nothing stored") << Corner() << one << avail << Corner(QPoint(990, 860));
    // The area begins at 24 and is 876 high, so its bottom is still 900 and the default does not
    // move.
    QTest::newRow("panel at the top") << Corner() << one << QRect(0, 24, 1440, 876) << Corner(QPoint(990, 860));
    QTest::newRow("stored corner") << Corner(QPoint(1030, 700)) << one << avail << Corner(QPoint(1030, 700));
    // A stored corner is checked against the list of screens, not against the available area,
    // which is the first screen here.
    QTest::newRow("second screen") << Corner(QPoint(2000, 800)) << two << avail << Corner(QPoint(2000, 800));
    QTest::newRow("screen since unplugged") << Corner(QPoint(2000, 800)) << one << avail << Corner(QPoint(990, 860));
    QTest::newRow("partly off the left") << Corner(QPoint(-400, 300)) << one << avail << Corner(QPoint(-400, 300));
    // At -430 the right edge is at 0 and nothing is left on the screen. At -400, in the row above,
    // 30 still show and the corner is kept.
    QTest::newRow("wholly off the left") << Corner(QPoint(-430, 300)) << one << avail << Corner(QPoint(990, 860));
    // The corner is the bottom one: 1120 - 220 puts the top at 900, just past the screen.
    QTest::newRow("wholly below") << Corner(QPoint(100, 1120)) << one << avail << Corner(QPoint(990, 860));
    // With no screen there is nowhere to go, so the answer is no corner rather than a made-up one.
    QTest::newRow("no screen at all") << Corner() << Screens{} << QRect() << Corner();
}

void TestOrigin::place()
{
    QFETCH(Corner, stored);
    QFETCH(Screens, screens);
    QFETCH(QRect, available);
    QFETCH(Corner, expected);
    QCOMPARE(origin::place(stored, QSize(430, 220), screens, available), expected);
}

void TestOrigin::textRoundTrip_data()
{
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QPoint(1030, 40) << "{1030, 40}";
    QTest::newRow("negative") << QPoint(-5, -7) << "{-5, -7}";
}

void TestOrigin::textRoundTrip()
{
    QFETCH(QPoint, corner);
    QFETCH(QString, text);
    QCOMPARE(origin::format(corner), text);
    QCOMPARE(origin::parse(text), Corner(corner));
}

void TestOrigin::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Corner>("expected");
    QTest::newRow("spaces and tabs around") << " \t{ 12 ,\n34 } " << Corner(QPoint(12, 34));
    QTest::newRow("no spaces") << "{12,34}" << Corner(QPoint(12, 34));
    QTest::newRow("signs") << "{+12, -34}" << Corner(QPoint(12, -34));
    // A number may start with its point; .6 rounds to 1 and -.4 to 0.
    QTest::newRow("leading point") << "{.6, -.4}" << Corner(QPoint(1, 0));
    QTest::newRow("halves round away from zero") << "{2.5, -2.5}" << Corner(QPoint(3, -3));
    QTest::newRow("just inside the limit") << "{1000000, -1000000}" << Corner(QPoint(1000000, -1000000));
    QTest::newRow("beyond the limit") << "{1000000.5, 0}" << Corner();
    // Digits must follow a point, though none need come before it.
    QTest::newRow("trailing point") << "{5., 6}" << Corner();
    QTest::newRow("exponent") << "{1e3, 6}" << Corner();
    QTest::newRow("two signs") << "{--5, 6}" << Corner();
    QTest::newRow("sign alone") << "{-, 6}" << Corner();
    QTest::newRow("one number") << "{5}" << Corner();
    QTest::newRow("three numbers") << "{5, 6, 7}" << Corner();
    QTest::newRow("no braces") << "5, 6" << Corner();
    QTest::newRow("no closing brace") << "{5, 6" << Corner();
    QTest::newRow("text after") << "{5, 6}x" << Corner();
    // Space may stand around a number but not split it.
    QTest::newRow("space inside a number") << "{5 0, 6}" << Corner();
    // U+0665 is a digit to Unicode, and so to QChar::isDigit, but it does not count as one here.
    QTest::newRow("Arabic digits") << "{\u0665, 6}" << Corner();
    QTest::newRow("empty") << "" << Corner();
}

void TestOrigin::parse()
{
    QFETCH(QString, text);
    QFETCH(Corner, expected);
    QCOMPARE(origin::parse(text), expected);
}

// Points and rectangles need no display, so no GUI application is set up.
QTEST_GUILESS_MAIN(TestOrigin)
#include "tst_origin.moc"
