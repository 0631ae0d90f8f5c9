// The key asked of the desktop's portal, against a stand-in portal on a
// private bus (tests/helpers/standin_portal.py) for the answers a real
// desktop gives only now and then: what is called in which order, what is
// logged (one line for a refusal or a failure, nothing where there is no
// portal), and what a press and a second ask do. The path through a real
// portal and compositor is tests/desktop/portal_shortcut.py.
#include "shortcut/GlobalShortcut.h"
#include "base/Log.h"

#include "base/Language.h"

#include "StderrCapture.h"
#include "TestEnv.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace brisolo;

namespace {

const QString kAppId = QStringLiteral("invalid.brisolo.hud");

// A bus that starts no services: the machine's own portal, where one is
// installed, never answers in the stand-in's place.
const char kBusConfig[] = R"(<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// A private bus, and on it the stand-in with `args`, recording each call it
// takes into a file before it answers.
struct Rig {
    explicit Rig(const QStringList& args, bool withPortal = true)
    {
        QFile config(dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly) || config.write(kBusConfig) < 0)
            qFatal("cannot write the bus's configuration");
        config.close();
        bus.setProgram(QStringLiteral("dbus-daemon"));
        bus.setArguments({QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                          QStringLiteral("--print-address")});
        bus.start();
        if (!bus.waitForReadyRead(10000))
            qFatal("dbus-daemon did not start");
        address = QString::fromUtf8(bus.readLine()).trimmed();
        if (!withPortal)
            return;
        standin.setProgram(QStringLiteral("/usr/bin/python3"));
        standin.setArguments(QStringList{QStringLiteral(BRISOLO_SOURCE_DIR "/tests/helpers/standin_portal.py"),
                                         address, QStringLiteral("--record"), dir.filePath(QStringLiteral("calls"))}
                             + args);
        standin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        standin.start();
        if (!standin.waitForReadyRead(10000) || standin.readLine().trimmed() != "ready")
            qFatal("the stand-in portal did not start");
    }
    ~Rig()
    {
        shortcut.reset();
        for (QProcess* p : {&standin, &bus}) {
            p->terminate();
            p->waitForFinished(5000);
        }
    }

    // Starts the shortcut, does `meanwhile` before any reply is in, and waits
    // for it to settle; what it logged meanwhile.
    QByteArray start(const std::function<void(GlobalShortcut&)>& meanwhile = {})
    {
        shortcut = std::make_unique<GlobalShortcut>(kAppId, [this] { ++pressed; }, nullptr, address);
        QSignalSpy settled(shortcut.get(), &GlobalShortcut::settled);
        StderrCapture err;
        shortcut->start();
        if (meanwhile)
            meanwhile(*shortcut);
        const bool done = settled.wait(10000);
        const QByteArray said = err.finish();
        if (!done)
            qWarning("the shortcut never settled");
        return said;
    }

    QStringList calls() const
    {
        QFile f(dir.filePath(QStringLiteral("calls")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The stand-in's Activated for `id`, as a key press sends it.
    void press(const QString& id)
    {
        QDBusConnection test = QDBusConnection::connectToBus(address, QStringLiteral("test-presser"));
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                        QStringLiteral("/org/freedesktop/portal/desktop"),
                                                        QStringLiteral("org.brisolo.Test"), QStringLiteral("Press"));
        m << id;
        test.call(m);
        QDBusConnection::disconnectFromBus(QStringLiteral("test-presser"));
    }

    QTemporaryDir dir;
    QProcess bus;
    QProcess standin;
    QString address;
    std::unique_ptr<GlobalShortcut> shortcut;
    int pressed = 0;
};

const QString kBind = QStringLiteral("BindShortcuts toggle LOGO+SHIFT+h");

} // namespace

class TestGlobalShortcut : public QObject {
    Q_OBJECT

private slots:
    // What each kind of portal is asked, and what the log says.
    void exchanges_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("logged"); // a piece of the one line, or empty for none
        QTest::addColumn<bool>("offered");

