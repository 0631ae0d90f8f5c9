// Hostile peers against the real listener over loopback. Each attack comes
// from a hand-written client (RawPeer) while a well-behaved Qt client, the
// witness, stays connected: after every attack the attacker's connection is
// gone, the witness is still served, nothing lingers in the Server, and the
// process's memory did not follow the attacker's numbers.
#include "feed/Server.h"
#include "ProcessMemory.h"
#include "RawPeer.h"

#include "Loopback.h"
#include "Warnings.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocket>
#include <QtTest>

#include <memory>
#include <vector>

using namespace brisolo;

using rawpeer::Frame;

Q_DECLARE_METATYPE(QList<rawpeer::Frame>)

namespace {

constexpr int kWait = 20000; // generous: the machine may be busy, and a pass never waits this long
// Qt's handshake timeout (10 s by default, which the Server keeps), then as long as any wait.
constexpr int kHandshakeWait = 10000 + kWait;
constexpr qint64 kMiB = 1024 * 1024;
// What the big attacks send: far beyond anything the listener should keep.
constexpr qint64 kAttackBytes = 64 * kMiB;
// How much the process may grow during one attack. The listener keeps at most
// about a 1 MiB message per connection; an attack that got itself buffered
// would show up as tens of MiB.
constexpr qint64 kMemoryBound = 16 * kMiB;

using loopback::freePort;
using loopback::powerMessage;

// Runs the event loop until nothing is left to do, so deleted sockets are gone.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// A started listener on a free port with the witness connected to it.
struct Feed {
    Feed() : server([this](const RideState& s) { got.append(s.power); }, freePort()) {}

    bool start()
    {
        if (!server.start())
            return false;
        QSignalSpy connected(&witness, &QWebSocket::connected);
        witness.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(server.port())));
        if (!connected.wait(kWait) || !QTest::qWaitFor([this] { return connections() == 1; }, kWait))
            return false;
        settle();
        idleSockets = sockets();
        return true;
    }

    // The witness sends one update; true once it has come through.
    bool served()
    {
        const qint64 power = ++sent;
        witness.sendTextMessage(QString::fromUtf8(powerMessage(power)));
        return QTest::qWaitFor([&] { return got.contains(power); }, kWait)
            && witness.state() == QAbstractSocket::ConnectedState;
    }

    // Connections the Server holds, the witness's among them.
    qsizetype connections() const { return server.findChildren<QWebSocket*>().size(); }
    // Every socket anywhere below the Server, upgraded or not.
    qsizetype sockets() const { return server.findChildren<QAbstractSocket*>().size(); }
    // True once only the witness's connection is left.
    bool onlyWitnessLeft() const { return connections() == 1 && sockets() == idleSockets; }

    QList<qint64> got;
    qint64 sent = 1000000;
    qsizetype idleSockets = 0;
    Server server;
    QWebSocket witness;
};

// The process's resident memory from its construction on.
class MemoryWatch {
public:
    MemoryWatch()
    {
        settle();
        before_ = processmemory::resident();
        peakKnown_ = processmemory::resetPeak();
    }

    // True when the highest resident size since construction (the size now,
    // where the kernel keeps no peak) stays within `bound` of the start.
    // Always true under AddressSanitizer, whose sizes mean nothing here.
    bool within(qint64 bound)
    {
        settle();
        after_ = peakKnown_ ? processmemory::peak() : processmemory::resident();
        return !processmemory::kMeaningful || (before_ > 0 && after_ - before_ < bound);
    }

    QByteArray report() const
    {
        return QByteArray("resident ") + QByteArray::number(before_ / 1024) + " KiB before, "
            + (peakKnown_ ? "peak " : "") + QByteArray::number(after_ / 1024) + " KiB after";
    }

private:
    qint64 before_ = -1;
    qint64 after_ = -1;
    bool peakKnown_ = false;
};

// 64 KiB of payload; what it holds does not matter, masked or not.
const QByteArray& filler()
{
    static const QByteArray bytes(64 * 1024, 'x');
    return bytes;
}

} // namespace

