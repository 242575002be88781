// The one way a file comes in: `read_file` refuses what is no regular file
// (a device, a pipe, a folder), a link that leads nowhere and any file
// larger than the reader's bound, so no reader blocks on a pipe, reads
// /dev/zero for ever or loads a huge file.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "platform/fileerror.h"

namespace kyv {

// The size bound of the program's settings and data files in its folder (ini
// and dat files, lastfile.ini, SEARCH.TXT): far above what they hold, also
// for a user's preset list longer than the 200 rows that are read.
inline constexpr qint64 kSettingsFileLimit = 1024 * 1024;

// A byte count as the messages give it: "1 MB", "256 KB", "900 bytes".
QString size_text(qint64 bytes);

// The message for a file larger than the bound `limit` of its reader.
QString too_large_message(const QString& path, qint64 limit);

// The bytes of the file at `path`, which may hold at most `limit` bytes.
// Throws FileError 53 when it does not exist (with `Refusal::BrokenLink`
// when `path` is a link to something that is not there), 75 with the
// system's reason when it cannot be read (a link that leads back to itself,
// "Permission denied"), 75 with `Refusal::NotAFile` when it is no regular
// file, and with `Refusal::TooLarge` (the description is
// `too_large_message`) when it holds more than `limit` bytes. Never waits on
// a pipe or a device.
QByteArray read_file(const QString& path, qint64 limit);
// The same, but none instead of the FileError 53 of a missing file (a link
// whose file is not there still throws): for a reader that often finds no
// file, which an exception costs more than the reading.
std::optional<QByteArray> read_file_if_there(const QString& path, qint64 limit);

// The fuzz targets hand a reader its input as the bytes of a file without
// making one: `source` gives the bytes it holds for `path`, or none, and
// then the system's file is read. Bytes given this way are a regular file's
// (their reader's bound still applies). nullptr: only the system's files.
using FileSource = std::function<std::optional<QByteArray>(const QString& path)>;
void set_file_source(FileSource source);

}  // namespace kyv
