// The two faces the HUD draws with, embedded in the program so every machine
// draws the same picture: Inter for the default design, Nunito for the rounded
// one. Nunito's digits all have the same width, which is what keeps changing
// numbers from jittering; Qt 6.4 offers no switch for tabular figures, so the
// face provides them.
#pragma once

#include <QFont>
#include <QHashFunctions>

class QPaintDevice;

namespace ui {

enum class Weight { Medium, Semibold, Bold, Heavy };
enum class Design { Default, Rounded };

// One text face at one size. Sizes and tracking are in points (Qt's
// device-independent pixels); tracking is added after every character.
struct FontStyle {
    qreal size = 13;
    Weight weight = Weight::Medium;
    Design design = Design::Default;
    qreal tracking = 0;

    bool operator==(const FontStyle&) const = default;
};

inline size_t qHash(const FontStyle& f, size_t seed = 0)
{
    return qHashMulti(seed, f.size, int(f.weight), int(f.design), f.tracking);
}

// Registers the embedded faces with Qt, once. Needs a QGuiApplication.
void registerFonts();

// The QFont for `style` on `device`: the size in points is converted through
// the device's logical DPI so that `style.size` comes out as that many
// device-independent pixels on every screen and image. Hinting is off, so
// advances scale linearly and agree at every device pixel ratio. Sizes
// below 1 (or not a number) give a 1-point face, the smallest that works.
QFont font(const FontStyle& style, const QPaintDevice& device);

} // namespace ui
