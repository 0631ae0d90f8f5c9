/*
 * Finds a screen's identity by matching its area exactly against the logical rectangles of the
 * connection's outputs, and passes the connection's output changes on through onChanged.
 */
#include "card/wayland/OutputNames.h"

#include "wayland/Connection.h"

namespace brisolo {

OutputNames::OutputNames(std::unique_ptr<wayland::Connection> connection) : connection_(std::move(connection))
{
    connect(connection_.get(), &wayland::Connection::outputsChanged, this, [this] {
        if (onChanged)
            onChanged();
    });
}

OutputNames::~OutputNames() = default;

std::optional<ScreenId> OutputNames::at(const QRect& geometry) const
{
    // An output without a name is passed over.
    for (const wayland::Output* o : connection_->outputs())
        if (o->logical == geometry && !o->name.isEmpty())
            return ScreenId{o->name, o->make, o->model, connection_->serial(*o)};
    return std::nullopt;
}

} // namespace brisolo
