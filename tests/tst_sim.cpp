// The ride simulator: its ride walked second by second without a socket, its
// command line, and the real program talking to a real WebSocket server.
#include "RideScript.h"
#include "SimOptions.h"
#include "Warnings.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtTest>

#include <csignal>
#include <map>
#include <set>

// Tests the simulator at three levels: the ride as a plain function of time, the reading of its
// options, and the built program talking to a WebSocket server in this process. The walk through
// the ride compares each update with the one before it, so it carries the last clock, distance and
// step along and depends on going through the updates in order. The tests of the program need the
// event loop both to serve the connection and to notice that the process has ended, so they wait
// with QTRY rather than block. One of them compares what arrived with what RideScript gives here
// for the same second.
class TestSim : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void wholeRideReadsSensibly_data();
    void wholeRideReadsSensibly();
    void options_data();
    void options();
    void sendsOneUpdateAndEnds();
    void waitsReconnectsAndStopsOnSignal_data();
    void waitsReconnectsAndStopsOnSignal();
};

namespace {

const QString simBinary = QStringLiteral(BRISOLO_BUILD_DIR "/brisolo-sim");

// "m:ss" or "h:mm:ss" as seconds; -1 when it is neither.
int clockSeconds(const QString& text)
{
    // Groups 1 and 2 belong to the short form, 3 to 5 to the long one. Minutes in the short form
    // may pass 59: "75:00" reads as 4500.
    static const QRegularExpression re(QStringLiteral(R"(^(?:(\d+):(\d\d)|(\d+):(\d\d):(\d\d))$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return -1;
    // An empty first group means that the long form matched. "41:07" gives 41 * 60 + 7 = 2467, and
    // "1:02:03" gives 3600 + 120 + 3 = 3723.
    if (!m.captured(1).isEmpty())
        return m.captured(1).toInt() * 60 + m.captured(2).toInt();
    return m.captured(3).toInt() * 3600 + m.captured(4).toInt() * 60 + m.captured(5).toInt();
}

// The kind each wire key must arrive as.
const std::map<QString, QJsonValue::Type>& wireKinds()
{
    using T = QJsonValue::Type;
    // The walk fails on any key that is not listed here, so a new key in the simulator's updates
    // needs an entry. Values such as heart rate, speed and distance travel as finished text, not
    // as numbers.
    static const std::map<QString, T> kinds{
        {"power", T::Double},    {"zone", T::String},     {"zoneColor", T::String}, {"powerColor", T::String},
        {"powerCls", T::String}, {"wkg", T::String},      {"hr", T::String},        {"hrAvg", T::String},
        {"cad", T::String},      {"cadCls", T::String},   {"cadAvg", T::String},    {"cadTarget", T::String},
        {"workout", T::Bool},    {"target", T::String},   {"left", T::String},      {"next", T::String},
        {"stepF", T::Double},    {"stepLeft", T::Double}, {"time", T::String},      {"speed", T::String},
        {"dist", T::String},     {"wbalF", T::Double},    {"wbalKj", T::String},    {"wbalLevel", T::String},
        {"paused", T::Bool},     {"labels", T::Object},
    };
    return kinds;
}

// Text that does not parse, or whose top level is not an object, gives an empty object, which
// callers see as empty or as unequal to what they expect.
QJsonObject parseObject(const QByteArray& bytes)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    return doc.isObject() ? doc.object() : QJsonObject();
}

} // namespace

// A check on the update `o` at ride second `t`, which it shows only on failure
// (building the text for every update would cost more than the walk itself).
#define CHECK_AT(cond)                                                                                  \
    do {                                                                                                \
        if (!(cond))                                                                                    \
            QFAIL(qPrintable(QStringLiteral(#cond " at %1 s: ").arg(t)                                  \
                             + QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))));    \
    } while (false)

