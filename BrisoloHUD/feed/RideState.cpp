#include "feed/RideState.h"

QString RideState::label(const QString& key, const QString& fallback) const
{
    if (labels && !labels->isEmpty()) {
        const auto it = labels->constFind(key);
        if (it != labels->cend())
            return *it;
    }
    return fallback;
}

std::optional<RideState> RideState::decode(QByteArrayView) { return std::nullopt; }
