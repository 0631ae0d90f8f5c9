// Any colour text gives a colour.
#include "views/Color.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace brisolo;

// Aborts unless hex() turns the input, read as UTF-8, into a valid and opaque colour; classColor()
// needs only to return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QColor c = hex(text);
    if (!c.isValid() || c.alpha() != 255)
        std::abort();
    (void)classColor(text);
    return 0;
}
