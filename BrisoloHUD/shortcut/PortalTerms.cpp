#include "shortcut/PortalTerms.h"

namespace brisolo::portal {

namespace {

// The sender part of a portal object path: the unique name without its
// colon, dots made underscores.
QString senderPart(const QString& uniqueName)
{
    QString s = uniqueName.startsWith(u':') ? uniqueName.mid(1) : uniqueName;
    s.replace(u'.', u'_');
    return s;
}

} // namespace

QString requestPath(const QString& uniqueName, const QString& token)
{
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(senderPart(uniqueName), token);
}

QString sessionPath(const QString& uniqueName, const QString& token)
{
    return QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2").arg(senderPart(uniqueName), token);
}

Answer answer(uint response)
{
    switch (response) {
    case 0: return Answer::Granted;
    case 1: return Answer::Refused;
    default: return Answer::Failed;
    }
}

Registration registration(const QString& errorName)
{
    if (errorName.isEmpty())
        return Registration::Registered;
    // A portal from before the registry has no such interface or method; it
    // names host programs by other means and needs nothing from us.
    if (errorName == u"org.freedesktop.DBus.Error.UnknownMethod"
        || errorName == u"org.freedesktop.DBus.Error.UnknownInterface"
        || errorName == u"org.freedesktop.DBus.Error.UnknownObject")
        return Registration::NotNeeded;
    // Nothing answers for the portal's name: a desktop without portals, or
    // none that can be started.
    if (errorName == u"org.freedesktop.DBus.Error.ServiceUnknown"
        || errorName == u"org.freedesktop.DBus.Error.NameHasNoOwner"
        || errorName == u"org.freedesktop.DBus.Error.Spawn.ServiceNotFound")
        return Registration::NoPortal;
    return Registration::Failed;
}

std::optional<uint> usableVersion(uint version)
{
    if (version < 1)
        return std::nullopt;
    return version;
}

AskAgain askAgainWay(uint version) { return version >= 2 ? AskAgain::Configure : AskAgain::Bind; }

std::optional<QString> toggleTrigger(const QList<Bound>& bound)
{
    for (const Bound& b : bound)
        if (b.id == kToggleId)
            return b.trigger;
    return std::nullopt;
}

bool bindAtStart(uint version, bool listed) { return !listed || version >= 2; }

} // namespace brisolo::portal
