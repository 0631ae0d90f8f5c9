#include "feed/RideState.h"

#include "feed/DecimalInteger.h"
#include "feed/NumberText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>

#include <cmath>

namespace brisolo {

QString RideState::label(const QString& key, const QString& fallback) const
{
    if (labels && !labels->isEmpty()) {
        const auto it = labels->constFind(key);
        if (it != labels->cend())
            return *it;
    }
    return fallback;
}

namespace {

// A string as it is, a number as text, anything else nothing.
std::optional<QString> str(const QJsonValue& v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return numberText(v.toDouble());
    return std::nullopt;
}

void readText(const QJsonObject& o, const char* key, QString& field)
{
    if (auto s = str(o.value(QLatin1String(key))))
        field = std::move(*s);
}

void readText(const QJsonObject& o, const char* key, std::optional<QString>& field)
{
    if (auto s = str(o.value(QLatin1String(key))))
        field = std::move(s);
}

void readFlag(const QJsonObject& o, const char* key, bool& field)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isBool())
        field = v.toBool();
}

void readNumber(const QJsonObject& o, const char* key, double& field)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble())
        field = v.toDouble();
}

void readNumber(const QJsonObject& o, const char* key, std::optional<double>& field)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble())
        field = v.toDouble();
}

// A whole number within the 64-bit range stays exact (the parser keeps such
// integers apart from doubles); otherwise the text rule, read as a decimal
// integer, else 0. A whole number beyond the range, such as 1e19, is written
// out in full by the text rule and so reads as out of range: 0.
std::int64_t wholeNumber(const QJsonValue& v)
{
    if (v.isDouble()) {
        const QVariant n = v.toVariant();
        if (n.typeId() == QMetaType::LongLong)
            return n.toLongLong();
        // 2^63 is the first whole double past the top of the range.
        const double d = v.toDouble();
        if (std::trunc(d) == d && d >= -0x1p63 && d < 0x1p63)
            return static_cast<std::int64_t>(d);
    }
    return decimalInteger(str(v).value_or(QStringLiteral("0"))).value_or(0);
}

// All members must be strings, else no map at all.
std::optional<QMap<QString, QString>> labelMap(const QJsonValue& v)
{
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    QMap<QString, QString> map;
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

} // namespace

// A duplicated member name counts with its last value: that is what the JSON
// parser keeps. A number beyond the double range (1e400) is refused by the
// parser, so such a message is dropped whole.
std::optional<RideState> RideState::decode(QByteArrayView bytes)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size()));
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();

    RideState s;
    s.power = wholeNumber(o.value(QLatin1String("power")));
    readText(o, "zone", s.zone);
    readText(o, "zoneColor", s.zoneColor);
    readText(o, "powerColor", s.powerColor);
    readText(o, "powerCls", s.powerCls);
    readText(o, "wkg", s.wkg);
    readText(o, "hr", s.hr);
    readText(o, "hrAvg", s.hrAvg);
    readText(o, "cad", s.cad);
    readText(o, "cadCls", s.cadCls);
    readText(o, "cadAvg", s.cadAvg);
    readText(o, "cadTarget", s.cadTarget);
    readFlag(o, "workout", s.workout);
    readText(o, "target", s.target);
    readText(o, "left", s.left);
    readText(o, "next", s.next);
    readNumber(o, "stepF", s.stepF);
    readNumber(o, "stepLeft", s.stepLeft);
    readText(o, "time", s.time);
    readText(o, "speed", s.speed);
    readText(o, "dist", s.dist);
    readNumber(o, "wbalF", s.wbalF);
    readText(o, "wbalKj", s.wbalKj);
    readText(o, "wbalLevel", s.wbalLevel);
    readFlag(o, "paused", s.paused);
    s.labels = labelMap(o.value(QLatin1String("labels")));
    return s;
}

} // namespace brisolo
