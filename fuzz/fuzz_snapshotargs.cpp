// Any command line, split at NUL bytes, reads into a request or into none.
#include "snapshot/SnapshotRequest.h"

#include <cstddef>
#include <cstdint>

using namespace brisolo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList args;
    for (const QByteArray& a : bytes.split('\0'))
        args << QString::fromLocal8Bit(a);
    (void)readSnapshotRequest(args);
    return 0;
}
