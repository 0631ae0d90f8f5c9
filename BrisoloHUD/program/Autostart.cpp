#include "program/Autostart.h"

#include "base/ConfigHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace brisolo {

namespace {

// One argument of an Exec line: quoted when it holds a reserved character,
// then escaped once more as a string value. So a backslash inside quotes ends
// up as four, and a literal percent sign is doubled to stay clear of the
// field codes.
QString execArgument(QString arg)
{
    arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (std::any_of(arg.cbegin(), arg.cend(), [](QChar c) { return reserved.contains(c); })) {
        QString quoted;
        for (const QChar c : arg) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        arg = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return arg;
}

// The escapes of a string value: backslash, and the control characters that
// would otherwise break the line.
QString stringValue(QString s)
{
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    s.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return s;
}

} // namespace

QString autostartPath() { return configHome() + QStringLiteral("/autostart/brisolo-hud.desktop"); }

QString autostartEntry(const QString& exec)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Brisolo HUD\n"
                          "Comment=Shows the numbers of a running indoor ride in a small floating card\n"
                          "Exec=%1\n"
                          // Once the program is gone, the entry quietly does nothing.
                          "TryExec=%2\n"
                          "Icon=brisolo-hud\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(stringValue(execArgument(exec)), stringValue(exec));
}

Result<void> setAutostart(bool on, const QString& exec)
{
    const QString path = autostartPath();

    if (!on) {
        QFile entry(path);
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            return Done{};
        if (entry.remove())
            return Done{};
        return failure(QStringLiteral("cannot remove %1: %2").arg(path, entry.errorString()));
    }

    if (!QDir::isAbsolutePath(exec))
        return failure(QStringLiteral("the program path \"%1\" is not absolute").arg(exec));
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        return failure(
            QStringLiteral("cannot create the folder %1; check that it is not a file and that you may write there")
                .arg(dir));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return failure(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
    f.write(autostartEntry(exec).toUtf8());
    if (!f.commit())
        return failure(QStringLiteral("cannot write %1: %2").arg(path, f.errorString()));
    return Done{};
}

} // namespace brisolo
