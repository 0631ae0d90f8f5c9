#include "views/Captions.h"

#include "base/Language.h"

#include <QCoreApplication>

namespace brisolo {

namespace {

Captions read()
{
    // The notes (//:) are for translators.
    return Captions{
        .power = QCoreApplication::translate("Captions", "Power"),
        //: unit of power, watts
        .watts = QCoreApplication::translate("Captions", "W"),
        //: heart rate, short: the tile's name
        .hr = QCoreApplication::translate("Captions", "HR"),
        .cadence = QCoreApplication::translate("Captions", "Cadence"),
        //: over the whole card while the ride is paused; drawn as written
        .paused = QCoreApplication::translate("Captions", "PAUSED"),
        //: the workout step's target power; drawn in capitals
        .target = QCoreApplication::translate("Captions", "Target"),
        //: time left in the workout's interval; drawn in capitals
        .interval = QCoreApplication::translate("Captions", "Interval"),
        //: the workout's next step; drawn in capitals
        .next = QCoreApplication::translate("Captions", "Next"),
        //: time ridden
        .time = QCoreApplication::translate("Captions", "Time"),
        .speed = QCoreApplication::translate("Captions", "Speed"),
        //: unit of speed
        .kmh = QCoreApplication::translate("Captions", "km/h"),
        .distance = QCoreApplication::translate("Captions", "Distance"),
        //: unit of distance
        .km = QCoreApplication::translate("Captions", "km"),
        //: unit of energy, kilojoules
        .kj = QCoreApplication::translate("Captions", "kJ"),
    };
}

} // namespace

const Captions& captions()
{
    // Drawn many times a second: looked up again only when the language changes.
    static int revision = -1;
    static Captions kept;
    if (revision != language::revision()) {
        kept = read();
        revision = language::revision();
    }
    return kept;
}

} // namespace brisolo
