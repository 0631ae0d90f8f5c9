// Where the card is drawn: what differs between an X11 window and a surface
// on a Wayland compositor's overlay layer. A surface only shows, moves and
// repaints what it is told, and tells what the pointer and the screens did;
// what the card does about it is Card's alone.
#pragma once

#include "card/Place.h"

#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <Qt>

#include <optional>

class QMenu;
class QPainter;
class QRectF;

namespace brisolo {

class CardSurface {
public:
    // What a surface tells its card. Points are global and logical.
    class Events {
    public:
        virtual void paint(QPainter& p, const QRectF& clip) = 0;
        virtual void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pointer) = 0;
        // `leftHeld` false: the left button came up where the card never heard of it.
        virtual void pointerMoved(QPoint pointer, bool leftHeld) = 0;
        virtual void released(Qt::MouseButton button) = 0;
        // The pointer left while no button held it on the surface.
        virtual void pointerLeft() = 0;
        // A screen came, went or changed its area.
        virtual void screensChanged() = 0;
        // drawsOpaque() changed.
        virtual void opaqueChanged() = 0;
        // The surface can show the card no more: its desktop closed it, or
        // it cannot draw. `why` says so, in words for the log.
        virtual void lost(const QString& why) = 0;

    protected:
        ~Events() = default;
    };

    // What the surface's desktop makes of a card's place.
    struct Traits {
        // A position stays where it was put, so it is worth storing and
        // snapping; not for a Wayland client's own window.
        bool placesCard = true;
        // Nothing else keeps the card whole on a screen: the card must.
        bool keepsOnScreens = true;
        // Menus may open under the card: open them beside it.
        bool menuBeside = false;
    };

    virtual ~CardSurface() = default;

    // Called once, before anything else, by the card that owns the surface.
    virtual void attach(Events& events) = 0;

    virtual Traits traits() const = 0;
    // The size the card has until its first update fits it, given the size
    // its drawing needs now.
    virtual QSize initialSize(QSize laidOut) const { return laidOut; }
    // The areas the card must stay whole within, one a screen.
    virtual QList<QRect> screenAreas() const = 0;
    // The same areas with what names each screen, where the desktop does.
    virtual QList<Screen> screenList() const
    {
        QList<Screen> out;
        for (const QRect& area : screenAreas())
            out << Screen{{}, area};
        return out;
    }
    // The screens as the surface's desktop has them, for the card's first
    // place: each one whole, and what the main one leaves free of panels
    // and docks (where a card with no place of its own goes).
    struct Screens {
        QList<QRect> whole;
        QRect available;
    };
    virtual Screens screens() const = 0;
    // Clear pixels would show black: the card is drawn opaque and clipped.
    virtual bool drawsOpaque() const { return false; }

    // Why the card is placed: shown (above the others, again when already
    // there), moved or resized while shown, or carried by the pointer.
    enum class Placing { Show, Move, Drag };
    virtual void place(const QRect& frame, Placing why) = 0;
    virtual void unmap() = 0;
    // Draws `region` again (all of it when empty) once the desktop wants a frame.
    virtual void redraw(const QRegion& region) = 0;
    // With `through`, the pointer goes to whatever is below.
    virtual void passPointerThrough(bool through) = 0;
    // Pointer input and what shows of it limited to `shape`, or nothing.
    virtual void clipTo(const std::optional<QPainterPath>& shape) = 0;
    // Shows `menu`'s items itself, at the global `pointer`, where Qt's menu
    // cannot open over the card: true when the surface took it. Qt's menu
    // opens otherwise.
    virtual bool openMenu(QMenu& /*menu*/, QPoint /*pointer*/) { return false; }
    // Ends a menu openMenu showed.
    virtual void closeMenu() {}
};

} // namespace brisolo
