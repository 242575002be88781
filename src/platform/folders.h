// Folders and permissions as the file layer sees them: making a folder,
// why a folder is not there or takes no new file, whether a file is one the
// user may not write, and the check that tests put before every new file or
// folder the file layer makes (they run as root too, whom permissions do not
// bind).
#pragma once

#include <QString>
#include <functional>

namespace kyv {

// Why a save of a file the user may not write fails.
inline constexpr const char* kReadOnlyReason = "The file is read-only.";

// True when `path` names a file that is there and that the user may not
// write. A file without any write bit counts as read-only also for a user
// whom permissions do not bind (root), as editors treat it.
bool is_read_only_file(const QString& path);

// Makes `folder` and the folders above it that are missing; empty when the
// folder is there, otherwise the system's reason ("Permission denied").
QString make_folder(const QString& folder);

// Empty when `folder` is a folder (or a link to one), otherwise the system's
// reason ("No such file or directory", "Not a directory"); `missing`, when
// given, tells whether nothing at all is there.
QString folder_refusal(const QString& folder, bool* missing = nullptr);

// Empty when a new file can be made in `folder` (which is tried: a file is
// made and removed again), otherwise the system's reason.
QString new_file_refusal(const QString& folder);

// A write that would make a file larger than the process may write fails
// with "File too large", as a write to a full disk fails, instead of ending
// the program; the program asks for this once as it starts.
void ignore_file_size_signal();

// Asked before the file layer makes a new file or folder in a folder (the
// temporary file of a save, a kept copy, a save's record, a new log or
// document, the cache folder): false refuses, as a folder the user may not
// write refuses ("Permission denied"). For tests, which run as root too,
// where no permission refuses anything; none set lets every folder take new
// files.
using NewFileCheck = std::function<bool(const QString& folder)>;
void set_new_file_check(NewFileCheck check);

}  // namespace kyv
