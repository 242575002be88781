// A full disk for a test: while a `FileSizeLimit` lives, no file of the
// process may grow past `bytes`; a write past it fails with EFBIG ("File too
// large") as a write to a full disk fails with ENOSPC, instead of ending the
// process. Works for root and plain users alike, without a file system of
// its own.
#pragma once

#include <csignal>

#include <sys/resource.h>

namespace kyv::test {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_signal_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool ok() const { return ok_; }

  private:
    rlimit old_{};
    void (*old_signal_)(int) = SIG_DFL;
    bool ok_ = false;
};

}  // namespace kyv::test