void TestSim::wholeRideReadsSensibly_data()
{
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("wkg");     // pattern of the W/kg line
    QTest::addColumn<QString>("decimal"); // pattern of speed, distance and W′bal texts
    QTest::addColumn<bool>("labelled");
    QTest::newRow("en") << false << R"(^\d+\.\d W/kg · \d+% FTP$)" << R"(^\d+\.\d+$)"
                        << false;
    QTest::newRow("de") << true << "^\\d+,\\d W/kg · \\d+\u00a0% FTP$" << R"(^\d+,\d+$)"
                        << true;
}

// The whole ride at a high speed-up (two updates a second of ride) must pass
// through everything the HUD can show, and never run its clocks backwards.
void TestSim::wholeRideReadsSensibly()
{
    QFETCH(bool, german);
    QFETCH(QString, wkg);
    QFETCH(QString, decimal);
    QFETCH(bool, labelled);
    const QRegularExpression wkgRe(wkg), decimalRe(decimal), colourRe(QStringLiteral("^#[0-9a-f]{6}$"));
    const std::map<QString, QString> zoneColours{{"Z1", "#9ca3af"}, {"Z2", "#3b82f6"}, {"Z3", "#22c55e"},
                                                 {"Z4", "#eab308"}, {"Z5", "#f97316"}, {"Z6", "#ef4444"}};
    const auto language = german ? RideScript::Language::German : RideScript::Language::English;
    const RideScript script(language);
    // A second script, asked only now and then, to compare with the one that is asked for every
    // update.
    const RideScript again(language);
    QVERIFY(script.length() > 40 * 60);

    std::set<QString> zones, levels, powerClasses, cadClasses;
    bool sawLastTen = false, sawWorkout = false, sawFreeRide = false;
    int pausedUpdates = 0, lastTime = -1, steps = 0;
    // The start values let the first update pass: any distance is above -1 and any remaining time
    // is below 1e9.
    double lastDist = -1, lastStepLeft = 1e9;
    QString lastTarget, announcedNext;
    QJsonObject previous;

    // Half a second is exact in binary, so t gathers no rounding error over the ride.
    for (double t = 0; t <= script.length(); t += 0.5) {
        const QJsonObject o = script.at(t);
        // What goes over the wire is a JSON object of known keys of the right kinds.
        QCOMPARE(parseObject(QJsonDocument(o).toJson(QJsonDocument::Compact)), o);
        // Looks only at the keys that are present. One that is missing reads as an empty text
        // further down and fails the pattern it should match.
        for (auto it = o.begin(); it != o.end(); ++it) {
            const auto kind = wireKinds().find(it.key());
            if (kind == wireKinds().end() || it.value().type() != kind->second)
                QFAIL(qPrintable(QStringLiteral("unknown key or wrong kind: ") + it.key()));
        }
        // Hits the seconds 0, 97, 194 and so on, with two updates in each. The second script has
        // not seen the updates between them, so a result that depended on earlier calls would
        // differ.
        if (int(t) % 97 == 0)
            QCOMPARE(again.at(t), o); // a pure function of the ride clock

        const QString zone = o["zone"].toString();
        // The count comes first because at() throws for a zone that is not in the map.
        CHECK_AT(zoneColours.count(zone) && zoneColours.at(zone) == o["zoneColor"].toString());
        CHECK_AT(colourRe.match(o["powerColor"].toString()).hasMatch());
        CHECK_AT(wkgRe.match(o["wkg"].toString()).hasMatch());
        CHECK_AT(o["power"].toInt() >= 0 && o["power"].toInt() < 600);
        for (const char* key : {"speed", "dist", "wbalKj"})
            if (!decimalRe.match(o[key].toString()).hasMatch())
                QFAIL(qPrintable(QStringLiteral("%1 reads %2").arg(key, o[key].toString())));
        // Labels are sent with the German ride only. The English one must leave the key out
        // altogether, not send it empty.
        QCOMPARE(o.contains("labels"), labelled);
        if (labelled)
            for (const char* key : {"power", "W", "hr", "cad", "paused", "target", "interval", "next", "time",
                                    "speed", "kmh", "distance", "km", "kj"})
                QVERIFY2(!o["labels"][QString::fromLatin1(key)].toString().isEmpty(), key);
        zones.insert(zone);
        levels.insert(o["wbalLevel"].toString());
        const double wbalF = o["wbalF"].toDouble();
        CHECK_AT(wbalF >= 0 && wbalF <= 1);
        // Within 0.001 of a border the level is not checked, as the fraction could belong to
        // either side. So 0.497 must read "mid", while 0.4995 passes with any level.
        const bool nearBorder = std::abs(wbalF - 0.5) < 0.001 || std::abs(wbalF - 0.25) < 0.001;
        CHECK_AT(nearBorder || o["wbalLevel"].toString() == (wbalF >= 0.5 ? "ok" : wbalF >= 0.25 ? "mid" : "low"));

        // Clocks: elapsed time and distance never go back, and stand still while paused.
        const int time = clockSeconds(o["time"].toString());
        const double dist = o["dist"].toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        CHECK_AT(time >= lastTime && dist >= lastDist);
        const bool paused = o["paused"].toBool();
        if (paused) {
            ++pausedUpdates;
            QCOMPARE(o["power"].toInt(), 0);
            QCOMPARE(o["speed"].toString().toDouble(), 0.0);
            // Only two paused updates in a row must show the same clocks. Between the last riding
            // update and the first paused one, time may still have moved.
            if (previous.value("paused").toBool()) {
                QCOMPARE(time, lastTime);
                QCOMPARE(o["left"], previous.value("left"));
            }
        }
        lastTime = time;
        lastDist = dist;

        // The workout: steps count down, their last ten seconds light the outline.
        if (!o["workout"].toBool()) {
            sawFreeRide = true;
            // Without a workout the step members must be missing, not zero, and the target text
            // empty.
            CHECK_AT(!o.contains("stepF") && !o.contains("stepLeft") && o["target"].toString().isEmpty());
            QCOMPARE(o["powerCls"].toString(), QString());
            // Has to be stored before the continue, which skips the assignment at the end of the
            // loop. The first step after a free ride is recognised by comparing with this empty
            // target.
            previous = o;
            continue;
        }
        sawWorkout = true;
        const double stepF = o["stepF"].toDouble(), stepLeft = o["stepLeft"].toDouble();
        // A step ends just before its fraction reaches 1 or its remaining time reaches 0. At that
        // moment the update must already belong to what follows.
        CHECK_AT(stepF >= 0 && stepF < 1 && stepLeft > 0);
        // The text rounds up: 9.5 seconds left reads as ten, and the last half second still as
        // one.
        QCOMPARE(clockSeconds(o["left"].toString()), int(std::ceil(stepLeft)));
        if (stepLeft <= 10)
            sawLastTen = true;
        // Two signs are needed. The remaining time jumps up between steps even if they share a
        // target, and a changed target marks a new step even if its time is not longer than what
        // was left before.
        const bool newStep = stepLeft > lastStepLeft || o["target"] != previous.value("target");
        if (newStep) {
            ++steps;
            // The announcement comes from the last workout update and carries the unit, so a
            // target of "250" must have been announced as "250 W". An empty announcement promises
            // nothing and is not compared.
            if (!announcedNext.isEmpty())
                QCOMPARE(o["target"].toString() + QStringLiteral(" W"), announcedNext);
        } else {
            CHECK_AT(stepLeft <= lastStepLeft);
        }
        lastStepLeft = stepLeft;
        announcedNext = o["next"].toString();
        // Power is 0 during a pause, so its class there says nothing about the riding. Leaving it
        // out keeps the final check on classes earned while moving.
        if (!paused)
            powerClasses.insert(o["powerCls"].toString());
        if (o.contains("cadCls")) {
            cadClasses.insert(o["cadCls"].toString());
            CHECK_AT(!o["cadTarget"].toString().isEmpty());
        }
        previous = o;
    }

    // Comparing whole sets checks both ways: each value occurred at some time, and no other one
    // did. The cadence classes are held to less, "c-ok" and at least one more.
    QCOMPARE(zones, (std::set<QString>{"Z1", "Z2", "Z3", "Z4", "Z5", "Z6"}));
    QCOMPARE(levels, (std::set<QString>{"ok", "mid", "low"}));
    QCOMPARE(powerClasses, (std::set<QString>{"c-ok", "c-warn", "c-bad"}));
    QVERIFY(cadClasses.count("c-ok") && cadClasses.size() >= 2);
    QVERIFY(sawFreeRide && sawWorkout && sawLastTen);
    QVERIFY2(steps >= 10, qPrintable(QString::number(steps)));
    QVERIFY2(pausedUpdates >= 20, qPrintable(QString::number(pausedUpdates))); // ten seconds or more
    QVERIFY(lastTime > 40 * 60 && lastDist > 15);
}

