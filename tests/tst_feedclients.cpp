// Feed clients that are not ours, run as a training application runs them,
// against the real program on a real X desktop: the README's browser snippet,
// exactly as the README gives it, in Debian's Chromium (headless) from a page
// served on 127.0.0.1; and Node.js with npm's ws, in text frames and in binary
// ones. The card on screen must be the toolkit's drawing of what each one
// sent, so a wrong, stale or missing number fails.
#include "TestEnv.h"
#include "TestTools.h"
#include "XDesktop.h"
#include "Warnings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kWsModules = QStringLiteral(BRISOLO_SOURCE_DIR "/.deps/tests/node_modules");

// A pixel differs from the drawing where a channel is further off than this;
// the card matches where at most kMostDiffering pixels do. The X11 card's text
// edges are not the offscreen drawing's to the bit: measured on Debian 12, 36
// at most, over no more than a few hundred edge pixels (RMSE 0.0066). One
// digit of the heart rate or cadence changed makes about 185 pixels differ,
// one of the power about 860.
constexpr int kChannelTolerance = 64;
constexpr int kMostDiffering = 16;

// The README's one code block in that language.
QString readmeBlock(const QString& language, QString* why)
{
    QFile readme(QStringLiteral(BRISOLO_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("README.md cannot be read");
        return {};
    }
    const QString text = QString::fromUtf8(readme.readAll());
    const QRegularExpression block(QStringLiteral("^```%1\\n(.*?)^```$").arg(language),
                                   QRegularExpression::MultilineOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList blocks;
    for (const QRegularExpressionMatch& m : block.globalMatch(text))
        blocks << m.captured(1);
    if (blocks.size() != 1) {
        *why = QStringLiteral("the README should show exactly one %1 block, not %2").arg(language).arg(blocks.size());
        return {};
    }
    return blocks.first();
}

// The update the browser snippet sends: the object literal it gives
// JSON.stringify, its bare keys quoted.
QJsonObject snippetUpdate(const QString& snippet, QString* why)
{
    static const QRegularExpression sent(QStringLiteral("JSON\\.stringify\\((\\{[^}]*\\})\\)"));
    const QRegularExpressionMatch m = sent.match(snippet);
    if (!m.hasMatch()) {
        *why = QStringLiteral("the browser snippet sends no JSON.stringify({...}) of an object literal");
        return {};
    }
    static const QRegularExpression bareKey(QStringLiteral("([{,]\\s*)([A-Za-z_]\\w*)\\s*:"));
    QString json = m.captured(1);
    json.replace(bareKey, QStringLiteral("\\1\"\\2\":"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (!doc.isObject()) {
        *why = QStringLiteral("the snippet's update %1 does not read as JSON: %2").arg(json, error.errorString());
        return {};
    }
    return doc.object();
}

// The card as the toolkit draws that update at one pixel a point over a
// solid background: what the X11 card on a compositor shows over it.
QImage drawing(const QJsonObject& update, const QColor& background, const QString& dir, QString* why)
{
    const QString updateFile = dir + QStringLiteral("/update.json");
    const QString picture = dir + QStringLiteral("/drawing.png");
    QFile f(updateFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *why = QStringLiteral("cannot write ") + updateFile;
        return {};
    }
    f.write(QJsonDocument(update).toJson(QJsonDocument::Compact));
    f.close();
    QProcess p;
    p.setProcessEnvironment(testenv::programEnvironment());
    p.start(QStringLiteral(BRISOLO_BUILD_DIR "/tests/card_picture"),
            {updateFile, QStringLiteral("1"), background.name().mid(1), picture});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *why = QStringLiteral("card_picture did not draw the update: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    return QImage(picture).convertToFormat(QImage::Format_RGB32);
}

// How many pixels of two pictures of one size differ by more than the
// tolerance in some channel.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (std::abs(qRed(pa[x]) - qRed(pb[x])) > kChannelTolerance ||
                std::abs(qGreen(pa[x]) - qGreen(pb[x])) > kChannelTolerance ||
                std::abs(qBlue(pa[x]) - qBlue(pb[x])) > kChannelTolerance)
                ++count;
        }
    }
    return count;
}

// Waits until the card on screen is the drawing, within the tolerance; else
// says what it saw last.
bool cardShows(const XDesktop& desk, const QImage& want, const QString& name, QString* why)
{
    QElapsedTimer clock;
    clock.start();
    *why = QStringLiteral("the card never showed");
    do {
        if (const auto card = desk.hudPanel()) {
            if (card->frame.size() != want.size()) {
                *why = QStringLiteral("the card is %1x%2, its drawing %3x%4")
                           .arg(card->frame.width())
                           .arg(card->frame.height())
                           .arg(want.width())
                           .arg(want.height());
            } else {
                const QString path = desk.screenshot(name);
                const QImage shown = QImage(path).copy(card->frame).convertToFormat(QImage::Format_RGB32);
                const int differing = differingPixels(shown, want);
                if (differing <= kMostDiffering)
                    return true;
                // Beside the screenshot, to look at when it fails.
                const QString card = path.chopped(4) + QStringLiteral("-card.png");
                const QString drawn = path.chopped(4) + QStringLiteral("-drawing.png");
                shown.save(card);
                want.save(drawn);
                *why = QStringLiteral("%1 of the card's pixels differ from the drawing of what was sent (%2, %3)")
                           .arg(differing)
                           .arg(card, drawn);
            }
        }
        QTest::qWait(250);
    } while (clock.elapsed() < 15000);
    return false;
}

// Ends a client as its user would close it, or kills it if it does not go.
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

QString lastLines(const QByteArray& text)
{
    return QString::fromLocal8Bit(text).trimmed().split(u'\n').mid(-8).join(u'\n');
}

} // namespace

