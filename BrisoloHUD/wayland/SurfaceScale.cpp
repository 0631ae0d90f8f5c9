/*
 * Remembers the outputs a surface is on, each once, and the preferred fractional scale, and works
 * out the scale from them when asked.
 */
#include "wayland/SurfaceScale.h"

#include <algorithm>

namespace wayland {

void SurfaceScale::entered(wl_output* output)
{
    if (std::find(on_.begin(), on_.end(), output) == on_.end())
        on_.push_back(output);
}

void SurfaceScale::left(wl_output* output)
{
    on_.erase(std::remove(on_.begin(), on_.end(), output), on_.end());
}

bool SurfaceScale::preferred(std::uint32_t scale120)
{
    if (scale120_ == scale120)
        return false;
    scale120_ = scale120;
    return true;
}

void SurfaceScale::reset()
{
    scale120_ = 0;
    on_.clear();
}

double SurfaceScale::value(const IntegerScale& of, wl_output* placedOn) const
{
    // A preferred 180 gives 1.5, whatever the outputs say.
    if (scale120_ != 0)
        return scale120_ / 120.0;
    int most = 0;
    for (wl_output* o : on_)
        most = std::max(most, of(o));
    if (most == 0)
        most = of(placedOn);
    // Never below 1, even when no output's scale is known.
    return std::max(most, 1);
}

} // namespace wayland
