// The stored "origin": the HUD window's bottom-left corner in Qt's global
// coordinates, as the text "{x, y}".
#pragma once

#include <QPoint>
#include <QString>

#include <optional>

namespace brisolo {

namespace origin {

QString format(const QPoint& corner);
// Reads "{x, y}"; fractions are rounded. Anything else gives nothing.
std::optional<QPoint> parse(const QString& text);

} // namespace origin

} // namespace brisolo
