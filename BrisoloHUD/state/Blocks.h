// The panel's blocks, one line each: the key the settings file and the
// command line name it by, its title in the Show submenu, and whether the
// user may hide it (the power block is always drawn). Everywhere else a block
// is a Block, and a set of them Blocks.
#pragma once

#include <QCoreApplication>
#include <QFlags>
#include <QString>
#include <QStringList>

#include <optional>

namespace brisolo {

enum class Block { Power = 0x1, HeartRate = 0x2, Cadence = 0x4, Workout = 0x8, Stats = 0x10, WBal = 0x20 };
Q_DECLARE_FLAGS(Blocks, Block)
Q_DECLARE_OPERATORS_FOR_FLAGS(Blocks)

struct BlockEntry {
    Block block;
    const char16_t* key;
    // English, the source of its translation (context "Blocks"): blockTitle.
    const char* title;
    bool hideable;
};

// In the order of the Show submenu. W′bal is a name, in every language.
inline constexpr BlockEntry kBlocks[] = {
    {Block::Power, u"power", QT_TRANSLATE_NOOP("Blocks", "Power"), false},
    {Block::HeartRate, u"hr", QT_TRANSLATE_NOOP("Blocks", "Heart rate"), true},
    {Block::Cadence, u"cad", QT_TRANSLATE_NOOP("Blocks", "Cadence"), true},
    {Block::Workout, u"workout", QT_TRANSLATE_NOOP("Blocks", "Workout: target, interval, next"), true},
    {Block::Stats, u"stats", QT_TRANSLATE_NOOP("Blocks", "Time, speed, distance"), true},
    {Block::WBal, u"wbal", "W\u2032bal", true},
};

// Its title in the Show submenu, in the language installed.
QString blockTitle(const BlockEntry& e);
// The block with this key; nothing for a key no block has.
std::optional<Block> blockNamed(QStringView key);
// The blocks these keys name; keys no block has are left out.
Blocks blocksNamed(const QStringList& keys);
// The keys of these blocks, in the table's order.
QStringList blockKeys(Blocks blocks);

bool hideable(Block b);
// Whether a block is drawn with these hidden: one that cannot be hidden always is.
inline bool shows(Blocks hidden, Block b) { return !hideable(b) || !hidden.testFlag(b); }

// The keys that can be hidden, comma-separated, for the help text.
QString hideableBlockKeys();

} // namespace brisolo
