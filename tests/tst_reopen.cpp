// A later start finds the running copy through the per-user socket, and only
// ever a copy of the same user. The other-user cases are real: as root, a
// folder is handed to the user nobody (65534), and listeners and clients of
// that user are Debian's python3 started through setpriv.
#include "program/Reopen.h"
#include "program/SocketFolder.h"
#include "TestTools.h"
#include "Warnings.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace brisolo;

using socketfolder::Facts;

Q_DECLARE_METATYPE(Facts)

namespace {

constexpr uid_t kStranger = 65534;

// A listener of user 65534: prints "ready", then one "got:" line with what
// each connection sent before it closed.
constexpr char kStrangerListener[] = R"(
import os, socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
os.chmod(sys.argv[1], 0o777)
s.listen(8)
print("ready", flush=True)
while True:
    c, _ = s.accept()
    c.settimeout(2)
    try:
        data = c.recv(64)
    except OSError:
        data = b""
    print("got:" + data.decode(errors="replace").strip(), flush=True)
    c.close()
)";

// A client of user 65534: asks to be shown, prints "closed" once the other
// end has let go.
constexpr char kStrangerClient[] = R"(
import socket, sys
c = socket.socket(socket.AF_UNIX)
c.connect(sys.argv[1])
try:
    c.sendall(b"show\n")
    c.settimeout(5)
    while c.recv(64):
        pass
except OSError:
    pass
print("closed", flush=True)
)";

