// One line of text. It takes its natural width when there is room. When the
// offer is narrower it first shrinks, down to `minimumScale` of its size,
// and only then, if it is limited to one line, is cut with "…". A text that
// is not limited to one line never wraps here: past its smallest size it
// simply takes the width it needs (no text in this HUD may wrap).
#pragma once

#include "views/ui/Font.h"
#include "views/ui/View.h"

#include <QColor>
#include <QString>

namespace ui {

struct TextStyle {
    qreal size = 13;
    Weight weight = Weight::Medium;
    Design design = Design::Default;
    qreal tracking = 0;
    QColor color = Qt::white;
    bool oneLine = false;
    qreal minimumScale = 1;

    FontStyle font(qreal scale = 1) const { return {size * scale, weight, design, tracking}; }
};

View text(const QString& s, const TextStyle& style);

class TextNode final : public Node {
public:
    TextNode(QString s, TextStyle style) : s_(std::move(s)), style_(std::move(style)) {}

    void place(const QRectF& rect, const Environment& env, DrawList& out) const override;
    std::optional<qreal> firstBaselineAt(QSizeF size, const Environment& env) const override;

protected:
    QSizeF sizeThatFits(const Proposal& p, const Environment& env) const override;

private:
    // What is drawn for a width offer: the font (maybe shrunk) and the string
    // (maybe cut), with the line's size.
    struct Fit {
        FontStyle font;
        QString shown;
        QSizeF size;
        qreal ascent = 0;
    };
    Fit fit(std::optional<qreal> width, const Environment& env) const;

    QString s_;
    TextStyle style_;
};

} // namespace ui
