// Where the single-instance socket lives, and whether that place can be
// trusted. $XDG_RUNTIME_DIR is private to the user by the session's own rule.
// Without it the socket goes into a folder of the user's own in the temporary
// folder, because a bare name there could be taken first by another local user,
// whose listener a later start would then believe to be the running program.
#pragma once

#include "base/Result.h"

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

// Whether a folder may hold the socket of `user`; if not, why, as words that
// follow its name.
Result<void> check(const Facts& folder, uid_t user);

// lstat of path: a symbolic link is reported as a link, never followed.
Facts inspect(const QString& path);

// The socket's path for the current user, making the fallback folder (mode
// 0700) when it is missing; or why there is none, as one line naming the
// folder and the reason (the program then runs without the feature).
Result<QString> place();

} // namespace socketfolder

} // namespace brisolo
