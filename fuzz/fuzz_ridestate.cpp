// Any bytes a peer sends either decode into a ride update or are dropped.
#include "feed/RideState.h"

#include <cstddef>
#include <cstdint>

using namespace brisolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto state = RideState::decode(QByteArrayView(data, qsizetype(size)));
    if (state)
        (void)state->label(QStringLiteral("power"), QStringLiteral("Power"));
    return 0;
}
