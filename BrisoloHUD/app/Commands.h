// What the status menu's items do. Each command changes the model, writes the
// changed setting at once, and rebuilds the whole menu so its check marks
// follow; the size-changing ones refit the window in a deferred step. A
// setting that cannot be written is logged; the command takes effect anyway.
#pragma once

#include "state/Blocks.h"
#include "state/HudWindow.h"

#include <QObject>

#include <functional>

namespace brisolo {

template <typename T, typename Limits>
struct Config;
class HudWindow;
class Intake;
class Model;
class SettingsStore;

class Commands : public QObject {
    Q_OBJECT
public:
    Commands(Model& model, SettingsStore& store, Intake& intake, HudWindow& window,
             std::function<void()> rebuildMenu, QObject* parent = nullptr);

    // The screens the card can be put on, the one it is on marked.
    QList<ScreenChoice> screens() const;
    // Puts the card on screen `id` at the same relative place, as the
    // rider's own (stored as a drag would be).
    void putOnScreen(const ScreenId& id);
    // Hides a shown block or shows a hidden one.
    void toggleBlock(Block b);
    // The scale and the opacity are held to their settings' limits.
    void setScale(double scale);
    // Never changes the frame.
    void setOpacity(double opacity);
    void hideNow();
    // Shows the card to be placed, so it unlocks it: a locked card cannot be dragged.
    void showNow();
    // hideNow when the card is on screen, else showNow.
    void toggle();
    // Locks or unlocks the card in place and writes the setting.
    void setLocked(bool locked);
    void toggleLock();
    // Shares the card with streaming software, or stops, and writes the setting.
    void setStreaming(bool on);
    void toggleStreaming();
    // Asks for a key that shows or hides the card, the way this desktop can.
    void askForKey();
    void setAskForKey(std::function<void()> ask) { askForKey_ = std::move(ask); }
    void quit();
    // Fits the window to the Panel once the current work has returned, keeping
    // the bottom-right corner of the frame it has now.
    void refit();

private:
    enum class Fit { Keep, Refit };
    // What each setting's command does: the model takes `value`, the store
    // writes what the model then holds, the window is refitted where the
    // setting changes the card's size, and the menu is rebuilt.
    template <typename T, typename L>
    void change(const Config<T, L>& setting, void (Model::*set)(T), T (Model::*get)() const, T value, Fit fit);

    Model& model_;
    SettingsStore& store_;
    Intake& intake_;
    HudWindow& window_;
    std::function<void()> rebuildMenu_;
    std::function<void()> askForKey_;
};

} // namespace brisolo
