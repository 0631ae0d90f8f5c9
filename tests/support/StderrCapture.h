// Holds everything written to standard error while it lives.
#pragma once

#include <QByteArray>

#include <cstdio>
#include <unistd.h>

class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        if (pipe(fds_) != 0)
            qFatal("pipe");
        saved_ = dup(STDERR_FILENO);
        dup2(fds_[1], STDERR_FILENO);
        close(fds_[1]);
    }
    // Standard error back where it was, and what was written meanwhile (a
    // pipe's worth at most).
    QByteArray finish()
    {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        QByteArray out;
        char buf[4096];
        for (ssize_t n; (n = read(fds_[0], buf, sizeof buf)) > 0;)
            out.append(buf, n);
        close(fds_[0]);
        return out;
    }

private:
    int fds_[2] {};
    int saved_ = -1;
};
