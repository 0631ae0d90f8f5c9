#include "RideScript.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

namespace {

// One step of the structured workout. A cadence range turns the step into a
// drill: the training application then shows the range and classes the cadence.
struct Step {
    int seconds;
    int watts;
    int cadLo = 0;
    int cadHi = 0;
    bool drill() const { return cadHi > 0; }
};

// Sized so that one run passes through every power zone, drains W′bal to
// "mid" in the threshold block and to "low" in the VO2 and sprint sets, and
// lets it recover in between.
const std::vector<Step>& workout()
{
    static const std::vector<Step> steps = [] {
        std::vector<Step> s{
            {240, 160}, {240, 200},          // endurance, tempo
            {120, 150, 100, 110}, {60, 120}, // spin-up drill, easy
            {300, 240}, {180, 120},          // threshold, recovery (the pause falls here)
        };
        for (int i = 0; i < 4; ++i) // VO2 max
            s.insert(s.end(), {{150, 290}, {60, 125}});
        s.push_back({240, 120});
        for (int i = 0; i < 6; ++i) // sprints
            s.insert(s.end(), {{30, 380}, {30, 120}});
        s.insert(s.end(), {{180, 130}, {90, 170, 105, 115}, {180, 210}});
        return s;
    }();
    return steps;
}

constexpr int warmUp = 180;   // free riding before the workout, 110 W rising to 170 W
constexpr int coolDown = 180; // free riding after it, 150 W falling to 100 W
constexpr int pauseAt = 1200; // moving seconds before the rider stops for a drink
constexpr int pauseLength = 40;

struct Zone {
    double below; // share of FTP this zone ends at
    const char* name;
    const char* color;
};
constexpr Zone zones[] = {
    {0.55, "Z1", "#9ca3af"}, {0.76, "Z2", "#3b82f6"}, {0.91, "Z3", "#22c55e"},
    {1.06, "Z4", "#eab308"}, {1.21, "Z5", "#f97316"}, {1e9, "Z6", "#ef4444"},
};

const Zone& zoneOf(int watts)
{
    const double share = double(watts) / RideScript::ftp;
    for (const Zone& z : zones)
        if (share < z.below)
            return z;
    return zones[std::size(zones) - 1];
}

// Repeatable noise: a hash of an integer into [0, 1).
double hash01(std::uint64_t n)
{
    n += 0x9e3779b97f4a7c15ULL;
    n = (n ^ (n >> 30)) * 0xbf58476d1ce4e5b9ULL;
    n = (n ^ (n >> 27)) * 0x94d049bb133111ebULL;
    n ^= n >> 31;
    return double(n >> 11) / double(1ULL << 53);
}

// Smooth repeatable wobble in [-1, 1]: knots every `period` seconds, eased between.
double wobble(int second, std::uint64_t channel, int period)
{
    const int knot = second / period;
    const double f = double(second % period) / period;
    const double ease = (1 - std::cos(f * std::numbers::pi)) / 2;
    const double a = hash01(channel * 1000003ULL + std::uint64_t(knot)) * 2 - 1;
    const double b = hash01(channel * 1000003ULL + std::uint64_t(knot + 1)) * 2 - 1;
    return a + (b - a) * ease;
}

// Steady speed on a flat road for a power: P = v (Crr m g + ½ ρ CdA v²).
double flatSpeedKmh(double watts)
{
    const double rolling = 0.004 * (RideScript::mass + 9) * 9.81;
    const double air = 0.5 * 1.2 * 0.32;
    double lo = 0, hi = 30; // metres per second
    for (int i = 0; i < 40; ++i) {
        const double v = (lo + hi) / 2;
        (v * (rolling + air * v * v) < watts ? lo : hi) = v;
    }
    return lo * 3.6;
}

QString clock(int seconds)
{
    const int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    const QString ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(ss);
    return QStringLiteral("%1:%2").arg(m).arg(ss);
}

// How far off its target a value is, in the training application's classes.
QString classFor(double offBy, double okWithin, double warnWithin)
{
    if (offBy <= okWithin)
        return QStringLiteral("c-ok");
    return offBy <= warnWithin ? QStringLiteral("c-warn") : QStringLiteral("c-bad");
}

} // namespace

