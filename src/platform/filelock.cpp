#include "platform/filelock.h"

#include <cerrno>
#include <chrono>

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filefaults.h"

namespace kyv {

namespace {

int& lock_wait_override() {
    static int ms = -1;
    return ms;
}

}  // namespace

namespace {

// The folder this run holds, and how many claims hold it.
struct Claim {
    int fd = -1;
    int count = 0;
};
Claim& claim() {
    static Claim c;
    return c;
}

}  // namespace

FolderClaim claim_folder(const QString& folder) {
    Claim& held = claim();
    const QByteArray name = QFile::encodeName(folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return FolderClaim::NoLock;
    struct stat now, then;
    if (held.fd >= 0 && ::fstat(fd, &now) == 0 && ::fstat(held.fd, &then) == 0 &&
        now.st_dev == then.st_dev && now.st_ino == then.st_ino) {
        ::close(fd);
        ++held.count;
        return FolderClaim::Held;
    }
    switch (posix::try_lock(fd, name + '/')) {
        case posix::Lock::Held:
            // One folder at a time: a claim of another folder ends the one
            // before it.
            if (held.fd >= 0) ::close(held.fd);
            held = {fd, 1};
            return FolderClaim::Held;
        case posix::Lock::Busy:
            ::close(fd);
            return FolderClaim::HeldElsewhere;
        case posix::Lock::None:
            break;
    }
    ::close(fd);
    return FolderClaim::NoLock;
}

bool release_folder_claim() {
    Claim& held = claim();
    if (held.count > 0 && --held.count == 0) {
        ::close(held.fd);
        held.fd = -1;
    }
    return held.count > 0;
}

int lock_wait() {
    return lock_wait_override() >= 0 ? lock_wait_override() : 10000;
}

void set_lock_wait(int milliseconds) {
    lock_wait_override() = milliseconds;
}

namespace posix {

int claimed_folder() {
    return claim().fd;
}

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
