// What the status menu's items do. Each command changes the model, writes the
// changed setting at once, and rebuilds the whole menu so its check marks
// follow; the size-changing ones refit the window in a deferred step.
#pragma once

#include "shell/MenuEntry.h"
#include "state/Blocks.h"

#include <QObject>

#include <functional>

namespace brisolo {

class HudWindow;
class Intake;
class Model;
class SettingsStore;

class Commands : public QObject {
    Q_OBJECT
public:
    Commands(Model& model, SettingsStore& store, Intake& intake, HudWindow& window,
             std::function<void()> rebuildMenu, QObject* parent = nullptr);

    // A chosen menu item: its command with the value it carries.
    void run(MenuCommand command, const QVariant& value);

    // Hides a shown block or shows a hidden one.
    void toggleBlock(Block b);
    // A value that is not a number gives the setting's default.
    void setScale(const QVariant& scale);
    // A value that is not a number gives the setting's default. Never changes the frame.
    void setOpacity(const QVariant& opacity);
    void hideNow();
    // Shows the card to be placed, so it unlocks it: a locked card cannot be dragged.
    void showNow();
    // hideNow when the card is on screen, else showNow.
    void toggle();
    // Locks or unlocks the card in place and writes the setting.
    void setLocked(bool locked);
    // Fits the window to the Panel once the current work has returned, keeping
    // the bottom-right corner of the frame it has now.
    void refit();

private:
    Model& model_;
    SettingsStore& store_;
    Intake& intake_;
    HudWindow& window_;
    std::function<void()> rebuildMenu_;
};

} // namespace brisolo
