// The Python feed client the README gives, run exactly as it stands there
// against the real program on a real X desktop: the HUD it feeds appears.
#include "TestEnv.h"
#include "TestTools.h"
#include "XDesktop.h"
#include "Warnings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class TestReadmeClient : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { warnings::failOnUnexpectedWarnings(); }
    void pythonClientShowsTheRide();

private:
    QString python_ = QStringLiteral("/usr/bin/python3");
};

void TestReadmeClient::initTestCase()
{
    // Tools this test drives; CI installs them with the rest, so missing is a failure.
    const QString missing = testtools::missing({"Xvfb", "openbox", "xcompmgr", "xdotool", "xprop", "xwininfo", "feh"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // Debian's own, which python3-websockets installs into, not whichever python3 is first on PATH.
    QVERIFY2(QFileInfo(python_).isExecutable(), "Debian's python3 is missing: run scripts/setup.sh --tests");
    QProcess probe;
    probe.start(python_, {QStringLiteral("-c"), QStringLiteral("import websockets")});
    QVERIFY(probe.waitForFinished(30000));
    QVERIFY2(probe.exitCode() == 0, "python3-websockets is missing: run scripts/setup.sh --tests");
}

void TestReadmeClient::pythonClientShowsTheRide()
{
    QFile readme(QStringLiteral(BRISOLO_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    static const QRegularExpression block(QStringLiteral("^```python\\n(.*?)^```$"),
                                          QRegularExpression::MultilineOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    QStringList blocks;
    for (const QRegularExpressionMatch& m : block.globalMatch(text))
        blocks << m.captured(1);
    QVERIFY2(blocks.size() == 1, "the README should show exactly one Python block, the feed client");

    QTemporaryDir dir;
    QFile client(dir.filePath(QStringLiteral("client.py")));
    QVERIFY(client.open(QIODevice::WriteOnly));
    client.write(blocks.first().toUtf8());
    client.close();

    // The card is all this looks at.
    XDesktop::Options options;
    options.tray = XDesktop::Tray::None;
    XDesktop desk(options);
    QVERIFY2(desk.ok(), qPrintable(desk.error()));
    QVERIFY2(desk.startHud(), qPrintable(desk.error()));
    QCOMPARE(desk.hud()->state(), QProcess::Running);
    QVERIFY2(!desk.hudPanel(), "no HUD before a ride");

    QProcess python;
    python.setProcessEnvironment(desk.environment());
    python.setWorkingDirectory(dir.path());
    python.start(python_, {client.fileName()});
    // Only an update that arrived brings the HUD up.
    QTRY_VERIFY_WITH_TIMEOUT(desk.hudPanel(), 10000);
    QVERIFY(python.waitForFinished(30000));
    const QByteArray clientErr = python.readAllStandardError();
    QVERIFY2(python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0, clientErr.constData());
    QVERIFY2(clientErr.isEmpty(), clientErr.constData());
    QVERIFY(desk.hudPanel());
    // Nothing the program received made it complain.
    QCOMPARE(desk.hud()->state(), QProcess::Running);
    const QByteArray hudErr = desk.hud()->readAllStandardError();
    QVERIFY2(hudErr.isEmpty(), hudErr.constData());
}

QTEST_MAIN(TestReadmeClient)
#include "tst_readmeclient.moc"
