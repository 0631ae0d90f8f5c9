// The settings kept in the SettingsStore, one row each: key, value type,
// default, limits, and how the value is read from and written to its JSON
// member. The store hands out only what a row has read and limited, so the
// model holds valid values and nothing after it limits them again.
#pragma once

#include "state/Blocks.h"
#include "state/ScreenId.h"

#include <QJsonValue>
#include <QLatin1String>
#include <QPoint>
#include <QString>

#include <optional>
#include <type_traits>

namespace brisolo {

// A number's limits: a value beyond one is held to it, and not a number gives
// the default. A factor instead gives the default for anything not finite or
// at most min: a card of size 0 or less draws nothing sensible.
struct NumberLimits {
    double min = 0;
    double max = 0;
    bool factor = false;

    double held(double v, double fallback) const;
};

// A setting that every value of its type may take.
struct NoLimits {
    template <typename T>
    T held(const T& v, const T&) const { return v; }
};

template <typename T, typename Limits = NoLimits>
struct Config {
    QLatin1String key;
    T fallback;
    Limits limits;
    // The stored member as a value; nothing when it is not what this setting
    // is stored as (then the default).
    std::optional<T> (*read)(const QJsonValue& stored);
    // The member that stores `value`, given the member stored now.
    QJsonValue (*write)(const T& value, const QJsonValue& stored);

    T valid(const std::type_identity_t<T>& v) const { return limits.held(v, fallback); }
    // What a stored member (or its absence) stands for.
    T from(const QJsonValue& stored) const
    {
        const std::optional<T> v = read(stored);
        return v ? valid(*v) : fallback;
    }
};

// How each kind of member is stored.
namespace settingjson {
// A JSON number; a number in a string is not one.
std::optional<double> readNumber(const QJsonValue& v);
QJsonValue writeNumber(const double& v, const QJsonValue&);
// true or false; any other kind, "true" and 1 included, is not one.
std::optional<bool> readFlag(const QJsonValue& v);
QJsonValue writeFlag(const bool& v, const QJsonValue&);
// An array of block keys; an array holding anything but strings is not one.
// Keys no block has are read as nothing and written back as they were.
std::optional<Blocks> readBlocks(const QJsonValue& v);
QJsonValue writeBlocks(const Blocks& v, const QJsonValue& stored);
// The text "{x, y}" (see origin::parse); unreadable text stores no corner.
std::optional<std::optional<QPoint>> readCorner(const QJsonValue& v);
QJsonValue writeCorner(const std::optional<QPoint>& v, const QJsonValue&);
// An object {"name", "maker", "model", "serial": text; "area": "{x, y, width,
// height}"}; a name is needed, the rest may be missing. Anything else stores
// no screen.
std::optional<std::optional<PlaceScreen>> readPlaceScreen(const QJsonValue& v);
QJsonValue writePlaceScreen(const std::optional<PlaceScreen>& v, const QJsonValue&);
} // namespace settingjson

namespace setting {

using namespace settingjson;

inline constexpr Config<double, NumberLimits> opacity{QLatin1String("opacity"), 0.82, {0.0, 1.0}, readNumber,
                                                      writeNumber};
// The blocks the user hid.
inline constexpr Config<Blocks> hiddenBlocks{QLatin1String("hiddenBlocks"), {}, {}, readBlocks, writeBlocks};
// A huge factor would ask for a window larger than memory: the card has a
// minimum width per unit of scale.
inline constexpr Config<double, NumberLimits> scale{QLatin1String("scale"), 1.0, {0.0, 100.0, true}, readNumber,
                                                    writeNumber};
// The window's bottom-left corner, where the user left it; none at first.
inline constexpr Config<std::optional<QPoint>> origin{QLatin1String("origin"), std::nullopt, {}, readCorner,
                                                      writeCorner};
// The screen "origin" was chosen on, so the card goes back there when that
// screen returns; none in files from before it was kept, and none where the
// platform names no screens. Defined in Settings.cpp, not constexpr here: a
// screen's names are QStrings, which no constant expression holds (clang
// says so; GCC lets it pass).
extern const Config<std::optional<PlaceScreen>> originScreen;
// Whether the card lets every pointer event through to the window below.
inline constexpr Config<bool> locked{QLatin1String("locked"), false, {}, readFlag, writeFlag};
// Whether the card is shared with streaming software (a second endpoint
// beside the feed's): off until the rider turns it on.
inline constexpr Config<bool> stream{QLatin1String("stream"), false, {}, readFlag, writeFlag};

} // namespace setting

} // namespace brisolo
