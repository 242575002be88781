// Icom .icf clone files of 8 banks ("Bank A" .. "Bank H") of 50 channels:
// a text file whose first two items are skipped and whose next 401 items are
// data records of 38 characters, a 6-character header and 16 bytes as
// upper-case hexadecimal pairs (records 0..399 are the channels).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "memory/tablecheck.h"

namespace kyv {

struct IcfChannel {
    QString freq;  // MHz text, empty for an empty channel
    QString mode;  // mode code "0" FM, "1" WFM, "2" AM, or empty
    QString step;  // the record's step digit, one character
    QString name;  // six characters, a blank for each one a tag cannot hold
    // The name as the file gives it, when it held a character a tag cannot
    // hold (`storable_char`); null otherwise.
    QString file_name;
};
using IcfTable = std::array<std::array<IcfChannel, 50>, 8>;

inline constexpr int kIcfRecords = 401;

// The reader reads no .icf file larger than this; a clone file holds a few
// ten KB.
inline constexpr qint64 kIcfFileLimit = 1024 * 1024;

// Decodes one record. With `khz9` a record whose third hexadecimal digit is
// "F" holds a medium-wave channel on the 9 kHz raster.
IcfChannel decode_icf_record(const QString& record, bool khz9);

// The memory step code (field 12) of a record's step digit; no value for a
// digit the table does not hold.
std::optional<QString> icf_step_code(const QString& digit);

struct IcfRead {
    enum class Status { Ok, NotValid, BadRecord };
    Status status = Status::NotValid;
    int bad_record = -1;  // the record of the wrong length (BadRecord)
    IcfTable table;
    // For a file that could not be read at all: the message naming the limit
    // of a file larger than `kIcfFileLimit`, or "Not a valid file!" with the
    // file and why it could not be read.
    QString refused;
    // The message for a file that was refused; empty when it was read.
    QString message() const;
    // The channels whose names held characters a tag cannot hold, each with
    // its name as the file gives it and as it comes in ("Bank A, channel 3:
    // "A"B" comes in as "A B"").
    QStringList blanked_names;
};

// A file's records as read, before they are decoded: the reading does not
// depend on the coding of medium-wave channels, so a caller that wants both
// codings reads the file once and decodes it twice.
struct IcfRecords {
    IcfRead::Status status = IcfRead::Status::NotValid;
    int bad_record = -1;
    QString refused;                           // as `IcfRead::refused`
    std::array<QString, kIcfRecords> records;  // as far as they were read
};

// Reads a file's records, refusing it as `read_icf_file` does.
IcfRecords read_icf_records(const QString& path);
// The file of `records` decoded: the table when they were read, else the
// refusal.
IcfRead decode_icf_records(const IcfRecords& records, bool khz9);

// Reads and decodes a whole file (`read_icf_records` and then
// `decode_icf_records`). A file that cannot be read, is larger than
// `kIcfFileLimit`, or ends before all records, is NotValid; a record shorter
// than 38 or longer than 40 characters makes it BadRecord. Only an Ok result
// holds a table.
IcfRead read_icf_file(const QString& path, bool khz9);
IcfRead read_icf_bytes(const QByteArray& data, bool khz9);

// Copies channels 1..50 of file bank `source` into bank `target` (0..10) of
// the memory table: frequency (in the table's "0000.0000" form), name,
// mode, and the step where its digit names one. A channel that was empty
// gets the defaults of a typed frequency first (`give_new_channel_defaults`);
// nothing else of a channel that was used changes.
void copy_icf_bank(const IcfTable& table, int source, int target);
// The import of a file bank: `copy_icf_bank`, then the channels written
// checked as a save checks them (`check_channels`: a frequency outside the
// scanners' range clamped, every value in the table's form), so that the
// next save changes nothing of them. Returns what that check changed, for
// the caller to tell once the grid shows it.
std::vector<CheckedValue> apply_icf_bank(const IcfTable& table, int source, int target);

}  // namespace kyv
