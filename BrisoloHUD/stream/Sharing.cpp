#include "stream/Sharing.h"

#include "base/Log.h"
#include "state/Model.h"

namespace brisolo {

Sharing::Sharing(const Model& model, quint16 port, QObject* parent)
    : QObject(parent), model_(model), server_(model, port)
{
    connect(&model_, &Model::changed, this, &Sharing::follow);
    follow();
}

void Sharing::follow()
{
    // Only a change of the setting opens or closes the port; a port that
    // could not be opened is not tried again with every ride update.
    if (model_.streaming() == wanted_)
        return;
    wanted_ = model_.streaming();
    if (wanted_)
        logIfFailed(server_.start());
    else
        server_.stop();
}

} // namespace brisolo
