// Reading keys of ini files with the profile-reader rules the settings rely
// on: section and key names match without regard to letter case, blanks
// around names and values are trimmed, the default comes back only when the
// file, the section or the key is missing (a key with an empty value gives
// the empty text) and at most 254 characters of a value come back.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/fileerror.h"

namespace kyv {

QString read_profile_string(const QString& path, const QString& section, const QString& key,
                            const QString& default_value);

// An ini file read once, for reading many keys of it: `value` gives what
// `read_profile_string` gives for the file as it was when it was read.
class ProfileFile {
  public:
    // A file without sections (a file known to be missing).
    ProfileFile() = default;
    // A missing or unreadable file reads as one without sections.
    explicit ProfileFile(const QString& path);
    // The text of a file, read from memory.
    static ProfileFile from_bytes(const QByteArray& bytes);

    // Why the file was not read when its reader refused it (larger than
    // `kSettingsFileLimit`, unreadable, no regular file); none when the file
    // was read or is missing.
    const std::optional<FileError>& refusal() const { return refusal_; }

    QString value(const QString& section, const QString& key, const QString& default_value) const;
    // The value of the key as a view into the file's text, or none when the
    // section or the key is missing: what `value` gives without its default
    // and without a copy. The view lives as long as this object.
    std::optional<QStringView> find(QStringView section, QStringView key) const;

  private:
    // Cuts `text_` into its lines.
    void take_lines();
    // The first key line that answers, scanning every line.
    std::optional<QStringView> scan(QStringView section, QStringView key) const;

    // The whole file as text, decoded once; the lines are views into it.
    QString text_;
    // The section headers and the lines holding "=", in file order.
    struct Line {
        bool section = false;
        QStringView name;      // the section's name, or the key
        QStringView value;     // the text after "=", at most 254 characters
        int header = -1;       // a key's section header (its line), -1 before any
        std::size_t hash = 0;  // a key's `folded_hash`
        int next = -1;         // the next key line of its bucket
    };
    std::vector<Line> lines_;
    // The key lines under a section by a hash of the name that names equal
    // but for case share: each bucket holds the first of its lines, which
    // are chained in file order, so that a look-up compares only the few
    // lines of its bucket.
    std::vector<int> buckets_;
    // A name the hash does not cover (one holding a surrogate): every
    // look-up then scans.
    bool scan_only_ = false;
    std::optional<FileError> refusal_;
};

}  // namespace kyv
