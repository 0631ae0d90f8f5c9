#include "state/Settings.h"

#include "state/OriginText.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace brisolo {

double NumberLimits::held(double v, double fallback) const
{
    if (factor)
        return !std::isfinite(v) || v <= min ? fallback : std::min(v, max);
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

std::optional<QSet<QString>> readKeys(const QJsonValue& v)
{
    if (!v.isArray())
        return std::nullopt;
    QSet<QString> out;
    const QJsonArray a = v.toArray();
    for (const QJsonValue& e : a) {
        if (!e.isString())
            return std::nullopt;
        out.insert(e.toString());
    }
    return out;
}

QJsonValue writeKeys(const QSet<QString>& v, const QJsonValue&)
{
    QJsonArray out;
    for (const QString& k : v)
        out.append(k);
    return out;
}

std::optional<std::optional<QPoint>> readCorner(const QJsonValue& v)
{
    if (!v.isString())
        return std::nullopt;
    return std::optional<std::optional<QPoint>>(std::in_place, origin::parse(v.toString()));
}

QJsonValue writeCorner(const std::optional<QPoint>& v, const QJsonValue&)
{
    return v ? QJsonValue(origin::format(*v)) : QJsonValue();
}

} // namespace settingjson

} // namespace brisolo
