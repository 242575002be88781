#include "platform/interruptedsaves.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include <sys/stat.h>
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

QString decoded(const QByteArray& path) {
    return QFile::decodeName(path);
}

// Whether the list entry `e` names its record as the program names a
// record beside its file: hidden, with the record's tag, in the folder of
// the file it is for.
bool beside_record_name(const RecordList::Entry& e) {
    const QByteArray name = e.record.mid(e.record.lastIndexOf('/') + 1);
    return name.startsWith('.') && record_name(name) && folder_of(e.record) == folder_of(e.target);
}

// Whether `folder` is there as the folder a save wrote in (`then`, when
// told): a folder, and that very folder. An empty mount point while the
// share is not mounted, or a folder made anew under the name, is not.
bool folder_is(const QByteArray& folder, const std::optional<FileState>& then) {
    struct stat st;
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (!then) return true;
    const std::optional<FileState> now = state_at(folder);
    return now && ((now->device == then->device && now->inode == then->inode) ||
                   is_that_file(*now, *then));
}

// Whether the folder `folder` of a file that `r` names is there as the
// save found it.
bool folder_there(const QByteArray& folder, const SaveRecord& r) {
    return folder_is(folder, folder == folder_of(r.target) ? r.folder : std::nullopt);
}

// Where the file at `path` that `r` names is, to the start.
enum class Reach {
    There,  // a regular file, open in `fd`
    Gone,   // not there (nothing, or something else), in its folder
    Away,   // not to be seen: its folder is not there, or cannot be read
};
Reach reach(const QByteArray& path, const SaveRecord& r, Fd& fd) {
    fd.reset(open_regular(path));
    if (fd.ok()) return Reach::There;
    struct stat st;
    if (::lstat(path.constData(), &st) == 0)
        return S_ISREG(st.st_mode) ? Reach::Away : Reach::Gone;
    return errno == ENOENT && folder_there(folder_of(path), r) ? Reach::Gone : Reach::Away;
}

// What stands under the name of the file a temporary file was for, against
// what the save found there.
InterruptedSave::Now target_now(const SaveRecord& r) {
    using Now = InterruptedSave::Now;
    const std::optional<FileState> now = state_at(r.target);
    if (!r.before) return now ? Now::Changed : Now::NeverMade;
    if (!now) return Now::Gone;
    // (Only said, never acted on: where the file system does not tell when
    // files were made, the inode stands for the file.)
    return may_be_that_file(*now, *r.before) && now->size == r.before->size &&
                   now->changed == r.before->changed
               ? Now::AsBefore
               : Now::Changed;
}

// The record's target and its other names, each once.
QList<QByteArray> all_names(const SaveRecord& r) {
    QList<QByteArray> names{r.target};
    for (const QByteArray& name : r.names) {
        if (!names.contains(name)) names.append(name);
    }
    return names;
}

// The record's other names that lead to the file `now` describes.
QStringList names_leading_to(const SaveRecord& r, const FileState& now) {
    QStringList out;
    for (const QByteArray& name : r.names) {
        if (name == r.target) continue;
        const std::optional<FileState> st = state_at(name);
        if (st && st->device == now.device && st->inode == now.inode) out << decoded(name);
    }
    return out;
}

InterruptedSave away(const SaveRecord& r, const QByteArray& record, const QString& copy) {
    using Kind = InterruptedSave::Kind;
    using Now = InterruptedSave::Now;
    return InterruptedSave{Kind::Away, Now::Unknown, decoded(r.target), {}, copy,
                           decoded(record), false};
}

