#include "platform/interruptedsaves.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <optional>
#include <utility>

#include <unistd.h>

#include "platform/posixfile.h"
#include "platform/saverecord.h"

namespace kyv {

using namespace posix;

namespace {

std::vector<RetiredCopy>& retired_copies() {
    static std::vector<RetiredCopy> retired;
    return retired;
}

// What stands under the name of the file a temporary file was for, against
// what the save found there.
InterruptedSave::Now target_now(const SaveRecord& r) {
    using Now = InterruptedSave::Now;
    const std::optional<FileState> now = state_at(r.target);
    if (!r.before) return now ? Now::Changed : Now::NeverMade;
    if (!now) return Now::Gone;
    return is_that_file(*now, *r.before) && now->size == r.before->size &&
                   now->changed == r.before->changed
               ? Now::AsBefore
               : Now::Changed;
}

// The start's look at the record `name`. Gives what the user is to be
// told of; removes what the record proves to stand for nothing.
std::optional<InterruptedSave> settle_record(const QByteArray& name, bool folder_held) {
    using Kind = InterruptedSave::Kind;
    using Now = InterruptedSave::Now;
    SaveRecord r;
    switch (read_record(name, r)) {
        case RecordRead::Read:
            break;
        case RecordRead::CutShort:
            // Cut off as it was written, before its file got a byte; a
            // save that writes it now holds the folder's lock.
            if (folder_held) ::unlink(name.constData());
            return std::nullopt;
        case RecordRead::Foreign:
            return std::nullopt;
    }
    const auto forget = [&] { ::unlink(name.constData()); };
    const auto remove_both = [&] { remove_with_record(r.file, name); };
    Fd file(open_regular(r.file));
    // Gone (renamed into place, removed by the user), or something else
    // now: the record stands for nothing.
    if (!file.ok()) {
        forget();
        return std::nullopt;
    }
    if (held_by_a_save(file.get(), r.file, r)) return std::nullopt;
    switch (prove(file.get(), r)) {
        case Proof::None:
            // Not the file the record made: left alone.
            forget();
            return std::nullopt;
        case Proof::CutShort:
            // Cut before it was written whole: the file it was for was
            // never touched.
            remove_both();
            return std::nullopt;
        case Proof::Whole:
            break;
    }
    const QString target = QFile::decodeName(r.target);
    const QString copy = QFile::decodeName(r.file);
    const bool equal = same_contents(file.get(), r.target);
    if (r.kind == SaveRecord::Kind::Temp) {
        // What the file holds already is no only copy.
        if (equal) {
            remove_both();
            return std::nullopt;
        }
        return InterruptedSave{Kind::Unplaced, target_now(r), target, copy};
    }
    // A kept copy, which the file, or the file now under its name, holds
    // whole: the old contents stand there again.
    if (equal) {
        remove_both();
        return std::nullopt;
    }
    const std::optional<FileState> now = state_at(r.target);
    if (!now) {
        forget();
        return InterruptedSave{Kind::Released, Now::Gone, target, copy};
    }
    // The file the save was cut in, still under its name.
    if (is_that_file(*now, *r.before))
        return InterruptedSave{Kind::KeptCopy, Now::Cut, target, copy};
    forget();
    return InterruptedSave{Kind::Released, Now::Replaced, target, copy};
}

}  // namespace

std::vector<RetiredCopy> take_retired_copies() {
    return std::exchange(retired_copies(), {});
}

std::vector<InterruptedSave> settle_interrupted_saves() {
    const QByteArray keep = native(QDir::cleanPath(keep_folder()));
    bool held = false;
    const Fd lock(lock_keep_folder(keep, &held));
    struct Found {
        InterruptedSave save;
        struct timespec when;
    };
    std::vector<Found> found;
    for (const QByteArray& name : entries_of(keep)) {
        if (!record_name(name)) continue;
        const QByteArray record = keep + '/' + name;
        struct stat st;
        if (::lstat(record.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (auto save = settle_record(record, held)) found.push_back({*save, st.st_mtim});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.when.tv_sec != b.when.tv_sec) return a.when.tv_sec > b.when.tv_sec;
        if (a.when.tv_nsec != b.when.tv_nsec) return a.when.tv_nsec > b.when.tv_nsec;
        return a.save.copy < b.save.copy;
    });
    std::vector<InterruptedSave> out;
    for (Found& f : found) out.push_back(std::move(f.save));
    return out;
}

namespace posix {

void remove_with_record(const QByteArray& file, const QByteArray& record) {
    ::unlink(file.constData());
    ::unlink(record.constData());
}

void retire_kept_copies(const std::optional<FileState>& before, const QByteArray& path) {
    const QByteArray keep = native(QDir::cleanPath(keep_folder()));
    for (const QByteArray& name : entries_of(keep)) {
        if (!record_name(name)) continue;
        const QByteArray record = keep + '/' + name;
        SaveRecord r;
        if (read_record(record, r) != RecordRead::Read || r.kind != SaveRecord::Kind::Copy)
            continue;
        const bool its_file = before && is_that_file(*before, *r.before);
        if (!its_file && !same_path(r.target, path)) continue;
        Fd copy(open_regular(r.file));
        if (!copy.ok()) {
            ::unlink(record.constData());
            continue;
        }
        // A copy that a running save holds is that save's own.
        if (held_by_a_save(copy.get(), r.file, r)) continue;
        switch (prove(copy.get(), r)) {
            case Proof::Whole:
                remove_with_record(r.file, record);
                retired_copies().push_back(
                    {QFile::decodeName(r.target), QFile::decodeName(r.file)});
                break;
            case Proof::CutShort:
                remove_with_record(r.file, record);
                break;
            case Proof::None:
                ::unlink(record.constData());
                break;
        }
    }
}

}  // namespace posix

}  // namespace kyv
