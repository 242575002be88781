/*
 * Holds the faults tests set in function-local statics, written by the set_ functions and read by
 * the posix queries the file layer asks before it writes, locks, makes unnamed files, reads birth
 * times or notes device numbers. An empty function or the default flag means no fault.
 */
#include "platform/filefaults.h"

#include <QFile>

#include "platform/posixfile.h"

namespace kyv {

namespace {

WriteFault& write_fault() {
    static WriteFault fault;
    return fault;
}

LockFault& lock_fault() {
    static LockFault fault;
    return fault;
}

// Starts true, so unnamed files stay allowed until a test turns them off.
bool& unnamed_allowed() {
    static bool allowed = true;
    return allowed;
}

bool& birth_times_told() {
    static bool told = true;
    return told;
}

DeviceNumbers& device_numbers() {
    static DeviceNumbers numbers;
    return numbers;
}

}  // namespace

void set_device_numbers(DeviceNumbers numbers) {
    device_numbers() = std::move(numbers);
}

void set_birth_times(bool told) {
    birth_times_told() = told;
}

void set_unnamed_files(bool allowed) {
    unnamed_allowed() = allowed;
}

void set_write_fault(WriteFault fault) {
    write_fault() = std::move(fault);
}

void set_lock_fault(LockFault fault) {
    lock_fault() = std::move(fault);
}

namespace posix {

int write_fault_of(const QByteArray& name) {
    const WriteFault& fault = write_fault();
    // The fault is asked with folder_of(name) decoded to text, so one setting covers every file
    // written in that folder.
    return fault ? fault(QFile::decodeName(folder_of(name))) : 0;
}

int lock_fault_of(const QByteArray& name) {
    const LockFault& fault = lock_fault();
    return fault ? fault(QFile::decodeName(folder_of(name))) : 0;
}

bool unnamed_files() {
    return unnamed_allowed();
}

bool birth_times() {
    return birth_times_told();
}

qint64 device_number(qint64 real) {
    const DeviceNumbers& numbers = device_numbers();
    // With nothing set, the real device number passes through unchanged.
    return numbers ? numbers(real) : real;
}

}  // namespace posix

}  // namespace kyv