class TestHostile : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void badFramesCloseThatConnection_data();
    void badFramesCloseThatConnection();
    void hugeMessagesStayBounded_data();
    void hugeMessagesStayBounded();
    void unfinishedHandshakesAreClosed();
    void droppedConnectionsLeaveNothing_data();
    void droppedConnectionsLeaveNothing();
    void peerThatNeverReadsIsDropped();
};

void TestHostile::badFramesCloseThatConnection_data()
{
    // The attacker sends `frames`. closeCode 0: the connection reads on, a
    // valid message from the attacker follows, and `delivered` is what came
    // through. Otherwise the listener closes with that code and reads no
    // further: a valid message sent right behind the frames never comes through.
    QTest::addColumn<QList<Frame>>("frames");
    QTest::addColumn<int>("closeCode");
    QTest::addColumn<QList<qint64>>("delivered");

    const QByteArray json = powerMessage(1);
    const quint8 text = rawpeer::kText;
    const quint8 ping = rawpeer::kPing;
    // Qt 6.4 reads a client's unmasked frames as if masked, against RFC 6455
    // (5.1); masking guards against proxies that loopback traffic never meets.
    QTest::newRow("unmasked text") << QList<Frame> {{text, true, 0, false, json, {}}} << 0 << QList<qint64> {1, 2};
    QTest::newRow("unmasked ping") << QList<Frame> {{ping, true, 0, false, "x", {}}} << 0 << QList<qint64> {2};
    for (quint8 op : {3, 4, 5, 6, 7, 0xb, 0xc, 0xd, 0xe, 0xf})
        QTest::addRow("opcode 0x%x", op) << QList<Frame> {{op, true, 0, true, json, {}}} << 1002 << QList<qint64> {};
    for (quint8 rsv : {4, 2, 1})
        QTest::addRow("reserved bits %d", rsv) << QList<Frame> {{text, true, rsv, true, json, {}}} << 1002
                                               << QList<qint64> {};
    QTest::newRow("continuation without a start")
        << QList<Frame> {{rawpeer::kContinuation, true, 0, true, json, {}}} << 1002 << QList<qint64> {};
    QTest::newRow("new message inside a fragmented one")
        << QList<Frame> {{text, false, 0, true, "{", {}}, {text, true, 0, true, "}", {}}} << 1002 << QList<qint64> {};
    QTest::newRow("ping of 126 bytes") << QList<Frame> {{ping, true, 0, true, QByteArray(126, 'p'), {}}} << 1002
                                       << QList<qint64> {};
    QTest::newRow("fragmented ping") << QList<Frame> {{ping, false, 0, true, "p", {}}} << 1002 << QList<qint64> {};
    QTest::newRow("header one byte over the cap")
        << QList<Frame> {{rawpeer::kBinary, true, 0, true, {}, quint64(Server::kMaxMessageBytes + 1)}} << 1009
        << QList<qint64> {};
    QTest::newRow("header claiming 2^63-1 bytes")
        << QList<Frame> {{rawpeer::kBinary, true, 0, true, {}, quint64(INT64_MAX)}} << 1009 << QList<qint64> {};
    QTest::newRow("header claiming 2^63 bytes")
        << QList<Frame> {{rawpeer::kBinary, true, 0, true, {}, quint64(1) << 63}} << 1002 << QList<qint64> {};
    QTest::newRow("text that is not UTF-8") << QList<Frame> {{text, true, 0, true, "{\"power\":\xff}", {}}} << 1007
                                            << QList<qint64> {};
}

void TestHostile::badFramesCloseThatConnection()
{
    QFETCH(QList<Frame>, frames);
    QFETCH(int, closeCode);
    QFETCH(QList<qint64>, delivered);

    Feed feed;
    QVERIFY(feed.start());
    rawpeer::Peer attacker;
    QVERIFY(attacker.open(feed.server.port(), kWait));
    QTRY_COMPARE_WITH_TIMEOUT(feed.connections(), 2, kWait);
    for (const Frame& f : frames)
        attacker.write(rawpeer::encode(f));

    if (closeCode != 0) {
        attacker.write(rawpeer::encode({rawpeer::kText, true, 0, true, powerMessage(3), {}}));
        QVERIFY(attacker.waitForDisconnected(kWait));
        QCOMPARE(attacker.closeCode().value_or(0), closeCode);
        QTRY_VERIFY_WITH_TIMEOUT(feed.onlyWitnessLeft(), kWait);
    } else {
        attacker.write(rawpeer::encode({rawpeer::kText, true, 0, true, powerMessage(2), {}}));
        QTRY_VERIFY_WITH_TIMEOUT(feed.got.contains(2), kWait);
        QVERIFY(attacker.connected());
    }
    QCOMPARE(feed.got, delivered);
    QVERIFY(feed.served());
}

