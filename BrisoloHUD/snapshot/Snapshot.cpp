#include "snapshot/Snapshot.h"

#include <cstdio>

// Placeholder until the snapshot mode lands.
int runSnapshot(int, char**)
{
    std::fputs("brisolo-hud: --snapshot is not available in this build yet\n", stderr);
    return 1;
}
