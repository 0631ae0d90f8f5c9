// The feed listener with real clients over loopback. Each test listens on a
// free port of its own, so the suite runs beside a HUD that holds the real one.
#include "feed/Server.h"
#include "TestEnv.h"

#include "Loopback.h"
#include "StderrCapture.h"
#include "Warnings.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebSocket>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace brisolo;

// Runs the feed listener inside the test process, sends it messages from WebSocket clients and
// compares the power values its callback receives with those expected. A Feed owns the listener
// and the list its callback fills, and a Client connects to that listener's port. Since everything
// travels over sockets, results appear only while the event loop runs, so the tests wait on
// signals or with the QTRY macros before they compare. One test lets a Python script play the
// client, and the last one starts the HUD program itself with its port already taken.
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {

constexpr int kWait = 20000; // generous: the machine may be busy, and a pass never waits this long

using loopback::freePort;
using loopback::powerMessage;

// A listener on a free port that records what it delivers.
struct Feed {
    // The callback captures this, so a Feed must stay at the address where it was built. Keep got
    // declared before server: it is then constructed before the callback can run and destroyed
    // only after the server is gone.
    Feed() : server([this](const RideState& s) { got.append(s.power); }, freePort()) {}
    // Counts the socket objects in the server's object tree, so the number falls when a
    // connection's object is deleted, not already when the connection closes.
    int openConnections() const { return server.findChildren<QWebSocket*>().size(); }
    QList<qint64> got;
    Server server;
};

// A Qt client, connected before the test goes on.
struct Client {
    QWebSocket socket;

    bool open(quint16 port, const QString& path = QStringLiteral("/"))
    {
        // The spy has to exist before open(), or the signal could go unseen. Its wait() runs the
        // event loop, which also lets the listener in this process accept the connection and
        // finish the handshake.
        QSignalSpy connected(&socket, &QWebSocket::connected);
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
        return connected.wait(kWait);
    }
};

// A valid message of exactly `size` bytes: spaces pad the object.
QByteArray paddedMessage(qint64 power, qint64 size)
{
    QByteArray m = powerMessage(power);
    // The spaces go in just before the last byte, the closing brace, where JSON allows whitespace.
    // With a bare message of 12 bytes and a size of 20, 8 spaces are inserted at index 11. The
    // size must not be below the bare length, or nothing is inserted and the result is longer than
    // asked for.
    m.insert(m.size() - 1, QByteArray(size - m.size(), ' '));
    return m;
}

} // namespace

class TestServer : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and again for each data row, so each row
    // starts with the warning check set.
    void init() { warnings::failOnUnexpectedWarnings(); }
    void deliversObjectsAndDropsTheRest_data();
    void deliversObjectsAndDropsTheRest();
    void twoClientsKeepTheirOwnOrder();
    void pingIsAnsweredWithoutDelivery();
    void endingOneConnectionLeavesTheOthers_data();
    void endingOneConnectionLeavesTheOthers();
    void sizeCapClosesOnlyThatConnection_data();
    void sizeCapClosesOnlyThatConnection();
    void pythonClient();
    void takenPortFailsToStartSayingWhy();
    void programGoesOnWhenTheDefaultPortIsTaken();
};

void TestServer::deliversObjectsAndDropsTheRest_data()
{
    // Each message is sent as text unless it starts with "b:", then as binary.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<QByteArray>>("messages");
    QTest::addColumn<QList<qint64>>("delivered");
    QTest::newRow("text") << "/" << QList<QByteArray> {powerMessage(1)} << QList<qint64> {1};
    QTest::newRow("binary") << "/" << QList<QByteArray> {"b:" + powerMessage(2)} << QList<qint64> {2};
    QTest::newRow("text and binary in order")
        << "/" << QList<QByteArray> {powerMessage(1), "b:" + powerMessage(2), powerMessage(3)}
        << QList<qint64> {1, 2, 3};
    QTest::newRow("garbage then valid") << "/" << QList<QByteArray> {"not json at all", powerMessage(4)}
                                        << QList<qint64> {4};
    // The explicit length of 6 keeps the zero byte inside the array: two bytes of prefix, then ff,
    // fe, 00 and the brace. Without it the literal would end at the zero.
    QTest::newRow("binary garbage then valid")
        << "/" << QList<QByteArray> {QByteArray("b:\xff\xfe\x00{", 6), powerMessage(4)} << QList<qint64> {4};
    // Covers both kinds of empty message: the second entry is only the prefix, so what goes out is
    // a binary message of no bytes.
    QTest::newRow("empty then valid") << "/" << QList<QByteArray> {"", "b:", powerMessage(5)} << QList<qint64> {5};
    // These are all valid JSON, but none has an object at the top level, so only the last message
    // is delivered.
    QTest::newRow("non-objects then valid")
        << "/" << QList<QByteArray> {"[]", "250", "null", R"("x")", powerMessage(6)} << QList<qint64> {6};
    // A number in quotes counts as a number, a null member does not spoil the message, and member
    // names are case-sensitive: the 9 under "Power" does not replace the 7.
    QTest::newRow("lenient members") << "/" << QList<QByteArray> {R"({"power":"7","hr":null,"Power":9})"}
                                     << QList<qint64> {7};
    QTest::newRow("any path") << "/some/where?x=1" << QList<QByteArray> {powerMessage(8)} << QList<qint64> {8};
}

