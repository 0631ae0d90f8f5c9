// The panel's blocks as the settings, the status menu and the command line
// name them, one line each: key, title in the Show submenu, and whether the
// user may hide it (the power block is always drawn).
#pragma once

#include <QString>

namespace brisolo {

enum class Block { Power, HeartRate, Cadence, Workout, Stats, WBal };

struct BlockEntry {
    Block block;
    const char16_t* key;
    const char16_t* title;
    bool hideable;
};

// In the order of the Show submenu.
inline constexpr BlockEntry kBlocks[] = {
    {Block::Power, u"power", u"Power", false},
    {Block::HeartRate, u"hr", u"Heart rate", true},
    {Block::Cadence, u"cad", u"Cadence", true},
    {Block::Workout, u"workout", u"Workout: target, interval, next", true},
    {Block::Stats, u"stats", u"Time, speed, distance", true},
    {Block::WBal, u"wbal", u"W\u2032bal", true},
};

QString blockKey(Block b);

// Whether a block with this key can be hidden; any key not in the table can.
bool hideable(const QString& key);

// The keys that can be hidden, comma-separated, for the help text.
QString hideableBlockKeys();

} // namespace brisolo
