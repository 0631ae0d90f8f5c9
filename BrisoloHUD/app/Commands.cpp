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

template <typename T, typename L>
void Commands::change(const Config<T, L>& setting, void (Model::*set)(T), T (Model::*get)() const, T value,
                      Fit fit)
{
    (model_.*set)(value);
    // What the model holds, which is the value held to the setting's limits.
    logIfFailed(store_.set(setting, (model_.*get)()));
    if (fit == Fit::Refit)
        refit();
    rebuildMenu_();
}

void Commands::toggleBlock(Block b)
{
    change(setting::hiddenBlocks, &Model::setHidden, &Model::hidden, model_.hidden() ^ b, Fit::Refit);
}

void Commands::setScale(double scale) { change(setting::scale, &Model::setScale, &Model::scale, scale, Fit::Refit); }

void Commands::setOpacity(double opacity)
{
    change(setting::opacity, &Model::setOpacity, &Model::opacity, opacity, Fit::Keep);
}

QList<ScreenChoice> Commands::screens() const { return window_.screenChoices(); }

void Commands::putOnScreen(const ScreenId& id)
{
    window_.moveToScreen(id);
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
    change(setting::locked, &Model::setLocked, &Model::locked, locked, Fit::Keep);
}

void Commands::toggleLock() { setLocked(!model_.locked()); }

void Commands::setStreaming(bool on)
{
    change(setting::stream, &Model::setStreaming, &Model::streaming, on, Fit::Keep);
}

void Commands::toggleStreaming() { setStreaming(!model_.streaming()); }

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