// Runs a python script as user 65534.
void startAsStranger(QProcess& p, const char* script, const QString& arg)
{
    // Both are part of every CI image: missing there is a failure, not a skip.
    const QString missing = testtools::missing({"setpriv", "/usr/bin/python3"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    p.start(QStringLiteral("/usr/bin/setpriv"),
            {QStringLiteral("--reuid=%1").arg(kStranger), QStringLiteral("--regid=%1").arg(kStranger),
             QStringLiteral("--clear-groups"), QStringLiteral("/usr/bin/python3"), QStringLiteral("-c"),
             QString::fromLatin1(script), arg});
}

// A second start asking from another thread, so that this one can run the
// listener's event loop meanwhile, as the running copy would.
// The request the flag names, as the command line finds it.
const Ask& ask(const char* flag)
{
    for (const Request& r : requests::all())
        if (std::strcmp(r.flag, flag) == 0)
            return std::get<Ask>(r.does);
    qFatal("no request %s", flag);
}

// The flag of the request the running copy took.
QString flagOf(const Ask& taken)
{
    for (const Request& r : requests::all())
        if (std::get_if<Ask>(&r.does) == &taken)
            return QString::fromLatin1(r.flag);
    return {};
}

bool askAsSecondStart(const QString& path, const char* flag)
{
    const Ask& request = ask(flag);
    auto asked = std::async(std::launch::async, [&] { return reopen::askRunningCopy(path, request); });
    const bool done = QTest::qWaitFor(
        [&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
    return done && asked.get();
}

Facts facts(bool exists, bool isDir, bool isLink, uid_t uid, mode_t mode) { return {exists, isDir, isLink, uid, mode}; }

} // namespace

class TestReopen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void folderProblem_data();
    void folderProblem();
    void place_data();
    void place();
    void requests_data();
    void requests();
    void everyRequestItsOwnLine();
    void nobodyRunning();
    void socketLeftByACrash();
    void strangerListening();
    void strangerAsking();
    void listenFailureSaysWhy();

private:
    std::unique_ptr<QTemporaryDir> runtime_;
    std::unique_ptr<QTemporaryDir> tmp_;
    QStringList got_;
};

void TestReopen::init()
{
    warnings::failOnUnexpectedWarnings();
    runtime_ = std::make_unique<QTemporaryDir>();
    tmp_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", runtime_->path().toUtf8());
    qputenv("TMPDIR", tmp_->path().toUtf8());
    got_.clear();
}

void TestReopen::cleanup()
{
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("TMPDIR");
    runtime_.reset();
    tmp_.reset();
}

void TestReopen::folderProblem_data()
{
    QTest::addColumn<Facts>("folder");
    QTest::addColumn<QString>("problem"); // empty: the folder may hold the socket

    const uid_t me = 1000;
    QTest::newRow("own private folder") << facts(true, true, false, me, 0700) << "";
    QTest::newRow("own folder, no write") << facts(true, true, false, me, 0500) << "";
    QTest::newRow("missing") << facts(false, false, false, 0, 0) << "could not be made";
    QTest::newRow("a file") << facts(true, false, false, me, 0600) << "is not a folder";
    QTest::newRow("link to own folder") << facts(true, false, true, me, 0777) << "is a symbolic link";
    QTest::newRow("another user's") << facts(true, true, false, kStranger, 0700) << "belongs to user 65534";
    QTest::newRow("root's") << facts(true, true, false, 0, 0700) << "belongs to user 0";
    QTest::newRow("group may enter") << facts(true, true, false, me, 0710) << "is open to other users (mode 0710)";
    QTest::newRow("others may read") << facts(true, true, false, me, 0704) << "is open to other users (mode 0704)";
    QTest::newRow("everyone, sticky") << facts(true, true, false, me, 01777) << "is open to other users (mode 1777)";
}

void TestReopen::folderProblem()
{
    QFETCH(Facts, folder);
    QFETCH(QString, problem);
    const Result<void> fit = socketfolder::check(folder, 1000);
    QCOMPARE(fit ? QString() : fit.why(), problem);
}

// Where the socket goes for each state of the folders, and what a second
// start does then: with a trusted place it reaches the running copy, without
// one neither copy touches the folder.
void TestReopen::place_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("problem"); // empty: single-instance works

    QTest::newRow("runtime folder present") << "runtime" << "";
    QTest::newRow("runtime unset") << "unset" << "";
    QTest::newRow("runtime names a file") << "runtime file" << "";
    QTest::newRow("runtime names nothing") << "runtime missing" << "";
    QTest::newRow("fallback folder already made") << "own folder" << "";
    QTest::newRow("fallback folder of another user") << "stranger folder" << "belongs to user 65534";
    QTest::newRow("symbolic link in its place") << "link" << "is a symbolic link";
    QTest::newRow("fallback folder open to others") << "open folder" << "is open to other users (mode 0777)";
    QTest::newRow("a file in its place") << "file" << "is not a folder";
}

void TestReopen::place()
{
    QFETCH(QString, setup);
    QFETCH(QString, problem);

    const QByteArray rt = QFile::encodeName(runtime_->path());
    const QString folder = tmp_->path() + QStringLiteral("/brisolo-hud-%1").arg(::getuid());
    const QByteArray f = QFile::encodeName(folder);
    QTemporaryDir elsewhere; // a private folder of this user, as a link's target
    if (setup == "runtime file")
        qputenv("XDG_RUNTIME_DIR", rt + "/file");
    else if (setup == "runtime missing")
        qputenv("XDG_RUNTIME_DIR", rt + "/gone");
    else if (setup != "runtime")
        qunsetenv("XDG_RUNTIME_DIR");
    if (setup == "runtime file")
        QVERIFY(QFile(runtime_->path() + "/file").open(QIODevice::WriteOnly));
    if (setup == "own folder")
        QCOMPARE(::mkdir(f.constData(), 0700), 0);
    if (setup == "stranger folder") {
        if (::geteuid() != 0)
            QSKIP("needs root to hand a folder to another user; CI runs as root");
        QCOMPARE(::mkdir(f.constData(), 0700), 0);
        QCOMPARE(::chown(f.constData(), kStranger, kStranger), 0);
    }
    if (setup == "link")
        QCOMPARE(::symlink(QFile::encodeName(elsewhere.path()).constData(), f.constData()), 0);
    if (setup == "open folder") {
        QCOMPARE(::mkdir(f.constData(), 0700), 0);
        QCOMPARE(::chmod(f.constData(), 0777), 0);
    }
    if (setup == "file")
        QVERIFY(QFile(folder).open(QIODevice::WriteOnly));

    const Result<QString> p = socketfolder::place();
    if (!problem.isEmpty()) {
        QVERIFY(!p);
        QVERIFY2(p.why().startsWith(folder + " " + problem), qPrintable(p.why()));
        QVERIFY(!p.why().contains('\n'));
        // Nothing was put into what stands there, nor behind the link.
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        if (setup != "file" && setup != "link")
            QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
        return;
    }

    QVERIFY2(p, qPrintable(p.why()));
    if (setup == "runtime") {
        QCOMPARE(*p, runtime_->path() + "/brisolo-hud.socket");
    } else {
        QCOMPARE(*p, folder + "/brisolo-hud.socket");
        QVERIFY(socketfolder::check(socketfolder::inspect(folder), ::getuid()));
    }

    // The running copy, and a second start that reaches it.
    ReopenListener listener([this](const Ask& r) { got_ << flagOf(r); });
    QVERIFY(listener.listen(*p));
    QVERIFY(askAsSecondStart(*p, "--show"));
    QTRY_COMPARE(got_, QStringList{"--show"});
    // A start after it finds the same place.
    QCOMPARE(socketfolder::place().value(), *p);
}

// What the running copy makes of the lines a start sends.
void TestReopen::requests_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("done");

    QTest::newRow("show") << QByteArray("show\n") << QStringList{"--show"};
    QTest::newRow("hide") << QByteArray("hide\n") << QStringList{"--hide"};
    QTest::newRow("quit") << QByteArray("quit\n") << QStringList{"--quit"};
    QTest::newRow("toggle") << QByteArray("toggle\n") << QStringList{"--toggle"};
    QTest::newRow("lock") << QByteArray("lock\n") << QStringList{"--lock"};
    QTest::newRow("unlock") << QByteArray("unlock\n") << QStringList{"--unlock"};
    QTest::newRow("shortcut") << QByteArray("shortcut\n") << QStringList{"--shortcut"};
    QTest::newRow("unknown line, then hide") << QByteArray("raise\nhide\n") << QStringList{"--hide"};
    QTest::newRow("only the first request counts") << QByteArray("hide\nquit\n") << QStringList{"--hide"};
    QTest::newRow("unknown only") << QByteArray("SHOW\nshow please\n") << QStringList{};
    QTest::newRow("no line break") << QByteArray("quit") << QStringList{};
    QTest::newRow("endless line") << QByteArray(4096, 'q') << QStringList{};
}