// The words and number style the training application uses for the rider's language.
struct RideScript::Words {
    QLocale locale;
    QString avg, target, coolDown, percent;
    std::optional<QJsonObject> labels;
};

RideScript::Words RideScript::wordsFor(Language language)
{
    if (language == RideScript::Language::English)
        return {QLocale::c(), QStringLiteral("avg "), QStringLiteral("target "), QStringLiteral("Cool-down"),
                QStringLiteral("%"), std::nullopt};
    QLocale de(QLocale::German, QLocale::Germany);
    de.setNumberOptions(QLocale::OmitGroupSeparator);
    const QJsonObject labels{
        {"power", "Leistung"}, {"W", "W"},          {"hr", "Puls"},        {"cad", "Kadenz"},
        {"paused", "PAUSIERT"}, {"target", "Ziel"}, {"interval", "Intervall"}, {"next", "Danach"},
        {"time", "Zeit"},      {"speed", "Tempo"},  {"kmh", "km/h"},       {"distance", "Strecke"},
        {"km", "km"},          {"kj", "kJ"},
    };
    return {de, QStringLiteral("\u00d8 "), QStringLiteral("Ziel "), QStringLiteral("Ausfahren"),
            QStringLiteral("\u00a0%"), labels};
}

RideScript::RideScript(Language language) : words_(std::make_shared<const Words>(wordsFor(language)))
{
    const std::vector<Step>& steps = workout();
    int workoutSeconds = 0;
    for (const Step& s : steps)
        workoutSeconds += s.seconds;
    const int movingTotal = warmUp + workoutSeconds + coolDown;

    // Each wall second: find what the rider aims at, let body and trainer
    // follow with their lags, and keep the running sums.
    double p = 0, hr = 85, cad = 0, kmh = 0, km = 0, wbal = wPrime, hrSum = 0, cadSum = 0;
    int moving = 0;
    moments_.reserve(std::size_t(movingTotal + pauseLength));
    for (int w = 0; w < movingTotal + pauseLength; ++w) {
        Moment m;
        m.paused = w >= pauseAt && w < pauseAt + pauseLength;
        m.moving = moving;

        double aim = 0;
        double cadAim = 0;
        if (moving < warmUp) {
            aim = 110 + 60.0 * moving / warmUp;
        } else if (moving < warmUp + workoutSeconds) {
            int into = moving - warmUp;
            m.step = 0;
            while (into >= steps[std::size_t(m.step)].seconds)
                into -= steps[std::size_t(m.step++)].seconds;
            m.stepElapsed = into;
            const Step& s = steps[std::size_t(m.step)];
            aim = s.watts;
            // Legs give out as W′bal runs low: the rider fades off target.
            if (s.watts > ftp && wbal < 0.25 * wPrime)
                aim *= 0.92;
            if (s.drill())
                cadAim = (s.cadLo + s.cadHi) / 2.0;
        } else {
            aim = 150 - 50.0 * (moving - warmUp - workoutSeconds) / coolDown;
        }
        if (cadAim == 0)
            cadAim = 84 + 8 * std::min(aim / ftp, 1.5);

        if (m.paused) {
            p = 0;
            cad = 0;
            kmh = 0;
            m.power = 0;
        } else {
            p += (aim - p) * 0.45;
            const double jitter = 0.025 * wobble(w, 1, 3) + 0.02 * (hash01(std::uint64_t(w)) - 0.5);
            m.power = std::max(0, int(std::lround(p * (1 + jitter))));
            cad += (cadAim - cad) * 0.3;
            kmh += (flatSpeedKmh(p) - kmh) * 0.2;
        }

        const double hrAim = m.paused ? 90 : 92 + 75 * std::min(double(m.power) / ftp, 1.3);
        hr += (hrAim - hr) / (hrAim > hr ? 20 : 45);
        m.hr = hr + 1.2 * wobble(w, 2, 5);
        m.cad = m.paused ? 0 : cad + 1.5 * wobble(w, 3, 4);
        m.kmh = kmh;

        // W′bal as a differential balance: spent above critical power,
        // earned back below it, the faster the emptier it is.
        if (m.power > ftp)
            wbal -= m.power - ftp;
        else
            wbal += (ftp - m.power) * (wPrime - wbal) / wPrime;
        wbal = std::clamp(wbal, 0.0, double(wPrime));
        m.wbal = wbal;

        if (!m.paused) {
            hrSum += std::round(m.hr);
            cadSum += std::round(m.cad);
            km += kmh / 3600;
            ++moving;
        }
        m.km = km;
        m.hrAvg = hrSum / std::max(1, moving);
        m.cadAvg = cadSum / std::max(1, moving);
        moments_.push_back(m);
    }
}

