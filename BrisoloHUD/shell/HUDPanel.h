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

#include "shell/Card.h"
#include "shell/Desktop.h"
#include "shell/Drag.h"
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

class HUDPanel : public QWidget, public Card {
    Q_OBJECT
public:
    // The size the window has until the first update fits it.
    static constexpr QSize kInitialSize{430, 220};

    // Without a desktop, the one for the platform the program runs on.
    explicit HUDPanel(Model& model, std::unique_ptr<Desktop> desktop = nullptr);
    ~HUDPanel() override;

    void setContextMenu(std::unique_ptr<QMenu> menu) override;
    QMenu* contextMenu() const override { return contextMenu_.get(); }
    // Never on a Wayland platform, where the window's position means nothing.
    void reportMoves(std::function<void(QPoint)> onMoved) override;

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

    Drag drag_;
};

} // namespace brisolo
