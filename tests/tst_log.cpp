// What reaches standard error from the log functions and, once the tray
// application has asked for it, from Qt's own messages: every line once,
// named after the program once, Qt's debug and info lines left out.
#include "base/Log.h"
#include "base/Trace.h"
#include "StderrCapture.h"
#include "Warnings.h"

#include <QLoggingCategory>
#include <QtTest>

using namespace brisolo;
using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(feedCategory, "brisolo.feed")

enum class Say { Error, Warning, Print, QtWarning, QtCritical, QtCategoryWarning, QtCategoryDebug, QtDebug, QtInfo };

void say(Say how, const QString& text)
{
    switch (how) {
    case Say::Error: logError(text); return;
    case Say::Warning: logWarning(text); return;
    case Say::Print: printError(text); return;
    case Say::QtWarning: qWarning("%s", qPrintable(text)); return;
    case Say::QtCritical: qCritical("%s", qPrintable(text)); return;
    case Say::QtCategoryWarning: qCWarning(feedCategory, "%s", qPrintable(text)); return;
    case Say::QtCategoryDebug: qCDebug(feedCategory, "%s", qPrintable(text)); return;
    case Say::QtDebug: qDebug("%s", qPrintable(text)); return;
    case Say::QtInfo: qInfo("%s", qPrintable(text)); return;
    }
}

// Qt's messages go through the log while it lives; the test's own handler
// takes them again after.
class QtMessagesLogged {
public:
    explicit QtMessagesLogged(int installs) : before_(qInstallMessageHandler(nullptr))
    {
        qInstallMessageHandler(before_);
        for (int i = 0; i < installs; ++i)
            logQtMessages();
    }
    ~QtMessagesLogged() { qInstallMessageHandler(before_); }

private:
    QtMessageHandler before_;
};

} // namespace

Q_DECLARE_METATYPE(Say)

class TestLog : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void linesOnStandardError_data();
    void linesOnStandardError();
    void traceQuietUntilTurnedOn();
};

void TestLog::linesOnStandardError_data()
{
    QTest::addColumn<Say>("how");
    QTest::addColumn<int>("installs"); // of the Qt message handler
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("error") << Say::Error << 0 << "no feed" << QByteArray("brisolo-hud: no feed\n");
    QTest::newRow("warning") << Say::Warning << 0 << "no feed" << QByteArray("brisolo-hud: no feed\n");
    QTest::newRow("answer to the command line") << Say::Print << 0 << "--autostart takes on or off"
                                                << QByteArray("brisolo-hud: --autostart takes on or off\n");
    // A line is text, never a format, and leaves in UTF-8.
    QTest::newRow("format characters") << Say::Error << 0 << "100% %s %n" << QByteArray("brisolo-hud: 100% %s %n\n");
    QTest::newRow("not ASCII") << Say::Warning << 0 << u"W\u2032bal"_s << QByteArray("brisolo-hud: W\xe2\x80\xb2" "bal\n");
    QTest::newRow("Qt warning") << Say::QtWarning << 1 << "QXcbConnection: gone"
                                << QByteArray("brisolo-hud: QXcbConnection: gone\n");
    QTest::newRow("Qt critical") << Say::QtCritical << 1 << "no screen" << QByteArray("brisolo-hud: no screen\n");
    QTest::newRow("Qt warning with its category")
        << Say::QtCategoryWarning << 1 << "slow" << QByteArray("brisolo-hud: brisolo.feed: slow\n");
    // The trace: the program's own categories, turned on, on standard error alone.
    QTest::newRow("trace line") << Say::QtCategoryDebug << 1 << "WebSocket open"
                                << QByteArray("brisolo-hud: brisolo.feed: WebSocket open\n");
    QTest::newRow("Qt debug stays out") << Say::QtDebug << 1 << "chatter" << QByteArray();
    QTest::newRow("Qt info stays out") << Say::QtInfo << 1 << "chatter" << QByteArray();
    // Qt's tray off X11 asks for a signal only X11 has: exactly that line stays out.
    const QString tray = u"QObject::connect: No such signal QPlatformNativeInterface::systemTrayWindowChanged(QScreen*)"_s;
    QTest::newRow("the tray's X11 signal stays out") << Say::QtWarning << 1 << tray << QByteArray();
    QTest::newRow("another missing signal is logged")
        << Say::QtWarning << 1 << QString(tray).replace(u"systemTray"_s, u"other"_s)
        << ("brisolo-hud: " + QString(tray).replace(u"systemTray"_s, u"other"_s).toUtf8() + "\n");
    // Installed twice, a debug line must not be handed back to the handler itself.
    QTest::newRow("installed twice, debug") << Say::QtDebug << 2 << "chatter" << QByteArray();
    QTest::newRow("installed twice, warning") << Say::QtWarning << 2 << "once" << QByteArray("brisolo-hud: once\n");
}

void TestLog::linesOnStandardError()
{
    QFETCH(Say, how);
    QFETCH(int, installs);
    QFETCH(QString, text);
    QFETCH(QByteArray, line);

    QByteArray err;
    {
        const QtMessagesLogged logged(installs);
        StderrCapture capture;
        say(how, text);
        err = capture.finish();
    }
    QCOMPARE(err, line);
}

void TestLog::traceQuietUntilTurnedOn()
{
    const QtMessagesLogged logged(1);
    const auto said = [] {
        StderrCapture capture;
        qCDebug(traceWayland, "bound %s", "wl_shm");
        qCDebug(traceCard, "hidden");
        return capture.finish();
    };
    QCOMPARE(said(), QByteArray());
    // As --verbose turns it on.
    QLoggingCategory::setFilterRules(QLatin1String(trace::kEverything));
    QCOMPARE(said(), QByteArray("brisolo-hud: brisolo.wayland: bound wl_shm\nbrisolo-hud: brisolo.card: hidden\n"));
    // One part of it, as QT_LOGGING_RULES would.
    QLoggingCategory::setFilterRules(QStringLiteral("brisolo.card.debug=true"));
    QCOMPARE(said(), QByteArray("brisolo-hud: brisolo.card: hidden\n"));
    QLoggingCategory::setFilterRules({});
    QCOMPARE(said(), QByteArray());
}

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
