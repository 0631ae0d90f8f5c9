// An output's place, size and scale as wl_output and xdg_output tell them,
// piece by piece and in any order. Only `done` makes them whole, so the
// logical size is worked out there, from the latest of each.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace wayland {

class OutputGeometry {
public:
    // wl_output: the top-left corner, the current mode in device pixels,
    // the integer scale.
    void position(QPoint at) { position_ = at; }
    void mode(QSize pixels, bool current);
    void scale(int factor);
    // xdg_output: the logical place itself, which then is the only word
    // (at a fractional scale the mode over the integer scale is wrong).
    void expectLogical() { xdg_ = true; }
    void logicalPosition(QPoint at) { logicalPosition_ = at; }
    void logicalSize(QSize size) { logicalSize_ = size; }

    // In logical units: xdg_output's when it is watched (empty until it
    // tells), else the mode over the scale.
    QRect logical() const;
    int scale() const { return scale_; }

private:
    QPoint position_;
    QSize mode_;
    int scale_ = 1;
    bool xdg_ = false;
    QPoint logicalPosition_;
    QSize logicalSize_{0, 0};
};

} // namespace wayland
