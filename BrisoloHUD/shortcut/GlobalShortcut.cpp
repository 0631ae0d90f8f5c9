#include "shortcut/GlobalShortcut.h"

#include "base/Log.h"
#include "shortcut/PortalRequest.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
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
    if (v.canConvert<QDBusArgument>())
        v.value<QDBusArgument>() >> listed;
    QList<Bound> out;
    for (const PortalShortcut& s : std::as_const(listed))
        out << Bound{s.id, s.properties.value(QStringLiteral("trigger_description")).toString()};
    return out;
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
    const QString name = QStringLiteral("brisolo-shortcut-") + QUuid::createUuid().toString(QUuid::Id128);
    return address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                             : QDBusConnection::connectToBus(address, name);
}

} // namespace

GlobalShortcut::GlobalShortcut(QString appId, std::function<void()> pressed, QObject* parent,
                               const QString& busAddress)
    : QObject(parent), bus_(ownConnection(busAddress)), appId_(std::move(appId)), pressed_(std::move(pressed))
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

GlobalShortcut::~GlobalShortcut() { QDBusConnection::disconnectFromBus(bus_.name()); }

void GlobalShortcut::start()
{
    if (stage_ != Stage::Idle)
        return;
    // No session bus (an X11 session without one, a bare terminal): no portal.
    if (!bus_.isConnected()) {
        settle(Stage::Absent);
        return;
    }
    stage_ = Stage::Starting;
    registerId();
}

void GlobalShortcut::askAgain(std::function<void()> noPortal)
{
    switch (stage_) {
    case Stage::Absent:
        noPortal();
        return;
    case Stage::Idle:
    case Stage::Starting:
        askPending_ = true;
        pendingNoPortal_ = std::move(noPortal);
        forceBind_ = true;
        start();
        return;
    case Stage::Ready:
        if (session_.isEmpty()) {
            // The session itself was refused or failed: start over.
            forceBind_ = true;
            stage_ = Stage::Starting;
            createSession();
        } else if (askAgainWay(*version_) == AskAgain::Configure && trigger_) {
            configure();
        } else {
            bind();
        }
        return;
    }
}

void GlobalShortcut::registerId()
{
    // Portals from 1.19 on know an unsandboxed program only by the id it
    // registers, before any other call; older ones lack the interface.
    QDBusMessage call = portalCall(kRegistry, QStringLiteral("Register"));
    call << appId_ << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<> reply = *watcher;
        switch (registration(reply.isError() ? reply.error().name() : QString())) {
        case Registration::Registered:
        case Registration::NotNeeded:
            readVersion();
            return;
        case Registration::NoPortal:
            settle(Stage::Absent);
            return;
        case Registration::Failed:
            // Worth a word only where the portal has shortcuts to offer.
            registerError_ = reply.error().message();
            readVersion();
            return;
        }
    });
}

void GlobalShortcut::readVersion()
{
    QDBusMessage call = QDBusMessage::createMethodCall(str(kService), str(kPath),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << str(kShortcuts) << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *watcher;
        // A portal without the interface: the desktop offers no shortcuts.
        const std::optional<uint> version =
            reply.isError() ? std::nullopt : usableVersion(reply.value().variant().toUInt());
        if (!version) {
            settle(Stage::Absent);
            return;
        }
        if (!registerError_.isEmpty()) {
            logWarning(QStringLiteral("the desktop portal did not take the program's id %1, so it cannot bind a key "
                                      "to show or hide the HUD: %2")
                           .arg(appId_, registerError_));
            settle(Stage::Absent);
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
            logWarning(a == Answer::Refused
                           ? QStringLiteral("the desktop refused a key to show or hide the HUD")
                           : QStringLiteral("the desktop could not bind a key to show or hide the HUD%1")
                                 .arg(error.isEmpty() ? QString() : QStringLiteral(": ") + error));
            settle(Stage::Ready);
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
        if (!bindAtStart(*version_, trigger_.has_value()) && !std::exchange(forceBind_, false)) {
            settle(Stage::Ready);
            return;
        }
        bind();
    }, this);
}

void GlobalShortcut::bind()
{
    forceBind_ = false;
    askPending_ = false;
    const QString token = nextToken();
    QDBusMessage call = portalCall(kShortcuts, QStringLiteral("BindShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(toggleShortcuts()) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    PortalRequest::send(bus_, call, token, [this](Answer a, const QVariantMap& results, const QString& error) {
        // GNOME 48's portal answers a bind that worked as a failure, with the
        // key it bound in the results: the key is what says it worked.
        const std::optional<QString> trigger = a == Answer::Refused ? std::nullopt : toggleTrigger(boundIn(results));
        if (a == Answer::Refused || (a == Answer::Granted && !trigger))
            logWarning(QStringLiteral("the desktop refused a key to show or hide the HUD; "
                                      "brisolo-hud --shortcut asks again"));
        else if (a == Answer::Failed && !trigger)
            logWarning(QStringLiteral("the desktop could not bind a key to show or hide the HUD%1")
                           .arg(error.isEmpty() ? QString() : QStringLiteral(": ") + error));
        trigger_ = trigger;
        settle(Stage::Ready);
    }, this);
}

void GlobalShortcut::configure()
{
    askPending_ = false;
    QDBusMessage call = portalCall(kShortcuts, QStringLiteral("ConfigureShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(session_)) << QString() << QVariantMap();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<> reply = *watcher;
        if (reply.isError())
            logWarning(QStringLiteral("the desktop could not open its settings for the key that shows or hides "
                                      "the HUD: %1")
                           .arg(reply.error().message()));
    });
}

void GlobalShortcut::settle(Stage stage)
{
    stage_ = stage;
    if (std::exchange(askPending_, false) && stage == Stage::Absent) {
        if (const std::function<void()> noPortal = std::exchange(pendingNoPortal_, {}))
            noPortal();
    }
    pendingNoPortal_ = {};
    emit settled();
}

void GlobalShortcut::activated(const QDBusObjectPath& session, const QString& id, qulonglong, const QVariantMap&)
{
    if (session.path() == session_ && id == kToggleId && pressed_)
        pressed_();
}

QString GlobalShortcut::nextToken() { return QStringLiteral("brisolo%1").arg(++tokens_); }

} // namespace brisolo

#include "moc_GlobalShortcut.cpp"
