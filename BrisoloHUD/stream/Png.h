// A PNG of an image, written for speed rather than size: the stream's picture
// goes over loopback alone, once per change of the card, and a general
// encoder spends most of its time choosing row filters. Rows go unfiltered
// into zlib at its fastest level; 8-bit RGBA, straight (not premultiplied)
// alpha, as PNG has it.
#pragma once

#include <QByteArray>

class QImage;

namespace brisolo::stream {

QByteArray png(const QImage& image);

} // namespace brisolo::stream
