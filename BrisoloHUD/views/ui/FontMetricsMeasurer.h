// Text measured with the embedded fonts through QFontMetricsF, at a fixed
// 96 DPI reference so the answer does not depend on the screen. Answers are
// kept in a RenderCache when it is given one: layout asks the same questions
// many times over (a few hundred per panel), and each answer through a new
// QFont costs microseconds.
#pragma once

#include "views/ui/TextMeasurer.h"

namespace ui {

class RenderCache;

class FontMetricsMeasurer final : public TextMeasurer {
public:
    explicit FontMetricsMeasurer(RenderCache* cache = nullptr) : cache_(cache) {}

    qreal width(const QString& text, const FontStyle& font) const override;
    qreal ascent(const FontStyle& font) const override;
    qreal descent(const FontStyle& font) const override;

    // The one the views use unless told otherwise; it keeps nothing.
    static const FontMetricsMeasurer& shared();

private:
    RenderCache* cache_;
};

} // namespace ui
