// What choosing and loading the rider's translation costs a starting program:
// the time language::install() takes, once, in a fresh process, for the
// language the environment names. Prints the language and the microseconds.
#include "base/Language.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QElapsedTimer t;
    t.start();
    const QString lang = brisolo::language::install();
    const qint64 ns = t.nsecsElapsed();
    std::printf("%s %.1f\n", lang.isEmpty() ? "en" : qPrintable(lang), double(ns) / 1000.0);
    return 0;
}
