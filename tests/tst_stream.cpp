// The card for streaming software against its real listener over loopback:
// what the page and the picture are, that the picture is drawn once per
// change and follows the ride (also hidden on screen, and gone 8 s after the
// last update), that a waiting page learns of a change at once, that the
// port is open exactly while the rider shares the card, and that hostile
// peers are closed without disturbing the card or the feed beside it.
#include "feed/Server.h"
#include "state/Intake.h"
#include "state/Model.h"
#include "state/SettingsStore.h"
#include "stream/Sharing.h"
#include "stream/StreamServer.h"
#include "views/Panel.h"
#include "views/ui/RenderCache.h"
#include "views/ui/Renderer.h"

#include "FakeHudWindow.h"
#include "Loopback.h"
#include "ProcessMemory.h"
#include "StderrCapture.h"
#include "TestEnv.h"
#include "Warnings.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

using namespace brisolo;

namespace {

constexpr int kWait = 20000; // generous: the machine may be busy, and a pass never waits this long
// Shorter than the program's, so a stalled peer's end comes within a test.
constexpr StreamServer::Timing kTiming{1500, 600};
constexpr qint64 kMiB = 1024 * 1024;

RideState ride(int power)
{
    RideState s;
    s.power = power;
    s.hr = QStringLiteral("142");
    s.cad = QStringLiteral("91");
    s.zone = QStringLiteral("Z3");
    return s;
}

struct Reply {
    int status = 0;
    QByteArray head;
    QByteArray body;
    bool closed = false;

    QByteArray header(const QByteArray& name) const
    {
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith(name.toLower() + ':'))
                return line.mid(name.size() + 1).trimmed();
        return {};
    }
    QImage image() const { return QImage::fromData(body, "PNG"); }
};

// One request's whole exchange, to the end of its connection.
class Asker {
public:
    explicit Asker(quint16 port, const QByteArray& request)
    {
        QObject::connect(&socket_, &QTcpSocket::connected, &socket_, [this, request] { socket_.write(request); });
        // Taken as it comes: a closed socket need not keep what it had read.
        QObject::connect(&socket_, &QIODevice::readyRead, &socket_, [this] { keep(); });
        socket_.connectToHost(QHostAddress::LocalHost, port);
    }
    // Reset, not closed: a client that closes first keeps its port in
    // TIME_WAIT for a minute, and the fixed ports the program listens on are
    // in the range those ports come from.
    ~Asker() { socket_.abort(); }
    bool done() const { return socket_.state() == QAbstractSocket::UnconnectedState; }
    bool finish(int timeoutMs = kWait) { return QTest::qWaitFor([this] { return done(); }, timeoutMs); }
    Reply reply()
    {
        Reply r;
        keep();
        const QByteArray& all = received_;
        const qsizetype end = all.indexOf("\r\n\r\n");
        r.head = end < 0 ? all : all.left(end);
        r.body = end < 0 ? QByteArray() : all.mid(end + 4);
        r.status = r.head.startsWith("HTTP/1.1 ") ? r.head.mid(9, 3).toInt() : 0;
        r.closed = done();
        return r;
    }
    // Keeps what came so far, so a socket that closed still reads.
    void keep() { received_ += socket_.readAll(); }
    QTcpSocket& socket() { return socket_; }

private:
    QTcpSocket socket_;
    QByteArray received_;
};

QByteArray get(quint16 port, const QByteArray& target, const QByteArray& more = {})
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n" + more + "\r\n";
}

Reply ask(quint16 port, const QByteArray& request)
{
    Asker a(port, request);
    a.finish();
    return a.reply();
}

// The toolkit's drawing of the card at `scale` pixels per point, on nothing.
QImage drawing(const RideState& state, const CardSettings& card, int scale)
{
    // With a cache, as the screen draws.
    ui::RenderCache cache;
    const PanelLayout panel = Panel::layOut(state, card, false, &cache);
    const QSize points(int(std::ceil(panel.size.width())), int(std::ceil(panel.size.height())));
    QImage image(points * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    ui::render(p, panel.drawing, &cache);
    p.end();
    return image;
}

// Pixels further off than this in some channel, alpha included. Qt's text
// edges at an odd number of pixels per point differ by up to about 55 from
// one drawing to the next in one process (seen on Qt 6.4, scale 1 and 3); a
// digit drawn otherwise differs far more, over hundreds of pixels.
constexpr int kChannelTolerance = 64;

int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            count += std::abs(qRed(p) - qRed(q)) > kChannelTolerance || std::abs(qGreen(p) - qGreen(q)) > kChannelTolerance
                || std::abs(qBlue(p) - qBlue(q)) > kChannelTolerance || std::abs(qAlpha(p) - qAlpha(q)) > kChannelTolerance;
        }
    return count;
}

