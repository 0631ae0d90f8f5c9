// The settings kept in the SettingsStore, one line each: key, kind, default
// and limits. The model reads them, the menu's commands write them, and the
// panel and the snapshot hold what they read to the limits.
#pragma once

#include <QLatin1String>

namespace brisolo {

enum class SettingKind {
    Number,  // held to min…max where used; not a number gives the default
    Factor,  // above min and finite, else the default; held to at most max
    Strings, // an array of strings
    Text,    // a string
    Flag,    // true or false; anything else gives false
};

struct Setting {
    QLatin1String key;
    SettingKind kind;
    double fallback = 0; // a number setting's value when none is stored
    double min = 0;
    double max = 0;

    // A stored number as it is used (Number and Factor only).
    double held(double v) const;
};

namespace setting {

inline constexpr Setting opacity{QLatin1String("opacity"), SettingKind::Number, 0.82, 0.0, 1.0};
inline constexpr Setting hiddenBlocks{QLatin1String("hiddenBlocks"), SettingKind::Strings};
// A huge factor would ask for a window larger than memory: the card has a
// minimum width per unit of scale.
inline constexpr Setting scale{QLatin1String("scale"), SettingKind::Factor, 1.0, 0.0, 100.0};
// The window's top-left corner, "{x, y}" (see shell/Origin.h).
inline constexpr Setting origin{QLatin1String("origin"), SettingKind::Text};
// Whether the card lets every pointer event through to the window below.
inline constexpr Setting locked{QLatin1String("locked"), SettingKind::Flag};

} // namespace setting

} // namespace brisolo
