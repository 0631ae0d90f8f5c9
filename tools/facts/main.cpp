// The program's facts the man pages, the Python tests, the scripts and the
// benchmarks need too, written by the build from the program's own
// constants: they read build/facts.json instead of a copy that could drift.
//   facts FILE
#include "feed/Server.h"
#include "state/SettingsStore.h"
#include "stream/StreamServer.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: facts FILE\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    // The settings file is under the config folder (XDG_CONFIG_HOME).
    // The stream's port is the card's page for streaming software.
    std::fprintf(out, "{\n  \"port\": %u,\n  \"streamPort\": %u,\n  \"settings\": \"%s\"\n}\n",
                 unsigned(brisolo::Server::kPort), unsigned(brisolo::StreamServer::kPort),
                 brisolo::SettingsStore::kFileInConfig);
    return std::fclose(out) == 0 ? 0 : 1;
}
