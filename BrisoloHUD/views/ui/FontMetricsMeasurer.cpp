#include "views/ui/FontMetricsMeasurer.h"

#include "views/ui/RenderCache.h"

#include <QFontMetricsF>
#include <QImage>

namespace ui {

namespace {

QFontMetricsF metrics(const FontStyle& style)
{
    // Any device converts points the same way as long as font() uses its DPI;
    // a tiny image has a fixed one and needs no screen.
    static const QImage reference(1, 1, QImage::Format_ARGB32_Premultiplied);
    return QFontMetricsF(font(style, reference), &reference);
}

LineMetrics lines(const FontStyle& f, RenderCache* cache)
{
    const auto measure = [&] {
        const QFontMetricsF m = metrics(f);
        return LineMetrics{m.ascent(), m.descent()};
    };
    return cache ? cache->get(MetricsKey{f}, measure) : measure();
}

} // namespace

qreal FontMetricsMeasurer::width(const QString& text, const FontStyle& font) const
{
    if (text.isEmpty())
        return 0;
    const auto measure = [&] { return metrics(font).horizontalAdvance(text); };
    return cache_ ? cache_->get(WidthKey{text, font}, measure) : measure();
}

qreal FontMetricsMeasurer::ascent(const FontStyle& font) const { return lines(font, cache_).ascent; }

qreal FontMetricsMeasurer::descent(const FontStyle& font) const { return lines(font, cache_).descent; }

const FontMetricsMeasurer& FontMetricsMeasurer::shared()
{
    static const FontMetricsMeasurer instance;
    return instance;
}

} // namespace ui
