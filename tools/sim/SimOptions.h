// What the simulator was asked to do, read from its command line.
#pragma once

#include "RideScript.h"

#include "feed/Server.h"

#include <QString>
#include <QStringList>

#include <optional>

struct SimOptions {
    double rate = 1;       // updates per second of real time
    double speed = 1;      // ride seconds per second of real time
    double start = 0;      // ride second to begin at
    double duration = -1;  // ride seconds to play; below 0: to the end
    bool once = false;     // send one update, then end
    quint16 port = brisolo::Server::kPort; // the HUD's
    RideScript::Language language = RideScript::Language::English;
};

// Reads `arguments` (the program name first). Gives the options, or nothing
// with `*message` set: the help text for --help (`*wantedHelp` true), else
// what was wrong and how to ask for help.
std::optional<SimOptions> parseSimOptions(const QStringList& arguments, QString* message, bool* wantedHelp);
