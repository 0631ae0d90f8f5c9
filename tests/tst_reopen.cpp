// A second start finds the running copy through the per-user socket.
#include "shell/Reopen.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TestReopen : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nobodyRunning();
    void runningCopyTakesTheRequest();
    void socketLeftByACrash();

private:
    std::unique_ptr<QTemporaryDir> runtime_;
};

void TestReopen::init()
{
    runtime_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", runtime_->path().toUtf8());
}

void TestReopen::cleanup()
{
    qunsetenv("XDG_RUNTIME_DIR");
    runtime_.reset();
}

void TestReopen::nobodyRunning()
{
    QVERIFY(reopen::socketPath().startsWith(runtime_->path()));
    QVERIFY(!reopen::askRunningCopy());
}

void TestReopen::runningCopyTakesTheRequest()
{
    int reopened = 0;
    ReopenListener listener([&] { ++reopened; });
    QVERIFY(listener.listen());
    // The asking side blocks; in one process the answer comes once it returns.
    QVERIFY(reopen::askRunningCopy());
    QTRY_COMPARE(reopened, 1);
    QVERIFY(reopen::askRunningCopy());
    QTRY_COMPARE(reopened, 2);
}

void TestReopen::socketLeftByACrash()
{
    // A socket file nobody listens on any more, as a killed copy leaves it.
    const QByteArray path = QFile::encodeName(reopen::socketPath());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    QVERIFY(size_t(path.size()) < sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
    ::close(fd);
    QVERIFY(QFile::exists(reopen::socketPath()));
    QVERIFY(!reopen::askRunningCopy());

    int reopened = 0;
    ReopenListener listener([&] { ++reopened; });
    QVERIFY(listener.listen());
    QVERIFY(reopen::askRunningCopy());
    QTRY_COMPARE(reopened, 1);
}

QTEST_GUILESS_MAIN(TestReopen)
#include "tst_reopen.moc"
