// What the command line can ask, one row a flag. The parser, the line a later
// start sends the running copy, the help text and what the running copy does
// are all read from this one table, so a new request is one row in
// Requests.cpp; the man page tells of it too (the package check asks that of
// every flag the help names).
#pragma once

#include "base/Result.h"

#include <QStringList>

#include <optional>
#include <span>
#include <variant>

namespace brisolo {

class Commands;

// Answered by this start alone, before any running copy is asked or the tray
// application started (--help, --version, --autostart): `args` is the whole
// command line, the program's own path first, `at` where the flag stands. An
// exit status ends the program; nothing goes on as if the flag were absent.
struct Answer {
    std::optional<int> (*run)(const QStringList& args, qsizetype at);
};

// A request for the running copy, sent as the line `word` on its socket;
// there, and in a copy this start makes, `run` does it. Where no copy runs,
// a request that `starts` starts the program with it; any other does `alone`
// where it has one, and else nothing.
struct Ask {
    const char* word;
    void (*run)(Commands& commands);
    bool starts = false;
    Result<void> (*alone)() = nullptr;
};

struct Request {
    const char* flag;
    // What follows the flag in the help text ("on|off"), or nothing.
    const char* argument;
    // Its line in the help text.
    const char* help;
    std::variant<Answer, Ask> does;
};

namespace requests {

// Every request, in the order the help text lists them.
std::span<const Request> all();

// The first flag given that this start answers, run in turn until one gives
// an exit status; nothing when none does.
std::optional<int> answer(const QStringList& args);

// The first request for the running copy given; null for none.
const Ask* asked(const QStringList& args);

// What a plain start asks of a running copy: to show the card.
const Ask& plainStart();

} // namespace requests

} // namespace brisolo
