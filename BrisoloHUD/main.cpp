/*
 * Passes the command line to Main::run, whose result becomes the exit status.
 */
#include "program/Main.h"

int main(int argc, char** argv) { return brisolo::Main::run(argc, argv); }
