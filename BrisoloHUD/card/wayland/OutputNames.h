// The compositor's names for its outputs, read on the program's own Wayland
// connection, for the X11 card through XWayland: XWayland's root is the
// compositor's logical layout, so an X11 screen is the output with its area.
#pragma once

#include "card/ScreenNames.h"

#include <QObject>

#include <memory>

namespace wayland {
class Connection;
}

namespace brisolo {

class OutputNames : public QObject, public ScreenNames {
public:
    explicit OutputNames(std::unique_ptr<wayland::Connection> connection);
    ~OutputNames() override;

    std::optional<ScreenId> at(const QRect& geometry) const override;

private:
    std::unique_ptr<wayland::Connection> connection_;
};

} // namespace brisolo
