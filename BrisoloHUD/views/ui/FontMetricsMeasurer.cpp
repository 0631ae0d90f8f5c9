#include "views/ui/FontMetricsMeasurer.h"

#include <QFontMetricsF>
#include <QImage>

namespace ui {

namespace {

QFontMetricsF metrics(const FontSpec& spec)
{
    // Any device converts points the same way as long as font() uses its DPI;
    // a tiny image has a fixed one and needs no screen.
    static const QImage reference(1, 1, QImage::Format_ARGB32_Premultiplied);
    return QFontMetricsF(font(spec, reference), &reference);
}

} // namespace

qreal FontMetricsMeasurer::width(const QString& text, const FontSpec& font) const
{
    if (text.isEmpty())
        return 0;
    return metrics(font).horizontalAdvance(text);
}

qreal FontMetricsMeasurer::ascent(const FontSpec& font) const { return metrics(font).ascent(); }

qreal FontMetricsMeasurer::descent(const FontSpec& font) const { return metrics(font).descent(); }

const FontMetricsMeasurer& FontMetricsMeasurer::shared()
{
    static const FontMetricsMeasurer instance;
    return instance;
}

} // namespace ui
