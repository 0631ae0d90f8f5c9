#include "state/Blocks.h"

#include <QStringList>

namespace brisolo {

QString blockKey(Block b)
{
    for (const BlockEntry& e : kBlocks)
        if (e.block == b)
            return QString::fromUtf16(e.key);
    Q_UNREACHABLE();
}

bool hideable(const QString& key)
{
    for (const BlockEntry& e : kBlocks)
        if (key == QStringView(e.key))
            return e.hideable;
    return true;
}

QString hideableBlockKeys()
{
    QStringList keys;
    for (const BlockEntry& e : kBlocks)
        if (e.hideable)
            keys << QString::fromUtf16(e.key);
    return keys.join(u',');
}

} // namespace brisolo
