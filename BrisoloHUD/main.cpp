#include "shell/Main.h"

int main(int argc, char** argv) { return Main::run(argc, argv); }