void TestSim::options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error"); // part of the message; empty when the options read
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("duration");
    QTest::addColumn<bool>("once");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("german");

    // By default it rides to the HUD.
    QTest::newRow("defaults") << QStringList{} << "" << 1.0 << 1.0 << -1.0 << false << int(brisolo::Server::kPort)
                              << false;
    QTest::newRow("all set") << QStringList{"--rate", "4", "--speed", "30", "--duration", "600", "--once",
                                            "--port", "5000", "--labels", "de"}
                             << "" << 4.0 << 30.0 << 600.0 << true << 5000 << true;
    // In the rows that expect an error, the columns after the message are only fillers: options()
    // returns before it reads them.
    QTest::newRow("rate 0") << QStringList{"--rate", "0"} << "--rate 0" << 0.0 << 0.0 << 0.0 << false << 0 << false;
    // The value is given with an equals sign, but the message names it with a space.
    QTest::newRow("speed negative") << QStringList{"--speed=-2"} << "--speed -2" << 0.0 << 0.0 << 0.0 << false << 0
                                    << false;
    QTest::newRow("speed not a number") << QStringList{"--speed", "fast"} << "--speed fast" << 0.0 << 0.0 << 0.0
                                        << false << 0 << false;
    QTest::newRow("port 0") << QStringList{"--port", "0"} << "--port 0" << 0.0 << 0.0 << 0.0 << false << 0 << false;
    // A port has 16 bits, so 70000 must be refused. Cut down to fit, it would become 4464 and look
    // valid.
    QTest::newRow("port too big") << QStringList{"--port", "70000"} << "--port 70000" << 0.0 << 0.0 << 0.0 << false
                                  << 0 << false;
    QTest::newRow("unknown language") << QStringList{"--labels", "fr"} << "give en or de" << 0.0 << 0.0 << 0.0
                                      << false << 0 << false;
    QTest::newRow("unknown option") << QStringList{"--loud"} << "loud" << 0.0 << 0.0 << 0.0 << false << 0 << false;
    QTest::newRow("stray argument") << QStringList{"ride"} << "'ride'" << 0.0 << 0.0 << 0.0 << false << 0 << false;
}