void TestReopen::requests()
{
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, done);

    const QString path = socketfolder::place().value();
    ReopenListener listener([this](const Ask& r) { got_ << flagOf(r); });
    QVERIFY(listener.listen(path));
    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected(2000));
    client.write(sent);
    client.flush();
    if (!done.isEmpty()) {
        // Done once, and the running copy lets go of the start.
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(got_, done);
        return;
    }
    if (sent.size() > 64) // more than any request: dropped
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
    QTest::qWait(200);
    QCOMPARE(got_, done);
    // The listener still takes a real request.
    QVERIFY(askAsSecondStart(path, "--show"));
    QTRY_COMPARE(got_, QStringList{"--show"});
}

// Each request of the command line reaches the running copy as itself: its
// word is one line of its own that no other request shares.
void TestReopen::everyRequestItsOwnLine()
{
    for (const Request& r : requests::all()) {
        const Ask* a = std::get_if<Ask>(&r.does);
        if (!a)
            continue;
        const QByteArray line = reopen::line(*a);
        QVERIFY2(line.endsWith('\n') && line.count('\n') == 1 && line.size() <= 64, r.flag);
        QCOMPARE(reopen::parse(line.chopped(1)), a);
    }
}

void TestReopen::listenFailureSaysWhy()
{
    // A folder that is not there: the socket cannot be made, and the reason
    // names it, for the one log line the program writes before running on.
    const QString path = runtime_->path() + u"/gone/brisolo-hud.socket"_s;
    ReopenListener listener([this](const Ask& r) { got_ << flagOf(r); });
    const Result<void> listening = listener.listen(path);
    QVERIFY(!listening);
    QVERIFY2(listening.why().startsWith(u"cannot listen for later starts on "_s + path + u": "_s),
             qPrintable(listening.why()));
}

