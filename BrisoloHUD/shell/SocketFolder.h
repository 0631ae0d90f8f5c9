// Where the single-instance socket lives, and whether that place can be
// trusted. $XDG_RUNTIME_DIR is private to the user by the session's own rule.
// Without it the socket goes into a folder of the user's own in the temporary
// folder, because a bare name there could be taken first by another local user,
// whose listener a later start would then believe to be the running program.
#pragma once

#include <QString>

#include <sys/types.h>

namespace brisolo {

namespace socketfolder {

// What lstat reports about a path, reduced to what the checks need.
struct Facts {
    bool exists = false;
    bool isDir = false;
    bool isLink = false;
    uid_t uid = 0;
    mode_t mode = 0; // permission bits only
};

// Why a folder must not hold the socket of `user`, as words that follow its
// name; empty when it may.
QString problem(const Facts& folder, uid_t user);

// lstat of path: a symbolic link is reported as a link, never followed.
Facts inspect(const QString& path);

// The socket's path, or why there is none (then `problem` is one line naming
// the folder and the reason, and the program runs without the feature).
struct Place {
    QString path;
    QString problem;
};

// Picks the place for the current user, making the fallback folder (mode 0700)
// when it is missing.
Place place();

} // namespace socketfolder

} // namespace brisolo
