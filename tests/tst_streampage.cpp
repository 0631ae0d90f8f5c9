// The card in a streaming program, as a streamer uses it: the real program
// shares its card, Debian's Chromium (headless, the engine streaming programs
// embed for their browser sources) keeps the page open on a transparent
// background at the size the page states, and a ride comes over the real
// WebSocket. Each screenshot must be the toolkit's drawing of what was sent,
// on nothing: while the card shows on screen, while the rider hid it there,
// gone 8 s after the ride's last update, and back with the next ride.
#include "stream/StreamServer.h"

#include "RideFeed.h"
#include "TestEnv.h"
#include "TestTools.h"
#include "Warnings.h"
#include "XDesktop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <QtTest>

namespace {

constexpr int kWait = 20000;
// As tst_feedclients: a pixel differs where a channel (premultiplied, alpha
// included) is further off than this, and the card matches where at most
// kMostDiffering pixels do. One digit changed differs over hundreds.
constexpr int kChannelTolerance = 64;
constexpr int kMostDiffering = 16;
constexpr int kPixelsPerPoint = 2;

// What RideFeed::send sends.
QJsonObject update(int power)
{
    return {{"power", power}, {"zone", "Z3"}, {"hr", "142"}, {"cad", "91"}, {"time", "12:04"}};
}

struct Drawing {
    QImage image;
    QSize points;
};

// The card as the toolkit draws that update, at two pixels per point, on nothing.
Drawing drawing(int power, const QString& dir, QString* why)
{
    const QString updateFile = dir + QStringLiteral("/update.json");
    const QString picture = dir + QStringLiteral("/drawing.png");
    QFile f(updateFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *why = QStringLiteral("cannot write ") + updateFile;
        return {};
    }
    f.write(QJsonDocument(update(power)).toJson(QJsonDocument::Compact));
    f.close();
    QProcess p;
    p.start(QStringLiteral(BRISOLO_BUILD_DIR "/tests/card_picture"),
            {updateFile, QString::number(kPixelsPerPoint), QStringLiteral("00000000"), picture});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = QStringLiteral("card_picture did not draw the update: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    const QStringList size = QString::fromUtf8(p.readAllStandardOutput()).split(u' ');
    return {QImage(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied),
            QSize(size.value(0).toInt(), size.value(1).trimmed().toInt())};
}

int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            count += std::abs(qRed(pa[x]) - qRed(pb[x])) > kChannelTolerance
                || std::abs(qGreen(pa[x]) - qGreen(pb[x])) > kChannelTolerance
                || std::abs(qBlue(pa[x]) - qBlue(pb[x])) > kChannelTolerance
                || std::abs(qAlpha(pa[x]) - qAlpha(pb[x])) > kChannelTolerance;
    }
    return count;
}

bool transparent(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return !image.isNull();
}

// Chromium's DevTools protocol on its browser endpoint, driving one page.
class DevTools {
public:
    bool open(const QUrl& browser)
    {
        QObject::connect(&ws_, &QWebSocket::textMessageReceived, &ws_, [this](const QString& text) {
            const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
            if (o.contains(QStringLiteral("id")))
                replies_.insert(o.value(QStringLiteral("id")).toInt(), o);
        });
        ws_.setMaxAllowedIncomingMessageSize(64 << 20);
        ws_.open(browser);
        if (!QTest::qWaitFor([this] { return ws_.state() == QAbstractSocket::ConnectedState; }, kWait))
            return false;
        for (const QJsonValue t : call(QStringLiteral("Target.getTargets")).value(QStringLiteral("targetInfos")).toArray())
            if (t[QStringLiteral("type")] == QStringLiteral("page")) {
                session_ = call(QStringLiteral("Target.attachToTarget"),
                                {{"targetId", t[QStringLiteral("targetId")]}, {"flatten", true}})
                               .value(QStringLiteral("sessionId"))
                               .toString();
                break;
            }
        return !session_.isEmpty();
    }

    // On the page; its result, or an empty object.
    QJsonObject page(const QString& method, const QJsonObject& params = {}) { return call(method, params, session_); }

