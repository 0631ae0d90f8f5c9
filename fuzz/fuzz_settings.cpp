// Any settings file gives a model; wrong kinds fall back to defaults.
#include "state/Model.h"
#include "state/SettingsStore.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace brisolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const SettingsStore store = SettingsStore::fromJson(bytes);
    Model m(store);
    if (!m.shows(Block::Power))
        std::abort();
    return 0;
}
