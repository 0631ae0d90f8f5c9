#include "XDesktop.h"

#include "StatusNotifierHost.h"
#include "TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QColor>
#include <QImage>

namespace {

// Whether a program listens on the feed's port, read from the kernel's table:
// a probe that listened there itself would, for that moment, keep the HUD
// starting beside it from listening.
bool portListened()
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // "  0: 0100007F:BA0D 00000000:0000 0A ...": local address, remote, state (0A is LISTEN).
    const QString port = QStringLiteral(":%1").arg(testenv::feedPort(), 4, 16, QLatin1Char('0')).toUpper();
    // Read whole: the kernel's tables report no size, so atEnd() is true at once.
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QStringList f = QString::fromLatin1(line).simplified().split(u' ');
        if (f.size() > 3 && f[1].endsWith(port) && f[3] == QLatin1String("0A"))
            return true;
    }
    return false;
}

void stop(QProcess* p)
{
    if (p->state() == QProcess::NotRunning)
        return;
    p->terminate();
    if (!p->waitForFinished(2000)) {
        p->kill();
        p->waitForFinished(2000);
    }
}

QString trayName(XDesktop::Tray tray)
{
    switch (tray) {
    case XDesktop::Tray::None:
        return QStringLiteral("none");
    case XDesktop::Tray::Release:
        return QStringLiteral("release");
    case XDesktop::Tray::XEmbed:
        return QStringLiteral("xembed");
    case XDesktop::Tray::StatusNotifier:
        return QStringLiteral("sni");
    }
    return {};
}

} // namespace

XDesktop::XDesktop(const Options& options)
{
    // The desktop is the Python harness's, the one every desktop test shares;
    // it says what it started and keeps it until its standard input closes.
    QStringList args{QStringLiteral(BRISOLO_SOURCE_DIR "/tests/desktop/desktops.py"), QStringLiteral("serve"),
                     QStringLiteral("--wm"), options.windowManager, QStringLiteral("--tray"), trayName(options.tray)};
    if (!options.compositor)
        args << QStringLiteral("--no-compositor");
    harness_ = std::make_unique<QProcess>();
    harness_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    harness_->start(QStringLiteral("/usr/bin/python3"), args);
    QByteArray said;
    waitFor(
        [&] {
            harness_->waitForReadyRead(100);
            said += harness_->readAllStandardOutput();
            return said.contains("ready\n") || said.contains("error: ") || harness_->state() == QProcess::NotRunning;
        },
        60000);
    QHash<QString, QString> desk;
    for (const QByteArray& line : said.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            desk.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    if (!said.contains("ready\n")) {
        const qsizetype at = said.indexOf("error: ");
        error_ = at >= 0 ? QString::fromUtf8(said.mid(at + 7)).trimmed()
                         : QStringLiteral("the desktop harness did not start it: ") + QString::fromUtf8(said);
        return;
    }
    display_ = desk.value(QStringLiteral("DISPLAY"));
    config_ = desk.value(QStringLiteral("XDG_CONFIG_HOME"));
    wallpaper_ = QColor(desk.value(QStringLiteral("WALLPAPER")));
    const QString tray = desk.value(QStringLiteral("TRAY"));
    tray_ = tray == QLatin1String("xembed") ? Tray::XEmbed
            : tray == QLatin1String("sni")  ? Tray::StatusNotifier
                                            : Tray::None;

    // No display, session bus or Qt platform but the desktop's.
    env_ = testenv::programEnvironment();
    env_.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const char* name : {"DISPLAY", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "DBUS_SESSION_BUS_ADDRESS"}) {
        const QString value = desk.value(QString::fromLatin1(name));
        if (!value.isEmpty())
            env_.insert(QString::fromLatin1(name), value);
    }
    // Qt's tray icon looks for the watcher once, as the program starts: it is
    // on the program's bus before the program is.
    if (tray_ == Tray::StatusNotifier) {
        sni_ = std::make_unique<StatusNotifierHost>(desk.value(QStringLiteral("BUS")));
        if (!sni_->ok())
            error_ = QStringLiteral("the StatusNotifierItem watcher did not start: ") + sni_->error();
    }
}

XDesktop::~XDesktop()
{
    sni_.reset();
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it)
        stop(it->get());
    // The harness ends the desktop and whatever it started on its own.
    if (harness_ && harness_->state() != QProcess::NotRunning) {
        harness_->closeWriteChannel();
        if (!harness_->waitForFinished(20000))
            stop(harness_.get());
    }
}

QString XDesktop::settingsFile() const { return testenv::settingsFileIn(config_); }

void XDesktop::writeSettings(const QByteArray& json) const { testenv::writeSettingsIn(config_, json); }

