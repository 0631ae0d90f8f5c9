// brisolo-hud --diagnose: finds the facts of Diagnosis.h on this desktop,
// asking what the program itself asks (the one place that picks the card's
// surface included), prints them and ends. Nothing is shown, bound or
// written.
#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace brisolo {

// The socket inodes of the listeners on `port`, any address, in one of the
// kernel's tables (/proc/net/tcp or tcp6).
QList<std::uint64_t> listenersOn(const QByteArray& table, std::uint16_t port);

// Prints the diagnosis on standard output; 0.
int diagnose(int argc, char** argv);

} // namespace brisolo
