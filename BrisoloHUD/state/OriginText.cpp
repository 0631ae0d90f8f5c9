#include "state/OriginText.h"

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
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

} // namespace origin

} // namespace brisolo
