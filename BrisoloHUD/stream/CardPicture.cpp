/*
 * Draws the card as PNG pictures, one per scale, and draws again only when its look has changed.
 * version() is where a change is noticed: it raises the number and drops the kept pictures and
 * size. size() and png() call it first, so neither answers from an older look.
 */
#include "stream/CardPicture.h"

#include "state/Model.h"
#include "stream/Png.h"
#include "views/Panel.h"
#include "views/ui/RenderCache.h"
#include "views/ui/Renderer.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace brisolo {


CardPicture::CardPicture(const Model& model, Clock clock) : model_(model), clock_(std::move(clock)) {}

CardPicture::~CardPicture() = default;

bool CardPicture::shown() const { return leavesIn().has_value(); }

std::optional<Seconds> CardPicture::leavesIn() const
{
    if (!model_.lastAt)
        return std::nullopt;
    // The intake's own rule, without its hiding: the stream is what the
    // rider streams, and a rider often hides the card on screen because of it.
    const Seconds left = *model_.lastAt + Intake::kLiveWindow - clock_();
    // With the last update at 100 and the clock at 105, 3 seconds are left; at 108 none are,
    // matching the strict limit in Intake::watchdog.
    return left > 0 ? std::optional(left) : std::nullopt;
}

CardPicture::Look CardPicture::look() const { return {shown(), model_.state(), model_.card()}; }

quint64 CardPicture::version()
{
    Look now = look();
    // The look includes shown(), so the card running out of time raises the version even without a
    // new update.
    if (now != last_) {
        last_ = std::move(now);
        ++version_;
        pngs_.clear();
        size_.reset();
    }
    return version_;
}

QSize CardPicture::size()
{
    version();
    if (!size_) {
        if (!cache_)
            cache_ = std::make_unique<ui::RenderCache>();
        const QSizeF natural = Panel::layOut(last_->ride, last_->card, false, cache_.get()).size;
        size_ = QSize(int(std::ceil(natural.width())), int(std::ceil(natural.height())));
    }
    return *size_;
}

const QByteArray& CardPicture::png(int scale)
{
    version();
    // The reference returned points into pngs_, so it holds only until a later call finds a
    // changed look and clears the map.
    if (const auto kept = pngs_.find(scale); kept != pngs_.end())
        return kept->second;
    if (!cache_)
        cache_ = std::make_unique<ui::RenderCache>();

    const PanelLayout panel = Panel::layOut(last_->ride, last_->card, false, cache_.get());
    const QSizeF& natural = panel.size;
    size_ = QSize(int(std::ceil(natural.width())), int(std::ceil(natural.height())));
    QImage image(*size_ * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The card leaves a picture of its size, so the page keeps its place.
    if (last_->shown && !image.isNull()) {
        // At scale 2 a card of 300 by 120 gets 600 by 240 pixels, and the ratio lets the drawing
        // keep its own units.
        image.setDevicePixelRatio(scale);
        QPainter p(&image);
        ui::render(p, panel.drawing, cache_.get());
    }
    QByteArray bytes = stream::png(image);
    ++encodes_;
    return pngs_[scale] = std::move(bytes);
}

} // namespace brisolo