bool transparent(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) != 0)
                return false;
    return !argb.isNull();
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// A model fed by the intake, the stream on a free port, and the feed beside it
// with a connected client, the witness.
struct Rig {
    explicit Rig(StreamServer::Timing timing = kTiming) : server(model, loopback::freePort(), steadyClock, timing) {}

    bool start()
    {
        if (!server.start() || !feed.start())
            return false;
        QSignalSpy connected(&witness, &QWebSocket::connected);
        witness.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(feed.port())));
        return connected.wait(kWait);
    }
    quint16 port() const { return server.port(); }
    // A ride's update as the feed delivers it.
    void got(int power) { intake.got(ride(power)); }
    // The witness's update came through the feed.
    bool fed(int power)
    {
        witness.sendTextMessage(QString::fromUtf8(loopback::powerMessage(power)));
        return QTest::qWaitFor([&] { return model.state().power == power; }, kWait);
    }

    SettingsStore store = SettingsStore::fromJson("{}");
    Model model{store};
    FakeHudWindow window;
    Intake intake{model, window};
    StreamServer server;
    Server feed{[this](const RideState& s) { intake.got(s); }, loopback::freePort()};
    QWebSocket witness;
};

} // namespace

class TestStream : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void pageIsSelfContained();
    void cardIsTheToolkitsDrawing_data();
    void cardIsTheToolkitsDrawing();
    void cardFollowsTheRide();
    void drawnOncePerChange();
    void waitingPageLearnsAtOnce();
    void sharingFollowsTheSetting();
    void takenPortIsOneLine();
    void refusedRequestsAreClosed_data();
    void refusedRequestsAreClosed();
    void stalledAndHugeRequestsAreClosed();
    void floodLeavesCardAndFeed();
};

void TestStream::pageIsSelfContained()
{
    Rig rig;
    QVERIFY(rig.start());
    const Reply page = ask(rig.port(), get(rig.port(), "/"));
    QCOMPARE(page.status, 200);
    QVERIFY(page.closed);
    QCOMPARE(page.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
    // Nothing from elsewhere: no address in it, and the browser told to load none.
    QVERIFY(page.body.contains("/card.png"));
    QVERIFY(!page.body.contains("://"));
    QVERIFY(!page.body.contains("@import"));
    QVERIFY(page.header("Content-Security-Policy").startsWith("default-src 'none';"));
}

void TestStream::cardIsTheToolkitsDrawing_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("scale");
    QTest::addColumn<double>("size");
    QTest::newRow("default") << QByteArray("/card.png") << 2 << 1.0;
    for (int s = 1; s <= 4; ++s)
        QTest::addRow("scale=%d", s) << "/card.png?scale=" + QByteArray::number(s) << s << 1.0;
    QTest::newRow("Extra large") << QByteArray("/card.png") << 2 << 1.5;
}

void TestStream::cardIsTheToolkitsDrawing()
{
    QFETCH(QByteArray, target);
    QFETCH(int, scale);
    QFETCH(double, size);

    Rig rig;
    QVERIFY(rig.start());
    rig.model.setScale(size);
    rig.model.setOpacity(0.6);
    rig.got(231);
    const Reply card = ask(rig.port(), get(rig.port(), target));
    QCOMPARE(card.status, 200);
    QCOMPARE(card.header("Content-Type"), QByteArray("image/png"));
    const QImage got = card.image().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(got.hasAlphaChannel());
    const QImage want = drawing(rig.model.state(), rig.model.card(), scale).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(got.size(), want.size());
    QCOMPARE(differingPixels(got, want), 0);
    // The corner is the shadow's clear margin: it lets the scene through.
    QCOMPARE(qAlpha(got.pixel(0, 0)), 0);
}