        const QStringList bound{QStringLiteral("CreateSession"), QStringLiteral("ListShortcuts"), kBind};
        QTest::newRow("first start, version 1") << QStringList{} << bound << QString() << true;
        QTest::newRow("first start, version 2") << QStringList{"--version", "2"} << bound << QString() << true;
        // The desktop remembers the binding: listed, not asked again.
        QTest::newRow("bound before") << QStringList{"--bound"}
                                      << QStringList{"CreateSession", "ListShortcuts"} << QString() << true;
        // Version 2: the session binds what it wants pressed, known or not.
        QTest::newRow("bound before, version 2") << QStringList{"--bound", "--version", "2"} << bound << QString()
                                                 << true;
        // From 1.21 on the id comes first, or nothing works.
        QTest::newRow("registry first")
            << QStringList{"--registry", "required"}
            << QStringList{"Register invalid.brisolo.hud", "CreateSession", "ListShortcuts", kBind} << QString()
            << true;
        QTest::newRow("registry refuses")
            << QStringList{"--registry", "refuse"} << QStringList{"Register invalid.brisolo.hud"}
            << QStringLiteral("did not take the program's id invalid.brisolo.hud") << false;
        // A portal with nothing to offer: its registry's refusal is not worth a word.
        QTest::newRow("registry refuses, no shortcuts")
            << QStringList{"--registry", "refuse", "--version", "0"} << QStringList{"Register invalid.brisolo.hud"}
            << QString() << false;
        QTest::newRow("session refused") << QStringList{"--create", "1"} << QStringList{"CreateSession"}
                                         << QStringLiteral("refused a key") << true;
        QTest::newRow("session failed") << QStringList{"--create", "2"} << QStringList{"CreateSession"}
                                        << QStringLiteral("could not bind a key") << true;
        QTest::newRow("session call fails") << QStringList{"--create", "error"} << QStringList{"CreateSession"}
                                            << QStringLiteral("the stand-in fails this call") << true;
        QTest::newRow("list fails, bind says") << QStringList{"--list", "error"} << bound << QString() << true;
        QTest::newRow("rider says no") << QStringList{"--bind", "1"} << bound
                                       << QStringLiteral("refused a key to show or hide the HUD; brisolo-hud --shortcut asks again")
                                       << true;
        QTest::newRow("bind failed") << QStringList{"--bind", "2"} << bound << QStringLiteral("could not bind a key")
                                     << true;
        // GNOME 48: a bind that worked, answered as a failure that names the bound key.
        QTest::newRow("bind failed, yet the key bound") << QStringList{"--bind", "2bound"} << bound << QString()
                                                        << true;
        QTest::newRow("bind call fails") << QStringList{"--bind", "error"} << bound
                                         << QStringLiteral("the stand-in fails this call") << true;
        // Granted, yet the toggle is not among what is bound.
        QTest::newRow("granted without it") << QStringList{"--bind", "nokey"} << bound
                                            << QStringLiteral("refused a key") << true;
    }
    void exchanges()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, calls);
        QFETCH(QString, logged);
        QFETCH(bool, offered);
        Rig rig(args);
        const QString said = QString::fromUtf8(rig.start());
        QCOMPARE(rig.calls(), calls);
        if (logged.isEmpty()) {
            QCOMPARE(said, QString());
        } else {
            QCOMPARE(said.count(u'\n'), 1);
            QVERIFY2(said.contains(logged), qPrintable(said));
        }
        QCOMPARE(rig.shortcut->offered(), offered);
    }

    // The desktop's Activated for the session's toggle runs it; for another
    // id, nothing.
    void press()
    {
        Rig rig({});
        QCOMPARE(rig.start(), QByteArray());
        QCOMPARE(rig.shortcut->trigger(), std::optional<QString>(QStringLiteral("Super+Shift+H")));
        rig.press(QStringLiteral("other"));
        rig.press(QStringLiteral("toggle"));
        QTRY_COMPARE(rig.pressed, 1);
        rig.press(QStringLiteral("toggle"));
        QTRY_COMPARE(rig.pressed, 2);
    }

    // Asking again: version 2 opens the desktop's settings, version 1 binds
    // again; a refused session starts over.
    void askAgain_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("then");
        QTest::newRow("version 2") << QStringList{"--version", "2", "--bound"} << "ConfigureShortcuts";
        QTest::newRow("version 1") << QStringList{"--bound"} << kBind;
        QTest::newRow("after a refusal") << QStringList{"--bind", "1"} << kBind;
    }
    void askAgain()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, then);
        Rig rig(args);
        rig.start();
        const int before = rig.calls().size();
        bool noPortal = false;
        rig.shortcut->askAgain([&noPortal] { noPortal = true; });
        QTRY_COMPARE(rig.calls().size(), before + 1);
        QCOMPARE(rig.calls().last(), then);
        QVERIFY(!noPortal);
    }

    // The rider asks before the start has heard back: the ask waits for it,
    // then binds even a key the desktop knows, or, where it turns out there
    // is no portal to ask, tells the caller once.
    void askWhileStarting_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("withPortal");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("told");
        QTest::newRow("bound before") << QStringList{"--bound"} << true
                                      << QStringList{"CreateSession", "ListShortcuts", kBind} << 0;
        QTest::newRow("no portal") << QStringList{} << false << QStringList{} << 1;
        QTest::newRow("registry refuses") << QStringList{"--registry", "refuse"} << true
                                          << QStringList{"Register invalid.brisolo.hud"} << 1;
        QTest::newRow("session refused") << QStringList{"--create", "1"} << true << QStringList{"CreateSession"}
                                         << 0;
    }
    void askWhileStarting()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, withPortal);
        QFETCH(QStringList, calls);
        QFETCH(int, told);
        Rig rig(args, withPortal);
        int noPortal = 0;
        rig.start([&noPortal](GlobalShortcut& s) { s.askAgain([&noPortal] { ++noPortal; }); });
        QCOMPARE(noPortal, told);
        QCOMPARE(rig.calls(), calls);
        // Settled: a later ask is its own, and the first is not run again.
        rig.shortcut->askAgain([] {});
        QTest::qWait(200);
        QCOMPARE(noPortal, told);
    }

    // No portal on the bus (a desktop without one): nothing asked, nothing
    // logged; asking again says so to the caller, which shows how to bind a key.
    // The desktop lists the key under its description, in the rider's language.
    void descriptionInTheRidersLanguage()
    {
        const struct {
            QString lang;
            QString sent;
        } rows[] = {
            {QStringLiteral("ja"), QStringLiteral("toggle HUD \u306e\u8868\u793a/\u975e\u8868\u793a\u3092\u5207\u308a\u66ff\u3048")},
            {QString(), QStringLiteral("toggle Show or hide the HUD")},
        };
        for (const auto& [lang, description] : rows) {
            QVERIFY(language::use(lang));
            QTemporaryDir dir;
            const QString sent = dir.filePath(QStringLiteral("descriptions"));
            Rig rig({QStringLiteral("--descriptions"), sent});
            QCOMPARE(rig.start(), QByteArray());
            QFile f(sent);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(f.readAll()).trimmed(), description);
        }
    }

    void noPortal()
    {
        Rig rig({}, false);
        QCOMPARE(rig.start(), QByteArray());
        QVERIFY(!rig.shortcut->offered());
        bool told = false;
        rig.shortcut->askAgain([&told] { told = true; });
        QVERIFY(told);
    }

    // What --diagnose says of the key, asking the portal on the session bus
    // as the program does.
    void diagnose_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("withPortal");
        QTest::addColumn<QString>("line");
        QTest::newRow("version 1") << QStringList{} << true << "key: the portal's GlobalShortcuts version 1";
        QTest::newRow("version 2") << QStringList{"--version", "2"} << true
                                   << "key: the portal's GlobalShortcuts version 2";
        QTest::newRow("a portal without it")
            << QStringList{"--version", "0"} << true << "key: none (the desktop portal does not offer it: ";
        QTest::newRow("no portal") << QStringList{} << false
                                   << "key: none (the desktop portal does not offer it: "
                                      "org.freedesktop.DBus.Error.ServiceUnknown): bind brisolo-hud --toggle by hand";
    }
    void diagnose()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, withPortal);
        QFETCH(QString, line);
        Rig rig(args, withPortal);
        QProcess hud;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), rig.address);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        hud.setProcessEnvironment(env);
        hud.start(testenv::hudBinary(), {QStringLiteral("--diagnose")});
        QVERIFY(hud.waitForFinished(20000));
        const QStringList said = QString::fromUtf8(hud.readAllStandardOutput()).split(u'\n');
        const QStringList key = said.filter(QRegularExpression(QStringLiteral("^key: ")));
        QVERIFY2(key.size() == 1 && key[0].startsWith(line), qPrintable(said.join(u'\n')));
        // Only the version was asked: nothing registered, no session made.
        QCOMPARE(rig.calls(), QStringList());
    }

    // The trace of an exchange, turned on: each request and its answer.
    void traceOfTheExchange()
    {
        const QtMessageHandler before = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(before);
        brisolo::logQtMessages(); // as the program does
        QLoggingCategory::setFilterRules(QStringLiteral("brisolo.portal.debug=true"));
        Rig rig({});
        const QByteArray said = rig.start();
        QLoggingCategory::setFilterRules({});
        qInstallMessageHandler(before);
        for (const char* line : {"brisolo-hud: brisolo.portal: Register answered: ",
                                 "brisolo-hud: brisolo.portal: GlobalShortcuts version: 1\n",
                                 "brisolo-hud: brisolo.portal: CreateSession asked\n",
                                 "brisolo-hud: brisolo.portal: CreateSession answered: granted\n",
                                 "brisolo-hud: brisolo.portal: ListShortcuts answered: granted\n",
                                 "brisolo-hud: brisolo.portal: BindShortcuts answered: granted\n"})
            QVERIFY2(said.contains(line), said.constData());
    }

    // A portal without GlobalShortcuts: the property's error is no reason to speak.
    void noShortcutsInterface()
    {
        Rig rig({QStringLiteral("--version"), QStringLiteral("0")});
        QCOMPARE(rig.start(), QByteArray());
        QCOMPARE(rig.calls(), QStringList());
        QVERIFY(!rig.shortcut->offered());
    }
};

QTEST_GUILESS_MAIN(TestGlobalShortcut)
#include "tst_globalshortcut.moc"
