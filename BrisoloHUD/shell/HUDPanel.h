// The HUD window: a frameless, translucent card above the other windows, on
// every workspace, in no taskbar, never focused. Drag it anywhere to move it;
// a right press, or Ctrl with a left press, pops up its copy of the menu.
// Without a compositor clear pixels would show black, so it then draws the
// card opaque and clips the window to the card's shape. Locked in place, it
// lets every pointer event through to the window below.
//
// No window manager handles it (see Desktop.h), so it keeps itself above the
// other windows and, where the desktop asks it to, keeps its card whole on a
// screen: when shown, resized, dragged, and when screens change. A drag that
// ends near a screen's edge snaps to it.
#pragma once

#include "shell/Desktop.h"
#include "state/HudWindow.h"
#include "views/Panel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace ui {
class RenderCache;
}

namespace brisolo {

class Model;

class HUDPanel : public QWidget, public HudWindow {
    Q_OBJECT
public:
    // The size the window has until the first update fits it.
    static constexpr QSize kInitialSize{430, 220};

    // Without a desktop, the one for the platform the program runs on.
    explicit HUDPanel(Model& model, std::unique_ptr<Desktop> desktop = nullptr);
    ~HUDPanel() override;

    // Replaces the menu popped up on the window; the window owns it.
    void setContextMenu(std::unique_ptr<QMenu> menu);
    QMenu* contextMenu() const { return contextMenu_.get(); }

    // From now on every move calls onMoved with the frame's new bottom-left
    // corner, when it differs from the last one reported or placed; a drag
    // calls it once, when it ends. Never where the window's position means
    // nothing (a Wayland platform), so nothing stores a place it never had.
    void reportMoves(std::function<void(QPoint)> onMoved);

    // The window's own show, hide and geometry calls, with what the HUD adds
    // to them: kept above when shown, its menu closed when hidden, kept on a
    // screen when moved.
    void show() override;
    void hide() override;
    QRect geometry() const override { return QWidget::geometry(); }
    void setGeometry(const QRect& r) override;
    QSize sizeHint() const override;

    bool opaqueCard() const { return opaqueCard_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void endDrag();
    // The window's input follows the model's lock.
    void followLock();
    void reportMove();
    void followCompositor();
    void updateMask();
    // The panel laid out for the model as it is now: made on first use after
    // a change, then shared by fitting, clipping and painting.
    const PanelLayout& laidOut() const;
    // `frame` moved so the card is whole on a screen, where the desktop leaves
    // that to the program.
    QRect onScreen(const QRect& frame) const;
    void keepOnScreens();

    Model& model_;
    std::unique_ptr<Desktop> desktop_;
    // What drawing keeps from one paint to the next: the card and its shadow
    // until the card's size or colours change, shaped text, measurements.
    std::unique_ptr<ui::RenderCache> cache_;
    mutable std::optional<PanelLayout> layout_;
    std::unique_ptr<QMenu> contextMenu_;
    std::function<void(QPoint)> onMoved_;
    QPoint lastCorner_;
    bool opaqueCard_ = false;
    bool pointerPassesThrough_ = false;

    // A left press starts a possible drag; it moves only past the drag distance.
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressAt_;
    QPoint startPos_;
};

} // namespace brisolo
