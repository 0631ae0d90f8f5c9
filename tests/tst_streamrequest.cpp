// What the card's stream answers to each request head, before any socket:
// only GET of / and /card.png, only from a Host naming this loopback port,
// never with a body, and the picture's scale within its range.
#include "stream/StreamRequest.h"

#include "Warnings.h"

#include <QtTest>

using namespace brisolo;
using namespace brisolo::stream;

// The test table keeps its cells as QVariant, so the Answer column needs its type registered; the
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(brisolo::stream::Answer)

namespace {

// The port handed to read(). The Host lines below spell it out as text, so a change here must be
// made there too.
constexpr quint16 kPort = 47630;

// Every header passed in brings its own CRLF, since only the closing blank line is added here.
// With "" the head is the request line and the blank line, with no Host at all.
QByteArray head(const QByteArray& start, const QByteArray& headers = "Host: 127.0.0.1:47630\r\n")
{
    return start + "\r\n" + headers + "\r\n";
}

Answer card(int scale, std::optional<QByteArray> has = std::nullopt)
{
    return Asked{Asked::What::Card, scale, std::move(has)};
}

const Answer kPage = Asked{Asked::What::Page, kDefaultScale, std::nullopt};

// Answers are compared as this text, which also makes a failure readable: card(2, "\"a-7-2\"")
// becomes: card at 2 having "a-7-2". A field not written out here is not compared, so a new one
// must be added.
QString said(const Answer& a)
{
    if (const auto* r = std::get_if<Refused>(&a))
        return QStringLiteral("refused %1").arg(r->status);
    // Refused has already returned above; std::get throws if the variant holds another type.
    const Asked& x = std::get<Asked>(a);
    return QStringLiteral("%1 at %2%3")
        .arg(x.what == Asked::What::Page ? QStringLiteral("page") : QStringLiteral("card"))
        .arg(x.scale)
        .arg(x.has ? QStringLiteral(" having ") + QString::fromLatin1(*x.has) : QString());
}

} // namespace

class TestStreamRequest : public QObject {
    Q_OBJECT
private slots:
    void init() { warnings::failOnUnexpectedWarnings(); }
    void answers_data();
    void answers();
    void headEnds();
    void responseHeads();
};

