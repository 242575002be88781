#include "platform/filelock.h"

#include <cerrno>
#include <chrono>

#include <sys/file.h>
#include <unistd.h>

#include "platform/filefaults.h"

namespace kyv {

namespace {

int& lock_wait_override() {
    static int ms = -1;
    return ms;
}

}  // namespace

int lock_wait() {
    return lock_wait_override() >= 0 ? lock_wait_override() : 10000;
}

void set_lock_wait(int milliseconds) {
    lock_wait_override() = milliseconds;
}

namespace posix {

Lock try_lock(int fd, const QByteArray& name) {
    if (const int why = lock_fault_of(name)) {
        errno = why;
        return why == EWOULDBLOCK ? Lock::Busy : Lock::None;
    }
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0) return Lock::Held;
    // Only another holder is a reason to wait; any other failure (ENOLCK,
    // EOPNOTSUPP, ENOSYS, ...) says that there is no lock to be had here.
    return errno == EWOULDBLOCK ? Lock::Busy : Lock::None;
}

Lock wait_for_lock(int fd, const QByteArray& name) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(lock_wait());
    for (;;) {
        const Lock lock = try_lock(fd, name);
        if (lock != Lock::Busy || std::chrono::steady_clock::now() >= until) return lock;
        ::usleep(5000);
    }
}

}  // namespace posix

}  // namespace kyv
