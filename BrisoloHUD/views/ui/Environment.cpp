/*
 * Resolves the text measurer at each call, so `text` may stay null.
 */
#include "views/ui/Environment.h"

#include "views/ui/FontMetricsMeasurer.h"

namespace ui {

const TextMeasurer& Environment::measurer() const
{
    return text ? *text : FontMetricsMeasurer::shared();
}

} // namespace ui