void TestHostile::hugeMessagesStayBounded_data()
{
    // After the first header the attacker streams kAttackBytes of payload, in
    // fragments of `fragment` bytes or, when 0, as the one frame it claims.
    // The listener drops it while the payload still flows, so TCP resets the
    // connection and the close frame may be lost: only the drop is checked.
    QTest::addColumn<quint64>("claimed");
    QTest::addColumn<qint64>("fragment");
    QTest::newRow("64 MiB in one frame") << quint64(kAttackBytes) << qint64(0);
    QTest::newRow("64 MiB in 64 KiB fragments") << quint64(0) << qint64(64 * 1024);
    QTest::newRow("header claiming 2^63-1 bytes, then 64 MiB") << quint64(INT64_MAX) << qint64(0);
    QTest::newRow("header claiming 2^63 bytes, then 64 MiB") << (quint64(1) << 63) << qint64(0);
}

void TestHostile::hugeMessagesStayBounded()
{
    QFETCH(quint64, claimed);
    QFETCH(qint64, fragment);

    Feed feed;
    QVERIFY(feed.start());
    rawpeer::Peer attacker;
    QVERIFY(attacker.open(feed.server.port(), kWait));
    MemoryWatch memory;

    qint64 sent = 0;
    attacker.stream([&]() -> QByteArray {
        if (sent >= kAttackBytes)
            return {};
        const bool first = sent == 0;
        if (fragment == 0) {
            sent += filler().size();
            return first ? rawpeer::encode({rawpeer::kBinary, true, 0, true, {}, claimed}) + filler() : filler();
        }
        sent += fragment;
        return rawpeer::encode({first ? rawpeer::kBinary : rawpeer::kContinuation, sent >= kAttackBytes, 0, true,
                                filler().left(fragment), {}});
    });
    QVERIFY(attacker.waitForDisconnected(kWait));
    QVERIFY2(sent < kAttackBytes, "the listener read the whole attack before dropping it");
    QTRY_VERIFY_WITH_TIMEOUT(feed.onlyWitnessLeft(), kWait);
    QVERIFY(feed.served());
    QVERIFY(feed.got.size() == 1);
    QVERIFY2(memory.within(kMemoryBound), memory.report().constData());
}

void TestHostile::unfinishedHandshakesAreClosed()
{
    // All at once, so that the one wait for Qt's handshake timeout (10 s by
    // default, which the Server keeps) covers every kind of stalled opening.
    Feed feed;
    QVERIFY(feed.start());
    const quint16 port = feed.server.port();
    const QByteArray request = rawpeer::handshakeRequest(port);
    MemoryWatch memory;

    rawpeer::Peer silent, half, trickle, endless;
    silent.connectTo(port);
    half.connectTo(port, request.left(request.size() / 2));
    // One byte every 200 ms: always sending, never done within the timeout.
    trickle.connectTo(port);
    qsizetype trickled = 0;
    QTimer drip;
    connect(&drip, &QTimer::timeout, &drip, [&] {
        if (trickle.connected() && trickled < request.size())
            trickle.write(request.mid(trickled++, 1));
    });
    drip.start(200);
    // Header lines without end, far past any sane header's size.
    endless.connectTo(port, request.left(request.indexOf("\r\n") + 2));
    qint64 padded = 0;
    endless.stream([&]() -> QByteArray {
        if (padded >= kAttackBytes)
            return {};
        padded += filler().size();
        return "X-Pad: " + filler() + "\r\n";
    });

    // A stalled opening holds up no one else.
    QVERIFY(feed.served());
    for (rawpeer::Peer* peer : {&silent, &half, &trickle, &endless})
        QVERIFY(peer->waitForDisconnected(kHandshakeWait));
    QVERIFY(!silent.upgraded() && !half.upgraded() && !trickle.upgraded() && !endless.upgraded());
    QVERIFY2(padded < kAttackBytes, "the listener read an endless header to its end");
    QVERIFY2(trickled < request.size(), "the trickled handshake finished before the timeout");
    QTRY_VERIFY_WITH_TIMEOUT(feed.onlyWitnessLeft(), kWait);
    QVERIFY(feed.served());
    QVERIFY2(memory.within(kMemoryBound), memory.report().constData());
}