void TestStream::cardFollowsTheRide()
{
    Rig rig;
    QVERIFY(rig.start());
    const auto card = [&] { return ask(rig.port(), get(rig.port(), "/card.png")).image(); };

    // No ride yet: a clear picture of the card's size.
    const QImage before = card();
    QVERIFY(transparent(before));
    QCOMPARE(before.size(), drawing(rig.model.state(), rig.model.card(), 2).size());

    rig.got(231);
    QVERIFY(!transparent(card()));
    // Hidden on screen for the rest of the ride: the stream still shows it.
    rig.intake.hideNow();
    rig.got(232);
    QVERIFY(!rig.window.visible);
    QCOMPARE(differingPixels(card().convertToFormat(QImage::Format_ARGB32),
                             drawing(rig.model.state(), rig.model.card(), 2).convertToFormat(QImage::Format_ARGB32)),
             0);

    // The live window's end: gone, as the card on screen goes.
    rig.model.lastAt = steadyClock() - Intake::kLiveWindow;
    QVERIFY(transparent(card()));
    rig.model.lastAt = steadyClock() - Intake::kLiveWindow + 1;
    QVERIFY(!transparent(card()));
}

void TestStream::drawnOncePerChange()
{
    Rig rig;
    QVERIFY(rig.start());
    const auto tag = [&](const QByteArray& target) { return ask(rig.port(), get(rig.port(), target)).header("ETag"); };

    QCOMPARE(rig.server.picture().encodes(), 0); // nothing until asked
    rig.got(231);
    rig.got(232);
    QCOMPARE(rig.server.picture().encodes(), 0);

    const QByteArray first = tag("/card.png");
    QCOMPARE(tag("/card.png"), first);
    QCOMPARE(rig.server.picture().encodes(), 1);
    const QByteArray atFour = tag("/card.png?scale=4");
    QVERIFY(atFour != first);
    QCOMPARE(rig.server.picture().encodes(), 2);

    // What the picture does not show changes nothing.
    rig.model.setLocked(true);
    rig.model.setLive(!rig.model.live());
    rig.got(232);
    QCOMPARE(tag("/card.png"), first);
    QCOMPARE(rig.server.picture().encodes(), 2);

    // What it shows is drawn anew, once.
    rig.got(233);
    const QByteArray next = tag("/card.png");
    QVERIFY(next != first);
    QCOMPARE(tag("/card.png"), next);
    QCOMPARE(rig.server.picture().encodes(), 3);
}

void TestStream::waitingPageLearnsAtOnce()
{
    Rig rig;
    QVERIFY(rig.start());
    rig.got(231);
    const Reply first = ask(rig.port(), get(rig.port(), "/card.png"));
    const QByteArray tag = first.header("ETag");
    QVERIFY(!tag.isEmpty());
    const QByteArray again = get(rig.port(), "/card.png", "If-None-Match: " + tag + "\r\n");

    // Nothing changes: after the hold, 304 and the same tag.
    {
        Asker page(rig.port(), again);
        QVERIFY(page.finish());
        const Reply r = page.reply();
        QCOMPARE(r.status, 304);
        QCOMPARE(r.header("ETag"), tag);
        QVERIFY(r.body.isEmpty());
    }
    // A ride's update: answered with it, well before the hold ends.
    {
        Asker page(rig.port(), again);
        QTest::qWait(kTiming.holdMs / 4);
        QVERIFY(!page.done());
        rig.got(250);
        QVERIFY(page.finish(kTiming.holdMs / 2));
        const Reply r = page.reply();
        QCOMPARE(r.status, 200);
        QVERIFY(r.header("ETag") != tag);
        QCOMPARE(differingPixels(r.image().convertToFormat(QImage::Format_ARGB32),
                                 drawing(rig.model.state(), rig.model.card(), 2).convertToFormat(QImage::Format_ARGB32)),
                 0);
    }
    // The ride ends: the waiting page gets the clear picture when the card
    // leaves, without another update.
    {
        rig.model.lastAt = steadyClock() - Intake::kLiveWindow + 0.2;
        const QByteArray now = ask(rig.port(), get(rig.port(), "/card.png")).header("ETag");
        Asker page(rig.port(), get(rig.port(), "/card.png", "If-None-Match: " + now + "\r\n"));
        QVERIFY(page.finish(kTiming.holdMs / 2 + 200));
        const Reply r = page.reply();
        QCOMPARE(r.status, 200);
        QVERIFY(transparent(r.image()));
    }
}

