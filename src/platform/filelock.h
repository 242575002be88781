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
#include <QString>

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

// The folder of the program's settings and files is held by one run of the
// program at a time: a second run on the same folder would write the same
// files behind the first one's back. `claim_folder` takes the folder's lock
// for this run (the folder itself, locked until `release_folder_claim`
// undoes the last claim, or the process ends, even by a kill); a claim of
// the folder this run holds already counts once more.
enum class FolderClaim {
    Held,           // this run holds it
    HeldElsewhere,  // another run of the program holds it
    NoLock,         // it cannot be locked (it is not there, or its file
                    // system takes no lock): the run goes on without
};
FolderClaim claim_folder(const QString& folder);
// Undoes a claim; true while claims of the folder remain.
bool release_folder_claim();

namespace posix {

// The folder this run holds by `claim_folder`, open (-1 when none).
int claimed_folder();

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
