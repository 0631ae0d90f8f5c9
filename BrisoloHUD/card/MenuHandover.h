// Menus are rebuilt while one of their own items runs (a check box that
// changes what the menu shows): the old menu must outlive that call.
#pragma once

#include <QMenu>

#include <memory>

namespace brisolo {

// `held` takes `next`; the menu it held goes once the event loop is back.
inline void handOver(std::unique_ptr<QMenu>& held, std::unique_ptr<QMenu> next)
{
    if (held)
        held.release()->deleteLater();
    held = std::move(next);
}

} // namespace brisolo
