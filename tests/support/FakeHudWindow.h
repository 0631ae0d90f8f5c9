// A HUD window without a screen: records what the rules asked of it.
#pragma once

#include "state/HudWindow.h"

#include <QStringList>

// The counters count calls, not changes: showing a visible window still raises `fronts`. A test
// can set `rect`, `fitting` and `screens` directly, which leaves the counters alone.
class FakeHudWindow : public brisolo::HudWindow {
public:
    void show() override { visible = true; ++fronts; }
    void hide() override { visible = false; ++outs; }
    QRect geometry() const override { return rect; }
    void setGeometry(const QRect& r) override { rect = r; ++resizes; }
    QSize sizeHint() const override { return fitting; }
    QList<brisolo::ScreenChoice> screenChoices() const override { return screens; }
    // Only the name is kept, in call order; `rect` stays where it was.
    void moveToScreen(const brisolo::ScreenId& id) override { movedTo << id.name; }

    bool visible = false;
    int fronts = 0;
    int outs = 0;
    int resizes = 0;
    QRect rect{990, 640, 430, 220};
    QSize fitting{324, 180};
    QList<brisolo::ScreenChoice> screens;
    QStringList movedTo;
};
