#include "app/Commands.h"

#include "base/Log.h"
#include "state/HudWindow.h"
#include "state/Intake.h"
#include "state/Model.h"
#include "state/Settings.h"
#include "state/SettingsStore.h"

#include <QCoreApplication>
#include <QTimer>

namespace brisolo {

Commands::Commands(Model& model, SettingsStore& store, Intake& intake, HudWindow& window,
                   std::function<void()> rebuildMenu, QObject* parent)
    : QObject(parent), model_(model), store_(store), intake_(intake), window_(window),
      rebuildMenu_(std::move(rebuildMenu))
{
}

void Commands::toggleBlock(Block b)
{
    model_.setHidden(model_.hidden() ^ b);
    logIfFailed(store_.set(setting::hiddenBlocks, model_.hidden()));
    refit();
    rebuildMenu_();
}

void Commands::setScale(double scale)
{
    model_.setScale(scale);
    logIfFailed(store_.set(setting::scale, model_.scale()));
    refit();
    rebuildMenu_();
}

void Commands::setOpacity(double opacity)
{
    model_.setOpacity(opacity);
    logIfFailed(store_.set(setting::opacity, model_.opacity()));
    rebuildMenu_();
}

void Commands::hideNow() { intake_.hideNow(); }

void Commands::showNow()
{
    if (model_.locked())
        setLocked(false);
    intake_.showNow();
}

void Commands::toggle()
{
    // The model's live flag is whether the card is on screen.
    if (model_.live())
        hideNow();
    else
        showNow();
}

void Commands::setLocked(bool locked)
{
    model_.setLocked(locked);
    logIfFailed(store_.set(setting::locked, locked));
    rebuildMenu_();
}

void Commands::toggleLock() { setLocked(!model_.locked()); }

void Commands::askForKey()
{
    if (askForKey_)
        askForKey_();
}

void Commands::quit() { QCoreApplication::quit(); }

void Commands::refit()
{
    // The frame is read now and the Panel measured later, once the model's
    // change has been taken in; the context object drops the step if we go.
    const QRect old = window_.geometry();
    QTimer::singleShot(0, this, [this, old] { window_.setGeometry(keepBottomRight(old, window_.sizeHint())); });
}

} // namespace brisolo

#include "moc_Commands.cpp"
