// The page a streaming program's browser source opens: the card on a
// transparent background at the page's bottom-left corner, at its size, and
// nothing that comes from elsewhere. It asks for /card.png again at once, naming the picture
// it has (If-None-Match); the stream answers when the picture changes, or
// after a while with 304, so the page follows the ride within a round trip
// and an idle HUD wakes only as often as the page asks. The page's title, and
// with #size in the address its text, says the size the source should have.
#pragma once

#include <QByteArray>

namespace brisolo::stream {

QByteArray page();

} // namespace brisolo::stream
