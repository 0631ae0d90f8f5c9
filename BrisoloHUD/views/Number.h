// One large reading: a small upper-case name with an optional coloured tag
// beside it, the big value with its unit, and a one-line sub-line under it.
// Draws exactly the strings and colours it is given. Font sizes grow with
// the size factor k (the environment's scale where it is drawn); spacings, paddings,
// letter spacing and the tag's corner radius do not.
#pragma once

#include "views/ui/View.h"

#include <QColor>
#include <QString>

#include <optional>

namespace brisolo {

struct Number {
    struct Tag {
        QString text;
        QColor color; // the badge's background
    };

    QString name;
    QColor nameColor;
    QString value;
    QString unit; // empty: no unit and no gap for it
    QString sub;
    QColor valueColor = Qt::white;
    std::optional<Tag> tag = std::nullopt; // none, or an empty text: no badge
    qreal size;             // the value's font size before k; required

    // The tile at size factor `k`.
    ui::View body(qreal k) const;
    // The tile reading k from where it is drawn.
    operator ui::View() const; // implicit: a child like any other view
};

} // namespace brisolo
