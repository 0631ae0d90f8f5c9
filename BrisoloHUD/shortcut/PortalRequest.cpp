#include "shortcut/PortalRequest.h"

#include "base/Trace.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace brisolo::portal {

namespace {

const char* word(Answer a)
{
    switch (a) {
    case Answer::Granted: return "granted";
    case Answer::Refused: return "refused";
    case Answer::Failed: return "failed";
    }
    return "?";
}

// `done`, telling the trace first what came of the call to `method`.
PortalRequest::Done traced(const QString& method, PortalRequest::Done done)
{
    qCDebug(tracePortal, "%s asked", qUtf8Printable(method));
    return [method, done = std::move(done)](Answer a, const QVariantMap& results, const QString& error) {
        qCDebug(tracePortal, "%s answered: %s%s%s", qUtf8Printable(method), word(a),
                error.isEmpty() ? "" : ": ", qUtf8Printable(error));
        done(a, results, error);
    };
}

} // namespace

PortalRequest::PortalRequest(const QDBusConnection& bus, Done done, QObject* owner)
    : QObject(owner), bus_(bus), done_(std::move(done))
{
}

void onReply(const QDBusConnection& bus, const QDBusMessage& call, QObject* owner,
             std::function<void(const QDBusPendingCall& reply)> done)
{
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(*watcher);
    });
}

void PortalRequest::send(const QDBusConnection& bus, const QDBusMessage& call, const QString& token, Done done,
                         QObject* owner)
{
    auto* request = new PortalRequest(bus, traced(call.member(), std::move(done)), owner);
    request->listen(requestPath(bus.baseService(), token));
    onReply(bus, call, request, [request](const QDBusPendingReply<QDBusObjectPath>& reply) {
        if (reply.isError()) {
            request->finish(Answer::Failed, {}, reply.error().message());
            return;
        }
        // A portal that names another path than the one computed answers there.
        request->listen(reply.value().path());
    });
}

void PortalRequest::listen(const QString& path)
{
    // A reply that names the computed path adds nothing, so paths_ holds each path once for
    // finish() to disconnect.
    if (paths_.contains(path))
        return;
    paths_ << path;
    bus_.connect(QString::fromUtf16(kService), path, QString::fromUtf16(kRequest), QStringLiteral("Response"), this,
                 SLOT(response(uint, QVariantMap)));
}

void PortalRequest::response(uint code, const QVariantMap& results) { finish(answer(code), results, {}); }

void PortalRequest::finish(Answer answer, const QVariantMap& results, const QString& error)
{
    // An emptied done_ marks a finished request: the object lives on until the event loop deletes
    // it, so a late reply can still get here.
    if (!done_)
        return;
    for (const QString& path : std::as_const(paths_))
        bus_.disconnect(QString::fromUtf16(kService), path, QString::fromUtf16(kRequest), QStringLiteral("Response"),
                        this, SLOT(response(uint, QVariantMap)));
    // Emptied before the callback runs, so a nested finish() returns at once.
    const Done done = std::exchange(done_, {});
    deleteLater();
    done(answer, results, error);
}

} // namespace brisolo::portal

#include "moc_PortalRequest.cpp"
