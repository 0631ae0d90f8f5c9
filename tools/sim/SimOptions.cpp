/*
 * Turns the simulator's command line into a checked SimOptions value, or into a message for the
 * user. Parsing comes first, then the help request, then stray arguments, and last the values one
 * by one, so the first problem found is the one reported. Defaults pass through the same checks as
 * typed values, because the parser hands back an option's default text when it was not given.
 * Nothing here prints or exits; that is left to the caller.
 */
#include "SimOptions.h"

#include <QCommandLineParser>

namespace {

// A number from an option; nothing when it does not read or is out of range.
std::optional<double> number(const QString& text, double min, double max)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !(v >= min && v <= max))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<SimOptions> parseSimOptions(const QStringList& arguments, QString* message, bool* wantedHelp)
{
    *wantedHelp = false;
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Plays a simulated indoor ride to Brisolo HUD over ws://127.0.0.1:PORT, as the training\n"
        "application would: warm-up, a structured workout, a short pause, cool-down.\n"
        "Waits while no HUD is listening and reconnects when it goes away. Ctrl+C ends it."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption rate(QStringLiteral("rate"), QStringLiteral("Updates per second (0.1 to 50; default 1)."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption speed(QStringLiteral("speed"),
                                   QStringLiteral("Speed-up: ride seconds per real second (0.1 to 1000; default 1)."),
                                   QStringLiteral("x"), QStringLiteral("1"));
    const QCommandLineOption start(QStringLiteral("start"),
                                   QStringLiteral("Begin this many seconds into the ride (default 0)."),
                                   QStringLiteral("seconds"), QStringLiteral("0"));
    const QCommandLineOption duration(QStringLiteral("duration"),
                                      QStringLiteral("Play this many seconds of the ride, then end (default: all)."),
                                      QStringLiteral("seconds"));
    const QCommandLineOption once(QStringLiteral("once"), QStringLiteral("Send one update, then end."));
    // Taken from a default SimOptions, so the help text and the fallback value follow the struct's
    // port.
    const QString hudPort = QString::number(SimOptions().port);
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("HUD port on 127.0.0.1 (default %1).").arg(hudPort),
                                  QStringLiteral("port"), hudPort);
    const QCommandLineOption labels(QStringLiteral("labels"),
                                    QStringLiteral("Language of the captions and numbers: en or de (default en)."),
                                    QStringLiteral("lang"), QStringLiteral("en"));
    p.addOptions({help, rate, speed, start, duration, once, port, labels});

    const QString tryHelp = QStringLiteral("\nTry 'brisolo-sim --help'.");
    // Unlike process(), parse() only reports failure, which keeps the wording and the exit with
    // the caller.
    if (!p.parse(arguments)) {
        *message = p.errorText() + tryHelp;
        return std::nullopt;
    }
    // Help wins over bad values: "--help --rate 99" shows the help, since ranges are checked
    // further down.
    if (p.isSet(help)) {
        *wantedHelp = true;
        *message = p.helpText();
        return std::nullopt;
    }
    if (!p.positionalArguments().isEmpty()) {
        *message = QStringLiteral("Unexpected argument '%1'.").arg(p.positionalArguments().first()) + tryHelp;
        return std::nullopt;
    }

    SimOptions o;
    // Fills the three places in one arg() call, so a "%3" typed by the user is shown as it is and
    // not replaced in turn.
    const auto bad = [&](const QCommandLineOption& opt, const QString& want) {
        *message = QStringLiteral("--%1 %2: %3.").arg(opt.names().constLast(), p.value(opt), want) + tryHelp;
        return std::nullopt;
    };
    const auto r = number(p.value(rate), 0.1, 50);
    if (!r)
        return bad(rate, QStringLiteral("give a number from 0.1 to 50"));
    const auto s = number(p.value(speed), 0.1, 1000);
    if (!s)
        return bad(speed, QStringLiteral("give a number from 0.1 to 1000"));
    const auto st = number(p.value(start), 0, 1e7);
    if (!st)
        return bad(start, QStringLiteral("give a number of seconds, 0 or more"));
    // Has no default text, so it is read only when given; otherwise the struct's -1 stays and
    // means "to the end", while an explicit 0 is kept as 0.
    if (p.isSet(duration)) {
        const auto d = number(p.value(duration), 0, 1e7);
        if (!d)
            return bad(duration, QStringLiteral("give a number of seconds, 0 or more"));
        o.duration = *d;
    }
    bool portOk = false;
    const uint pt = p.value(port).toUInt(&portOk);
    // Checked while still a uint: 65536 narrowed to quint16 would become 0.
    if (!portOk || pt < 1 || pt > 65535)
        return bad(port, QStringLiteral("give a port from 1 to 65535"));
    const QString lang = p.value(labels);
    if (lang == QLatin1String("de"))
        o.language = RideScript::Language::German;
    else if (lang != QLatin1String("en"))
        return bad(labels, QStringLiteral("give en or de"));

    o.rate = *r;
    o.speed = *s;
    o.start = *st;
    o.once = p.isSet(once);
    o.port = quint16(pt);
    return o;
}
