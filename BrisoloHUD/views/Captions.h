// The card's own captions, in the rider's language: what a caption shows when
// the training application's `labels` has none for it (member by member: a
// `labels` caption always wins). Read once per language, not per drawing.
#pragma once

#include <QString>

namespace brisolo {

struct Captions {
    QString power, watts, hr, cadence, paused;
    QString target, interval, next;
    QString time, speed, kmh, distance, km, kj;
};

// The captions in the language installed now (English without one).
const Captions& captions();

} // namespace brisolo
