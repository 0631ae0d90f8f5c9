/*
 * Reads the environment afresh on each call; an unset variable reads as empty and falls back to
 * home.
 */
#include "base/ConfigHome.h"

#include <QDir>

namespace brisolo {

QString configHome()
{
    const QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return QDir::homePath() + QStringLiteral("/.config");
    return base;
}

} // namespace brisolo
