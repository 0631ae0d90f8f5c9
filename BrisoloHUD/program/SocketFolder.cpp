#include "program/SocketFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace brisolo {

namespace socketfolder {

Result<void> check(const Facts& folder, uid_t user)
{
    if (!folder.exists)
        return failure(QStringLiteral("could not be made"));
    // lstat reports a link as a link whatever it points to: someone else's
    // folder could sit behind it.
    if (folder.isLink)
        return failure(QStringLiteral("is a symbolic link"));
    if (!folder.isDir)
        return failure(QStringLiteral("is not a folder"));
    if (folder.uid != user)
        return failure(QStringLiteral("belongs to user %1").arg(folder.uid));
    // Whoever may enter or write the folder could swap the socket.
    if (folder.mode & (S_IRWXG | S_IRWXO))
        return failure(
            QStringLiteral("is open to other users (mode %1)").arg(folder.mode & 07777, 4, 8, QLatin1Char('0')));
    return Done{};
}

Facts inspect(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, S_ISDIR(st.st_mode), S_ISLNK(st.st_mode), st.st_uid, mode_t(st.st_mode & 07777)};
}

Result<QString> place()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QStringLiteral("/brisolo-hud.socket");

    const uid_t user = ::getuid();
    const QString folder = QDir::tempPath() + QStringLiteral("/brisolo-hud-%1").arg(user);
    // mkdir never follows a link in the last place and fails when anything is
    // there already; what is there is judged below either way.
    ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU);
    if (const Result<void> fit = check(inspect(folder), user); !fit)
        return failure(QStringLiteral("%1 %2, so it is not used to find a running copy; remove it "
                                      "or set XDG_RUNTIME_DIR")
                           .arg(folder, fit.why()));
    return folder + QStringLiteral("/brisolo-hud.socket");
}

} // namespace socketfolder

} // namespace brisolo