void TestServer::deliversObjectsAndDropsTheRest()
{
    QFETCH(QString, path);
    QFETCH(QList<QByteArray>, messages);
    QFETCH(QList<qint64>, delivered);

    Feed feed;
    QVERIFY(feed.server.start());
    Client client;
    QVERIFY(client.open(feed.server.port(), path));
    // A last message proves the connection still reads after whatever came before.
    messages.append(powerMessage(-1));
    delivered.append(-1);
    for (const QByteArray& m : messages) {
        if (m.startsWith("b:"))
            client.socket.sendBinaryMessage(m.mid(2));
        else
            client.socket.sendTextMessage(QString::fromUtf8(m));
    }
    // No row uses -1, so it can only be the last message. Once it is in, the whole list is
    // compared, and an unwanted delivery or a changed order fails just as a missing value does.
    QTRY_VERIFY_WITH_TIMEOUT(feed.got.contains(-1), kWait);
    QCOMPARE(feed.got, delivered);
    QCOMPARE(client.socket.state(), QAbstractSocket::ConnectedState);
}

void TestServer::twoClientsKeepTheirOwnOrder()
{
    Feed feed;
    QVERIFY(feed.server.start());
    Client a, b;
    QVERIFY(a.open(feed.server.port()));
    QVERIFY(b.open(feed.server.port(), QStringLiteral("/other")));
    for (int i = 1; i <= 5; ++i) {
        a.socket.sendTextMessage(QString::fromUtf8(powerMessage(i)));
        b.socket.sendBinaryMessage(powerMessage(100 + i));
    }
    // Waits for the total only, because the order between two connections is not fixed. Just the
    // order within each one is checked below.
    QTRY_COMPARE_WITH_TIMEOUT(feed.got.size(), 10, kWait);
    QList<qint64> fromA, fromB;
    // The senders are told apart by value: the first sent 1 to 5, the second 101 to 105.
    for (qint64 p : std::as_const(feed.got))
        (p < 100 ? fromA : fromB).append(p);
    QCOMPARE(fromA, (QList<qint64> {1, 2, 3, 4, 5}));
    QCOMPARE(fromB, (QList<qint64> {101, 102, 103, 104, 105}));
}

void TestServer::pingIsAnsweredWithoutDelivery()
{
    Feed feed;
    QVERIFY(feed.server.start());
    Client client;
    QVERIFY(client.open(feed.server.port()));
    QSignalSpy pong(&client.socket, &QWebSocket::pong);
    client.socket.ping("are you there");
    QVERIFY(pong.wait(kWait));
    // The pong signal carries the round-trip time first and the payload second, hence index 1.
    QCOMPARE(pong.first().at(1).toByteArray(), QByteArray("are you there"));
    // Anything the ping had delivered would come before this.
    client.socket.sendTextMessage(QString::fromUtf8(powerMessage(-1)));
    QTRY_VERIFY_WITH_TIMEOUT(!feed.got.isEmpty(), kWait);
    QCOMPARE(feed.got, QList<qint64> {-1});
}

void TestServer::endingOneConnectionLeavesTheOthers_data()
{
    QTest::addColumn<bool>("handshake");
    QTest::newRow("closing handshake") << true;
    QTest::newRow("dropped without one") << false;
}

