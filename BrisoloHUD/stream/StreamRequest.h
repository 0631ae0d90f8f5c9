// What one request to the card's stream asks, read from its head alone: the
// rules that decide every answer but the picture itself, kept free of sockets
// so each can be checked on its own.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <variant>

namespace brisolo::stream {

// Pixels per point of /card.png when the request names none, and the range a
// request may name.
inline constexpr int kDefaultScale = 2;
inline constexpr int kMinScale = 1;
inline constexpr int kMaxScale = 4;

// A request the stream answers.
struct Asked {
    enum class What { Page, Card };
    What what = What::Page;
    int scale = kDefaultScale;
    // The tag of the picture the asker has (If-None-Match): it waits for another.
    std::optional<QByteArray> has;

    bool operator==(const Asked&) const = default;
};

// A request refused with this status.
struct Refused {
    int status = 400;

    bool operator==(const Refused&) const = default;
};

using Answer = std::variant<Asked, Refused>;

// Where the head ends (after its blank line), or nothing while it has not.
std::optional<qsizetype> headEnd(QByteArrayView bytes);

// The answer to a whole head (request line and headers, blank line
// included) reaching the stream on `port`. Only GET, only / and /card.png,
// only a Host naming this loopback port (a page elsewhere cannot reach it by
// rebinding a name to 127.0.0.1), and no body.
Answer read(QByteArrayView head, quint16 port);

// Status line and headers of an answer, its body after them; every answer
// ends its connection.
QByteArray response(int status, QByteArrayView type, const QByteArray& body,
                    QByteArrayView moreHeaders = {});

} // namespace brisolo::stream