QByteArray XDesktop::readSettings() const { return testenv::readSettingsIn(config_); }

QString XDesktop::run(const QString& program, const QStringList& args, int* exitCode) const
{
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(program, args);
    if (!p.waitForFinished(10000))
        p.kill();
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QProcess* XDesktop::spawn(const QString& program, const QStringList& args)
{
    return spawn(program, args, env_.isEmpty() ? testenv::programEnvironment() : env_);
}

QProcess* XDesktop::spawn(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->start(program, args);
    p->waitForStarted(5000);
    processes_.push_back(std::move(p));
    return processes_.back().get();
}

QProcess* XDesktop::startHud(const QStringList& args)
{
    // Another test on this machine may hold the feed port for a moment.
    const QString port = QString::number(testenv::feedPort());
    if (!waitFor([] { return !portListened(); }, 30000)) {
        error_ = QStringLiteral("another program kept listening on port %1").arg(port);
        return nullptr;
    }
    hud_ = spawn(testenv::hudBinary(), args);
    // Started only once it listens: a test that went on without the feed
    // would fail later, at its first message, for a reason it cannot tell.
    if (!waitFor([this] { return portListened() || hud_->state() == QProcess::NotRunning; }, 10000)
        || !portListened()) {
        error_ = QStringLiteral("the HUD did not listen on port %1: %2")
                     .arg(port, QString::fromLocal8Bit(hud_->readAllStandardError()).trimmed());
        return nullptr;
    }
    return hud_;
}

void XDesktop::stopHud()
{
    if (hud_)
        stop(hud_);
}

QList<XWindow> XDesktop::hudWindows() const
{
    // Read and told apart by the helper the Python harness uses too.
    QList<XWindow> out;
    const QString listed = run(QStringLiteral(BRISOLO_BUILD_DIR "/tests/hud_windows"), {});
    for (const QString& line : listed.split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(' ');
        if (f.size() != 8)
            continue;
        XWindow w;
        w.kind = f[0];
        w.id = f[1].toULongLong();
        w.frame = QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt());
        w.overrideRedirect = f[6] == QLatin1String("1");
        w.role = f[7] == QLatin1String("-") ? QString() : f[7];
        out << w;
    }
    return out;
}

std::optional<XWindow> XDesktop::windowOfKind(const QString& kind) const
{
    for (const XWindow& w : hudWindows())
        if (w.kind == kind)
            return w;
    return std::nullopt;
}

std::optional<XWindow> XDesktop::hudPanel() const
{
    return windowOfKind(QStringLiteral("card"));
}

std::optional<XWindow> XDesktop::popupMenu() const
{
    return windowOfKind(QStringLiteral("menu"));
}

std::optional<XWindow> XDesktop::trayIcon() const
{
    return windowOfKind(QStringLiteral("tray"));
}

bool XDesktop::trayItemUp() const
{
    if (sni_)
        return hud_ && sni_->itemOf(hud_->processId()).has_value();
    return trayIcon().has_value();
}

bool XDesktop::releaseOffers(const QString& package)
{
    // Asked as setup asks it before it installs.
    QProcess setup;
    setup.start(QStringLiteral(BRISOLO_SOURCE_DIR "/scripts/setup.sh"), {QStringLiteral("--offered"), package});
    if (!setup.waitForFinished(30000)) {
        setup.kill();
        setup.waitForFinished(2000);
        return false;
    }
    return setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0;
}

QRect XDesktop::workArea() const
{
    const QString v = run("xprop", {"-root", "_NET_WORKAREA"}).section('=', 1);
    const QStringList n = v.split(',', Qt::SkipEmptyParts);
    if (n.size() < 4)
        return {};
    return {n[0].trimmed().toInt(), n[1].trimmed().toInt(), n[2].trimmed().toInt(), n[3].trimmed().toInt()};
}

quint64 XDesktop::activeWindow() const { return run("xdotool", {"getactivewindow"}).trimmed().toULongLong(); }

QString XDesktop::property(quint64 window, const QString& name) const
{
    return run("xprop", {"-id", QString::number(window), name}).section('=', 1).trimmed();
}

QString XDesktop::screenshot(const QString& name) const
{
    const QString path = QStringLiteral(BRISOLO_BUILD_DIR) + QStringLiteral("/screenshots/") + name + ".png";
    QDir().mkpath(QFileInfo(path).absolutePath());
    run("import", {"-window", "root", path});
    return path;
}

bool XDesktop::waitFor(const std::function<bool()>& ready, int ms) const
{
    QElapsedTimer t;
    t.start();
    while (!ready()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}