void TestStream::sharingFollowsTheSetting()
{
    testenv::ConfigHome home;
    SettingsStore store;
    Model model{store};
    const quint16 port = loopback::freePort();
    Sharing sharing(model, port);
    const auto answered = [&] { return ask(port, get(port, "/")).status == 200; };

    QVERIFY(!sharing.server().listening()); // off by default
    QVERIFY(!answered());
    model.setStreaming(true);
    QVERIFY(answered());

    // Off closes the port at once, a page waiting on it included.
    const QByteArray tag = ask(port, get(port, "/card.png")).header("ETag");
    Asker waiting(port, get(port, "/card.png", "If-None-Match: " + tag + "\r\n"));
    QTRY_COMPARE_WITH_TIMEOUT(sharing.server().waiting(), 1, kWait);
    model.setStreaming(false);
    QVERIFY(!sharing.server().listening());
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(!probe.waitForConnected(kWait));
    QCOMPARE(probe.error(), QAbstractSocket::ConnectionRefusedError);
    QVERIFY(waiting.finish(kWait));
    QCOMPARE(waiting.reply().status, 0);

    model.setStreaming(true);
    QVERIFY(answered());
}

void TestStream::takenPortIsOneLine()
{
    testenv::ConfigHome home;
    home.writeSettings(R"({"stream":true})");
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost));
    SettingsStore store;
    Model model{store};

    StderrCapture err;
    Sharing sharing(model, other.serverPort());
    // Ride updates do not try again.
    for (int i = 0; i < 3; ++i)
        model.setState(ride(200 + i));
    const QByteArray said = err.finish();
    QVERIFY(!sharing.server().listening());
    QCOMPARE(said.count('\n'), 1);
    QVERIFY2(said.contains("cannot share the card on port " + QByteArray::number(other.serverPort()) + ": "),
             said.constData());
}

void TestStream::refusedRequestsAreClosed_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::newRow("wrong Host") << QByteArray("GET / HTTP/1.1\r\nHost: evil.example:PORT\r\n\r\n") << 421;
    QTest::newRow("no Host") << QByteArray("GET /card.png HTTP/1.0\r\n\r\n") << 421;
    QTest::newRow("a body") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nContent-Length: 5\r\n\r\nhello")
                            << 413;
    QTest::newRow("bytes behind the request") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\nGET /")
                                              << 413;
    QTest::newRow("POST") << QByteArray("POST / HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nContent-Length: 2\r\n\r\n{}")
                          << 405;
    QTest::newRow("HEAD") << QByteArray("HEAD /card.png HTTP/1.1\r\nHost: localhost:PORT\r\n\r\n") << 405;
    QTest::newRow("another path") << QByteArray("GET /../settings.json HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n")
                                  << 404;
    QTest::newRow("a WebSocket's opening") << QByteArray("GET /ws HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nUpgrade: "
                                                         "websocket\r\nConnection: Upgrade\r\n\r\n")
                                           << 404;
    // The start of a TLS hello, then a blank line.
    QTest::newRow("not HTTP") << QByteArray::fromHex("160301020001000001fc03030d0a0d0a") << 400;
}

void TestStream::refusedRequestsAreClosed()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    Rig rig;
    QVERIFY(rig.start());
    rig.got(231);
    const QByteArray tag = ask(rig.port(), get(rig.port(), "/card.png")).header("ETag");

    const Reply r = ask(rig.port(), request.replace("PORT", QByteArray::number(rig.port())));
    QCOMPARE(r.status, status);
    QVERIFY(r.closed);
    if (status == 405)
        QCOMPARE(r.header("Allow"), QByteArray("GET"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.server.connections(), 0, kWait);
    QCOMPARE(ask(rig.port(), get(rig.port(), "/card.png")).header("ETag"), tag);
}

