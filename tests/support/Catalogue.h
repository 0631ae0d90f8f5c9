// The program's translations as kept in translations/brisolo-hud_LANG.ts, read
// as plain data: what the tests compare the program's texts with.
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <utility>

namespace catalogue {

struct Message {
    QString translation;
    // Neither "unfinished", "vanished" nor "obsolete".
    bool finished = false;
};
// (context, English source) to its translation.
using Messages = std::map<std::pair<QString, QString>, Message>;

// One .ts file; empty when it cannot be read.
Messages read(const QString& path);

// The languages the tree has a .ts file for, as the files name them ("pt_BR").
QStringList languages();
// The .ts file of one of them.
QString file(const QString& lang);

} // namespace catalogue