// The start's look at a kept copy, `copy_fd`, that holds all its record
// `name` marks: where its file, the one the save was cut in, is now.
// `proven`: the record proves the copy the program's; where it does not
// (no time made), nothing is removed on its word and the copy is only named.
std::optional<InterruptedSave> settle_copy(const SaveRecord& r, const QByteArray& name,
                                           int copy_fd, RecordList* list, bool proven) {
    using Kind = InterruptedSave::Kind;
    using Now = InterruptedSave::Now;
    // The copy goes, as it holds nothing of its own, only where its record
    // proves it; otherwise it stays, unnamed.
    const auto spent = [&]() -> std::optional<InterruptedSave> {
        if (proven) remove_with_record(r.file, name, list);
        return std::nullopt;
    };
    // Whether a whole save of the cut file can ever prove that file whole
    // (and remove the copy): not without the times its file and the copy
    // were made.
    const bool until_deleted = !proven || r.before->born == 0;
    QStringList standing;
    bool unseen = false;
    for (const QByteArray& n : all_names(r)) {
        if (const std::optional<FileState> now = state_at(n)) {
            if (!may_be_that_file(*now, *r.before)) continue;
            // The old contents in the very file again: the copy holds
            // nothing of its own.
            if (is_that_file(*now, *r.before) && same_contents(copy_fd, n)) return spent();
            standing << decoded(n);
        } else {
            // Nothing under the name (or a link that leads nowhere), in a
            // folder that is there; or a name that cannot be looked at now.
            struct stat st;
            if (::lstat(n.constData(), &st) != 0 &&
                !(errno == ENOENT && folder_there(folder_of(n), r)))
                unseen = true;
        }
    }
    const QString copy = decoded(r.file);
    if (!standing.isEmpty()) {
        const QString file = standing.takeFirst();
        return InterruptedSave{Kind::KeptCopy, Now::Cut, file, standing, copy, {}, until_deleted};
    }
    if (unseen) return away(r, name, copy);
    // None of its names leads to the file that was cut: it was moved,
    // removed or replaced. A file under its name that holds the old
    // contents makes the copy one of two.
    const std::optional<FileState> now = state_at(r.target);
    if (now && same_contents(copy_fd, r.target)) return spent();
    return InterruptedSave{Kind::KeptCopy, now ? Now::Replaced : Now::Gone, decoded(r.target),
                           {}, copy, {}, until_deleted};
}

// The start's look at the record `name` (in the cache folder, or beside its
// file through `list`; `held`: no save makes a record there meanwhile).
// Gives what the user is to be told of; removes what the record proves to
// stand for nothing. `foreign` tells that it is no record of the program's.
std::optional<InterruptedSave> settle_record(const QByteArray& name, bool held, RecordList* list,
                                             bool& foreign) {
    using Kind = InterruptedSave::Kind;
    foreign = false;
    SaveRecord r;
    switch (read_record(name, r)) {
        case RecordRead::Read:
            break;
        case RecordRead::CutShort:
            // Cut off as it was written, before its file got a byte; a
            // save that writes it now holds the folder's (or list's) lock.
            if (held) forget_record(name, list);
            return std::nullopt;
        case RecordRead::Foreign:
            foreign = true;
            return std::nullopt;
    }
    // A record that names a file the program does not make, or not where it
    // makes it, names no file of the program's.
    if (!in_its_place(r, name)) {
        foreign = true;
        return std::nullopt;
    }
    const auto forget = [&] { forget_record(name, list); };
    bool proven = true;
    Fd file;
    switch (reach(r.file, r, file)) {
        case Reach::Gone:
            // Renamed into place, or removed by the user.
            forget();
            return std::nullopt;
        case Reach::Away:
            if (r.kind == SaveRecord::Kind::Temp) {
                // Renamed into place: its target is that very file now.
                const std::optional<FileState> now = state_at(r.target);
                if (now && is_that_file(*now, r.id)) {
                    forget();
                    return std::nullopt;
                }
            }
            return away(r, name, {});
        case Reach::There:
            break;
    }
    if (held_by_a_save(file.get(), r.file, r)) return std::nullopt;
    switch (prove(file.get(), r)) {
        case Proof::Other:
            // The file the save made is no longer there; another stands
            // under its name, which is left alone.
        case Proof::Changed:
            // Changed by someone since: left to them.
            forget();
            return std::nullopt;
        case Proof::Unproven:
            // Nothing is proven (the file system does not tell when files
            // were made, or the record gives no such time): nothing is
            // removed on the record's word, and the record is kept. A file
            // that holds all the record marks may still be the only copy of
            // something, and is named (never removed).
            if (!holds_all_it_marks(file.get(), r)) return std::nullopt;
            proven = false;
            break;
        case Proof::CutShort:
            // Cut before it was written whole: the file it was for was
            // never touched.
            remove_with_record(r.file, name, list);
            return std::nullopt;
        case Proof::Whole:
            break;
    }
    if (r.kind == SaveRecord::Kind::Copy) return settle_copy(r, name, file.get(), list, proven);
    // What the file holds already is no only copy.
    if (same_contents(file.get(), r.target)) {
        if (proven) remove_with_record(r.file, name, list);
        return std::nullopt;
    }
    InterruptedSave k{Kind::Unplaced, target_now(r), decoded(r.target), {}, decoded(r.file), {},
                      false};
    if (const std::optional<FileState> now = state_at(r.target))
        k.names = names_leading_to(r, *now);
    return k;
}

