// The desktop portal's two ways of answering a call: its reply, and for a
// call that answers later, a Request object's Response signal. The answer is
// awaited on the path the portal will use before the call goes out, so a
// quick answer is never missed.
#pragma once

#include "shortcut/PortalTerms.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <functional>

class QDBusMessage;
class QDBusPendingCall;

namespace brisolo::portal {

// Sends `call` and runs `done` once with its reply, which a handler takes as
// the QDBusPendingReply of the types it expects; gone with `owner`.
void onReply(const QDBusConnection& bus, const QDBusMessage& call, QObject* owner,
             std::function<void(const QDBusPendingCall& reply)> done);

class PortalRequest : public QObject {
    Q_OBJECT
public:
    // The answer and its results; a D-Bus error on the call itself comes as
    // Failed with the error's text in `error`.
    using Done = std::function<void(Answer, const QVariantMap& results, const QString& error)>;

    // Sends `call`, whose options carry handle_token `token`, and runs `done`
    // once with what came of it; gone with `owner`.
    static void send(const QDBusConnection& bus, const QDBusMessage& call, const QString& token, Done done,
                     QObject* owner);

private slots:
    void response(uint code, const QVariantMap& results);

private:
    PortalRequest(const QDBusConnection& bus, Done done, QObject* owner);
    void listen(const QString& path);
    void finish(Answer answer, const QVariantMap& results, const QString& error);

    QDBusConnection bus_;
    Done done_;
    QStringList paths_;
};

} // namespace brisolo::portal
