#include "views/ui/TextMeasurer.h"

#include "views/ui/Proposal.h"

#include <QTextBoundaryFinder>

#include <vector>

namespace ui {

QString elide(const TextMeasurer& m, const QString& text, const FontStyle& font, qreal width)
{
    if (m.width(text, font) <= width + epsilon)
        return text;

    std::vector<qsizetype> cuts; // ends of whole characters, shortest first
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        cuts.push_back(at);

    // A cut never leaves a space dangling before the ellipsis.
    const auto head = [&](qsizetype n) {
        while (n > 0 && text[n - 1].isSpace())
            --n;
        return text.left(n) + QStringLiteral("\u2026");
    };

    // Widths grow with the prefix, so the longest fitting one is found by halving.
    std::size_t lo = 0; // cuts[i] for i < lo fit
    std::size_t hi = cuts.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (m.width(head(cuts[mid]), font) <= width + epsilon)
            lo = mid + 1;
        else
            hi = mid;
    }
    return head(lo == 0 ? 0 : cuts[lo - 1]);
}

} // namespace ui
