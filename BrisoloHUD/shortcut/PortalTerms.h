// What the desktop portal's global-shortcut replies mean, apart from the bus:
// where a request's answer will come from, what an answer's code says, which
// errors mean "no such portal here", and whether the one shortcut is bound.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace brisolo::portal {

inline constexpr char16_t kService[] = u"org.freedesktop.portal.Desktop";
inline constexpr char16_t kPath[] = u"/org/freedesktop/portal/desktop";
inline constexpr char16_t kShortcuts[] = u"org.freedesktop.portal.GlobalShortcuts";
inline constexpr char16_t kRegistry[] = u"org.freedesktop.host.portal.Registry";
inline constexpr char16_t kRequest[] = u"org.freedesktop.portal.Request";

// The one shortcut the program asks for, as the desktop lists it.
inline constexpr char16_t kToggleId[] = u"toggle";
// What the desktop's shortcut settings call it: English, the source of its
// translation (context "GlobalShortcut"), sent in the rider's language.
inline constexpr char kToggleDescription[] = QT_TRANSLATE_NOOP("GlobalShortcut", "Show or hide the HUD");
// The session's token, the same at every start: a portal that cannot tell
// which program asks (xdg-desktop-portal before the registry) files the
// binding under it.
inline constexpr char16_t kSessionToken[] = u"brisolo_hud";
// Super+Shift+H, in the portal's trigger syntax (whose word for Super is
// LOGO; KDE 6.7 rejects SUPER); the desktop may choose another.
inline constexpr char16_t kPreferredTrigger[] = u"LOGO+SHIFT+h";

// The object a request made with `token` will answer on, for the connection
// named `uniqueName` (":1.42"), so the answer can be awaited before asking.
QString requestPath(const QString& uniqueName, const QString& token);
// Likewise the session a CreateSession with this session token makes.
QString sessionPath(const QString& uniqueName, const QString& token);

// A request's answer: 0 granted, 1 the user said no, 2 (or anything else) it failed.
enum class Answer { Granted, Refused, Failed };
Answer answer(uint response);

// What a call to the host registry came to, by the D-Bus error's name (empty
// for none): registered; a portal older than the registry, which knows the
// program without it; no portal on this bus; or a refusal.
enum class Registration { Registered, NotNeeded, NoPortal, Failed };
Registration registration(const QString& errorName);

// The GlobalShortcuts interface's version from the property's value, when it
// is one this program can use (1 and later; 2 adds ConfigureShortcuts).
std::optional<uint> usableVersion(uint version);

// Asking again: version 2 opens the desktop's own settings for the bound
// shortcut; version 1 can only bind again.
enum class AskAgain { Configure, Bind };
AskAgain askAgainWay(uint version);

// A shortcut the portal reports bound for the session.
struct Bound {
    QString id;
    QString trigger; // how the desktop shows the keys, empty when it says none
};

// The trigger the toggle shortcut is bound to, when the list holds it.
std::optional<QString> toggleTrigger(const QList<Bound>& bound);

// Whether a start binds the shortcut, from the interface's version and
// whether the new session already lists it. A session gets the key's presses
// only once it bound the key; KDE 5.27 and 6.3 (version 1) list a binding of
// an earlier start and report its presses without a bind, and open System
// Settings at every bind, so there a listed shortcut is left alone. Desktops
// with version 2 (KDE 6.7) report presses to bound sessions alone and ask the
// rider only about shortcuts they do not know yet.
bool bindAtStart(uint version, bool listed);

} // namespace brisolo::portal