class TestFeedClients : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { warnings::failOnUnexpectedWarnings(); }
    void readmeBrowserSnippetInChromium();
    void nodeWsTextAndBinary();

private:
    // A desktop with the HUD waiting for a ride, or null with the test failed.
    std::unique_ptr<XDesktop> startDesktop();
    void expectQuietHud(const XDesktop& desk);
};

void TestFeedClients::initTestCase()
{
    // Tools this test drives; CI installs them with the rest, so missing is a failure.
    const QString missing = testtools::missing({"Xvfb", "openbox", "xcompmgr", "xdotool", "xprop", "xwininfo", "feh",
                                                "import", "/usr/bin/python3", "chromium", "node"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QVERIFY2(QFileInfo::exists(kWsModules + QStringLiteral("/ws/package.json")),
             "npm's ws is not fetched: run scripts/setup.sh --tests");
}

std::unique_ptr<XDesktop> TestFeedClients::startDesktop()
{
    // The card is all this looks at.
    XDesktop::Options options;
    options.tray = XDesktop::Tray::None;
    auto desk = std::make_unique<XDesktop>(options);
    [&] {
        QVERIFY2(desk->ok(), qPrintable(desk->error()));
        QVERIFY2(desk->startHud(), qPrintable(desk->error()));
        QVERIFY2(!desk->hudPanel(), "no HUD before a ride");
    }();
    return QTest::currentTestFailed() ? nullptr : std::move(desk);
}

void TestFeedClients::expectQuietHud(const XDesktop& desk)
{
    // Nothing the program received made it complain.
    QCOMPARE(desk.hud()->state(), QProcess::Running);
    const QByteArray hudErr = desk.hud()->readAllStandardError();
    QVERIFY2(hudErr.isEmpty(), hudErr.constData());
}

void TestFeedClients::readmeBrowserSnippetInChromium()
{
    QString why;
    const QString snippet = readmeBlock(QStringLiteral("js"), &why);
    QVERIFY2(!snippet.isEmpty(), qPrintable(why));
    const QJsonObject sent = snippetUpdate(snippet, &why);
    QVERIFY2(!sent.isEmpty(), qPrintable(why));

    QTemporaryDir site, work, profile;
    QFile page(site.filePath(QStringLiteral("index.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<!doctype html>\n<meta charset=\"utf-8\">\n<title>A training application</title>\n<script>\n" +
               snippet.toUtf8() + "</script>\n");
    page.close();

    auto desk = startDesktop();
    if (!desk)
        return;
    const QImage want = drawing(sent, desk->wallpaper(), work.path(), &why);
    QVERIFY2(!want.isNull(), qPrintable(why));

    // The page's origin is this machine, as a local training application's is.
    QProcess server, chromium;
    const auto ended = qScopeGuard([&] {
        stop(chromium);
        stop(server);
    });
    server.start(kPython, {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("0"),
                           QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"),
                           site.path()});
    QByteArray said;
    static const QRegularExpression serving(QStringLiteral("port (\\d+)"));
    QRegularExpressionMatch port;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     server.waitForReadyRead(100);
                     said += server.readAllStandardOutput();
                     port = serving.match(QString::fromUtf8(said));
                     return port.hasMatch() || server.state() == QProcess::NotRunning;
                 },
                 30000) &&
                 port.hasMatch(),
             qPrintable(QStringLiteral("the page's server did not start: ") + QString::fromUtf8(said) +
                        QString::fromLocal8Bit(server.readAllStandardError())));

    QProcessEnvironment env = desk->environment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("HOME"), profile.path());
    chromium.setProcessEnvironment(env);
    // Without the background networking it would reach out to the network at
    // start; headless as root it needs no sandbox and no GPU.
    chromium.start(QStringLiteral("chromium"),
                   {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                    QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                    QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                    QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile.filePath("data"),
                    QStringLiteral("http://127.0.0.1:%1/index.html").arg(port.captured(1))});
    QVERIFY2(chromium.waitForStarted(10000), qPrintable(chromium.errorString()));

    const bool shown = cardShows(*desk, want, QStringLiteral("feedclients-chromium"), &why);
    const bool running = chromium.state() == QProcess::Running;
    stop(chromium);
    stop(server);
    QVERIFY2(shown, qPrintable(why + QStringLiteral("\nChromium said:\n") + lastLines(chromium.readAllStandardError()) +
                               QStringLiteral("\nthe page's server said:\n") +
                               lastLines(server.readAllStandardError())));
    QVERIFY2(running, qPrintable(QStringLiteral("Chromium ended: ") + lastLines(chromium.readAllStandardError())));
    expectQuietHud(*desk);
}

