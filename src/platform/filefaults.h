// Faults that tests put into the file layer, as the system would give them:
// a full disk (a write fails), a file system without locks (a lock fails),
// one that makes no file without a name (O_TMPFILE) and one that does not
// tell when a file was made, and a disk mounted again under another device
// number. None is set in the program.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace kyv {

// The error (an errno value such as ENOSPC; 0 for none) with which writing
// the bytes of a file in `folder` fails, as on a full file system (nullptr:
// none fails). It holds for every file the file layer writes there: a
// saved file, a kept copy, a save's record.
using WriteFault = std::function<int(const QString& folder)>;
void set_write_fault(WriteFault fault);

// The error (ENOLCK, EOPNOTSUPP; 0 for none) with which taking a lock of a
// file in `folder` fails, as on a file system without locks (nullptr: none
// fails). The lock of the cache folder itself counts as a lock in it.
using LockFault = std::function<int(const QString& folder)>;
void set_lock_fault(LockFault fault);

// Whether the file layer's new files may be made without a name first (see
// `open_unnamed`, platform/posixfile.h), where the file system allows;
// false stands for a file system that makes none (a network file system),
// where they are made under their names. True unless a test sets it.
void set_unnamed_files(bool allowed);

// Whether the file system tells when a file was made (the birth time of
// statx); false stands for one that does not (an older or a network file
// system), where a save's record gives no such time and so proves no file.
// True unless a test sets it.
void set_birth_times(bool told);

// The device number the file system gives a file whose real device number
// is `real`, as a disk gives once it is mounted again under another number
// (a stick plugged in again, a share mounted again); nullptr: the real
// one. It holds for every file and folder whose identity the file layer
// notes or compares (the records of saves and what they name).
using DeviceNumbers = std::function<qint64(qint64 real)>;
void set_device_numbers(DeviceNumbers numbers);

namespace posix {

// The fault set for writing the file `name`, or for locking it (0: none).
int write_fault_of(const QByteArray& name);
int lock_fault_of(const QByteArray& name);
bool unnamed_files();
bool birth_times();
qint64 device_number(qint64 real);

}  // namespace posix

}  // namespace kyv