void TestServer::endingOneConnectionLeavesTheOthers()
{
    QFETCH(bool, handshake);
    Feed feed;
    QVERIFY(feed.server.start());
    Client leaving, staying;
    QVERIFY(leaving.open(feed.server.port()));
    QVERIFY(staying.open(feed.server.port()));
    // A client can report its connection before the server has set up its own side. Both must be
    // counted first, or the wait for 1 below could succeed while the second is still arriving.
    QTRY_COMPARE_WITH_TIMEOUT(feed.openConnections(), 2, kWait);

    // close() starts the WebSocket closing handshake, while abort() drops the socket at once
    // without a close frame. The server has to forget the connection either way.
    if (handshake)
        leaving.socket.close();
    else
        leaving.socket.abort();
    // The ended connection is gone from the server, not merely idle.
    QTRY_COMPARE_WITH_TIMEOUT(feed.openConnections(), 1, kWait);

    staying.socket.sendTextMessage(QString::fromUtf8(powerMessage(1)));
    QTRY_COMPARE_WITH_TIMEOUT(feed.got, QList<qint64> {1}, kWait);
    // A connection made after the other one ended shows that the listener still accepts clients.
    Client next;
    QVERIFY(next.open(feed.server.port()));
    next.socket.sendTextMessage(QString::fromUtf8(powerMessage(2)));
    QTRY_COMPARE_WITH_TIMEOUT(feed.got, (QList<qint64> {1, 2}), kWait);
}

void TestServer::sizeCapClosesOnlyThatConnection_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("frameSize");
    QTest::addColumn<bool>("delivered");
    // The cap itself is still allowed and one byte more is not. It applies to the whole message as
    // well as to a single frame, so both sides of the border are tried in frames and in one piece.
    constexpr qint64 cap = Server::kMaxMessageBytes;
    QTest::newRow("message at the cap, in frames") << cap << qint64(64 * 1024) << true;
    QTest::newRow("message at the cap, one frame") << cap << cap << true;
    QTest::newRow("message over the cap, in frames") << cap + 1 << qint64(64 * 1024) << false;
    QTest::newRow("frame over the cap") << cap + 1 << cap + 1 << false;
    QTest::newRow("message far over the cap") << 8 * cap << qint64(512 * 1024) << false;
}

void TestServer::sizeCapClosesOnlyThatConnection()
{
    QFETCH(qint64, size);
    QFETCH(qint64, frameSize);
    QFETCH(bool, delivered);

    Feed feed;
    QVERIFY(feed.server.start());
    Client big, other;
    QVERIFY(big.open(feed.server.port()));
    QVERIFY(other.open(feed.server.port()));
    QSignalSpy disconnected(&big.socket, &QWebSocket::disconnected);

    // Has to be set before sending: the socket splits the message into frames of at most this
    // size.
    big.socket.setOutgoingFrameSize(quint64(frameSize));
    big.socket.sendBinaryMessage(paddedMessage(1, size));
    if (delivered) {
        QTRY_COMPARE_WITH_TIMEOUT(feed.got, QList<qint64> {1}, kWait);
        QCOMPARE(big.socket.state(), QAbstractSocket::ConnectedState);
    } else {
        QVERIFY(disconnected.wait(kWait));
        QCOMPARE(big.socket.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    }
    other.socket.sendTextMessage(QString::fromUtf8(powerMessage(2)));
    QTRY_VERIFY_WITH_TIMEOUT(feed.got.contains(2), kWait);
    // The other client's message comes through in both cases. The big one's power of 1 appears
    // before it only when the message was within the cap.
    QCOMPARE(feed.got, (delivered ? QList<qint64> {1, 2} : QList<qint64> {2}));
    QCOMPARE(other.socket.state(), QAbstractSocket::ConnectedState);
}

void TestServer::pythonClient()
{
    const QString python = QStringLiteral("/usr/bin/python3");
    QVERIFY2(QFileInfo(python).isExecutable(), "Debian's python3 is missing: run scripts/setup.sh --tests");

    Feed feed;
    QVERIFY(feed.server.start());
    QProcess client;
    client.setProcessChannelMode(QProcess::SeparateChannels);
    client.start(python, {QStringLiteral(BRISOLO_SOURCE_DIR "/tests/clients/feed_client.py"),
                          QString::number(feed.server.port()), QStringLiteral("/feed"),
                          QStringLiteral("text:not json"), QStringLiteral("text:") + powerMessage(1),
                          QStringLiteral("binary:") + powerMessage(2), QStringLiteral("text:"),
                          QStringLiteral("ping"), QStringLiteral("text:[1,2]"),
                          QStringLiteral("text:") + powerMessage(3)});
    QVERIFY(client.waitForStarted(kWait));
    // Waiting with QTRY keeps the event loop turning, which the server in this process needs to
    // answer the script. A blocking waitForFinished() would leave both sides waiting.
    QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, kWait);
    const QByteArray err = client.readAllStandardError();
    QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0, err.constData());
    QCOMPARE(client.readAllStandardOutput(), QByteArray("pong\n"));
    QTRY_COMPARE_WITH_TIMEOUT(feed.got, (QList<qint64> {1, 2, 3}), kWait);
    // Its closing handshake ended its connection on the server too.
    QTRY_COMPARE_WITH_TIMEOUT(feed.openConnections(), 0, kWait);
}

