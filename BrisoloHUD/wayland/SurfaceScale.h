// A surface's device pixels per logical unit: the fractional scale the
// compositor prefers for it where it names one, else the largest integer
// scale of the outputs it is on, else that of the output it was put on.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct wl_output;

namespace wayland {

class SurfaceScale {
public:
    // The integer scale of an output, 0 when it is not known.
    using IntegerScale = std::function<int(wl_output*)>;

    void entered(wl_output* output);
    void left(wl_output* output);
    // In 120ths, as wp_fractional_scale_v1 tells it; false when it is the same.
    bool preferred(std::uint32_t scale120);
    void reset();

    bool fractional() const { return scale120_ != 0; }
    double value(const IntegerScale& of, wl_output* placedOn) const;

private:
    // 0 until the compositor names a fractional scale.
    std::uint32_t scale120_ = 0;
    std::vector<wl_output*> on_;
};

} // namespace wayland
