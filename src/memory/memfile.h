// The memory file (.mem): the whole memory table as a text file of 2107
// lines, version V1.02 (the readers also take V1.00 and V1.01).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/fileerror.h"

namespace kyv {

struct MemImage;
struct ReadCounters;

// The first line of every file this program writes.
extern const char* const kMemfileHeader;

// The readers of memory files (and of the other product's files) read no
// file larger than this: a memory file holds a few hundred KB at most.
inline constexpr qint64 kMemfileLimit = 1024 * 1024;

// Writes the whole table to `path` (a path of exactly four characters that
// begins with "." is written as "bc250" followed by it). The file is written
// beside the target and put in place only when complete, so a failure leaves
// any old file as it was (in a folder where only the file itself may be
// written, the file is written in place, its old contents kept until the new
// file stands); a read-only file is not replaced. A double quote inside a quoted
// value is written as a single quote, a line break inside a value as a
// blank, so that the file always reads back (`memfile_item_text`). On
// success `datachanged` becomes 0. Shows nothing; returns whether the file
// was written, and on failure puts the reason ("Permission denied", ...)
// into `error` when given.
bool write_memfile(const QString& path, QString* error = nullptr);

// The bytes `write_memfile` writes for the tables as they stand.
QByteArray memfile_bytes();

// The text a value of the tables comes back as after a write and a read.
QString memfile_item_text(const QString& value);

// Reads a memory file into the tables, then sets the file name, empties and
// refills the tag pick-lists and redraws the grid. Every value comes in
// with the form the table keeps (`take_over_opened`: a tag with a blank for
// each character a tag cannot hold and no longer than the scanner keeps, a
// frequency that is no number in the table's form, a double quote outside
// quotes as the file would write it, and the channels then checked as a
// save checks them), and one message names each value
// so changed, as the file held it and as the table holds it, once the grid
// shows it; the table then counts as changed since it was saved (Save
// data? asks), else as saved. A file without a version tag is refused with a
// message; a file larger than `kMemfileLimit` is
// refused with a message naming the limit; a file that cannot be read to its
// end (or whose records do not end where they should) is reported with the
// reader's counters and the error number, and one that cannot be read at all
// also with its path and the reason (see `FileError::reason`). A refused
// file changes nothing: the tables, the file name and the pick-lists stay as
// they were (only a missing file sets `loadlast` to 0). Returns whether the
// file was taken over.
bool read_memfile(const QString& file_name);

// How far `read_memfile_image` reads: the channels and the bank tags; on to
// the trunk ID lists and the scan-list tags; or the whole file.
enum class MemfilePart { BankTags, TrunkLists, Whole };

struct MemfileRead {
    enum class Status { Ok, NotCompatible, Broken };
    Status status = Status::Broken;
    int error = 0;  // the error number of a Broken file
    // Why a Broken file could not be read at all (too large, unreadable, no
    // regular file); none for a file that broke while it was read. See
    // `unreadable_file_message`.
    std::optional<FileError> refusal;
};

// Reads the memory file at `path` into `img`, up to and including `part`,
// with the same reader as `read_memfile` but without a message and without
// touching the process-wide tables. A first item without a version tag is
// NotCompatible; a file that cannot be opened, is larger than
// `kMemfileLimit`, or that ends or breaks the layout before `part` is
// through, is Broken (what was read stays in `img`).
// `counters`, when given, follow the reader's loops for its failure message.
MemfileRead read_memfile_image(const QString& path, MemImage& img, MemfilePart part,
                               ReadCounters* counters = nullptr);

}  // namespace kyv
