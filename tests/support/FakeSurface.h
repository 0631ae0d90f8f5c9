// A card surface without a screen: records what the card asked of it, and
// hands the test the card's side (`events`) to play the desktop's part.
#pragma once

#include "card/CardSurface.h"

#include <QList>
#include <QPainterPath>
#include <QRegion>

#include <optional>

class FakeSurface : public brisolo::CardSurface {
public:
    ~FakeSurface() override
    {
        if (gone)
            *gone = true;
    }
    void attach(Events& e) override { events = &e; }
    Traits traits() const override { return kind; }
    QSize initialSize(QSize laidOut) const override { return initial.value_or(laidOut); }
    QList<QRect> screenAreas() const override
    {
        if (named.isEmpty())
            return areas;
        QList<QRect> out;
        for (const brisolo::Screen& s : named)
            out << s.area;
        return out;
    }
    QList<brisolo::Screen> screenList() const override
    {
        return named.isEmpty() ? CardSurface::screenList() : named;
    }
    Screens screens() const override { return {screenAreas(), screenAreas().value(0)}; }
    bool drawsOpaque() const override { return opaque; }
    void place(const QRect& frame, Placing why) override
    {
        at = frame;
        shows += why == Placing::Show;
        mapped = mapped || why == Placing::Show;
        movedWhileDragging += why == Placing::Drag;
    }
    void unmap() override { mapped = false; }
    void redraw(const QRegion& region) override { redraws << region; }
    void passPointerThrough(bool t) override { through = t; }
    void clipTo(const std::optional<QPainterPath>& shape) override { clip = shape; }
    bool openMenu(QMenu& menu, QPoint pointer) override
    {
        if (!ownMenu)
            return false;
        menuAt = pointer;
        menuShown = &menu;
        return true;
    }
    void closeMenu() override { menuShown = nullptr; }

    Events* events = nullptr;
    // Set when the card lets go of the surface.
    bool* gone = nullptr;
    Traits kind;
    std::optional<QSize> initial;
    QList<QRect> areas{QRect(0, 0, 1000, 800)};
    // Screens with names, in place of `areas` where there are any.
    QList<brisolo::Screen> named;
    bool opaque = false;
    QRect at;
    int shows = 0;
    int movedWhileDragging = 0;
    bool mapped = false;
    QList<QRegion> redraws;
    bool through = false;
    std::optional<QPainterPath> clip;
    // Shows the card's menu itself, as the layer card does with Qt on Wayland.
    bool ownMenu = false;
    QMenu* menuShown = nullptr;
    QPoint menuAt;
};
