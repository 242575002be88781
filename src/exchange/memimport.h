// Imports from another memory file (.mem): the channels of its banks, or the
// trunk ID lists of its banks, read with the memory file reader into a
// working copy, and copied bank by bank into the tables.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "memory/memimage.h"
#include "memory/tablecheck.h"

namespace kyv {

enum class MemImportKind { Frequencies, TrunkIds };

struct MemImportRead {
    enum class Status { Ok, NotCompatible, NotValid };
    Status status = Status::NotValid;
    // The file's data; a copy that was read completely only when Ok.
    std::unique_ptr<MemImage> image;
    // For a file that could not be read at all: the message naming the limit
    // of a file larger than any memory file, or "Not a valid file!" with the
    // file and why it could not be read.
    QString refused;
    // The message for a refused file; empty when it was read.
    QString message() const;
    // The tags of the file that held characters a tag cannot hold (a double
    // quote the file gave outside quotes, a control character, a character
    // beyond code 126) or more than the 16 the scanner keeps: they come in
    // with a blank in place of each such character, cut to 16, and each is
    // named here ("Channel 105, Tag: "R"X" became "R X"", `form_file_tags`);
    // for the trunk ID lists also the IDs' record and beep flags that are
    // no code of their lists, which come in as "0" (`form_trunk_id_bank`).
    QStringList cleaned_tags;
};

// Reads what `kind` needs of the memory file at `path`: the channels and the
// bank tags, or on to the trunk ID lists and the scan-list tags. The tags of
// the kind's entries get the form a tag keeps (`cleaned_tags`).
MemImportRead read_mem_import(const QString& path, MemImportKind kind);

// The tag of file bank `bank` (0..9) as the tag line gives it.
QString mem_import_tag(const MemImage& image, int bank);

// The data fields of channels 1..100 of file bank `source` (0..9) into bank
// `target` (0..10): the target becomes an exact copy, empty channels
// included; channel numbers, comments and every other table stay. The bank
// is then checked as a save checks it (`check_channels`), so that what the
// grid shows after the import is what the next save keeps; returns what
// that check changed, for the caller to tell once the grid shows it.
std::vector<CheckedValue> apply_mem_frequencies(const MemImage& image, int source, int target);

// Fields 0..4 of trunk slots 0..99 of file bank `source` (0..9) into bank
// `target` (0..9); nothing else of the trunk tables changes.
void apply_mem_trunk_ids(const MemImage& image, int source, int target);

}  // namespace kyv