void TestFeedClients::nodeWsTextAndBinary()
{
    // Two rides whose every number differs: the second shows only if its
    // binary frames are read.
    const QJsonObject text{{"power", 187}, {"hr", "128"}, {"cad", "88"}, {"zone", "Z2"}};
    const QJsonObject binary{{"power", 254}, {"hr", "151"}, {"cad", "96"}, {"zone", "Z4"}};

    QTemporaryDir work;
    auto desk = startDesktop();
    if (!desk)
        return;
    QString why;
    const QImage wantText = drawing(text, desk->wallpaper(), work.path(), &why);
    QVERIFY2(!wantText.isNull(), qPrintable(why));
    const QImage wantBinary = drawing(binary, desk->wallpaper(), work.path(), &why);
    QVERIFY2(!wantBinary.isNull(), qPrintable(why));
    // What tells the two apart is many pixels, not a few the tolerance might hide.
    if (wantText.size() == wantBinary.size())
        QVERIFY2(differingPixels(wantText, wantBinary) > 10 * kMostDiffering,
                 "the two rides' drawings are too alike to tell apart");

    QProcess node;
    const auto ended = qScopeGuard([&] { stop(node); });
    QProcessEnvironment env = desk->environment();
    env.insert(QStringLiteral("NODE_PATH"), kWsModules);
    node.setProcessEnvironment(env);
    node.start(QStringLiteral("node"), {QStringLiteral(BRISOLO_SOURCE_DIR "/tests/clients/ws_client.js"),
                                        testenv::feedUrl().toString()});
    QVERIFY2(node.waitForStarted(10000), qPrintable(node.errorString()));
    QByteArray said;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     node.waitForReadyRead(100);
                     said += node.readAllStandardOutput();
                     return said.contains("open\n") || node.state() == QProcess::NotRunning;
                 },
                 30000) &&
                 said.contains("open\n"),
             qPrintable(QStringLiteral("the Node.js client did not connect: ") + QString::fromUtf8(said) +
                        QString::fromLocal8Bit(node.readAllStandardError())));

    node.write("text " + QJsonDocument(text).toJson(QJsonDocument::Compact) + '\n');
    QVERIFY2(cardShows(*desk, wantText, QStringLiteral("feedclients-node-text"), &why), qPrintable(why));
    node.write("binary " + QJsonDocument(binary).toJson(QJsonDocument::Compact) + '\n');
    QVERIFY2(cardShows(*desk, wantBinary, QStringLiteral("feedclients-node-binary"), &why), qPrintable(why));

    // The client closes, and the HUD answers its close as the protocol asks.
    node.closeWriteChannel();
    const bool closed = node.waitForFinished(10000);
    const QByteArray nodeErr = node.readAllStandardError();
    QVERIFY2(closed, "the Node.js client did not end after it closed");
    QVERIFY2(node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0, nodeErr.constData());
    QVERIFY2(nodeErr.isEmpty(), nodeErr.constData());
    expectQuietHud(*desk);
}

QTEST_MAIN(TestFeedClients)
#include "tst_feedclients.moc"
