// How a JSON number reads when it arrives where the HUD expects text.
#pragma once

#include <QString>

namespace brisolo {

// Whole values print as plain digits with no point or exponent (12.0 -> "12",
// 1e3 -> "1000", -0.0 -> "0"). Anything else prints as the shortest text that
// reads back as the same double: positional ("3.25", "31.4"), or, below
// 0.0001 in magnitude, in exponent form with a sign and at least two exponent
// digits ("1e-05", "2.5e-07").
//
// Whole values beyond the 64-bit range (1e19, 1e300) print their exact value
// in plain digits too, so the rule has no break at 2^63; the longest such text
// is about 310 characters, and the power rule then finds it out of range.
QString numberText(double d);

} // namespace brisolo
