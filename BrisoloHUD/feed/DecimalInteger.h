// Whole numbers sent as text.
#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

namespace brisolo {

// An optional "+" or "-" followed by one or more ASCII digits, the whole text
// and nothing else (no spaces, no point), with a value in the signed 64-bit
// range; anything else gives nothing.
std::optional<std::int64_t> decimalInteger(QStringView text);

} // namespace brisolo
