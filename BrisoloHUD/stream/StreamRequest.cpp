/*
 * Turns the bytes of a request head into either what is asked for or a refusal status, and builds
 * the bytes of an answer. The caller collects bytes until headEnd finds the blank line, then hands
 * the head to read, which checks the syntax of the lines first, then host, method, body and path,
 * and stops at the first failure. Nothing is kept between calls.
 */
#include "stream/StreamRequest.h"

#include <QList>

namespace brisolo::stream {

namespace {

bool sameText(QByteArrayView a, QByteArrayView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The result is a view into the caller's bytes, so it must not outlive them; a value of blanks
// alone comes back empty.
QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}

// The scale a query asks for: the default without one, nothing when it names
// one out of range or not a number.
std::optional<int> scaleIn(QByteArrayView query)
{
    int scale = kDefaultScale;
    // An empty query splits into one empty piece, which is passed over, so the default stands.
    // When scale is named twice the last one counts, but a bad one anywhere refuses the request.
    for (QByteArrayView pair : QByteArray(query.data(), query.size()).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (pair.first(eq < 0 ? pair.size() : eq) != "scale")
            continue; // a page may add its own members
        const QByteArrayView digits = eq < 0 ? QByteArrayView() : pair.sliced(eq + 1);
        // Exactly one digit is taken: "3" gives 3, while "", "0", "5" and "02" are refused.
        if (digits.size() != 1 || digits[0] < '0' + kMinScale || digits[0] > '0' + kMaxScale)
            return std::nullopt;
        scale = digits[0] - '0';
    }
    return scale;
}

const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    case 421: return "Misdirected Request";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

} // namespace

std::optional<qsizetype> headEnd(QByteArrayView bytes)
{
    // For "GET / HTTP/1.1" and its blank line the match is at 14, so the head is 18 bytes long.
    const qsizetype at = bytes.indexOf("\r\n\r\n");
    return at < 0 ? std::nullopt : std::optional(at + 4);
}

Answer read(QByteArrayView head, quint16 port)
{
    const std::optional<qsizetype> end = headEnd(head);
    if (!end)
        return Refused{400};
    // Each line with its CRLF; the split leaves an empty piece after the last.
    QList<QByteArray> lines = QByteArray(head.data(), *end - 2).split('\n');
    lines.removeLast();
    for (QByteArray& l : lines) {
        if (!l.endsWith('\r'))
            return Refused{400}; // a bare LF: not how HTTP ends a line
        l.chop(1);
    }

    // There is a first line to take even when the head is only two CRLFs: it is then empty and
    // fails the count below. Two spaces in a row make an extra empty piece and fail it too.
    const QList<QByteArray> start = lines.takeFirst().split(' ');
    if (start.size() != 3 || start[0].isEmpty() || !start[1].startsWith('/')
        || (start[2] != "HTTP/1.1" && start[2] != "HTTP/1.0"))
        return Refused{400};

    std::optional<QByteArrayView> host;
    bool body = false;
    for (const QByteArray& line : std::as_const(lines)) {
        // Also refuses a line without a colon, an empty name and blanks before the colon, so the
        // later pass over the lines can cut at the colon unchecked.
        const qsizetype colon = line.indexOf(':');
        // A folded line (one starting with white space) is refused, as RFC 9112 allows.
        if (colon <= 0 || line[0] == ' ' || line[0] == '\t' || trimmed(line.first(colon)).size() != colon)
            return Refused{400};
        const QByteArrayView name = QByteArrayView(line).first(colon);
        const QByteArrayView value = trimmed(QByteArrayView(line).sliced(colon + 1));
        if (sameText(name, "Host")) {
            // A second Host is refused even when it repeats the first, so one value alone decides
            // the check below.
            if (host)
                return Refused{400};
            host = value;
        } else if (sameText(name, "Content-Length")) {
            // Any value other than a plain "0" counts as a body, and a later "0" does not undo it.
            body = body || value != "0";
        } else if (sameText(name, "Transfer-Encoding")) {
            body = true;
        }
    }

    const QByteArray hostPort = ':' + QByteArray::number(port);
    // The port must be written out, and a missing Host gets 421 as well.
    if (!host || !(sameText(*host, "127.0.0.1" + hostPort) || sameText(*host, "localhost" + hostPort)))
        return Refused{421};
    if (start[0] != "GET")
        return Refused{405};
    if (body)
        return Refused{413};

    const QByteArray& target = start[1];
    // In "/card.png?scale=3" the mark is at 9, leaving "/card.png" and "scale=3". Percent escapes
    // are not decoded, and the page ignores its query.
    const qsizetype q = target.indexOf('?');
    const QByteArrayView path = QByteArrayView(target).first(q < 0 ? target.size() : q);
    const QByteArrayView query = q < 0 ? QByteArrayView() : QByteArrayView(target).sliced(q + 1);
    if (path == "/")
        return Asked{Asked::What::Page, kDefaultScale, std::nullopt};
    if (path != "/card.png")
        return Refused{404};
    const std::optional<int> scale = scaleIn(query);
    if (!scale)
        return Refused{400};
    Asked asked{Asked::What::Card, *scale, std::nullopt};
    // The tag keeps its quotes, because the server compares it whole with its own; a list of tags
    // therefore matches nothing. It is copied, as the lines end with this call.
    for (const QByteArray& line : std::as_const(lines))
        if (sameText(QByteArrayView(line).first(line.indexOf(':')), "If-None-Match"))
            asked.has = trimmed(QByteArrayView(line).sliced(line.indexOf(':') + 1)).toByteArray();
    return asked;
}

QByteArray response(int status, QByteArrayView type, const QByteArray& body, QByteArrayView moreHeaders)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    // A 304 ends at its blank line, so any body passed in is dropped.
    if (status != 304) {
        out += "Content-Type: " + type.toByteArray() + "\r\n";
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    }
    out += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n";
    // Each extra header must bring its own CRLF, since the blank line follows directly.
    out += moreHeaders.toByteArray();
    out += "\r\n";
    if (status != 304)
        out += body;
    return out;
}

} // namespace brisolo::stream
