// Which screen a place belongs to, as the platform names it: the connector
// (or output) name, and the maker, model and serial number where it tells
// them. A screen that went away and came back is told by these, since its
// place on the desktop may differ when it returns.
#pragma once

#include <QRect>
#include <QString>

namespace brisolo {

struct ScreenId {
    QString name;
    QString maker;
    QString model;
    QString serial;

    // The same screen: the same connector name, and no disagreement on what
    // both sides tell of maker, model and serial. Screens that share all
    // three (headless outputs all say the same) are told apart by the name;
    // a monitor swapped for another on the same connector is another screen.
    bool sameScreen(const ScreenId& other) const
    {
        const auto agree = [](const QString& a, const QString& b) { return a.isEmpty() || b.isEmpty() || a == b; };
        return !name.isEmpty() && name == other.name && agree(maker, other.maker) && agree(model, other.model)
            && agree(serial, other.serial);
    }
    bool operator==(const ScreenId&) const = default;
};

// The screen the rider's place was chosen on, with the area the card kept
// within there at the time (Qt's global logical coordinates): the place is
// found again on that screen by its corner and distance from the edges, even
// where the screen comes back elsewhere or at another size.
struct PlaceScreen {
    ScreenId id;
    QRect area;

    bool operator==(const PlaceScreen&) const = default;
};

} // namespace brisolo
