// Text measuring as layout sees it: advances and line metrics, nothing about
// drawing. Behind an interface so layout tests can use fixed metrics where
// real fonts would make expected rectangles brittle.
#pragma once

#include "views/ui/Font.h"

#include <QString>

namespace ui {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Advance of `text` on one line, tracking included.
    virtual qreal width(const QString& text, const FontStyle& font) const = 0;
    // Distance from the top of a line to its baseline, and from the baseline
    // to the bottom; a line is ascent + descent tall.
    virtual qreal ascent(const FontStyle& font) const = 0;
    virtual qreal descent(const FontStyle& font) const = 0;
};

// The longest start of `text` that, followed by "…", fits in `width`; just
// "…" when nothing does. `text` itself when it fits whole. Cuts between
// characters as a reader counts them, never inside one.
QString elide(const TextMeasurer& m, const QString& text, const FontStyle& font, qreal width);

} // namespace ui
