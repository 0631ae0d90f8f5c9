#include "views/ui/FontMetricsMeasurer.h"

#include <QFontMetricsF>
#include <QHash>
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

struct WidthKey {
    QString text;
    FontStyle font;
    bool operator==(const WidthKey&) const = default;
};

size_t qHash(const WidthKey& k, size_t seed = 0) { return qHashMulti(seed, k.text, k.font); }

struct Lines {
    qreal ascent = 0;
    qreal descent = 0;
};

// Layout asks the same questions many times over while a tree is measured
// and placed (a few hundred per panel), and each answer through a new QFont
// costs microseconds. The answers never change, so keep them: per thread,
// since QFont belongs to the thread that made it, and forgotten wholesale
// once there are many (the ride's changing numbers keep adding texts).
constexpr qsizetype kMaxRemembered = 4096;

template <typename Map>
Map& remembered()
{
    thread_local Map map;
    if (map.size() >= kMaxRemembered)
        map.clear();
    return map;
}

const Lines& lines(const FontStyle& f)
{
    auto& map = remembered<QHash<FontStyle, Lines>>();
    auto it = map.find(f);
    if (it == map.end()) {
        const QFontMetricsF m = metrics(f);
        it = map.insert(f, {m.ascent(), m.descent()});
    }
    return *it;
}

} // namespace

qreal FontMetricsMeasurer::width(const QString& text, const FontStyle& font) const
{
    if (text.isEmpty())
        return 0;
    auto& map = remembered<QHash<WidthKey, qreal>>();
    WidthKey key{text, font};
    auto it = map.find(key);
    if (it == map.end())
        it = map.insert(std::move(key), metrics(font).horizontalAdvance(text));
    return *it;
}

qreal FontMetricsMeasurer::ascent(const FontStyle& font) const { return lines(font).ascent; }

qreal FontMetricsMeasurer::descent(const FontStyle& font) const { return lines(font).descent; }

const FontMetricsMeasurer& FontMetricsMeasurer::shared()
{
    static const FontMetricsMeasurer instance;
    return instance;
}

} // namespace ui
