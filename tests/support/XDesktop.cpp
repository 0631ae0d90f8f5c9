#include "XDesktop.h"

#include "Leftovers.h"
#include "StatusNotifierHost.h"
#include "TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>
#include <QColor>
#include <QImage>

namespace {

constexpr quint16 kFeedPort = 47629;
const QColor kWallpaper(0x3a, 0x7b, 0xd5);

bool portFree()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, kFeedPort);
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

} // namespace

XDesktop::XDesktop(const Options& options)
{
    // Xvfb picks a free display itself and writes its number once it is ready.
    // -noreset: by default the server resets whenever its last client leaves,
    // and a client connecting meanwhile (a window manager starting while
    // xprop polls for it, a program started after feh set the wallpaper) is
    // refused: "Unable to open display".
    auto* x = spawn(QStringLiteral("Xvfb"),
                    {"-displayfd", "1", "-noreset", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    QByteArray number;
    if (!waitFor([&] { x->waitForReadyRead(100); number += x->readAllStandardOutput(); return number.contains('\n'); },
                 10000)) {
        error_ = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(x->readAllStandardError());
        return;
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());

    env_ = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE"})
        env_.remove(QString::fromLatin1(name));
    env_.insert(QStringLiteral("DISPLAY"), display_);
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());

    QProcessEnvironment managerEnv = env_;
    QStringList wm = options.windowManager.split(' ', Qt::SkipEmptyParts);
    const QString wmName = wm.value(0);
    if (wmName == QLatin1String("mutter") || wmName == QLatin1String("kwin_x11")) {
        // Both want to be told to take the screen.
        wm = QStringList{wmName, QStringLiteral("--replace")}
             + (wmName == QLatin1String("mutter") ? QStringList{QStringLiteral("--x11")} : QStringList{});
    } else if (wmName == QLatin1String("i3")) {
        // Without this first line i3 takes the file for an old one and adds a bar.
        const QString config = runtime_.path() + QStringLiteral("/i3.config");
        QFile f(config);
        if (f.open(QIODevice::WriteOnly))
            f.write("# i3 config file (v4)\nfont pango:monospace 8\n");
        wm << QStringLiteral("-c") << config;
    }
    tray_ = options.tray;
    if (tray_ == Tray::Release)
        tray_ = QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty() ? Tray::StatusNotifier : Tray::XEmbed;
    // These read their settings over a session bus, and without one xfwm4
    // never starts; the test's environment has none of its own. The bus is
    // ours, not dbus-run-session's, so that it ends with the desktop.
    if (wmName == QLatin1String("mutter") || wmName == QLatin1String("kwin_x11") || wmName == QLatin1String("xfwm4")) {
        const QString bus = startSessionBus();
        if (bus.isEmpty()) {
            error_ = QStringLiteral("dbus-daemon did not start");
            return;
        }
        managerEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    }
    // Qt's tray icon looks for the watcher once, as the program starts: it is
    // on the program's bus before the program is.
    if (tray_ == Tray::StatusNotifier) {
        const QString bus = startSessionBus();
        if (bus.isEmpty()) {
            error_ = QStringLiteral("dbus-daemon did not start");
            return;
        }
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        sni_ = std::make_unique<StatusNotifierHost>(bus);
        if (!sni_->ok()) {
            error_ = QStringLiteral("the StatusNotifierItem watcher did not start: ") + sni_->error();
            return;
        }
    }
    if (!wm.isEmpty()) {
        QProcess* manager = spawn(wm.takeFirst(), wm, managerEnv);
        bool exited = false;
        const bool up = waitFor(
            [&] {
                // Waiting on the process also reads its output and sees it end.
                exited = manager->waitForFinished(50) || manager->state() == QProcess::NotRunning;
                return exited || run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
            },
            20000);
        if (!up || exited) {
            error_ = options.windowManager
                     + (exited ? QStringLiteral(" exited with status %1: ").arg(manager->exitCode())
                               : QStringLiteral(" did not start: "))
                     + QString::fromLocal8Bit(manager->readAllStandardError()).trimmed();
            return;
        }
    }
    // KWin starts with a single workspace.
    if (wmName == QLatin1String("kwin_x11")) {
        run("wmctrl", {"-n", "4"});
        waitFor([this] { return run("xprop", {"-root", "_NET_NUMBER_OF_DESKTOPS"}).contains("= 4"); }, 5000);
    }
    // A plain wallpaper, so a black margin around the card would show.
    const QString wallpaper = runtime_.path() + QStringLiteral("/wallpaper.png");
    run("convert", {"-size", "1280x800", "xc:" + kWallpaper.name(), wallpaper});
    run("feh", {"--no-fehbg", "--bg-fill", wallpaper});
    if (tray_ == Tray::XEmbed) {
        spawn(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                                         "--height", "28", "--SetDockType", "true", "--SetPartialStrut", "true",
                                         "--transparent", "false", "--tint", "0x303030"});
        if (!waitFor([this] { return !run("xdotool", {"search", "--onlyvisible", "--class", "^trayer$"}).isEmpty(); },
                     10000)) {
            error_ = QStringLiteral("trayer did not start");
            return;
        }
    }
    // The HUD's default place depends on the space panels keep for themselves.
    if (options.windowManager == QLatin1String("icewm")
        && !waitFor([this] { return workArea().height() > 0 && workArea().height() < 800; }, 10000)) {
        error_ = QStringLiteral("icewm's taskbar did not come up");
        return;
    }
    if (options.compositor)
        spawn(QStringLiteral("xcompmgr"), {});
}

