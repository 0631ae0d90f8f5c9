#include "state/Blocks.h"

namespace brisolo {

namespace {

// Needs a single block that has a row: reaching the end is undefined behaviour, so never pass a
// combination.
const BlockEntry& entry(Block b)
{
    for (const BlockEntry& e : kBlocks)
        if (e.block == b)
            return e;
    Q_UNREACHABLE();
}

} // namespace

QString blockTitle(const BlockEntry& e) { return QCoreApplication::translate("Blocks", e.title); }

std::optional<Block> blockNamed(QStringView key)
{
    for (const BlockEntry& e : kBlocks)
        if (key == QStringView(e.key))
            return e.block;
    return std::nullopt;
}

Blocks blocksNamed(const QStringList& keys)
{
    Blocks out;
    // Repeated keys merge: hr, hr, cad gives 0x2 | 0x4 = 0x6.
    for (const QString& k : keys)
        if (const std::optional<Block> b = blockNamed(k))
            out |= *b;
    return out;
}

QStringList blockKeys(Blocks blocks)
{
    QStringList out;
    for (const BlockEntry& e : kBlocks)
        if (blocks.testFlag(e.block))
            out << QString::fromUtf16(e.key);
    return out;
}

bool hideable(Block b) { return entry(b).hideable; }

QString hideableBlockKeys()
{
    QStringList keys;
    for (const BlockEntry& e : kBlocks)
        if (e.hideable)
            keys << QString::fromUtf16(e.key);
    return keys.join(u',');
}

} // namespace brisolo
