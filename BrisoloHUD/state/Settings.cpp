/*
 * Converts between JSON members and typed setting values through the paired read and write
 * functions that the Config rows hold as pointers. A reader gives nothing for a member of the
 * wrong kind, and Config::from then falls back to the default; a number it accepts still passes
 * through NumberLimits::held.
 */
#include "state/Settings.h"

#include "state/OriginText.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace brisolo {

double NumberLimits::held(double v, double fallback) const
{
    // Testing for finite first sends infinity to the fallback rather than to max. With the scale
    // row, 0 gives 1.0, 250 gives 100 and infinity gives 1.0.
    if (factor)
        return !std::isfinite(v) || v <= min ? fallback : std::min(v, max);
    // NaN has to be caught before std::clamp, which would hand it back unchanged.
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
    // A stored member that is not an array of strings adds nothing here.
    for (const QString& k : strings(stored).value_or(QStringList()))
        if (!blockNamed(k) && !keys.contains(k))
            keys << k;
    return QJsonArray::fromStringList(keys);
}

std::optional<std::optional<QPoint>> readCorner(const QJsonValue& v)
{
    if (!v.isString())
        return std::nullopt;
    // Building the outer optional in place keeps unreadable text apart from a wrong kind: the
    // outer one holds a value, the inner one is empty.
    return std::optional<std::optional<QPoint>>(std::in_place, origin::parse(v.toString()));
}

QJsonValue writeCorner(const std::optional<QPoint>& v, const QJsonValue&)
{
    // No corner becomes JSON null, which readCorner refuses as not a string, so the default of
    // none comes back.
    return v ? QJsonValue(origin::format(*v)) : QJsonValue();
}

} // namespace settingjson

} // namespace brisolo