XDesktop::~XDesktop()
{
    sni_.reset();
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it)
        stop(it->get());
    // What those started on their own (services the session bus activated,
    // a daemon that forked away) still carries this desktop's runtime folder
    // in its environment: that, not a name, says it is ours.
    leftovers::end(runtime_.path());
}

QString XDesktop::startSessionBus()
{
    if (!bus_.isEmpty())
        return bus_;
    // These X11 desktops have no portal backends. A portal the bus starts
    // finds none in this empty folder, rather than the machine's (KDE's, for
    // the portal test), which xdg-desktop-portal 1.16 takes for any desktop.
    const QString noPortals = runtime_.path() + QStringLiteral("/no-portals");
    QDir().mkpath(noPortals);
    QProcessEnvironment env = env_.isEmpty() ? QProcessEnvironment::systemEnvironment() : env_;
    env.insert(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"), noPortals);
    QProcess* bus = spawn(QStringLiteral("dbus-daemon"),
                          {"--session", "--nofork", "--nosyslog", "--print-address=1",
                           "--address=unix:path=" + runtime_.path() + "/bus"},
                          env);
    QByteArray address;
    waitFor(
        [&] {
            bus->waitForReadyRead(50);
            address += bus->readAllStandardOutput();
            return address.contains('\n') || bus->state() == QProcess::NotRunning;
        },
        10000);
    bus_ = QString::fromLatin1(address.trimmed());
    return bus_;
}

QString XDesktop::settingsFile() const { return config_.path() + QStringLiteral("/brisolo-hud/settings.json"); }

void XDesktop::writeSettings(const QByteArray& json) const
{
    QDir().mkpath(config_.path() + QStringLiteral("/brisolo-hud"));
    QFile f(settingsFile());
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(json);
}

QByteArray XDesktop::readSettings() const
{
    QFile f(settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
    return spawn(program, args, env_.isEmpty() ? QProcessEnvironment::systemEnvironment() : env_);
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
    if (!waitFor(portFree, 30000))
        return nullptr;
    hud_ = spawn(testenv::hudBinary(), args);
    waitFor([this] { return !portFree() || hud_->state() == QProcess::NotRunning; }, 10000);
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
    QProcess apt;
    apt.start(QStringLiteral("apt-cache"), {QStringLiteral("policy"), package});
    if (!apt.waitForFinished(30000)) {
        apt.kill();
        apt.waitForFinished(2000);
    }
    static const QRegularExpression candidate(QStringLiteral(R"(^\s*Candidate: [^(])"),
                                              QRegularExpression::MultilineOption);
    return candidate.match(QString::fromLocal8Bit(apt.readAllStandardOutput())).hasMatch();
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

QColor XDesktop::wallpaper() { return kWallpaper; }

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