void TestSim::options()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QString message;
    // Starts out true so that the check below proves the parser cleared it.
    bool wantedHelp = true;
    // The first entry stands for the program's name, as in a real argument list.
    const auto o = parseSimOptions(QStringList{"brisolo-sim"} + args, &message, &wantedHelp);
    QVERIFY(!wantedHelp);
    if (!error.isEmpty()) {
        QVERIFY(!o);
        QVERIFY2(message.contains(error) && message.contains("--help"), qPrintable(message));
        return;
    }
    QVERIFY2(o, qPrintable(message));
    QTEST(o->rate, "rate");
    QTEST(o->speed, "speed");
    QTEST(o->duration, "duration");
    QTEST(o->once, "once");
    QTEST(int(o->port), "port");
    QTEST(o->language == RideScript::Language::German, "german");
}

// --once against a listening HUD: one JSON object arrives, and the program ends well.
void TestSim::sendsOneUpdateAndEnds()
{
    QList<QByteArray> messages;
    QWebSocketServer server(QStringLiteral("hud"), QWebSocketServer::NonSecureMode);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    connect(&server, &QWebSocketServer::newConnection, this, [&] {
        QWebSocket* s = server.nextPendingConnection();
        connect(s, &QWebSocket::textMessageReceived, this, [&](const QString& m) { messages << m.toUtf8(); });
    });

    QProcess sim;
    sim.start(simBinary, {"--once", "--port", QString::number(server.serverPort()), "--start", "1500"});
    QVERIFY2(sim.waitForStarted(), qPrintable(sim.errorString()));
    QTRY_COMPARE_WITH_TIMEOUT(sim.state(), QProcess::NotRunning, 10000);
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    // The process can be gone before its message has been read from the socket here, so this waits
    // too.
    QTRY_COMPARE(messages.size(), 1);
    const QJsonObject o = parseObject(messages.first());
    QVERIFY2(!o.isEmpty(), messages.first().constData());
    QVERIFY(o["power"].toInt() > 0);
    QCOMPARE(o["workout"], QJsonValue(true));
    // Holds because the update depends only on the ride second and the language, and because
    // --start puts the single update at second 1500 exactly.
    QCOMPARE(o, RideScript().at(1500));
}

