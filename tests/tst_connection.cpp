// Why the HUD's own Wayland connection could not be had or was lost, and why
// a buffer could not be made, each in words for the log; a pool whose
// buffers are all busy waits for one to come back, one that cannot make a
// buffer fails. Against a peer on the raw wire that answers as little of a
// compositor as a client's start needs.
#include "wayland/BufferPool.h"
#include "wayland/Connection.h"
#include "wayland/ConnectionError.h"
#include "Warnings.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// One client's compositor: wl_display.get_registry is answered with
// `globals`, every wl_display.sync at once; other requests are read and let
// be. With `hangUp`, the connection is closed as soon as the client speaks.
class WirePeer {
public:
    explicit WirePeer(std::vector<std::string> globals, bool hangUp = false)
        : globals_(std::move(globals)), hangUp_(hangUp)
    {
        path_ = dir_.filePath(QStringLiteral("wayland-peer")).toStdString();
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0)
            qFatal("WirePeer: %s", std::strerror(errno));
        thread_ = std::thread([this] { serve(); });
    }
    ~WirePeer()
    {
        // Wakes the thread, wherever it waits.
        shutdown(listener_, SHUT_RDWR);
        if (client_ >= 0)
            shutdown(client_, SHUT_RDWR);
        thread_.join();
        close(listener_);
        if (client_ >= 0)
            close(client_);
    }

    QByteArray path() const { return QByteArray::fromStdString(path_); }

private:
    void serve()
    {
        client_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client_ < 0)
            return;
        for (;;) {
            std::uint32_t header[2];
            if (!readAll(header, sizeof header))
                return;
            if (hangUp_) {
                shutdown(client_, SHUT_RDWR);
                return;
            }
            std::vector<std::uint32_t> body(((header[1] >> 16) - sizeof header) / 4);
            if (!readAll(body.data(), body.size() * 4))
                return;
            const std::uint32_t object = header[0], opcode = header[1] & 0xffff;
            if (object == 1 && opcode == 1) { // wl_display.get_registry
                std::uint32_t name = 1;
                for (const std::string& interface : globals_)
                    send(body[0], 0, {name++}, interface, {1}); // wl_registry.global
            } else if (object == 1 && opcode == 0) { // wl_display.sync
                send(body[0], 0, {0});                // wl_callback.done
                send(1, 1, {body[0]});                // wl_display.delete_id
            }
        }
    }

    bool readAll(void* into, std::size_t size)
    {
        auto* at = static_cast<char*>(into);
        while (size > 0) {
            const ssize_t n = read(client_, at, size);
            if (n <= 0)
                return false;
            at += n;
            size -= std::size_t(n);
        }
        return true;
    }

    // An event: numbers, then a string and more numbers where given.
    void send(std::uint32_t object, std::uint16_t opcode, std::vector<std::uint32_t> words,
              const std::string& text = {}, std::vector<std::uint32_t> after = {})
    {
        if (!text.empty()) {
            words.push_back(std::uint32_t(text.size() + 1));
            std::vector<std::uint32_t> chars((text.size() + 4) / 4, 0);
            std::memcpy(chars.data(), text.data(), text.size());
            words.insert(words.end(), chars.begin(), chars.end());
        }
        words.insert(words.end(), after.begin(), after.end());
        std::vector<std::uint32_t> message{object, std::uint32_t((8 + words.size() * 4) << 16 | opcode)};
        message.insert(message.end(), words.begin(), words.end());
        // A client that has what it waited for may be gone already.
        [[maybe_unused]] const ssize_t n = ::send(client_, message.data(), message.size() * 4, MSG_NOSIGNAL);
    }

    QTemporaryDir dir_;
    std::string path_;
    std::vector<std::string> globals_;
    bool hangUp_;
    int listener_ = -1;
    std::atomic<int> client_ = -1;
    std::thread thread_;
};

const std::vector<std::string> kEnough{"wl_compositor", "wl_shm", "zwlr_layer_shell_v1"};

// Sets an environment variable (or unsets it with a null value) while it lives.
class EnvVar {
public:
    EnvVar(const char* name, const QByteArray& value)
        : name_(name), before_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~EnvVar() { had_ ? qputenv(name_, before_) : qunsetenv(name_); }

private:
    const char* name_;
    QByteArray before_;
    bool had_;
};

