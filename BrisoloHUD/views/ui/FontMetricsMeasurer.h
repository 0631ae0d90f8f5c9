// Text measured with the embedded fonts through QFontMetricsF, at a fixed
// 96 DPI reference so the answer does not depend on the screen.
#pragma once

#include "views/ui/TextMeasurer.h"

namespace ui {

class FontMetricsMeasurer final : public TextMeasurer {
public:
    qreal width(const QString& text, const FontStyle& font) const override;
    qreal ascent(const FontStyle& font) const override;
    qreal descent(const FontStyle& font) const override;

    // The one the views use unless told otherwise.
    static const FontMetricsMeasurer& shared();
};

} // namespace ui
