// The one global shortcut that shows or hides the card, asked of the desktop
// through its portal where the session offers GlobalShortcuts. On its own
// connection to the session bus, so the program id is registered before any
// other portal call on it (Qt's own calls go over the shared one).
//
// Where there is no such portal, nothing is asked and nothing logged. A
// refusal or a failure is one line in the log; the program goes on.
#pragma once

#include "shortcut/PortalTerms.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <optional>
#include <variant>

class QDBusObjectPath;

namespace brisolo {

class GlobalShortcut : public QObject {
    Q_OBJECT
public:
    // `appId` is the desktop entry's name without ".desktop"; `pressed` runs
    // each time the desktop reports the shortcut. On the session bus, or on
    // the bus at `busAddress` when one is given.
    GlobalShortcut(QString appId, std::function<void()> pressed, QObject* parent = nullptr,
                   const QString& busAddress = {});
    ~GlobalShortcut() override;

    // Binds the shortcut: the desktop asks the rider the first time; where it
    // already knows the binding for this program, nothing is asked.
    void start();

    // The rider asks again (after dismissing the first request, or to change
    // the key): version 2 opens the desktop's settings for it, version 1 binds
    // again. Where the session has no such portal, `noPortal` runs instead;
    // before start has heard back, the asking waits for it.
    void askAgain(std::function<void()> noPortal);

    // Whether the session's portal offers the shortcut: false until known.
    bool offered() const { return version_.has_value(); }
    // The keys the desktop shows for the bound shortcut.
    std::optional<QString> trigger() const { return trigger_; }

signals:
    // An exchange with the portal came to its end: bound, refused, failed,
    // or no portal.
    void settled();

private slots:
    void activated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                   const QVariantMap& options);

private:
    // A rider's ask made while the exchange is on its way: it binds even
    // where the desktop already knows the key, and where there turns out to
    // be no portal, `noPortal` runs.
    struct PendingAsk {
        std::function<void()> noPortal;
    };
    // Where the exchange stands: not begun; on its way to a session, and
    // from there to a bound key (with the rider's ask, if one waits); settled
    // with a portal that offers shortcuts, whatever it answered; or settled
    // with none here.
    struct Idle {};
    struct Starting {
        std::optional<PendingAsk> ask;
    };
    struct Ready {};
    struct Absent {};
    using State = std::variant<Idle, Starting, Ready, Absent>;

    void begin(std::optional<PendingAsk> ask);
    void registerId();
    void readVersion(const QString& registerError);
    void createSession();
    void listShortcuts();
    void bind();
    void configure();
    // Ends the exchange in `state`, running what a waiting ask wants when
    // there is no portal.
    void settle(State state);
    QString nextToken();

    QDBusConnection bus_;
    QString appId_;
    std::function<void()> pressed_;
    State state_;
    std::optional<uint> version_;
    QString session_;
    std::optional<QString> trigger_;
    uint tokens_ = 0;
};

} // namespace brisolo
