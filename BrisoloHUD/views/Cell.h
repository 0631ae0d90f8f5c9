// One small labelled reading: an upper-case name over a value with its unit.
// The value row always keeps its own width (never shrunk, wrapped or cut);
// the cell takes all the width it is offered, content at the leading edge,
// so cells side by side share a row. Font sizes grow with the size factor k
// (the environment's scale where it is drawn); spacings and letter spacing do not.
#pragma once

#include "views/ui/View.h"

#include <QString>

namespace brisolo {

struct Cell {
    QString name;
    QString value;
    QString unit; // empty: no unit and no gap for it

    // The cell at size factor `k`.
    ui::View body(qreal k) const;
    // The cell reading k from where it is drawn.
    operator ui::View() const; // implicit: a child like any other view
};

} // namespace brisolo
