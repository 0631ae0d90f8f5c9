// The card as an X11 window: frameless, translucent, above the other
// windows, on every workspace, in no taskbar, never focused. Without a
// compositor clear pixels would show black, so the card is then drawn opaque
// and the window clipped to its shape.
//
// No window manager handles it (see Desktop.h), so it keeps itself above the
// other windows; keeping it whole on a screen is the card's task there.
// Under Qt's other platforms (a Wayland client, offscreen) the same window
// runs with a desktop that does nothing. What the platform makes of the
// window's place is told by whoever makes it.
#pragma once

#include "card/CardSurface.h"
#include "card/ScreenNames.h"
#include "card/x11/Desktop.h"

#include <QWidget>

#include <memory>

namespace brisolo {

class HUDPanel : public QWidget, public CardSurface {
    Q_OBJECT
public:
    // The size the window has until the first update fits it: the program
    // places the card with it at start (a stored corner counts as on a
    // screen when a frame this size from it is) and the first update maps
    // the window at it before fitting it to the card. It is the size the
    // X11 window has had from the start, before the card was laid out ahead
    // of its first update; the desktop tests tell the first fit by the frame
    // leaving it. The layer card has no such size: it starts at its drawing's.
    static constexpr QSize kInitialSize{430, 220};

    // `names`, where given, names the screens in place of Qt.
    HUDPanel(std::unique_ptr<Desktop> desktop, Traits traits, std::unique_ptr<ScreenNames> names = {});
    ~HUDPanel() override;

    void attach(Events& events) override;
    Traits traits() const override { return traits_; }
    QSize initialSize(QSize) const override { return kInitialSize; }
    QList<QRect> screenAreas() const override;
    // Named as `names` names them, else as Qt does.
    QList<Screen> screenList() const override;
    // Qt's screens.
    Screens screens() const override;
    bool drawsOpaque() const override;

    // Shown, it is kept above the managed windows until it hides.
    void place(const QRect& frame, Placing why) override;
    void unmap() override;
    void redraw(const QRegion& region) override;
    // Applied once the window exists: on the first show.
    void passPointerThrough(bool through) override;
    void clipTo(const std::optional<QPainterPath>& shape) override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void followLock();

    std::unique_ptr<Desktop> desktop_;
    Traits traits_;
    std::unique_ptr<ScreenNames> names_;
    Events* events_ = nullptr;
    bool passWanted_ = false;
    bool pointerPassesThrough_ = false;
};

} // namespace brisolo
