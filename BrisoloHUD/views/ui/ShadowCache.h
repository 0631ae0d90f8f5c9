// What the renderer keeps from one drawing to the next, by cache key: blurred
// shadows (ShadowOp) and painted layers (CachedOp). A shadow is reused only
// while the key, the coverage's bounds, the colour, the blur and the pixel
// density are all the same; a layer while the key, its bounds and the density
// are. Lives as long as its owner wants.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>

namespace ui {

class ShadowCache {
public:
    struct Entry {
        QRectF area;   // where the image goes, before the offset
        QColor color;
        qreal radius = 0;
        qreal density = 0;
        QImage image;
    };

    struct Layer {
        QRectF area; // where the image goes
        qreal density = 0;
        QImage image;
    };

    const Entry* find(const QString& key) const;
    void store(const QString& key, Entry e) { entries_.insert(key, std::move(e)); }
    const Layer* findLayer(const QString& key) const;
    void storeLayer(const QString& key, Layer l) { layers_.insert(key, std::move(l)); }
    void clear()
    {
        entries_.clear();
        layers_.clear();
    }
    qsizetype size() const { return entries_.size() + layers_.size(); }

private:
    QHash<QString, Entry> entries_;
    QHash<QString, Layer> layers_;
};

} // namespace ui
