// Text metrics that make layout expectations easy to work out by hand: every
// character (letters, digits, "…") is half the font size wide plus the
// tracking; the ascent is 0.8 of the size and the descent 0.2.
#pragma once

#include "views/ui/TextMeasurer.h"

class FixedTextMeasurer final : public ui::TextMeasurer {
public:
    qreal width(const QString& text, const ui::FontStyle& f) const override
    {
        return qreal(text.size()) * (f.size / 2 + f.tracking);
    }
    qreal ascent(const ui::FontStyle& f) const override { return f.size * 0.8; }
    qreal descent(const ui::FontStyle& f) const override { return f.size * 0.2; }
};
