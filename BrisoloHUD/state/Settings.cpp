#include "state/Settings.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace brisolo {

double Setting::held(double v) const
{
    switch (kind) {
    case SettingKind::Number:
        // A hand-edited settings file may hold any number.
        return std::isnan(v) ? fallback : std::clamp(v, min, max);
    case SettingKind::Factor:
        return !std::isfinite(v) || v <= min ? fallback : std::min(v, max);
    case SettingKind::Strings:
    case SettingKind::Text:
    case SettingKind::Flag:
        break;
    }
    Q_ASSERT_X(false, "Setting::held", "only number settings have limits");
    return v;
}

} // namespace brisolo
