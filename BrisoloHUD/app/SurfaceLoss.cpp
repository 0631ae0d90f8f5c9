/*
 * Moves the card to the platform's next surface, or to a NoSurface when there is none, and logs
 * the outcome.
 */
#include "app/SurfaceLoss.h"

#include "app/Platform.h"
#include "base/Log.h"
#include "card/Card.h"
#include "card/NoSurface.h"

namespace brisolo {

void carryOnAfterLoss(Card& card, Platform& platform, const QString& why)
{
    Result<std::unique_ptr<CardSurface>> next = platform.surfaceAfterLoss();
    if (!next) {
        // Replaced here too, so the card does not stay on the lost surface.
        card.replaceSurface(std::make_unique<NoSurface>());
        logError(QStringLiteral("%1; the HUD cannot be shown: %2").arg(why, next.why()));
        return;
    }
    card.replaceSurface(std::move(next.value()));
    logWarning(QStringLiteral("%1; the HUD goes on %2, keeping its place and lock").arg(why, platform.afterLossAs()));
}

} // namespace brisolo
