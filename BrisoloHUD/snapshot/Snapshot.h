// The command-line mode that draws the HUD once into a PNG file and ends.
#pragma once

// argv as the program got it; "--snapshot" and its path are among them.
// Returns the process's exit status.
int runSnapshot(int argc, char** argv);
