// What "--snapshot PATH [workout] [hide=…] [scale=…]" asks for. Every search
// runs over the whole argument list, the program's own path included.
#pragma once

#include "state/Blocks.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace brisolo {

struct SnapshotRequest {
    QString path;
    bool workout = false;
    Blocks hide; // keys no block has are left out
    double scale = 1.0;
};

// argv as text, the program's own path first.
QStringList argumentList(int argc, char** argv);

// The request, or nothing when there is no "--snapshot" with an argument after it.
std::optional<SnapshotRequest> readSnapshotRequest(const QStringList& args);

// A decimal number filling the whole text (sign, fraction, exponent, inf and
// nan accepted); nothing for anything else, spaces included.
std::optional<double> readScale(const QString& text);

} // namespace brisolo
