#include "program/Requests.h"

#include "app/Commands.h"
#include "base/Log.h"
#include "base/Trace.h"
#include "program/Autostart.h"
#include "program/DiagnosisProbe.h"
#include "program/Usage.h"
#include "state/Settings.h"
#include "state/SettingsStore.h"

#include <QFileInfo>

#include <cstdio>

namespace brisolo {

namespace {

void print(const QString& text) { std::fputs(text.toLocal8Bit().constData(), stdout); }

// The program's own absolute path, from /proc so no QCoreApplication is needed.
QString ownPath(const QString& argv0)
{
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return exe.isEmpty() ? QFileInfo(argv0).absoluteFilePath() : exe;
}

std::optional<int> autostart(const QStringList& args, qsizetype at)
{
    const QString what = args.value(at + 1);
    if (what != u"on" && what != u"off") {
        printError(QStringLiteral("--autostart takes on or off"));
        return 2;
    }
    if (const Result<void> set = setAutostart(what == u"on", ownPath(args.value(0))); !set) {
        printError(set.why());
        return 1;
    }
    return 0;
}

// Qt's own arguments play no part in a diagnosis: it starts on the
// program's path alone.
std::optional<int> diagnosis(const QStringList& args, qsizetype)
{
    QByteArray self = args.value(0).toLocal8Bit();
    char* argv[] = {self.data(), nullptr};
    return diagnose(1, argv);
}

// Changes the start it is given with; answers nothing.
std::optional<int> verbose(const QStringList&, qsizetype)
{
    trace::turnOnEverything();
    return std::nullopt;
}

std::optional<int> help(const QStringList&, qsizetype)
{
    print(helpText());
    return 0;
}

std::optional<int> version(const QStringList&, qsizetype)
{
    print(versionText());
    return 0;
}

// With no copy running, the lock goes into the settings, so the next start has it.
template <bool locked>
Result<void> storeLock()
{
    return SettingsStore().set(setting::locked, locked);
}

// In the order of the help text. A request that starts the program shows the
// card or asks for its key: what a copy started for it does at once, as
// nothing is on screen yet (so --toggle shows it).
const Request kRequests[] = {
    {"--show", nullptr, "show the card now to place it, starting the HUD if it is not running",
     Ask{.word = "show", .run = [](Commands& c) { c.showNow(); }, .starts = true}},
    {"--hide", nullptr, "hide the card until the next ride",
     Ask{.word = "hide", .run = [](Commands& c) { c.hideNow(); }}},
    {"--toggle", nullptr, "hide the card when it is on screen, else show it (bind it to a key)",
     Ask{.word = "toggle", .run = [](Commands& c) { c.toggle(); }, .starts = true}},
    {"--shortcut", nullptr, "ask the desktop again for the key that shows or hides the card",
     Ask{.word = "shortcut", .run = [](Commands& c) { c.askForKey(); }, .starts = true}},
    {"--lock", nullptr, "lock the card in place: clicks go through it to the window below",
     Ask{.word = "lock", .run = [](Commands& c) { c.setLocked(true); }, .alone = storeLock<true>}},
    {"--unlock", nullptr, "unlock the card, so it can be dragged and right-clicked again",
     Ask{.word = "unlock", .run = [](Commands& c) { c.setLocked(false); }, .alone = storeLock<false>}},
    {"--quit", nullptr, "quit the running HUD",
     Ask{.word = "quit", .run = [](Commands& c) { c.quit(); }}},
    {"--autostart", "on|off", "start the HUD when you log in, or stop doing so", Answer{autostart}},
    {"--verbose", nullptr, "write a trace of what the HUD does with the desktop to standard error", Answer{verbose}},
    {"--diagnose", nullptr, "print what the HUD finds on this desktop, showing nothing, then end", Answer{diagnosis}},
    {"--help", nullptr, "show this help", Answer{help}},
    {"--version", nullptr, "show the version", Answer{version}},
};

const Request* named(QStringView flag)
{
    for (const Request& r : kRequests)
        if (flag == QLatin1StringView(r.flag))
            return &r;
    return nullptr;
}

} // namespace

namespace requests {

std::span<const Request> all() { return kRequests; }

std::optional<int> answer(const QStringList& args)
{
    for (qsizetype i = 1; i < args.size(); ++i)
        if (const Request* r = named(args.at(i)))
            if (const Answer* a = std::get_if<Answer>(&r->does))
                if (const std::optional<int> status = a->run(args, i))
                    return status;
    return std::nullopt;
}

const Ask* asked(const QStringList& args)
{
    for (qsizetype i = 1; i < args.size(); ++i)
        if (const Request* r = named(args.at(i)))
            if (const Ask* a = std::get_if<Ask>(&r->does))
                return a;
    return nullptr;
}

const Ask& plainStart()
{
    static const Ask& show = std::get<Ask>(named(u"--show")->does);
    return show;
}

} // namespace requests

} // namespace brisolo
