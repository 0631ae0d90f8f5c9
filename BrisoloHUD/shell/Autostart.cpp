#include "shell/Autostart.h"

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

QString autostartPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart/brisolo-hud.desktop");
}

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

bool setAutostart(bool on, const QString& exec, QString* error)
{
    const QString path = autostartPath();
    QString ignored;
    QString& why = error ? *error : ignored;

    if (!on) {
        QFile entry(path);
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            return true;
        if (entry.remove())
            return true;
        why = QStringLiteral("cannot remove %1: %2").arg(path, entry.errorString());
        return false;
    }

    if (!QDir::isAbsolutePath(exec)) {
        why = QStringLiteral("the program path \"%1\" is not absolute").arg(exec);
        return false;
    }
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        why = QStringLiteral("cannot create the folder %1; check that it is not a file and that you may write there")
                  .arg(dir);
        return false;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        why = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    f.write(autostartEntry(exec).toUtf8());
    if (!f.commit()) {
        why = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace brisolo
