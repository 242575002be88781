// The locks of the file layer: a save locks the file it replaces or
// rewrites, and the temporary file or kept copy it makes, for as long as it
// works on them; a start that settles what earlier saves left, and a save
// that makes a record, lock the cache folder. Another instance of the
// program then waits, or leaves alone what a running save holds.
//
// A file system may have no locks at all: `flock` then fails with ENOLCK
// (a network home without its lock service), EOPNOTSUPP or ENOSYS. Such a
// failure is no holder: the file layer goes on without the lock, as on a
// system without locks. Only a lock that another really holds makes a save
// wait, and then fail with `kBusyReason`. (Tests make locks fail with
// `set_lock_fault`, platform/filefaults.h.)
#pragma once

#include <QByteArray>

namespace kyv {

// Why a save fails when another save of the same file (another instance of
// the program) holds it longer than `lock_wait`.
inline constexpr const char* kBusyReason =
    "Another program is saving this file; it cannot be saved now.";

// How long a save waits for another save of the same file to end, in
// milliseconds (10 seconds unless a test sets it; a negative value puts the
// default back).
int lock_wait();
void set_lock_wait(int milliseconds);

namespace posix {

enum class Lock {
    Held,   // taken: held until the descriptor (and its copies) close
    Busy,   // another holds it
    None,   // the file system takes no lock: go on without
};

// Tries once to take the lock of `fd`, the file `name` (for a folder, its
// path followed by "/").
Lock try_lock(int fd, const QByteArray& name);

// Takes the lock of `fd`, waiting up to `lock_wait` while another holds it.
// The wait is for another process, so it counts real time (not the clock
// service's, which a test may hold still) and runs no events: a save is
// never re-entered.
Lock wait_for_lock(int fd, const QByteArray& name);

}  // namespace posix

}  // namespace kyv
