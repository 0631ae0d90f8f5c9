// How often the HUD starts again when XWayland ends: the earlier starts the
// environment carries, read back as written, and the budget of a few a
// minute that keeps a display that ends again and again from a loop.
#include "program/StartAgain.h"
#include "Warnings.h"

#include <QtTest>

using namespace brisolo;

class TestStartAgain : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void oneMore_data();
    void oneMore();
    void startsReadAsWritten();
};

void TestStartAgain::oneMore_data()
{
    QTest::addColumn<QByteArray>("earlier"); // as the environment carries them
    QTest::addColumn<qint64>("now");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QByteArray>("carried"); // to the next start

    QTest::newRow("the first") << QByteArray() << qint64(100) << true << QByteArray("100");
    QTest::newRow("the third within a minute") << QByteArray("50,90") << qint64(100) << true << QByteArray("50,90,100");
    QTest::newRow("a fourth within a minute") << QByteArray("41,50,90") << qint64(100) << false << QByteArray();
    // A start a minute old no longer counts, nor is it carried on.
    QTest::newRow("the oldest a minute back") << QByteArray("40,50,90") << qint64(100) << true
                                              << QByteArray("50,90,100");
    // The clock counts from boot: a start "after" now is from another boot.
    QTest::newRow("from the future") << QByteArray("150,160,170") << qint64(100) << true << QByteArray("100");
    QTest::newRow("unreadable parts") << QByteArray("x,,-5,95") << qint64(100) << true << QByteArray("95,100");
}

void TestStartAgain::oneMore()
{
    QFETCH(QByteArray, earlier);
    QFETCH(qint64, now);
    QFETCH(bool, allowed);
    QFETCH(QByteArray, carried);

    const std::optional<QList<qint64>> starts = startagain::oneMore(startagain::readStarts(earlier), now);
    QCOMPARE(starts.has_value(), allowed);
    if (starts)
        QCOMPARE(startagain::writeStarts(*starts), carried);
}

void TestStartAgain::startsReadAsWritten()
{
    const QList<qint64> starts{0, 7, 1234567890123};
    QCOMPARE(startagain::readStarts(startagain::writeStarts(starts)), starts);
    QVERIFY(startagain::readStarts(QByteArray()).isEmpty());
}

QTEST_GUILESS_MAIN(TestStartAgain)
#include "tst_startagain.moc"
