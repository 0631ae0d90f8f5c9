#include "feed/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace brisolo {

QString numberText(double d)
{
    // Room for the longest finite double written out in full.
    std::array<char, 400> buf {};
    std::to_chars_result r;
    if (std::trunc(d) == d) {
        // Adding zero turns -0.0 into 0.0, so no lone minus sign survives.
        r = std::to_chars(buf.data(), buf.data() + buf.size(), d + 0.0, std::chars_format::fixed, 0);
    } else if (std::fabs(d) < 0.0001) {
        r = std::to_chars(buf.data(), buf.data() + buf.size(), d, std::chars_format::scientific);
    } else {
        r = std::to_chars(buf.data(), buf.data() + buf.size(), d, std::chars_format::fixed);
    }
    return QString::fromLatin1(buf.data(), r.ptr - buf.data());
}

} // namespace brisolo
