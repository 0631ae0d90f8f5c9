// What the command line prints for --help and --version.
//
// Main handles "--snapshot" first; these flags only apply when the snapshot
// mode is not entered, so they never change what a snapshot does.
#pragma once

#include <QString>

namespace brisolo {

// What "--help" prints, ending in a line break.
QString helpText();

// What "--version" prints, ending in a line break.
QString versionText();

} // namespace brisolo
