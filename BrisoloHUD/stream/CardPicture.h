// The card as the stream shows it: the same drawing as the screen's and the
// snapshot's, with its alpha, on nothing. It is shown while a ride is live
// (the silence since the last update under the intake's live window), also
// when the rider hid the card on screen, and is transparent otherwise.
//
// Nothing is drawn until someone asks; each picture is drawn and encoded once
// per change of what it shows and per scale, and kept until the next change.
#pragma once

#include "feed/RideState.h"
#include "state/CardSettings.h"
#include "state/Intake.h"

#include <QByteArray>
#include <QSize>

#include <map>
#include <memory>
#include <optional>

namespace ui {
class RenderCache;
}

namespace brisolo {

class Model;

class CardPicture {
public:
    explicit CardPicture(const Model& model, Clock clock = steadyClock);
    ~CardPicture();

    // Whether the card shows now.
    bool shown() const;
    // Seconds until the card leaves by itself, with no update; nothing when
    // it is not shown.
    std::optional<Seconds> leavesIn() const;
    // Changes whenever what the picture shows changes; read from the model now.
    quint64 version();
    // The PNG at `scale` pixels per point, of the card's size in whole points.
    const QByteArray& png(int scale);
    // The card's size in whole points, as the screen's window takes it.
    QSize size();
    // How many pictures were encoded, for the benchmark and the tests.
    int encodes() const { return encodes_; }

private:
    struct Look {
        bool shown = false;
        RideState ride;
        CardSettings card;
        bool operator==(const Look&) const = default;
    };
    Look look() const;

    const Model& model_;
    Clock clock_;
    std::optional<Look> last_;
    quint64 version_ = 0;
    std::map<int, QByteArray> pngs_;
    std::optional<QSize> size_;
    // Made with the first picture asked for.
    std::unique_ptr<ui::RenderCache> cache_;
    int encodes_ = 0;
};

} // namespace brisolo
