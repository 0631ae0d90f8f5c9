// Values handed down the view tree while it is measured and placed: the nearest
// ancestor that sets one wins, the default applies where none does.
#pragma once

#include "views/ui/Axis.h"

#include <optional>

namespace ui {

class TextMeasurer;

struct Environment {
    // A size factor set by an ancestor: views that scale multiply their
    // lengths or font sizes by it.
    qreal scale = 1.0;
    // How text is measured; FontMetricsMeasurer::shared() when left null.
    const TextMeasurer* text = nullptr;
    // Direction of the nearest enclosing stack: a spacer grows along it only.
    std::optional<Axis> stackAxis = std::nullopt;

    const TextMeasurer& measurer() const;

    bool operator==(const Environment&) const = default;
};

} // namespace ui