void TestStreamRequest::answers_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<Answer>("want");

    QTest::newRow("the page") << head("GET / HTTP/1.1") << kPage;
    QTest::newRow("the page, HTTP/1.0") << head("GET / HTTP/1.0") << kPage;
    QTest::newRow("the page with a query") << head("GET /?x=1 HTTP/1.1") << kPage;
    QTest::newRow("localhost, any case") << head("GET / HTTP/1.1", "HOST: LocalHost:47630\r\n") << kPage;
    // Without a scale the card is drawn at 2.
    QTest::newRow("the card") << head("GET /card.png HTTP/1.1") << card(2);
    for (int s = 1; s <= 4; ++s)
        QTest::addRow("the card at %d", s) << head("GET /card.png?scale=" + QByteArray::number(s) + " HTTP/1.1")
                                           << card(s);
    // Members before the scale are passed over, not refused.
    QTest::newRow("other members kept out") << head("GET /card.png?t=5&scale=3 HTTP/1.1") << card(3);
    // The tag is handed on with its quotes, just as the header gave it.
    QTest::newRow("the card it has") << head("GET /card.png HTTP/1.1",
                                             "Host: 127.0.0.1:47630\r\nIf-None-Match: \"a-7-2\"\r\n")
                                     << card(2, "\"a-7-2\"");
    QTest::newRow("an empty body said") << head("GET / HTTP/1.1", "Host: 127.0.0.1:47630\r\nContent-Length: 0\r\n")
                                        << kPage;

    // 0 and 5 lie just outside 1 to 4, and 22 fails if only its first digit is read. An empty
    // scale is refused, while a missing one means 2.
    for (const char* scale : {"0", "5", "22", "-1", "", "2.5", "x"})
        QTest::addRow("scale=%s", scale) << head("GET /card.png?scale=" + QByteArray(scale) + " HTTP/1.1")
                                         << Answer(Refused{400});
    // Paths match byte for byte: %2E is a dot once decoded, yet the answer is still 404.
    for (const char* path : {"/card.PNG", "/index.html", "/card.png/", "//card.png", "/favicon.ico", "/card%2Epng"})
        QTest::addRow("path %s", path) << head("GET " + QByteArray(path) + " HTTP/1.1") << Answer(Refused{404});
    // HEAD is refused like the rest, and methods are case-sensitive, unlike the Host.
    for (const char* method : {"POST", "PUT", "DELETE", "HEAD", "OPTIONS", "CONNECT", "get"})
        QTest::addRow("method %s", method) << head(QByteArray(method) + " / HTTP/1.1") << Answer(Refused{405});

    // A page elsewhere that rebinds its name to 127.0.0.1 sends its own name.
    for (const char* host : {"evil.example:47630", "127.0.0.1", "localhost", "127.0.0.1:47629", "127.0.0.2:47630",
                             "[::1]:47630", "localhost.:47630", ""})
        QTest::addRow("Host %s", host) << head("GET / HTTP/1.1", "Host: " + QByteArray(host) + "\r\n")
                                       << Answer(Refused{421});
    QTest::newRow("no Host") << head("GET / HTTP/1.1", "") << Answer(Refused{421});
    // The first Host is the right one, so taking the first and ignoring the second would fail
    // here.
    QTest::newRow("two Hosts") << head("GET / HTTP/1.1", "Host: 127.0.0.1:47630\r\nHost: evil.example\r\n")
                               << Answer(Refused{400});

    QTest::newRow("a body") << head("GET / HTTP/1.1", "Host: 127.0.0.1:47630\r\nContent-Length: 5\r\n")
                            << Answer(Refused{413});
    QTest::newRow("a chunked body") << head("GET / HTTP/1.1",
                                            "Host: 127.0.0.1:47630\r\nTransfer-Encoding: chunked\r\n")
                                    << Answer(Refused{413});
    // The method is judged before the body: 405, not 413.
    QTest::newRow("POST with a body") << head("POST / HTTP/1.1", "Host: 127.0.0.1:47630\r\nContent-Length: 5\r\n")
                                      << Answer(Refused{405});

    // 400 rather than 405 or 421: the form of the request line is judged before its method and
    // before the missing Host.
    QTest::newRow("HTTP/2's preface") << QByteArray("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n") << Answer(Refused{400});
    QTest::newRow("no version") << head("GET /") << Answer(Refused{400});
    QTest::newRow("absolute target") << head("GET http://127.0.0.1:47630/ HTTP/1.1") << Answer(Refused{400});
    QTest::newRow("two spaces") << head("GET  / HTTP/1.1") << Answer(Refused{400});
    QTest::newRow("a folded header") << head("GET / HTTP/1.1", "Host: 127.0.0.1:47630\r\n X-Fold: y\r\n")
                                     << Answer(Refused{400});
    // Refused as malformed; skipping the line as an unknown header would give 421 for want of a
    // Host.
    QTest::newRow("space before the colon") << head("GET / HTTP/1.1", "Host : 127.0.0.1:47630\r\n")
                                            << Answer(Refused{400});
    // Written out whole because head() puts CRLF after the request line. The blank line is proper
    // here, so the lone LF is the only fault.
    QTest::newRow("a line ending in LF alone") << QByteArray("GET / HTTP/1.1\nHost: 127.0.0.1:47630\r\n\r\n")
                                               << Answer(Refused{400});
    QTest::newRow("no blank line") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1:47630\r\n")
                                   << Answer(Refused{400});
}

void TestStreamRequest::answers()
{
    QFETCH(QByteArray, head);
    QFETCH(Answer, want);
    QCOMPARE(said(read(head, kPort)), said(want));
}

void TestStreamRequest::headEnds()
{
    QCOMPARE(headEnd("GET / HTTP/1.1\r\nHost: x\r\n"), std::nullopt);
    // The end is the offset just past the blank line: 14 bytes of request line and two CRLFs make
    // 18, where the body starts.
    QCOMPARE(headEnd("GET / HTTP/1.1\r\n\r\nbody"), std::optional<qsizetype>(18));
    QCOMPARE(headEnd("GET / HTTP/1.1\n\n"), std::nullopt);
}

void TestStreamRequest::responseHeads()
{
    // The extra header brings its own CRLF, as in head(). Searching with a leading CRLF below
    // proves that each header starts a line.
    const QByteArray ok = response(200, "image/png", "abc", "ETag: \"t\"\r\n");
    QVERIFY(ok.startsWith("HTTP/1.1 200 OK\r\n"));
    QVERIFY(ok.contains("\r\nContent-Length: 3\r\n"));
    QVERIFY(ok.contains("\r\nConnection: close\r\n"));
    QVERIFY(ok.contains("\r\nETag: \"t\"\r\n"));
    QVERIFY(ok.endsWith("\r\n\r\nabc"));
    // A 304 has no body and says no length of one.
    const QByteArray same = response(304, {}, "ignored");
    QVERIFY(same.startsWith("HTTP/1.1 304 Not Modified\r\n"));
    QVERIFY(!same.contains("Content-Length"));
    // Fails if the body passed in follows the blank line.
    QVERIFY(same.endsWith("\r\n\r\n"));
}

// Guiless: nothing here draws, so the test runs without a display.
QTEST_GUILESS_MAIN(TestStreamRequest)
#include "tst_streamrequest.moc"