    QImage screenshot()
    {
        const QByteArray png = QByteArray::fromBase64(
            page(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}}).value(QStringLiteral("data")).toString().toLatin1());
        return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

private:
    QJsonObject call(const QString& method, const QJsonObject& params = {}, const QString& session = {})
    {
        const int id = ++id_;
        QJsonObject o{{"id", id}, {"method", method}, {"params", params}};
        if (!session.isEmpty())
            o.insert(QStringLiteral("sessionId"), session);
        ws_.sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        if (!QTest::qWaitFor([&] { return replies_.contains(id); }, kWait))
            return {};
        return replies_.take(id).value(QStringLiteral("result")).toObject();
    }

    QWebSocket ws_;
    QString session_;
    int id_ = 0;
    QHash<int, QJsonObject> replies_;
};

void stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

} // namespace

class TestStreamPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { warnings::failOnUnexpectedWarnings(); }
    void pageInChromiumFollowsTheRide();
};

void TestStreamPage::initTestCase()
{
    const QString missing = testtools::missing({"Xvfb", "openbox", "xcompmgr", "xdotool", "xprop", "xwininfo", "feh",
                                                "import", "chromium"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestStreamPage::pageInChromiumFollowsTheRide()
{
    QTemporaryDir work, profile;
    QString why;
    const Drawing first = drawing(231, work.path(), &why);
    QVERIFY2(!first.image.isNull(), qPrintable(why));
    const Drawing second = drawing(254, work.path(), &why);
    QVERIFY2(!second.image.isNull(), qPrintable(why));
    QCOMPARE(second.points, first.points);
    QVERIFY2(differingPixels(first.image, second.image) > 10 * kMostDiffering, "the two rides look too alike");

    // The tests before this one in this network leave their clients' closed
    // connections in TIME_WAIT for a minute, on ports from the range the
    // stream's port is in; while one holds it, the HUD cannot listen there
    // and says so in one line (tst_stream checks that line). Linux lets a
    // listener take such a port only once that minute is over.
    const quint16 port = brisolo::StreamServer::kPort;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     QTcpServer probe;
                     return probe.listen(QHostAddress::LocalHost, port);
                 },
                 70000),
             "the stream's port stays taken");

    XDesktop::Options options;
    options.tray = XDesktop::Tray::None;
    XDesktop desk(options);
    QVERIFY2(desk.ok(), qPrintable(desk.error()));
    desk.writeSettings(R"({"stream":true})");
    QVERIFY2(desk.startHud(), qPrintable(desk.error()));
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     QTcpSocket probe;
                     probe.connectToHost(QHostAddress::LocalHost, port);
                     return probe.waitForConnected(200);
                 },
                 kWait),
             qPrintable(QStringLiteral("the HUD does not share its card; it said: ")
                        + QString::fromLocal8Bit(desk.hud()->readAllStandardError())
                        + QStringLiteral("\nsettings: ") + QString::fromUtf8(desk.readSettings())));

    QProcess chromium;
    const auto ended = qScopeGuard([&] { stop(chromium); });
    QProcessEnvironment env = desk.environment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("HOME"), profile.path());
    chromium.setProcessEnvironment(env);
    chromium.start(QStringLiteral("chromium"),
                   {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                    QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                    QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                    QStringLiteral("--disable-sync"), QStringLiteral("--hide-scrollbars"),
                    QStringLiteral("--remote-debugging-port=0"),
                    QStringLiteral("--user-data-dir=") + profile.filePath("data"),
                    QStringLiteral("http://127.0.0.1:%1/").arg(port)});
    QVERIFY2(chromium.waitForStarted(10000), qPrintable(chromium.errorString()));
    QByteArray said;
    static const QRegularExpression listening(QStringLiteral("DevTools listening on (ws://\\S+)"));
    QRegularExpressionMatch endpoint;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     chromium.waitForReadyRead(100);
                     said += chromium.readAllStandardError();
                     endpoint = listening.match(QString::fromUtf8(said));
                     return endpoint.hasMatch() || chromium.state() == QProcess::NotRunning;
                 },
                 30000) && endpoint.hasMatch(),
             said.constData());
    DevTools tools;
    QVERIFY2(tools.open(QUrl(endpoint.captured(1))), "no page in Chromium to drive");
    // A browser source: transparent, at the card's size in points, here at
    // two pixels each so its pixels are the drawing's.
    tools.page(QStringLiteral("Emulation.setDefaultBackgroundColorOverride"),
               {{"color", QJsonObject{{"r", 0}, {"g", 0}, {"b", 0}, {"a", 0}}}});
    tools.page(QStringLiteral("Emulation.setDeviceMetricsOverride"),
               {{"width", first.points.width()}, {"height", first.points.height()},
                {"deviceScaleFactor", kPixelsPerPoint}, {"mobile", false}});

    // Waits until the page shows `want` (or, without one, nothing).
    const auto shows = [&](const QImage* want, const QString& name, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        QImage shot;
        do {
            shot = tools.screenshot();
            if (want ? shot.size() == want->size() && differingPixels(shot, *want) <= kMostDiffering : transparent(shot))
                return true;
            QTest::qWait(100);
        } while (clock.elapsed() < timeoutMs);
        const QString path = QStringLiteral(BRISOLO_BUILD_DIR "/screenshots/streampage-%1.png").arg(name);
        QDir().mkpath(QFileInfo(path).path());
        shot.save(path);
        why = QStringLiteral("the page did not show %1 (it showed %2)").arg(name, path);
        return false;
    };

    // Before a ride: nothing.
    QVERIFY2(shows(nullptr, QStringLiteral("nothing-before"), kWait), qPrintable(why));

    RideFeed feed;
    QVERIFY(feed.open());
    int power = 231;
    QTimer ride;
    connect(&ride, &QTimer::timeout, &ride, [&] { feed.send(power); });
    ride.start(1000);
    feed.send(power);
    QVERIFY2(shows(&first.image, QStringLiteral("first"), 15000), qPrintable(why));
    QVERIFY(QTest::qWaitFor([&] { return desk.hudPanel().has_value(); }, kWait));
    // The page says the size the browser source should have.
    const QString title = tools.page(QStringLiteral("Runtime.evaluate"), {{"expression", "document.title"}})
                              .value(QStringLiteral("result"))[QStringLiteral("value")]
                              .toString();
    QVERIFY2(title.contains(QStringLiteral("%1 \u00d7 %2").arg(first.points.width()).arg(first.points.height())),
             qPrintable(title));

    // Hidden on screen for the rest of the ride: the stream shows it on.
    QProcess hide;
    hide.setProcessEnvironment(desk.environment());
    hide.start(QStringLiteral(BRISOLO_BINARY), {QStringLiteral("--hide")});
    QVERIFY(hide.waitForFinished(kWait));
    QVERIFY(QTest::qWaitFor([&] { return !desk.hudPanel(); }, kWait));
    power = 254;
    feed.send(power);
    QVERIFY2(shows(&second.image, QStringLiteral("second-hidden-on-screen"), 15000), qPrintable(why));
    QVERIFY(!desk.hudPanel());

    // The ride ends: the card stays a while, and is gone 8 s after the last update.
    ride.stop();
    feed.send(power);
    QElapsedTimer sinceLast;
    sinceLast.start();
    QTest::qWait(3000);
    QVERIFY2(shows(&second.image, QStringLiteral("second-after-3s"), 0), qPrintable(why));
    QVERIFY2(shows(nullptr, QStringLiteral("nothing-after-the-ride"), 15000), qPrintable(why));
    QVERIFY2(sinceLast.elapsed() >= 7000, qPrintable(QStringLiteral("gone after %1 ms").arg(sinceLast.elapsed())));

    // The next ride brings it back (on screen too: it was hidden for that ride only).
    power = 231;
    feed.send(power);
    QVERIFY2(shows(&first.image, QStringLiteral("first-again"), 15000), qPrintable(why));

    QCOMPARE(desk.hud()->state(), QProcess::Running);
    const QByteArray hudErr = desk.hud()->readAllStandardError();
    QVERIFY2(hudErr.isEmpty(), hudErr.constData());
}

QTEST_MAIN(TestStreamPage)
#include "tst_streampage.moc"
