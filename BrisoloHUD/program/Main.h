// The program's entry: the snapshot mode, or the tray application.
#pragma once

namespace brisolo {

class Main {
public:
    static int run(int argc, char** argv);
};

} // namespace brisolo