void TestReopen::nobodyRunning()
{
    const QString path = socketfolder::place().value();
    QVERIFY(path.startsWith(runtime_->path()));
    QVERIFY(!reopen::askRunningCopy(path, ask("--show")));
}

void TestReopen::socketLeftByACrash()
{
    // A socket file nobody listens on any more, as a killed copy leaves it.
    const QString path = socketfolder::place().value();
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    QVERIFY(size_t(name.size()) < sizeof addr.sun_path);
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
    ::close(fd);
    QVERIFY(QFile::exists(path));
    QVERIFY(!reopen::askRunningCopy(path, ask("--show")));

    ReopenListener listener([this](const Ask& r) { got_ << flagOf(r); });
    QVERIFY(listener.listen(path));
    QVERIFY(askAsSecondStart(path, "--show"));
    QTRY_COMPARE(got_, QStringList{"--show"});
}

// Another user listens where the socket goes (a runtime folder others may
// write): a start never counts that as the running copy and sends it nothing;
// the copy it then starts takes the place and answers later starts.
void TestReopen::strangerListening()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run a listener as another user; CI runs as root");
    QCOMPARE(::chmod(QFile::encodeName(runtime_->path()).constData(), 0777), 0);
    const QString path = socketfolder::place().value();

    QProcess stranger;
    startAsStranger(stranger, kStrangerListener, path);
    QByteArray heard;
    const auto heardAll = [&] { return heard += stranger.readAllStandardOutput(); };
    QTRY_COMPARE_WITH_TIMEOUT(heardAll(), QByteArray("ready\n"), 10000);

    for (const char* flag : {"--show", "--hide", "--quit"})
        QVERIFY(!reopen::askRunningCopy(path, ask(flag)));
    // It saw three connections that said nothing.
    QTRY_COMPARE(heardAll().count("got:\n"), 3);
    QCOMPARE(heard, QByteArray("ready\ngot:\ngot:\ngot:\n"));

    ReopenListener listener([this](const Ask& r) { got_ << flagOf(r); });
    QVERIFY(listener.listen(path));
    QVERIFY(askAsSecondStart(path, "--hide"));
    QTRY_COMPARE(got_, QStringList{"--hide"});
    stranger.kill();
    stranger.waitForFinished(2000);
    QVERIFY(!stranger.readAllStandardOutput().contains("hide"));
}

// Another user reaches the socket (a careless folder and socket mode let it):
// the running copy lets go of it unheard and keeps serving its own user.
void TestReopen::strangerAsking()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run a client as another user; CI runs as root");
    const QString path = socketfolder::place().value();
    ReopenListener listener([this](const Ask& r) { got_ << flagOf(r); });
    QVERIFY(listener.listen(path));
    QCOMPARE(::chmod(QFile::encodeName(runtime_->path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0777), 0);

    QProcess stranger;
    startAsStranger(stranger, kStrangerClient, path);
    QTRY_COMPARE(stranger.state(), QProcess::NotRunning);
    QCOMPARE(stranger.readAllStandardOutput(), QByteArray("closed\n"));
    QCOMPARE(got_, QStringList{});

    QVERIFY(askAsSecondStart(path, "--show"));
    QTRY_COMPARE(got_, QStringList{"--show"});
}

QTEST_GUILESS_MAIN(TestReopen)
#include "tst_reopen.moc"
