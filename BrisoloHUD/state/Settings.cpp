/*
 * Turns the JSON members of the settings file into typed values and back, and holds numbers to
 * their limits. A reader gives nothing for a member of the wrong kind, and Config::from then takes
 * the row's default. The corner and the screen are optional values themselves, so there the outer
 * optional says whether the member was readable and the inner one whether a place is stored.
 */
#include "state/Settings.h"

#include "state/OriginText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace brisolo {

double NumberLimits::held(double v, double fallback) const
{
    // With the scale row (0 to 100, default 1.0), 0, -2 and infinity all give 1.0, while 250 gives
    // 100.
    if (factor)
        return !std::isfinite(v) || v <= min ? fallback : std::min(v, max);
    // NaN has to be caught first: it compares false with everything, so clamp would hand it back.
    // Infinity is simply held, to 1.0 for opacity.
    return std::isnan(v) ? fallback : std::clamp(v, min, max);
}

namespace settingjson {

std::optional<double> readNumber(const QJsonValue& v)
{
    return v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
}

QJsonValue writeNumber(const double& v, const QJsonValue&) { return v; }

std::optional<bool> readFlag(const QJsonValue& v) { return v.isBool() ? std::optional(v.toBool()) : std::nullopt; }

QJsonValue writeFlag(const bool& v, const QJsonValue&) { return v; }

namespace {

// The strings of an array of strings; nothing for anything else.
std::optional<QStringList> strings(const QJsonValue& v)
{
    if (!v.isArray())
        return std::nullopt;
    QStringList out;
    const QJsonArray a = v.toArray();
    for (const QJsonValue& e : a) {
        // One element of another kind rejects the whole array, so a caller never acts on half a
        // list.
        if (!e.isString())
            return std::nullopt;
        out << e.toString();
    }
    return out;
}

} // namespace

std::optional<Blocks> readBlocks(const QJsonValue& v)
{
    const std::optional<QStringList> keys = strings(v);
    return keys ? std::optional(blocksNamed(*keys)) : std::nullopt;
}

QJsonValue writeBlocks(const Blocks& v, const QJsonValue& stored)
{
    // A later version's keys stay hidden when it runs again.
    QStringList keys = blockKeys(v);
    // Only keys that name no block are carried over. A known key missing from `v` is a block shown
    // again and must drop out; the contains check keeps a repeated unknown key from being written
    // twice.
    for (const QString& k : strings(stored).value_or(QStringList()))
        if (!blockNamed(k) && !keys.contains(k))
            keys << k;
    return QJsonArray::fromStringList(keys);
}

std::optional<std::optional<QPoint>> readCorner(const QJsonValue& v)
{
    if (!v.isString())
        return std::nullopt;
    // The outer optional is filled even when parse gives nothing: a string is the right kind of
    // member, whatever its text.
    return std::optional<std::optional<QPoint>>(std::in_place, origin::parse(v.toString()));
}

QJsonValue writeCorner(const std::optional<QPoint>& v, const QJsonValue&)
{
    // Without a corner the member becomes null, which readCorner rejects as no string, so it reads
    // back as the default: no corner.
    return v ? QJsonValue(origin::format(*v)) : QJsonValue();
}

namespace {

QString formatArea(const QRect& r)
{
    return QStringLiteral("{%1, %2, %3, %4}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

std::optional<QRect> parseArea(const QString& text)
{
    // Seven digits at most keep each number well inside an int, so the toInt calls below cannot
    // overflow. Width and height take no sign.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\{\s*(-?[0-9]{1,7})\s*,\s*(-?[0-9]{1,7})\s*,\s*([0-9]{1,7})\s*,\s*([0-9]{1,7})\s*\}\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QRect r(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    // The pattern lets a zero size through, so "{0, 0, 0, 1080}" is turned away here.
    return r.isEmpty() ? std::nullopt : std::optional(r);
}

} // namespace

std::optional<std::optional<PlaceScreen>> readPlaceScreen(const QJsonValue& v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    // A missing member, or one that is not a string, gives an empty text. For maker, model and
    // serial that means not told, which ScreenId::sameScreen accepts against anything.
    const auto text = [&](const char* key) { return o.value(QLatin1String(key)).toString(); };
    PlaceScreen s{{text("name"), text("maker"), text("model"), text("serial")}, {}};
    const std::optional<QRect> area = parseArea(text("area"));
    if (s.id.name.isEmpty() || !area)
        return std::nullopt;
    s.area = *area;
    return std::optional<std::optional<PlaceScreen>>(std::in_place, s);
}

QJsonValue writePlaceScreen(const std::optional<PlaceScreen>& v, const QJsonValue&)
{
    if (!v)
        return QJsonValue();
    QJsonObject o{{QStringLiteral("name"), v->id.name}, {QStringLiteral("area"), formatArea(v->area)}};
    const auto put = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            o.insert(QLatin1String(key), value);
    };
    put("maker", v->id.maker);
    put("model", v->id.model);
    put("serial", v->id.serial);
    return o;
}

} // namespace settingjson

namespace setting {

// The extern declaration in Settings.h gives this const external linkage; without it the name
// would be local to this file.
const Config<std::optional<PlaceScreen>> originScreen{QLatin1String("originScreen"), std::nullopt, {},
                                                      settingjson::readPlaceScreen, settingjson::writePlaceScreen};

} // namespace setting

} // namespace brisolo