QJsonObject RideScript::at(double seconds) const
{
    const Words& words = *words_;
    const QLocale& loc = words.locale;
    const double t = std::clamp(seconds, 0.0, length());
    const std::size_t i = std::size_t(t);
    const Moment& m = moments_[i];
    const std::vector<Step>& steps = workout();
    const Zone& zone = zoneOf(m.power);
    const bool inWorkout = m.step >= 0;

    QJsonObject o;
    o["power"] = m.power;
    o["zone"] = zone.name;
    o["zoneColor"] = zone.color;
    o["powerColor"] = zone.color;
    o["wkg"] = QStringLiteral("%1 W/kg \u00b7 %2%3 FTP")
                   .arg(loc.toString(m.power / mass, 'f', 1))
                   .arg(std::lround(100.0 * m.power / ftp))
                   .arg(words.percent);
    o["hr"] = QString::number(std::lround(m.hr));
    o["hrAvg"] = words.avg + QString::number(std::lround(m.hrAvg));
    const long cadShown = std::lround(m.cad);
    o["cad"] = QString::number(cadShown);
    o["cadAvg"] = words.avg + QString::number(std::lround(m.cadAvg));
    o["workout"] = inWorkout;
    o["time"] = clock(m.moving);
    o["speed"] = loc.toString(m.kmh, 'f', 1);
    o["dist"] = loc.toString(m.km, 'f', 2);
    o["wbalF"] = std::round(m.wbal / wPrime * 1000) / 1000;
    o["wbalKj"] = loc.toString(m.wbal / 1000, 'f', 1);
    const double share = m.wbal / wPrime;
    o["wbalLevel"] = share >= 0.5 ? "ok" : share >= 0.25 ? "mid" : "low";
    o["paused"] = m.paused;
    if (words.labels)
        o["labels"] = *words.labels;

    QString powerCls; // present and empty: no class outside the workout
    QString cadTarget;
    if (inWorkout) {
        const Step& s = steps[std::size_t(m.step)];
        // Within the second the step clock keeps running, so faster updates count down smoothly.
        const double done = m.stepElapsed + (m.paused ? 0.0 : t - double(i));
        const double left = s.seconds - done;
        o["target"] = QString::number(s.watts);
        o["left"] = clock(int(std::ceil(left)));
        const std::size_t next = std::size_t(m.step) + 1;
        o["next"] = next < steps.size() ? QStringLiteral("%1 W").arg(steps[next].watts) : words.coolDown;
        o["stepF"] = done / s.seconds;
        o["stepLeft"] = left;
        if (!m.paused) {
            powerCls = classFor(std::abs(m.power - s.watts) / double(s.watts), 0.05, 0.10);
            if (s.drill())
                o["cadCls"] = classFor(double(std::max({s.cadLo - cadShown, cadShown - s.cadHi, 0L})), 0, 4);
        }
        if (s.drill())
            cadTarget = words.target + QStringLiteral("%1\u2013%2").arg(s.cadLo).arg(s.cadHi);
    } else {
        o["target"] = "";
        o["left"] = "";
        o["next"] = "";
    }
    o["powerCls"] = powerCls;
    o["cadTarget"] = cadTarget;
    return o;
}
