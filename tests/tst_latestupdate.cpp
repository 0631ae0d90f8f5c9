// Updates read in one turn of the event loop reach the intake as one: the
// newest, delivered before the paint that the previous one asked for.
#include "state/LatestUpdate.h"
#include "Warnings.h"

#include <QtTest>

using namespace brisolo;

namespace {

RideState withPower(qint64 watts)
{
    RideState s;
    s.power = watts;
    return s;
}

// Notes when a posted event reaches it, next to the deliveries.
class Recorder : public QObject {
public:
    explicit Recorder(QStringList& log) : log_(log) {}
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        log_ << QStringLiteral("paint");
        return true;
    }

private:
    QStringList& log_;
};

} // namespace

class TestLatestUpdate : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void burstsCollapseToTheNewest();
    void deliversAheadOfALowPriorityPaint();
    void destroyedWithAWaitingUpdateDeliversNothing();
};

void TestLatestUpdate::burstsCollapseToTheNewest()
{
    QList<qint64> got;
    LatestUpdate latest([&](const RideState& s) { got << s.power; });

    latest.push(withPower(100));
    latest.push(withPower(200));
    latest.push(withPower(300));
    QVERIFY(got.isEmpty()); // never from inside the read
    QCoreApplication::processEvents();
    QCOMPARE(got, QList<qint64>{300});

    // The next turn's update goes through on its own.
    latest.push(withPower(400));
    QCoreApplication::processEvents();
    QCOMPARE(got, (QList<qint64>{300, 400}));
    QCoreApplication::processEvents();
    QCOMPARE(got.size(), 2);
}

void TestLatestUpdate::deliversAheadOfALowPriorityPaint()
{
    QStringList log;
    Recorder window(log);
    LatestUpdate latest([&](const RideState& s) { log << QString::number(s.power); });

    // A widget's repaint request is posted at low priority, like this one.
    QCoreApplication::postEvent(&window, new QEvent(QEvent::User), Qt::LowEventPriority);
    latest.push(withPower(250));
    QCoreApplication::processEvents();
    QCOMPARE(log, (QStringList{QStringLiteral("250"), QStringLiteral("paint")}));
}

void TestLatestUpdate::destroyedWithAWaitingUpdateDeliversNothing()
{
    int calls = 0;
    {
        LatestUpdate latest([&](const RideState&) { ++calls; });
        latest.push(withPower(1));
    }
    QCoreApplication::processEvents();
    QCOMPARE(calls, 0);
}

QTEST_GUILESS_MAIN(TestLatestUpdate)
#include "tst_latestupdate.moc"
