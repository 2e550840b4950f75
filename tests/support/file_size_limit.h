#pragma once

#include <sys/resource.h>

#include <csignal>

// While it lives no file grows past this size, as on a full disk. Unlike write protection, it also
// binds the superuser.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &outer_);
        const rlimit limit{bytes, outer_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &outer_);
        std::signal(SIGXFSZ, outerHandler_);
    }

private:
    rlimit outer_{};
    void (*outerHandler_)(int) = std::signal(SIGXFSZ, SIG_IGN);
};
