#include "shortcut/GlobalShortcut.h"

#include "base/Log.h"
#include "base/Trace.h"
#include "shortcut/PortalRequest.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QUuid>

namespace {

// One entry of the portal's shortcut lists: a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& arg, const PortalShortcut& s)
{
    arg.beginStructure();
    arg << s.id << s.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PortalShortcut& s)
{
    arg.beginStructure();
    arg >> s.id >> s.properties;
    arg.endStructure();
    return arg;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

namespace brisolo {

namespace {

using namespace portal;

QString str(const char16_t* s) { return QString::fromUtf16(s); }

QDBusMessage portalCall(const char16_t* interface, const QString& method)
{
    return QDBusMessage::createMethodCall(str(kService), str(kPath), str(interface), method);
}

// The shortcuts a reply's results list, with the keys the desktop shows.
QList<Bound> boundIn(const QVariantMap& results)
{
    QList<PortalShortcut> listed;
    const QVariant v = results.value(QStringLiteral("shortcuts"));
    // Qt hands a nested D-Bus value over as an undecoded QDBusArgument. A reply without the entry
    // gives an invalid variant, which skips this and leaves the list empty.
    if (v.canConvert<QDBusArgument>())
        v.value<QDBusArgument>() >> listed;
    QList<Bound> out;
    for (const PortalShortcut& s : std::as_const(listed))
        out << Bound{s.id, s.properties.value(QStringLiteral("trigger_description")).toString()};
    return out;
}

// The one line on a key the desktop did not bind: refused (by the rider or
// the desktop), or failed, with the portal's reason where it gives one.
void notBound(Answer a, const QString& error)
{
    if (a == Answer::Refused)
        logWarning(QStringLiteral("the desktop refused a key to show or hide the HUD; "
                                  "brisolo-hud --shortcut asks again"));
    else
        logWarning(QStringLiteral("the desktop could not bind a key to show or hide the HUD%1")
                       .arg(error.isEmpty() ? QString() : QStringLiteral(": ") + error));
}

QList<PortalShortcut> toggleShortcuts()
{
    return {{str(kToggleId),
             {{QStringLiteral("description"), QCoreApplication::translate("GlobalShortcut", kToggleDescription)},
              {QStringLiteral("preferred_trigger"), str(kPreferredTrigger)}}}};
}

// A connection of its own, so that nothing else has called the portal on it
// before the registration.
QDBusConnection ownConnection(const QString& address)
{
    // connectToBus returns the existing connection when the name is already taken, so a random
    // name keeps each object's connection separate and lets the destructor close only its own.
    const QString name = QStringLiteral("brisolo-shortcut-") + QUuid::createUuid().toString(QUuid::Id128);
    return address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                             : QDBusConnection::connectToBus(address, name);
}

} // namespace

GlobalShortcut::GlobalShortcut(QString appId, std::function<void()> pressed, QObject* parent,
                               const QString& busAddress)
    : QObject(parent), bus_(ownConnection(busAddress)), appId_(std::move(appId)), pressed_(std::move(pressed))
{
    // Both types must be registered before a message carries the list, or QtDBus cannot marshal
    // it.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

GlobalShortcut::~GlobalShortcut() { QDBusConnection::disconnectFromBus(bus_.name()); }

void GlobalShortcut::start()
{
    if (std::holds_alternative<Idle>(state_))
        begin(std::nullopt);
}

void GlobalShortcut::begin(std::optional<PendingAsk> ask)
{
    state_ = Starting{std::move(ask)};
    // No session bus (an X11 session without one, a bare terminal): no portal.
    if (!bus_.isConnected()) {
        qCDebug(tracePortal, "no session bus: nothing asked");
        settle(Absent{});
        return;
    }
    registerId();
}

void GlobalShortcut::askAgain(std::function<void()> noPortal)
{
    if (std::holds_alternative<Absent>(state_)) {
        noPortal();
    } else if (std::holds_alternative<Idle>(state_)) {
        begin(PendingAsk{std::move(noPortal)});
    } else if (auto* starting = std::get_if<Starting>(&state_)) {
        starting->ask = PendingAsk{std::move(noPortal)};
    } else if (session_.isEmpty()) {
        // The session itself was refused or failed: start over.
        state_ = Starting{PendingAsk{std::move(noPortal)}};
        createSession();
    } else if (askAgainWay(*version_) == AskAgain::Configure && trigger_) {
        configure();
    } else {
        bind();
    }
}

void GlobalShortcut::registerId()
{
    // Portals from 1.19 on know an unsandboxed program only by the id it
    // registers, before any other call; older ones lack the interface.
    QDBusMessage call = portalCall(kRegistry, QStringLiteral("Register"));
    call << appId_ << QVariantMap();
    onReply(bus_, call, this, [this](const QDBusPendingReply<>& reply) {
        qCDebug(tracePortal, "Register answered: %s", reply.isError() ? qUtf8Printable(reply.error().name()) : "done");
        switch (registration(reply.isError() ? reply.error().name() : QString())) {
        case Registration::Registered:
        case Registration::NotNeeded:
            readVersion({});
            return;
        case Registration::NoPortal:
            settle(Absent{});
            return;
        case Registration::Failed:
            // Worth a word only where the portal has shortcuts to offer.
            readVersion(reply.error().message());
            return;
        }
    });
}

void GlobalShortcut::readVersion(const QString& registerError)
{
    QDBusMessage call = QDBusMessage::createMethodCall(str(kService), str(kPath),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << str(kShortcuts) << QStringLiteral("version");
    onReply(bus_, call, this, [this, registerError](const QDBusPendingReply<QDBusVariant>& reply) {
        qCDebug(tracePortal, "GlobalShortcuts version: %s",
                qUtf8Printable(reply.isError() ? reply.error().name() : reply.value().variant().toString()));
        // A portal without the interface: the desktop offers no shortcuts.
        const std::optional<uint> version =
            reply.isError() ? std::nullopt : usableVersion(reply.value().variant().toUInt());
        if (!version) {
            settle(Absent{});
            return;
        }
        if (!registerError.isEmpty()) {
            logWarning(QStringLiteral("the desktop portal did not take the program's id %1, so it cannot bind a key "
                                      "to show or hide the HUD: %2")
                           .arg(appId_, registerError));
            settle(Absent{});
            return;
        }
        version_ = version;
        bus_.connect(str(kService), str(kPath), str(kShortcuts), QStringLiteral("Activated"), this,
                     SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
        createSession();
    });
}

void GlobalShortcut::createSession()
{
    const QString token = nextToken();
    const QString sessionToken = QString::fromUtf16(kSessionToken);
    QDBusMessage call = portalCall(kShortcuts, QStringLiteral("CreateSession"));
    call << QVariantMap{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("session_handle_token"), sessionToken},
                        {QStringLiteral("shortcuts"), QVariant::fromValue(toggleShortcuts())}};
    PortalRequest::send(bus_, call, token, [this, sessionToken](Answer a, const QVariantMap& results, const QString& error) {
        if (a != Answer::Granted) {
            notBound(a, error);
            settle(Ready{});
            return;
        }
        // Version 1 of the interface gives the handle as a string, later ones
        // may give an object path; either reads as text.
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        session_ = handle.canConvert<QDBusObjectPath>() && handle.value<QDBusObjectPath>().path().size()
                       ? handle.value<QDBusObjectPath>().path()
                       : handle.toString();
        if (session_.isEmpty())
            session_ = sessionPath(bus_.baseService(), sessionToken);
        listShortcuts();
    }, this);
}

void GlobalShortcut::listShortcuts()
{
    const QString token = nextToken();
    QDBusMessage call = portalCall(kShortcuts, QStringLiteral("ListShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariantMap{{QStringLiteral("handle_token"), token}};
    PortalRequest::send(bus_, call, token, [this](Answer a, const QVariantMap& results, const QString&) {
        // Listing is only a way to skip asking: whatever went wrong, binding says it.
        trigger_ = a == Answer::Granted ? toggleTrigger(boundIn(results)) : std::nullopt;
        const auto* starting = std::get_if<Starting>(&state_);
        if (!bindAtStart(*version_, trigger_.has_value()) && !(starting && starting->ask)) {
            settle(Ready{});
            return;
        }
        bind();
    }, this);
}

void GlobalShortcut::bind()
{
    // This bind answers the ask that waited for it.
    if (auto* starting = std::get_if<Starting>(&state_))
        starting->ask.reset();
    const QString token = nextToken();
    QDBusMessage call = portalCall(kShortcuts, QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(toggleShortcuts()) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    PortalRequest::send(bus_, call, token, [this](Answer a, const QVariantMap& results, const QString& error) {
        // GNOME 48's portal answers a bind that worked as a failure, with the
        // key it bound in the results: the key is what says it worked.
        const std::optional<QString> trigger = a == Answer::Refused ? std::nullopt : toggleTrigger(boundIn(results));
        if (!trigger)
            notBound(a == Answer::Granted ? Answer::Refused : a, error); // granted, yet not this key
        trigger_ = trigger;
        settle(Ready{});
    }, this);
}

void GlobalShortcut::configure()
{
    qCDebug(tracePortal, "ConfigureShortcuts asked");
    QDBusMessage call = portalCall(kShortcuts, QStringLiteral("ConfigureShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(session_)) << QString() << QVariantMap();
    onReply(bus_, call, this, [](const QDBusPendingReply<>& reply) {
        qCDebug(tracePortal, "ConfigureShortcuts answered: %s",
                reply.isError() ? qUtf8Printable(reply.error().name()) : "done");
        if (reply.isError())
            logWarning(QStringLiteral("the desktop could not open its settings for the key that shows or hides "
                                      "the HUD: %1")
                           .arg(reply.error().message()));
    });
}

void GlobalShortcut::settle(State state)
{
    std::optional<PendingAsk> ask;
    if (auto* starting = std::get_if<Starting>(&state_))
        ask = std::move(starting->ask);
    state_ = std::move(state);
    if (ask && ask->noPortal && std::holds_alternative<Absent>(state_))
        ask->noPortal();
    emit settled();
}

void GlobalShortcut::activated(const QDBusObjectPath& session, const QString& id, qulonglong, const QVariantMap&)
{
    qCDebug(tracePortal, "Activated %s", qUtf8Printable(id));
    if (session.path() == session_ && id == kToggleId && pressed_)
        pressed_();
}

// Counts up before use, giving brisolo1, brisolo2 and so on, so that requests on this connection
// do not share an object path.
QString GlobalShortcut::nextToken() { return QStringLiteral("brisolo%1").arg(++tokens_); }

} // namespace brisolo

#include "moc_GlobalShortcut.cpp"