void TestHostile::droppedConnectionsLeaveNothing_data()
{
    // What each of the 1,000 connections sends before it is dropped.
    QTest::addColumn<int>("stage");
    QTest::newRow("nothing") << 0;
    QTest::newRow("half a handshake") << 1;
    QTest::newRow("a whole handshake") << 2;
    QTest::newRow("a handshake and half a frame") << 3;
}

void TestHostile::droppedConnectionsLeaveNothing()
{
    QFETCH(int, stage);
    constexpr int kConnections = 1000;
    constexpr int kBatch = 50; // open at once: well under the descriptors a process may hold

    Feed feed;
    QVERIFY(feed.start());
    const quint16 port = feed.server.port();
    const QByteArray request = rawpeer::handshakeRequest(port);
    const QByteArray halfFrame = rawpeer::encode({rawpeer::kText, true, 0, true, powerMessage(3), {}}).left(6);
    const QByteArray greeting = stage == 0 ? QByteArray() : stage == 1 ? request.left(request.size() / 2) : request;
    MemoryWatch memory;

    for (int opened = 0; opened < kConnections; opened += kBatch) {
        std::vector<std::unique_ptr<rawpeer::Peer>> batch;
        for (int i = 0; i < kBatch; ++i) {
            batch.push_back(std::make_unique<rawpeer::Peer>());
            batch.back()->connectTo(port, greeting);
        }
        QVERIFY(QTest::qWaitFor(
            [&] {
                return std::all_of(batch.begin(), batch.end(),
                                   [&](const auto& p) { return stage >= 2 ? p->upgraded() : p->connected(); });
            },
            kWait));
        // Half are dropped at once, half once what they wrote has gone out;
        // none says goodbye the WebSocket way.
        for (int i = 0; i < kBatch; ++i) {
            if (stage == 3)
                batch[i]->write(halfFrame);
            batch[i]->socket().flush();
            if (i % 2)
                batch[i]->socket().disconnectFromHost();
            else
                batch[i]->socket().abort();
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(feed.onlyWitnessLeft(), kWait);
    QVERIFY(feed.served());
    QCOMPARE(feed.got.size(), 1);
    QVERIFY2(memory.within(kMemoryBound), memory.report().constData());
}

void TestHostile::peerThatNeverReadsIsDropped()
{
    // Qt answers every ping with a pong of the same size. A peer that pings
    // and never reads makes those answers pile up on the listener's side.
    Feed feed;
    QVERIFY(feed.start());
    rawpeer::Peer attacker;
    QVERIFY(attacker.open(feed.server.port(), kWait));
    attacker.stopReading();
    MemoryWatch memory;

    const QByteArray ping = rawpeer::encode({rawpeer::kPing, true, 0, true, QByteArray(125, 'p'), {}});
    QByteArray pings;
    while (pings.size() < filler().size())
        pings += ping;
    qint64 sent = 0;
    attacker.stream([&]() -> QByteArray {
        if (sent >= kAttackBytes)
            return {};
        sent += pings.size();
        return pings;
    });
    QTRY_VERIFY_WITH_TIMEOUT(feed.onlyWitnessLeft(), kWait);
    QVERIFY2(sent < kAttackBytes, "the listener answered every ping of the attack");
    QVERIFY(feed.served());
    QVERIFY2(memory.within(kMemoryBound), memory.report().constData());
}

QTEST_GUILESS_MAIN(TestHostile)
#include "tst_hostile.moc"
