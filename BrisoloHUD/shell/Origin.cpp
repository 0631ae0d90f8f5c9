/*
 * Turns a corner point into text and back, and chooses where a frame goes. place runs the stored
 * value through parse, builds the frame with frameAt and keeps the corner if that frame touches a
 * screen. Otherwise it takes defaultFor, or nothing when the available area is empty.
 */
#include "shell/Origin.h"

#include <QRegularExpression>

#include <cmath>

namespace brisolo {

namespace origin {

QString format(const QPoint& corner) { return QStringLiteral("{%1, %2}").arg(corner.x()).arg(corner.y()); }

std::optional<QPoint> parse(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\{\s*([-+]?[0-9]*\.?[0-9]+)\s*,\s*([-+]?[0-9]*\.?[0-9]+)\s*\}\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const double x = m.captured(1).toDouble();
    const double y = m.captured(2).toDouble();
    // Far beyond any desktop: treat as unreadable rather than overflow an int.
    if (std::abs(x) > 1e6 || std::abs(y) > 1e6)
        return std::nullopt;
    // Decimals go to the nearest whole pixel, halves away from zero: "{10.5, -3}" gives (11, -3).
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

QPoint defaultFor(const QRect& available)
{
    // x + width is one past QRect::right(), so the offsets count from the area's outer edge.
    return {available.x() + available.width() - kDefaultLeftOfRight, available.y() + available.height() - kDefaultAboveBottom};
}

std::optional<QPoint> place(const QJsonValue& stored, const QSize& size, const QList<QRect>& screens,
                            const QRect& available)
{
    if (const auto corner = origin::parse(stored.toString())) {
        const QRect frame = frameAt(*corner, size);
        for (const QRect& s : screens)
            if (s.intersects(frame))
                return corner;
    }
    if (available.isEmpty())
        return std::nullopt;
    return defaultFor(available);
}

} // namespace origin

} // namespace brisolo