void TestServer::takenPortFailsToStartSayingWhy()
{
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
    bool called = false;
    Server server([&called](const RideState&) { called = true; }, holder.serverPort());

    // The capture spans start() alone, so what it holds was written by the failed start.
    StderrCapture capture;
    const Result<void> started = server.start();
    const QByteArray err = capture.finish();

    QVERIFY(!started);
    QVERIFY2(err.isEmpty(), err.constData()); // logged by whoever ends the chain: the program, below
    // With port 40000 held, the text must begin "cannot listen on 40000: " and go on with the
    // reason, all in one line.
    const QString prefix = u"cannot listen on "_s + QString::number(holder.serverPort()) + u": "_s;
    QVERIFY2(started.why().startsWith(prefix) && !started.why().contains(u'\n'), qPrintable(started.why()));
    QVERIFY2(started.why().size() > prefix.size(), "the line carries the error's text");
    QVERIFY(!called);
}

void TestServer::programGoesOnWhenTheDefaultPortIsTaken()
{
    // Pins the port number itself, so that a change of the constant does not pass unnoticed.
    QCOMPARE(Server::kPort, quint16(47629));
    testenv::ConfigHome config;

    // Hold the real port; if a HUD already holds it, it is taken all the same.
    QTcpServer holder;
    if (!holder.listen(QHostAddress::LocalHost, Server::kPort))
        QCOMPARE(holder.serverError(), QAbstractSocket::AddressInUseError);

    QProcess hud;
    hud.setProcessChannelMode(QProcess::SeparateChannels);
    // A runtime folder of its own: a HUD running elsewhere on this machine
    // must not be the "running copy" this one hands over to.
    QProcessEnvironment env = testenv::programEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), config.path());
    hud.setProcessEnvironment(env);
    hud.start(testenv::hudBinary(), {});
    QVERIFY(hud.waitForStarted(kWait));
    // Only the feed's line counts: the toolkit may add warnings of its own.
    QByteArray err;
    QByteArrayList ours;
    // Called again and again until the line shows up. It also returns true once the program has
    // ended, so an early exit fails the checks below at once instead of using up the whole wait.
    const auto logged = [&] {
        err += hud.readAllStandardError();
        ours.clear();
        // Output arrives in pieces, so only text up to the last newline is looked at. With no
        // newline yet, lastIndexOf gives -1 and left(0) is empty. The list is rebuilt from all the
        // output each time, so a line is not counted twice.
        for (const QByteArray& line : err.left(err.lastIndexOf('\n') + 1).split('\n'))
            if (line.contains("cannot listen"))
                ours.append(line);
        return !ours.isEmpty() || hud.state() != QProcess::Running;
    };
    QTRY_VERIFY_WITH_TIMEOUT(logged(), kWait);
    QCOMPARE(ours.size(), 1);
    QVERIFY2(ours.first().startsWith("brisolo-hud: cannot listen on 47629: "), ours.first().constData());
    // It carries on without a feed rather than ending.
    QVERIFY(!hud.waitForFinished(1000));
    QCOMPARE(hud.state(), QProcess::Running);
    hud.terminate();
    QVERIFY(hud.waitForFinished(kWait));
}

QTEST_GUILESS_MAIN(TestServer)
#include "tst_server.moc"
