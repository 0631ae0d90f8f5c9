// Where the HUD goes at start: the stored bottom-left corner, or the default
// place when there is none, it cannot be read, or it is on no screen.
#include "shell/Origin.h"

#include <QtTest>

using Screens = QList<QRect>;
using Corner = std::optional<QPoint>;

class TestOrigin : public QObject {
    Q_OBJECT
private slots:
    void place_data();
    void place();
    void textRoundTrip_data();
    void textRoundTrip();
};

void TestOrigin::place_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<Screens>("screens");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<Corner>("expected");

    const Screens one{QRect(0, 0, 1440, 900)};
    const QRect avail(0, 0, 1440, 900);
    const Screens two{QRect(0, 0, 1440, 900), QRect(1440, 0, 1920, 1080)};

    QTest::newRow("nothing stored") << QJsonValue() << one << avail << Corner(QPoint(990, 860));
    QTest::newRow("panel at the top") << QJsonValue() << one << QRect(0, 24, 1440, 876) << Corner(QPoint(990, 860));
    QTest::newRow("stored corner") << QJsonValue("{1030, 700}") << one << avail << Corner(QPoint(1030, 700));
    QTest::newRow("fractions round") << QJsonValue("{1030.4, 699.6}") << one << avail << Corner(QPoint(1030, 700));
    QTest::newRow("not a point") << QJsonValue("left") << one << avail << Corner(QPoint(990, 860));
    QTest::newRow("a number") << QJsonValue(5) << one << avail << Corner(QPoint(990, 860));
    QTest::newRow("huge") << QJsonValue("{1e300, 5}") << one << avail << Corner(QPoint(990, 860));
    QTest::newRow("second screen") << QJsonValue("{2000, 800}") << two << avail << Corner(QPoint(2000, 800));
    QTest::newRow("screen since unplugged") << QJsonValue("{2000, 800}") << one << avail << Corner(QPoint(990, 860));
    QTest::newRow("partly off the left") << QJsonValue("{-400, 300}") << one << avail << Corner(QPoint(-400, 300));
    QTest::newRow("wholly off the left") << QJsonValue("{-430, 300}") << one << avail << Corner(QPoint(990, 860));
    QTest::newRow("wholly below") << QJsonValue("{100, 1120}") << one << avail << Corner(QPoint(990, 860));
    QTest::newRow("no screen at all") << QJsonValue() << Screens{} << QRect() << Corner();
}

void TestOrigin::place()
{
    QFETCH(QJsonValue, stored);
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

QTEST_GUILESS_MAIN(TestOrigin)
#include "tst_origin.moc"
