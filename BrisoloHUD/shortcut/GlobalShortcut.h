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
    enum class Stage { Idle, Starting, Ready, Absent };

    void registerId();
    void readVersion();
    void createSession();
    void listShortcuts();
    void bind();
    void configure();
    void settle(Stage stage);
    QString nextToken();

    QDBusConnection bus_;
    QString appId_;
    std::function<void()> pressed_;
    Stage stage_ = Stage::Idle;
    std::optional<uint> version_;
    // Why the portal's registry refused the id, said once the portal turns
    // out to offer shortcuts at all.
    QString registerError_;
    QString session_;
    std::optional<QString> trigger_;
    // What a rider's ask made before start had heard back waits for.
    std::function<void()> pendingNoPortal_;
    bool askPending_ = false;
    // A rider asked while the session is still on its way: bind even if bound.
    bool forceBind_ = false;
    uint tokens_ = 0;
};

} // namespace brisolo