void TestStream::stalledAndHugeRequestsAreClosed()
{
    Rig rig;
    QVERIFY(rig.start());
    rig.got(231);
    const quint16 port = rig.port();
    const QByteArray request = get(port, "/card.png");
    processmemory::resetPeak();
    const qint64 before = processmemory::resident();

    // One byte every 100 ms: always sending, never done within the deadline.
    Asker trickle(port, {});
    qsizetype trickled = 0;
    QTimer drip;
    connect(&drip, &QTimer::timeout, &drip, [&] {
        if (trickle.socket().state() == QAbstractSocket::ConnectedState && trickled < request.size())
            trickle.socket().write(request.mid(trickled++, 1));
    });
    drip.start(100);
    Asker silent(port, {});
    // Header lines without end, megabytes of them.
    constexpr qint64 kAttackBytes = 64 * kMiB;
    Asker endless(port, request.left(request.indexOf("\r\n") + 2));
    const QByteArray line = "X-Pad: " + QByteArray(64 * 1024, 'x') + "\r\n";
    qint64 padded = 0;
    const auto topUp = [&] {
        while (endless.socket().state() == QAbstractSocket::ConnectedState && endless.socket().bytesToWrite() < 256 * 1024
               && padded < kAttackBytes) {
            endless.socket().write(line);
            padded += line.size();
        }
    };
    connect(&endless.socket(), &QTcpSocket::connected, &endless.socket(), topUp);
    connect(&endless.socket(), &QTcpSocket::bytesWritten, &endless.socket(), topUp);

    // Meanwhile the page is served and the feed delivers.
    QCOMPARE(ask(port, request).status, 200);
    QVERIFY(rig.fed(240));

    for (Asker* a : {&trickle, &silent, &endless})
        QVERIFY(a->finish(kTiming.deadlineMs + kWait));
    QVERIFY2(trickled < request.size(), "the trickled request finished before its deadline");
    QVERIFY2(padded < kAttackBytes, "the stream read an endless head to its end");
    QCOMPARE(trickle.reply().status, 0);
    QTRY_COMPARE_WITH_TIMEOUT(rig.server.connections(), 0, kWait);
    QVERIFY(rig.fed(241));
    QCOMPARE(ask(port, request).status, 200);
    settle();
    if (processmemory::kMeaningful)
        QVERIFY2(processmemory::peak() - before < 16 * kMiB, "the stream kept what a peer sent");
}

void TestStream::floodLeavesCardAndFeed()
{
    // The pages wait through the whole flood.
    Rig rig({kTiming.deadlineMs, 10 * kWait});
    QVERIFY(rig.start());
    rig.got(231);
    const quint16 port = rig.port();
    const QByteArray tag = ask(port, get(port, "/card.png")).header("ETag");
    const QByteArray wait = get(port, "/card.png", "If-None-Match: " + tag + "\r\n");
    // Pages waiting for the next picture are never what makes room.
    std::vector<std::unique_ptr<Asker>> pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back(std::make_unique<Asker>(port, wait));
    QTRY_COMPARE_WITH_TIMEOUT(rig.server.waiting(), 3, kWait);

    // 1,000 connections, 50 at a time, that send nothing or half a request
    // and stay; far more than the stream keeps at once.
    std::vector<std::unique_ptr<Asker>> flood;
    for (int opened = 0; opened < 1000; opened += 50) {
        for (int i = 0; i < 50; ++i)
            flood.push_back(std::make_unique<Asker>(port, i % 2 ? get(port, "/card.png").left(20) : QByteArray()));
        QVERIFY(QTest::qWaitFor([&] { return rig.server.connections() >= StreamServer::kMaxConnections; }, kWait));
        QVERIFY(rig.server.connections() <= StreamServer::kMaxConnections);
    }
    // Served meanwhile, once every one of them has arrived (a request that
    // comes while a burst is still being taken may be what makes room for
    // it; the page asks again): a page's request, and the feed.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return std::all_of(flood.begin(), flood.end(), [](const auto& a) {
                return a->done() || a->socket().state() == QAbstractSocket::ConnectedState;
            });
        },
        kWait));
    settle();
    QCOMPARE(ask(port, get(port, "/card.png")).header("ETag"), tag);
    QVERIFY(rig.fed(250));
    // The waiting pages learn of the update.
    for (auto& p : pages) {
        QVERIFY(p->finish());
        QCOMPARE(p->reply().status, 200);
        QVERIFY(p->reply().header("ETag") != tag);
    }
    flood.clear();
    QTRY_COMPARE_WITH_TIMEOUT(rig.server.connections(), 0, kWait);
    QCOMPARE(ask(port, get(port, "/")).status, 200);
}

QTEST_MAIN(TestStream)
#include "tst_stream.moc"