void TestSim::waitsReconnectsAndStopsOnSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl+C") << int(SIGINT);
    QTest::newRow("terminate") << int(SIGTERM);
}

// Started before any HUD listens, the simulator waits; it reconnects when the
// HUD drops it, carrying on with the ride; a signal ends it with status 0.
void TestSim::waitsReconnectsAndStopsOnSignal()
{
    QFETCH(int, signal);
    quint16 port = 0;
    {
        // Port 0 lets the system choose a free one. The end of the block closes the probe, so the
        // number is known but connections to it are refused when the simulator starts.
        QTcpServer probe; // a port nobody listens on, for now
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QProcess sim;
    sim.start(simBinary, {"--port", QString::number(port), "--rate", "10", "--speed", "10"});
    QVERIFY2(sim.waitForStarted(), qPrintable(sim.errorString()));
    // Time enough for a first attempt to fail. The simulator must go on running instead of giving
    // up.
    QTest::qWait(1500);
    QCOMPARE(sim.state(), QProcess::Running);

    QList<QWebSocket*> clients;
    QList<QJsonObject> messages;
    QWebSocketServer server(QStringLiteral("hud"), QWebSocketServer::NonSecureMode);
    QVERIFY(server.listen(QHostAddress::LocalHost, port));
    connect(&server, &QWebSocketServer::newConnection, this, [&] {
        QWebSocket* s = server.nextPendingConnection();
        clients << s;
        connect(s, &QWebSocket::textMessageReceived, this, [&](const QString& m) { messages << parseObject(m.toUtf8()); });
    });
    QTRY_VERIFY_WITH_TIMEOUT(messages.size() >= 3, 10000);
    const int timeBefore = clockSeconds(messages.last()["time"].toString());
    QVERIFY(timeBefore >= 0);

    clients.first()->close(); // the HUD goes away and comes back
    // A second entry in the list means a new connection, since each one the server accepts is
    // added once.
    QTRY_VERIFY_WITH_TIMEOUT(clients.size() == 2 && clients.last()->isValid(), 10000);
    // Counts from here on, so that the messages waited for, at least three, come after the
    // reconnection.
    const int before = int(messages.size());
    QTRY_VERIFY_WITH_TIMEOUT(messages.size() > before + 2, 10000);
    // A ride begun anew would show a clock near zero again.
    QVERIFY(clockSeconds(messages.last()["time"].toString()) >= timeBefore); // the ride went on, not over

    QSignalSpy disconnected(clients.last(), &QWebSocket::disconnected);
    ::kill(pid_t(sim.processId()), signal);
    QTRY_COMPARE_WITH_TIMEOUT(sim.state(), QProcess::NotRunning, 10000);
    // A process ended by the signal itself would report CrashExit. A normal exit with status 0
    // shows that the simulator handles the signal and leaves by its own path.
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    QTRY_VERIFY(disconnected.count() == 1);
    // The normal close code shows that the simulator closed its WebSocket with a proper close
    // frame before it ended.
    QCOMPARE(clients.last()->closeCode(), QWebSocketProtocol::CloseCodeNormal);
}

QTEST_GUILESS_MAIN(TestSim)
#include "tst_sim.moc"