// The name by which the file that `r`'s copy was kept of, saved whole by
// the name `path`, is to be named: the record's own name for it where that
// leads to it, else `path`.
QString name_of_saved(const SaveRecord& r, const QByteArray& path) {
    if (const std::optional<FileState> saved = state_at(path)) {
        for (const QByteArray& n : all_names(r)) {
            const std::optional<FileState> now = state_at(n);
            if (now && now->device == saved->device && now->inode == saved->inode)
                return decoded(n);
        }
    }
    return decoded(path);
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
    bool foreign = false;
    for (const QByteArray& name : entries_of(keep)) {
        if (!record_name(name)) continue;
        const QByteArray record = keep + '/' + name;
        struct stat st;
        if (::lstat(record.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (auto save = settle_record(record, held, nullptr, foreign))
            found.push_back({*save, st.st_mtim});
    }
    // The records kept beside their files, as the list names them.
    RecordList list(false);
    for (const RecordList::Entry& e : list.live()) {
        // Only a name the program gives a record beside its file: hidden,
        // in the folder of the file it is for. Any other name in the list
        // (the list damaged, or written by hand) is struck off, and the
        // file under it left alone.
        if (!beside_record_name(e)) {
            list.strike(e.record);
            continue;
        }
        struct stat st;
        if (::lstat(e.record.constData(), &st) == 0) {
            if (S_ISREG(st.st_mode)) {
                if (auto save = settle_record(e.record, list.held(), &list, foreign))
                    found.push_back({*save, st.st_mtim});
                // The file under the record's name is not the program's:
                // left alone, and no longer looked at.
                if (foreign) list.strike(e.record);
            } else {
                list.strike(e.record);
            }
        } else if (errno == ENOENT && folder_is(folder_of(e.record), e.folder)) {
            // Removed with what it recorded.
            list.strike(e.record);
        } else {
            // Its folder is not there now: kept, and named.
            InterruptedSave save;
            save.kind = InterruptedSave::Kind::Away;
            save.now = InterruptedSave::Now::Unknown;
            save.file = decoded(e.target);
            save.record = decoded(e.record);
            found.push_back({save, {}});
        }
    }
    list.empty_when_done();
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.when.tv_sec != b.when.tv_sec) return a.when.tv_sec > b.when.tv_sec;
        if (a.when.tv_nsec != b.when.tv_nsec) return a.when.tv_nsec > b.when.tv_nsec;
        return a.save.copy < b.save.copy;
    });
    std::vector<InterruptedSave> out;
    for (Found& f : found) out.push_back(std::move(f.save));
    return out;
}

namespace posix {

void remove_with_record(const QByteArray& file, const QByteArray& record, RecordList* list) {
    ::unlink(file.constData());
    forget_record(record, list);
}

void retire_kept_copies(const std::optional<FileState>& before, const QByteArray& path) {
    // A save of a file that was not there ends nothing.
    if (!before) return;
    const auto retire = [&](const QByteArray& record, RecordList* list) {
        SaveRecord r;
        if (read_record(record, r) != RecordRead::Read || r.kind != SaveRecord::Kind::Copy ||
            !in_its_place(r, record))
            return;
        // Only the very file the copy was kept of.
        if (!is_that_file(*before, *r.before)) return;
        Fd copy;
        switch (reach(r.file, r, copy)) {
            case Reach::Gone:
                forget_record(record, list);
                return;
            case Reach::Away:
                return;
            case Reach::There:
                break;
        }
        // A copy that a running save holds is that save's own.
        if (held_by_a_save(copy.get(), r.file, r)) return;
        switch (prove(copy.get(), r)) {
            case Proof::Whole:
                remove_with_record(r.file, record, list);
                retired_copies().push_back({name_of_saved(r, path), decoded(r.file)});
                break;
            case Proof::CutShort:
                remove_with_record(r.file, record, list);
                break;
            case Proof::Changed:
            case Proof::Other:
                forget_record(record, list);
                break;
            case Proof::Unproven:
                break;
        }
    };
    const QByteArray keep = native(QDir::cleanPath(keep_folder()));
    for (const QByteArray& name : entries_of(keep)) {
        if (record_name(name)) retire(keep + '/' + name, nullptr);
    }
    RecordList list(false);
    for (const RecordList::Entry& e : list.live()) retire(e.record, &list);
    list.empty_when_done();
}

}  // namespace posix

}  // namespace kyv