// No file can grow past `bytes` while it lives: ftruncate fails with EFBIG
// (and the signal it sends is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &before_);
        signalBefore_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited{bytes, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signalBefore_);
    }

private:
    rlimit before_{};
    void (*signalBefore_)(int) = nullptr;
};

} // namespace

class TestConnection : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void openSaysWhyNot_data();
    void openSaysWhyNot();
    void errorsInWords_data();
    void errorsInWords();
    void poolWaitsForABusyBufferButFailsWithoutMemory();
};

void TestConnection::openSaysWhyNot_data()
{
    QTest::addColumn<int>("peer"); // 0: none, 1: hangs up, 2: lacks globals, 3: enough
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QString>("why"); // empty: opened
    QTest::newRow("no Wayland session") << 0 << QByteArray() << "WAYLAND_DISPLAY is not set";
    QTest::newRow("nobody there") << 0 << QByteArray("/nonexistent/wayland-9")
                                  << "cannot connect to \"/nonexistent/wayland-9\": No such file or directory";
    QTest::newRow("closed at the start") << 1 << QByteArray() << "the connection ended as it started (Broken pipe)";
    // GNOME Shell has no overlay layer.
    QTest::newRow("no overlay layer") << 2 << QByteArray() << "the compositor offers no zwlr_layer_shell_v1";
    QTest::newRow("a compositor with all a card needs") << 3 << QByteArray() << QString();
}

void TestConnection::openSaysWhyNot()
{
    QFETCH(int, peer);
    QFETCH(QByteArray, display);
    QFETCH(QString, why);

    std::optional<WirePeer> wire;
    if (peer == 1)
        wire.emplace(kEnough, true);
    else if (peer == 2)
        wire.emplace(std::vector<std::string>{"wl_compositor", "wl_shm", "wl_seat"});
    else if (peer == 3)
        wire.emplace(kEnough);
    const EnvVar env("WAYLAND_DISPLAY", wire ? wire->path() : display);

    const brisolo::Result<std::unique_ptr<wayland::Connection>> opened = wayland::Connection::open();
    QCOMPARE(opened.why(), why);
    QCOMPARE(bool(opened), why.isEmpty());
}

void TestConnection::errorsInWords_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("interface");
    QTest::addColumn<QString>("words");
    QTest::newRow("closed") << EPIPE << QByteArray() << "Broken pipe";
    QTest::newRow("protocol error") << EPROTO << QByteArray("zwlr_layer_surface_v1")
                                    << "protocol error 2 on zwlr_layer_surface_v1@14";
}

void TestConnection::errorsInWords()
{
    QFETCH(int, error);
    QFETCH(QByteArray, interface);
    QFETCH(QString, words);
    QCOMPARE(wayland::describeError(error, 2, interface.isNull() ? nullptr : interface.constData(), 14), words);
}

void TestConnection::poolWaitsForABusyBufferButFailsWithoutMemory()
{
    WirePeer wire(kEnough);
    const EnvVar env("WAYLAND_DISPLAY", wire.path());
    auto opened = wayland::Connection::open();
    QVERIFY2(opened, qPrintable(opened.why()));
    const QSize pixels(64, 64);

    // Three busy buffers: the next one waits for a release, which is no failure.
    wayland::BufferPool pool(opened.value()->shm());
    QList<wayland::ShmBuffer*> taken;
    for (int i = 0; i < 3; ++i) {
        const auto b = pool.take(pixels);
        QVERIFY(b && *b);
        (*b)->busy = true;
        taken << *b;
    }
    const auto none = pool.take(pixels);
    QVERIFY(none);
    QVERIFY(!*none);
    taken[1]->busy = false;
    QCOMPARE(*pool.take(pixels), taken[1]);

    // No memory for one: a failure that says why, not a wait for ever.
    wayland::BufferPool starved(opened.value()->shm());
    const FileSizeLimit limit(4096);
    const auto failed = starved.take(pixels);
    QVERIFY(!failed);
    QCOMPARE(failed.why(), QStringLiteral("no shared memory for a buffer of 64x64 pixels: ftruncate: File too large"));
}

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
