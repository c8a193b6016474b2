#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <csignal>

// Stands in for a full disk: while it lives, no file of the process grows beyond limit bytes. A write
// past the limit fails with EFBIG ("File too large") instead of raising SIGXFSZ.
class file_size_limit
{
public:
    explicit file_size_limit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_limit_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit const cut{std::min(limit, old_limit_.rlim_max), old_limit_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &cut);
    }
    ~file_size_limit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_limit_);
        std::signal(SIGXFSZ, old_handler_);
    }
    file_size_limit(file_size_limit const&) = delete;
    file_size_limit& operator=(file_size_limit const&) = delete;

private:
    rlimit old_limit_{};
    void (*old_handler_)(int) = nullptr;
};
