#include "platform/interruptedsaves.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/filelock.h"
#include "platform/posixfile.h"
#include "platform/saverecord.h"

namespace kyv {

using namespace posix;

namespace {

std::vector<SavedCopy>& saved_copies() {
    static std::vector<SavedCopy> saved;
    return saved;
}

void note_saved(SavedCopy copy) {
    std::erase_if(saved_copies(), [&](const SavedCopy& s) { return s.record == copy.record; });
    saved_copies().push_back(std::move(copy));
}

QString decoded(const QByteArray& path) {
    return QFile::decodeName(path);
}

QByteArray keep_path() {
    return native(QDir::cleanPath(keep_folder()));
}

// The bytes of the file at `path` (a link followed), read when asked for.
std::function<std::optional<QByteArray>()> bytes_at(const QByteArray& path) {
    return [path]() -> std::optional<QByteArray> {
        Fd fd(open_fd(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
        QByteArray bytes;
        if (!fd.ok() || !read_all(fd.get(), bytes)) return std::nullopt;
        return bytes;
    };
}

// Whether the list entry `e` names its record as the program names a
// record beside its file: hidden, with the record's tag, in the folder of
// the file it is for.
bool beside_record_name(const RecordList::Entry& e) {
    const QByteArray name = e.record.mid(e.record.lastIndexOf('/') + 1);
    return name.startsWith('.') && record_name(name) && folder_of(e.record) == folder_of(e.target);
}

// Where a folder a save wrote in is, to a start.
enum class Place {
    There,        // that very folder, and it can be listed
    NotThere,     // nothing, something else, or another folder under its name
    CannotEnter,  // it cannot be reached, entered or listed now
};

// Whether `folder` is there as the folder a save wrote in (`then`, when
// told): a folder that can be listed, and that very folder by its inode (and
// the time it was made where both tell it), whatever its device number (a
// disk mounted again may get another). An empty mount point while the share
// is not mounted, or a folder made anew under the name, is another folder.
Place folder_place(const QByteArray& folder, const std::optional<FileState>& then) {
    struct stat st;
    if (::stat(folder.constData(), &st) != 0)
        return errno == EACCES ? Place::CannotEnter : Place::NotThere;
    if (!S_ISDIR(st.st_mode)) return Place::NotThere;
    const Fd listed(open_fd(folder, O_RDONLY | O_DIRECTORY));
    if (!listed.ok() || ::faccessat(AT_FDCWD, folder.constData(), X_OK, AT_EACCESS) != 0)
        return Place::CannotEnter;
    if (!then) return Place::There;
    const std::optional<FileState> now = state_of(listed.get());
    if (!now || now->inode != then->inode) return Place::NotThere;
    if (now->born != 0 && then->born != 0 && now->born != then->born) return Place::NotThere;
    return Place::There;
}

// The same for the folder `folder` of a file that `r` names.
Place folder_place(const QByteArray& folder, const SaveRecord& r) {
    return folder_place(folder, folder == folder_of(r.target) ? r.folder : std::nullopt);
}

// Where the file at `path` that `r` names is, to the start.
enum class Reach {
    There,        // a regular file, open in `fd`
    Gone,         // not there (nothing, or something else), in its folder
    Away,         // not to be seen: its folder is not there
    CannotEnter,  // not to be seen: its folder cannot be entered
};
Reach reach(const QByteArray& path, const SaveRecord& r, Fd& fd) {
    fd.reset(open_regular(path));
    if (fd.ok()) return Reach::There;
    struct stat st;
    if (::lstat(path.constData(), &st) == 0)
        return S_ISREG(st.st_mode) ? Reach::CannotEnter : Reach::Gone;
    if (errno == EACCES) return Reach::CannotEnter;
    if (errno != ENOENT) return Reach::Away;
    switch (folder_place(folder_of(path), r)) {
        case Place::There:
            return Reach::Gone;
        case Place::NotThere:
            return Reach::Away;
        case Place::CannotEnter:
            return Reach::CannotEnter;
    }
    return Reach::Away;
}

// Whether the file `now` describes (its bytes through `bytes`) is the very
// file `r` made: its inode made at the same time, or where the time made is
// not told, its inode holding every byte the record marks.
bool is_record_file(const FileState& now, const std::function<std::optional<QByteArray>()>& bytes,
                    const SaveRecord& r) {
    if (now.inode != r.id.inode) return false;
    if (now.born != 0 || r.id.born != 0) return is_that_file(now, r.id);
    const std::optional<QByteArray> held = bytes();
    return held && prove(now, *held, r) == Proof::Whole;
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

// The record's other names that lead to the file `now` describes, each
// once (a name reached through a folder's link is the name it leads to).
QStringList names_leading_to(const SaveRecord& r, const FileState& now) {
    QList<QByteArray> seen{r.target};
    QStringList out;
    for (const QByteArray& name : r.names) {
        if (std::any_of(seen.begin(), seen.end(),
                        [&](const QByteArray& s) { return same_path(s, name); }))
            continue;
        const std::optional<FileState> st = state_at(name);
        if (st && st->device == now.device && st->inode == now.inode) {
            out << decoded(name);
            seen << name;
        }
    }
    return out;
}

// Whether the name `name` leads to the file `fd` is open on (a link
// followed).
bool leads_to_file(const QByteArray& name, int fd) {
    struct stat at, open;
    return ::stat(name.constData(), &at) == 0 && ::fstat(fd, &open) == 0 && same_file(at, open);
}

InterruptedSave away(const SaveRecord& r, const QByteArray& record, const QString& copy,
                     bool cannot_enter) {
    InterruptedSave k;
    k.kind = InterruptedSave::Kind::Away;
    k.now = InterruptedSave::Now::Unknown;
    k.file = decoded(r.target);
    k.copy = copy;
    k.record = decoded(record);
    k.cannot_enter = cannot_enter;
    k.saved_over = r.kind == SaveRecord::Kind::Copy && r.saved_over;
    return k;
}

// The file the in-place save of `r` was cut in, looked for by what it is
// in the folders of the names the record knows (the user may have renamed
// it there): its path, or none.
std::optional<QByteArray> find_cut_file(const SaveRecord& r) {
    if (!r.before) return std::nullopt;
    std::vector<QByteArray> folders;
    for (const QByteArray& n : all_names(r)) {
        const QByteArray folder = folder_of(n);
        if (std::none_of(folders.begin(), folders.end(), [&](const QByteArray& f) {
                return same_path(f + "/x", folder + "/x");
            }))
            folders.push_back(folder);
    }
    for (const QByteArray& folder : folders) {
        for (const QByteArray& entry : entries_of(folder)) {
            const QByteArray path = folder + '/' + entry;
            struct stat st;
            if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
                static_cast<qint64>(st.st_ino) != r.before->inode)
                continue;
            const std::optional<FileState> now = state_at(path);
            if (now && is_cut_file(*now, bytes_at(path), r)) return path;
        }
    }
    return std::nullopt;
}

// The start's look at a kept copy, `copy_fd`, that its record `name` proves
// the program's: where its file, the one the save was cut in, is now.
std::optional<InterruptedSave> settle_copy(const SaveRecord& r, const QByteArray& name,
                                           int copy_fd, RecordList* list) {
    using Kind = InterruptedSave::Kind;
    using Now = InterruptedSave::Now;
    // A copy whose contents another file holds whole (the file it was kept
    // of, or the file under its name) holds nothing of its own; one the
    // user has saved a table over is the user's file then, left as it is.
    const auto spent = [&]() -> std::optional<InterruptedSave> {
        if (r.saved_over) {
            forget_record(name, list);
        } else {
            remove_with_record(r.file, name, list);
        }
        return std::nullopt;
    };
    QStringList standing, to_copy;
    const auto add_once = [](QStringList& names, const QByteArray& n) {
        if (std::none_of(names.begin(), names.end(),
                         [&](const QString& s) { return same_path(native(s), n); }))
            names << decoded(n);
    };
    std::optional<Reach> unseen;
    for (const QByteArray& n : all_names(r)) {
        if (const std::optional<FileState> now = state_at(n)) {
            // A name that leads to the copy itself (a link the user made to
            // have the old table back) proves nothing of where else it is.
            if (leads_to_file(n, copy_fd)) {
                add_once(to_copy, n);
                continue;
            }
            if (!is_cut_file(*now, bytes_at(n), r)) continue;
            // The old contents in the very file again.
            if (another_file_holds(copy_fd, n)) return spent();
            add_once(standing, n);
        } else {
            // Nothing under the name (or a link that leads nowhere), in a
            // folder that is there; or a name that cannot be looked at now.
            struct stat st;
            if (::lstat(n.constData(), &st) == 0) continue;
            if (errno == EACCES) {
                unseen = Reach::CannotEnter;
            } else if (errno != ENOENT) {
                unseen = unseen.value_or(Reach::Away);
            } else if (const Place p = folder_place(folder_of(n), r); p != Place::There) {
                if (p == Place::CannotEnter) {
                    unseen = Reach::CannotEnter;
                } else {
                    unseen = unseen.value_or(Reach::Away);
                }
            }
        }
    }
    const QString copy = decoded(r.file);
    InterruptedSave k;
    k.kind = Kind::KeptCopy;
    k.copy = copy;
    k.record = decoded(name);
    k.to_leftover = to_copy;
    k.saved_over = r.saved_over;
    // Renamed in its folder (or a folder of another of its names): found
    // there by what it is.
    if (standing.isEmpty() && !unseen) {
        if (const std::optional<QByteArray> found = find_cut_file(r)) {
            if (another_file_holds(copy_fd, *found)) return spent();
            standing << decoded(*found);
            k.was = decoded(r.target);
        }
    }
    if (!standing.isEmpty()) {
        k.now = Now::Cut;
        k.file = standing.takeFirst();
        k.names = standing;
        return k;
    }
    if (unseen) {
        InterruptedSave a = away(r, name, copy, *unseen == Reach::CannotEnter);
        a.to_leftover = to_copy;
        return a;
    }
    // None of its names leads to the file that was cut: it was moved,
    // removed or replaced. Another file under its name that holds the old
    // contents makes the copy one of two.
    const std::optional<FileState> now = state_at(r.target);
    if (now && another_file_holds(copy_fd, r.target)) return spent();
    k.file = decoded(r.target);
    k.now = !now                                   ? Now::Gone
            : leads_to_file(r.target, copy_fd) ? Now::ToLeftover
                                                   : Now::Replaced;
    return k;
}

// The start's look at the record `name` (in the cache folder, or beside its
// file through `list`; `held`: no save makes a record there meanwhile).
// Gives what the user is to be told of; removes what the record proves to
// stand for nothing. `foreign` tells that it is no record of the program's.
std::optional<InterruptedSave> settle_record(const QByteArray& name, bool held, RecordList* list,
                                             bool& foreign) {
    using Kind = InterruptedSave::Kind;
    using Now = InterruptedSave::Now;
    foreign = false;
    SaveRecord r;
    QString why;
    switch (read_record(name, r, &why)) {
        case RecordRead::Read:
            break;
        case RecordRead::Damaged:
        case RecordRead::Unreadable: {
            // Perhaps the program's, perhaps not: left as it is, and named.
            InterruptedSave k;
            k.kind = Kind::Unreadable;
            k.now = InterruptedSave::Now::Unknown;
            k.file = decoded(name);
            k.why = why;
            return k;
        }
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
    Fd file;
    switch (const Reach where = reach(r.file, r, file)) {
        case Reach::Gone:
            // Renamed into place, or removed by the user.
            forget();
            return std::nullopt;
        case Reach::Away:
        case Reach::CannotEnter:
            if (r.kind == SaveRecord::Kind::Temp) {
                // Renamed into place: its target is that very file now.
                const std::optional<FileState> now = state_at(r.target);
                if (now && is_record_file(*now, bytes_at(r.target), r)) {
                    forget();
                    return std::nullopt;
                }
            }
            return away(r, name, {}, where == Reach::CannotEnter);
        case Reach::There:
            break;
    }
    if (held_by_a_save(file.get(), r.file, r)) return std::nullopt;
    switch (prove(file.get(), r)) {
        case Proof::Other:
            // The file the save made is no longer there; another stands
            // under its name, which is left alone.
        case Proof::Changed:
            // Not what the record marks: changed by someone since, or
            // another program's file. Left to them, not named.
        case Proof::Foreign:
            // No record of the program's: it would have noted when the file
            // was made. Struck; the file is left alone, not named.
            forget();
            return std::nullopt;
        case Proof::Unproven: {
            // Only the first chunks of what the record marks, where the
            // disk does not tell when files were made: nothing is removed on
            // the record's word, the record is kept, and the file is named
            // for the user to delete.
            InterruptedSave k;
            k.kind = Kind::PartWritten;
            k.now = InterruptedSave::Now::Unknown;
            k.file = decoded(r.target);
            k.copy = decoded(r.file);
            k.record = decoded(name);
            return k;
        }
        case Proof::CutShort:
            // Cut before it was written whole: the file it was for was
            // never touched.
            remove_with_record(r.file, name, list);
            return std::nullopt;
        case Proof::Whole:
            break;
    }
    if (r.kind == SaveRecord::Kind::Copy) return settle_copy(r, name, file.get(), list);
    // What another file under its file's name holds already is no only
    // copy; a name that leads to the temporary file itself proves nothing.
    if (another_file_holds(file.get(), r.target)) {
        remove_with_record(r.file, name, list);
        return std::nullopt;
    }
    InterruptedSave k;
    k.kind = Kind::Unplaced;
    k.now = target_now(r);
    k.file = decoded(r.target);
    k.copy = decoded(r.file);
    if (const std::optional<FileState> now = state_at(r.target))
        k.names = names_leading_to(r, *now);
    for (const QByteArray& n : all_names(r)) {
        if (leads_to_file(n, file.get()) &&
            std::none_of(k.to_leftover.begin(), k.to_leftover.end(),
                         [&](const QString& s) { return same_path(native(s), n); }))
            k.to_leftover << decoded(n);
    }
    if (leads_to_file(r.target, file.get())) {
        k.now = Now::ToLeftover;
        k.names.clear();
    }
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

// The lists that may note records kept beside the files of `folders`: the
// program folder's and each folder's own, each once.
std::vector<QByteArray> list_paths(const QStringList& folders) {
    std::vector<QByteArray> paths{native(beside_list())};
    for (const QString& f : folders) {
        if (f.isEmpty()) continue;
        const QByteArray path = native(folder_list(QFileInfo(f).absoluteFilePath()));
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
    }
    return paths;
}

}  // namespace

std::vector<SavedCopy> take_saved_copies() {
    return std::exchange(saved_copies(), {});
}

std::vector<InterruptedSave> settle_interrupted_saves(const QStringList& folders) {
    const QByteArray keep = keep_path();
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
    // A list that stands there and cannot be read, or holds lines that
    // cannot, is named: what it notes cannot be looked at (one that
    // another instance holds is that instance's save, not named).
    const auto unreadable = [&](const QByteArray& path, const QString& why) {
        InterruptedSave save;
        save.kind = InterruptedSave::Kind::Unreadable;
        save.now = InterruptedSave::Now::Unknown;
        save.file = decoded(path);
        save.why = why;
        found.push_back({save, {}});
    };
    // The records kept beside their files, as the lists name them.
    for (const QByteArray& path : list_paths(folders)) {
        RecordList list(path, false);
        if (!list.ok()) {
            if (!list.missing() && list.error() != QLatin1String(kBusyReason))
                unreadable(path, list.error());
            continue;
        }
        if (const std::vector<int> lines = list.unreadable_lines(); !lines.empty()) {
            QStringList numbers;
            for (const int n : lines) numbers << QString::number(n);
            unreadable(path, lines.size() == 1
                                 ? QStringLiteral("Line %1 is not in its form.").arg(numbers[0])
                                 : QStringLiteral("Lines %1 are not in their form.")
                                       .arg(numbers.join(QStringLiteral(", "))));
        }
        for (const RecordList::Entry& e : list.live()) {
            // Only a name the program gives a record beside its file:
            // hidden, in the folder of the file it is for. Any other name in
            // the list (the list damaged, or written by hand) is struck off,
            // and the file under it left alone.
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
                continue;
            }
            const int why = errno;
            // An entry the program did not write (written or changed by
            // hand) whose record is not in its folder stands for nothing.
            if (!e.marked) {
                list.strike(e.record);
                continue;
            }
            const Place place =
                why == EACCES ? Place::CannotEnter : folder_place(folder_of(e.record), e.folder);
            if (why == ENOENT && place == Place::There) {
                // Removed with what it recorded.
                list.strike(e.record);
                continue;
            }
            // Its folder is not there now, or cannot be entered: kept, and
            // named.
            InterruptedSave save;
            save.kind = InterruptedSave::Kind::Away;
            save.now = InterruptedSave::Now::Unknown;
            save.file = decoded(e.target);
            save.record = decoded(e.record);
            save.cannot_enter = place == Place::CannotEnter;
            found.push_back({save, {}});
        }
        list.empty_when_done();
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.when.tv_sec != b.when.tv_sec) return a.when.tv_sec > b.when.tv_sec;
        if (a.when.tv_nsec != b.when.tv_nsec) return a.when.tv_nsec > b.when.tv_nsec;
        return a.save.copy < b.save.copy;
    });
    std::vector<InterruptedSave> out;
    for (Found& f : found) out.push_back(std::move(f.save));
    return out;
}

std::vector<KnownCut> cut_saves_of(const QString& path) {
    std::vector<KnownCut> out;
    const QByteArray name = native(path);
    const std::optional<FileState> opened = state_at(name);
    if (!opened) return out;
    const auto leads_to = [&](const QString& other) {
        if (other.isEmpty()) return false;
        const std::optional<FileState> st = state_at(native(other));
        return st && st->device == opened->device && st->inode == opened->inode;
    };
    for (InterruptedSave& k :
         settle_interrupted_saves({QFileInfo(path).absolutePath()})) {
        if (k.kind != InterruptedSave::Kind::KeptCopy && k.kind != InterruptedSave::Kind::Away)
            continue;
        if (leads_to(k.copy)) {
            out.push_back({std::move(k), true});
            continue;
        }
        if (k.copy.isEmpty()) continue;
        bool cut = k.kind == InterruptedSave::Kind::KeptCopy &&
                   k.now == InterruptedSave::Now::Cut &&
                   (leads_to(k.file) ||
                    std::any_of(k.names.begin(), k.names.end(), leads_to));
        if (!cut) {
            // Known by what it is, under whatever name it is opened (a name
            // the record does not hold, or a folder reached another way).
            SaveRecord r;
            const QByteArray record = native(k.record);
            cut = read_record(record, r) == RecordRead::Read &&
                  r.kind == SaveRecord::Kind::Copy && in_its_place(r, record) &&
                  is_cut_file(*opened, bytes_at(name), r);
            if (!cut) continue;
            if (k.was.isEmpty()) k.was = k.file;
            k.kind = InterruptedSave::Kind::KeptCopy;
            k.now = InterruptedSave::Now::Cut;
            k.file = path;
            k.names.clear();
            k.cannot_enter = false;
        } else if (k.file != path && !k.names.contains(path)) {
            // Opened by a name the start did not find: named too.
            k.names << path;
        }
        out.push_back({std::move(k), false});
    }
    return out;
}

std::optional<InterruptedSave> leftover_at(const QString& path) {
    const std::optional<FileState> at = state_at(native(path));
    if (!at) return std::nullopt;
    for (InterruptedSave& k : settle_interrupted_saves({QFileInfo(path).absolutePath()})) {
        if ((k.kind != InterruptedSave::Kind::KeptCopy && k.kind != InterruptedSave::Kind::Away &&
             k.kind != InterruptedSave::Kind::Unplaced) ||
            k.copy.isEmpty())
            continue;
        const std::optional<FileState> st = state_at(native(k.copy));
        if (st && st->device == at->device && st->inode == at->inode) return std::move(k);
    }
    return std::nullopt;
}

bool delete_kept_copy(const QString& copy, const QString& record, QString* why) {
    const QByteArray name = native(record);
    const QString shown = QDir::toNativeSeparators(copy);
    SaveRecord r;
    if (read_record(name, r) != RecordRead::Read || r.kind != SaveRecord::Kind::Copy ||
        !in_its_place(r, name) || r.file != native(copy))
        return fail_with(why, QStringLiteral("%1 is no copy KYV250 keeps any more; it was left "
                                             "as it is.")
                                  .arg(shown));
    Fd file;
    switch (reach(r.file, r, file)) {
        case Reach::Gone:
            forget_record(name);
            return true;
        case Reach::Away:
        case Reach::CannotEnter:
            return fail_with(why, QStringLiteral("%1 cannot be reached now.").arg(shown));
        case Reach::There:
            break;
    }
    if (prove(file.get(), r) != Proof::Whole)
        return fail_with(why, QStringLiteral("%1 has been changed since KYV250 kept it; it was "
                                             "left as it is.")
                                  .arg(shown));
    file.reset();
    remove_with_record(r.file, name);
    if (::access(r.file.constData(), F_OK) == 0)
        return fail_with(why, QStringLiteral("%1 could not be deleted: %2")
                                  .arg(shown, reason(errno == 0 ? EACCES : errno)));
    return true;
}

void release_kept_copy(const QString& record) {
    const QByteArray name = native(record);
    SaveRecord r;
    if (read_record(name, r) != RecordRead::Read || r.kind != SaveRecord::Kind::Copy ||
        !in_its_place(r, name))
        return;
    forget_record(name);
}

namespace posix {

void remove_with_record(const QByteArray& file, const QByteArray& record, RecordList* list) {
    ::unlink(file.constData());
    forget_record(record, list);
}

void note_saved_copies(const std::optional<FileState>& before,
                       const std::function<std::optional<QByteArray>()>& old,
                       const QByteArray& path, const QByteArray& bytes) {
    // A save of a file that was not there ends nothing.
    if (!before) return;
    const auto look = [&](const QByteArray& record) {
        SaveRecord r;
        if (read_record(record, r) != RecordRead::Read || r.kind != SaveRecord::Kind::Copy ||
            !in_its_place(r, record))
            return;
        if (is_record_file(*before, old, r)) {
            // The kept copy itself, saved over: it stays the kept copy of
            // the file that was cut, its record naming the new file, which
            // holds a table the user saved (told the first time).
            Fd fd(open_regular(r.file));
            if (!fd.ok()) return;
            SaveRecord now =
                record_for(SaveRecord::Kind::Copy, r.file, fd.get(), bytes, r.target, r.before,
                           r.names);
            now.folder = r.folder;
            now.cut = r.cut;
            now.saved_over = true;
            const QByteArray made = write_record(now);
            if (made.isEmpty()) return;
            forget_record(record);
            if (!r.saved_over)
                note_saved({SavedCopy::Kind::CopySavedOver, name_of_saved(r, r.target),
                            decoded(r.file), decoded(made), true});
            return;
        }
        // Only the very file the copy was kept of.
        if (!is_cut_file(*before, old, r)) return;
        Fd copy;
        switch (reach(r.file, r, copy)) {
            case Reach::Gone:
                forget_record(record);
                return;
            case Reach::Away:
            case Reach::CannotEnter:
                return;
            case Reach::There:
                break;
        }
        // A copy that a running save holds is that save's own.
        if (held_by_a_save(copy.get(), r.file, r)) return;
        switch (prove(copy.get(), r)) {
            case Proof::Whole:
                note_saved({SavedCopy::Kind::FileSavedWhole, name_of_saved(r, path),
                            decoded(r.file), decoded(record), r.saved_over});
                break;
            case Proof::CutShort:
                // Cut before its file was touched.
                remove_with_record(r.file, record);
                break;
            case Proof::Changed:
            case Proof::Other:
            case Proof::Foreign:
                forget_record(record);
                break;
            case Proof::Unproven:
                break;
        }
    };
    const QByteArray keep = keep_path();
    std::vector<QByteArray> records;
    for (const QByteArray& name : entries_of(keep)) {
        if (record_name(name)) records.push_back(keep + '/' + name);
    }
    // The lists are not held while their records are looked at: a record
    // made anew for a copy saved over may have to be noted in one of them.
    for (const QByteArray& list_path : list_paths({QFile::decodeName(folder_of(path))})) {
        const RecordList list(list_path, false);
        for (const RecordList::Entry& e : list.live()) {
            if (beside_record_name(e)) records.push_back(e.record);
        }
    }
    for (const QByteArray& record : records) look(record);
}

}  // namespace posix

}  // namespace kyv
