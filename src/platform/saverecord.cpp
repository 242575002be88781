#include "platform/saverecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/filefaults.h"
#include "platform/filelock.h"
#include "platform/posixfile.h"
#include "platform/programfolder.h"

namespace kyv {

namespace {

QString& keep_folder_override() {
    static QString folder;
    return folder;
}

// The first line of every record, which tells it from any other file.
constexpr char kMagic[] = "KYV250 save record 1\n";
// The last line of a record: without it the writing was cut off.
constexpr char kEnd[] = "end\n";

// The bytes one content mark covers. A write that a kill cuts off stops at
// the end of a page of the file, a whole number of chunks.
constexpr qsizetype kChunk = 4096;

QByteArray mark_of(const char* data, qsizetype size) {
    return QCryptographicHash::hash(QByteArrayView(data, size), QCryptographicHash::Sha256)
        .left(8)
        .toHex();
}

// A path in a record: on one line, a backslash and a line end escaped.
QByteArray escaped(const QByteArray& path) {
    QByteArray out;
    out.reserve(path.size());
    for (const char c : path) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray unescaped(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    return out;
}

// Numbers of a record's line; none unless every one is a decimal number.
std::optional<QList<qint64>> numbers(const QByteArray& text, qsizetype count) {
    QList<qint64> out;
    for (const QByteArray& part : text.split(' ')) {
        bool ok = false;
        out.append(part.toLongLong(&ok));
        if (!ok) return std::nullopt;
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

// The first line of `path` (a file of /proc), without its line end.
QByteArray first_line(const char* path) {
    QFile f(QString::fromLatin1(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readLine().trimmed();
}

// When the process `pid` started, in clock ticks after the boot, from
// /proc; empty when it is not there. A zombie counts as not there.
QByteArray start_of(qint64 pid) {
    const QByteArray stat = first_line(QByteArray("/proc/" + QByteArray::number(pid) + "/stat"));
    // The command name in parentheses may hold blanks: the fields are
    // counted after its closing parenthesis (the state is the 3rd, the
    // start the 22nd field).
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return {};
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X") return {};
    return fields[19];
}

// This process as a record names it: the boot it runs in, its number and
// when it started (a number is used again, after a while, by another).
QByteArray this_process() {
    static pid_t pid = 0;
    static QByteArray text;
    if (pid != ::getpid()) {
        pid = ::getpid();
        text = first_line("/proc/sys/kernel/random/boot_id") + ' ' + QByteArray::number(pid) +
               ' ' + start_of(pid);
    }
    return text;
}

// Whether the process a record names still runs; true where that cannot be
// told (no /proc), so that nothing a running save holds is taken.
bool process_runs(const QByteArray& process) {
    if (process == this_process()) return false;
    const QList<QByteArray> parts = process.split(' ');
    const QByteArray boot = first_line("/proc/sys/kernel/random/boot_id");
    if (parts.size() != 3 || parts[0].isEmpty() || parts[2].isEmpty() || boot.isEmpty())
        return true;
    if (parts[0] != boot) return false;
    bool ok = false;
    const qint64 pid = parts[1].toLongLong(&ok);
    return ok && start_of(pid) == parts[2];
}

}  // namespace

QString keep_folder() {
    if (!keep_folder_override().isEmpty()) return keep_folder_override();
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/kyv250");
}

void set_keep_folder(const QString& folder) {
    keep_folder_override() = folder;
}

QString beside_list() {
    return program_folder() + QStringLiteral("/saverecords.lst");
}

QString folder_list(const QString& folder) {
    return QDir::cleanPath(folder) + QStringLiteral("/.kyv250-saverecords.lst");
}

namespace posix {

namespace {

std::optional<FileState> state_from(int dir, const char* path, int flags) {
    struct statx st;
    if (::statx(dir, path, flags, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return std::nullopt;
    const auto ns = [](const struct statx_timestamp& t) {
        return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    return FileState{device_number(static_cast<qint64>(::makedev(st.stx_dev_major, st.stx_dev_minor))),
                     static_cast<qint64>(st.stx_ino), static_cast<qint64>(st.stx_size),
                     ns(st.stx_mtime),
                     (st.stx_mask & STATX_BTIME) && birth_times() ? ns(st.stx_btime) : 0};
}

QByteArray keep_path() {
    return native(QDir::cleanPath(keep_folder()));
}

QByteArray name_of(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// The text of a record.
QByteArray record_text(const SaveRecord& r) {
    const auto state = [](const FileState& s, bool full) {
        QByteArray text = QByteArray::number(s.device) + ' ' + QByteArray::number(s.inode) + ' ';
        if (full)
            text += QByteArray::number(s.size) + ' ' + QByteArray::number(s.changed) + ' ';
        return text + QByteArray::number(s.born);
    };
    QByteArray text = kMagic;
    text += r.kind == SaveRecord::Kind::Temp ? "kind temp\n" : "kind copy\n";
    text += "file " + escaped(r.file) + '\n';
    text += "id " + state(r.id, false) + '\n';
    text += "size " + QByteArray::number(r.size) + '\n';
    text += "marks " + r.marks.join(' ') + '\n';
    text += "target " + escaped(r.target) + '\n';
    for (const QByteArray& name : r.names) text += "name " + escaped(name) + '\n';
    if (r.folder) text += "folder " + state(*r.folder, false) + '\n';
    text += "before " + (r.before ? state(*r.before, true) : QByteArray("none")) + '\n';
    if (r.cut) {
        text += "cut " + QByteArray::number(r.cut->old_size) + ' ' +
                QByteArray::number(r.cut->new_size) + ' ' +
                (r.cut->join.isEmpty() ? QByteArray("-") : r.cut->join) + '\n';
        text += "cutold " + r.cut->old_marks.join(' ') + '\n';
        text += "cutnew " + r.cut->new_marks.join(' ') + '\n';
    }
    if (r.saved_over) text += "holds saved\n";
    text += "process " + r.process + '\n';
    text += kEnd;
    return text;
}

// Writes `text` into the new record `name`, open as `fd`, syncs and closes
// it: 0, or the error, the record then removed.
int fill_record(Fd& fd, const QByteArray& name, const QByteArray& text) {
    int why = write_fault_of(name);
    if (why == 0 &&
        !(write_all(fd.get(), text.constData(), text.size()) && sync_fd(fd.get()) && fd.close()))
        why = errno;
    if (why != 0) {
        fd.reset();
        ::unlink(name.constData());
    }
    return why;
}

// Writes the record `text` into the folder of `path` under a random name
// after it (cut at `file_start`), noted in `list` (for a save to `target`
// in the folder `folder`) before it takes that name when `list` is given.
// Where the file system allows, the record is written whole before it has
// a name, so that none is ever found half written. Its name, or empty with
// errno set (and `list_failed` set when the list took no entry).
QByteArray place_record(const QByteArray& path, qsizetype file_start, const QByteArray& text,
                        RecordList* list, const QByteArray& target,
                        const std::optional<FileState>& folder, bool* list_failed = nullptr) {
    const QByteArray where = folder_of(path);
    Fd fd(open_unnamed(where, 0600));
    const bool unnamed = fd.ok();
    if (!unnamed && !no_unnamed_files(errno)) return {};
    if (unnamed) {
        int why = write_fault_of(path);
        if (why == 0 && !(write_all(fd.get(), text.constData(), text.size()) && sync_fd(fd.get())))
            why = errno;
        if (why != 0) {
            errno = why;
            return {};
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = random_name(path, file_start, kRecordTag);
        // Noted before it has its name: a record the list does not name is
        // never found.
        if (list && !list->note(name, target, folder)) {
            if (list_failed) *list_failed = true;
            return {};
        }
        int why = 0;
        if (unnamed) {
            why = give_name(fd.get(), name);
        } else {
            Fd named(open_new(name, O_RDWR | O_CREAT | O_EXCL, 0600));
            why = named.ok() ? fill_record(named, name, text) : errno;
        }
        if (why == 0) {
            sync_folder(where);
            return name;
        }
        if (list) list->strike(name);
        if (why != EEXIST) {
            errno = why;
            return {};
        }
    }
    errno = EEXIST;
    return {};
}

// The first line of a list of records kept beside their files; the second
// gives the list's key, with which the program marks each entry it notes.
constexpr char kListHead[] = "KYV250 save records beside their files 1\n";
constexpr char kKeyLine[] = "key ";

// The mark of an entry's line (without the mark) under the list's key.
QByteArray entry_mark(const QByteArray& key, const QByteArray& line) {
    return QCryptographicHash::hash(key + '\n' + line, QCryptographicHash::Sha256)
        .left(8)
        .toHex();
}

// A mark of the contents `bytes` of a chunk each.
QList<QByteArray> marks_of(const QByteArray& bytes) {
    QList<QByteArray> marks;
    for (qsizetype at = 0; at < bytes.size(); at += kChunk)
        marks.append(mark_of(bytes.constData() + at, std::min(kChunk, bytes.size() - at)));
    return marks;
}

// What the bytes `bytes` of a file, `size` of them, are to those that `r`
// gives: all of them, their first chunks (or none), or others.
Proof marked_contents(const QByteArray& bytes, const SaveRecord& r) {
    const qint64 size = bytes.size();
    if (size > r.size) return Proof::Changed;
    // A file cut short ends between chunks (or holds nothing).
    if (size < r.size && size % kChunk != 0) return Proof::Changed;
    for (qsizetype at = 0, i = 0; at < bytes.size(); at += kChunk, ++i) {
        if (mark_of(bytes.constData() + at, std::min(kChunk, bytes.size() - at)) != r.marks[i])
            return Proof::Changed;
    }
    return size == r.size ? Proof::Whole : Proof::CutShort;
}

// The text of the record file `name`, whole from its first line to its
// last: Read, or what the file is instead (the reason in `why` where it
// cannot be opened or read).
RecordRead record_file_text(const QByteArray& name, QByteArray& text, QString* why) {
    Fd fd(open_fd(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
    struct stat st;
    if (!fd.ok()) {
        // No regular file (a link, gone): none of the program's. One that
        // the system refuses to open may be one.
        if (errno == ELOOP || errno == ENOENT || errno == ENOTDIR) return RecordRead::Foreign;
        fail_with(why, reason(errno));
        return RecordRead::Unreadable;
    }
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return RecordRead::Foreign;
    // Far more than any record holds: a file this large is none.
    if (st.st_size > 4 * 1024 * 1024) return RecordRead::Foreign;
    if (!read_all(fd.get(), text)) {
        fail_with(why, reason(errno));
        return RecordRead::Unreadable;
    }
    if (!text.startsWith(kMagic)) return RecordRead::Foreign;
    if (!text.endsWith(QByteArray("\n") + kEnd)) return RecordRead::CutShort;
    return RecordRead::Read;
}

// The chunks of `size` bytes, each with its mark in a record.
qint64 chunks(qint64 size) {
    return (size + kChunk - 1) / kChunk;
}

// What a record's lines gave of its parts: each part that must be there
// once it stood in its form; the other names, the folder and the cut marks,
// which may be missing, until one stands out of its form.
struct RecordParts {
    bool kind = false, file = false, id = false, size = false, marks = false, target = false,
         before = false;
    bool names = true, folder = true, cut = true;
    // The cut marks as read: their marks come on lines of their own.
    std::optional<CutMarks> cut_marks;

    // Every part there and in its form, and a mark for every chunk.
    bool whole(const SaveRecord& r) const {
        return kind && file && id && size && marks && target && before && names && folder && cut &&
               r.marks.size() == chunks(r.size) && (r.kind == SaveRecord::Kind::Temp || r.before);
    }
};

// The marks of a record's line, in their order.
QList<QByteArray> mark_list(const QByteArray& value) {
    QList<QByteArray> out;
    for (const QByteArray& m : value.split(' ')) {
        if (!m.isEmpty()) out.append(m);
    }
    return out;
}

// The sizes and join of a "cut" line; `ok` whether both sizes are in their
// form.
CutMarks cut_line(const QByteArray& value, bool& ok) {
    const QList<QByteArray> parts = value.split(' ');
    bool ok_old = false, ok_new = false;
    CutMarks c;
    if (parts.size() == 3) {
        c.old_size = parts[0].toLongLong(&ok_old);
        c.new_size = parts[1].toLongLong(&ok_new);
        if (parts[2] != "-") c.join = parts[2];
    }
    ok = ok_old && ok_new && c.old_size >= 0 && c.new_size >= 0;
    return c;
}

// The line `key value` of a record into `r`, its part noted in `parts`. A
// line of another key is passed over.
void read_record_line(const QByteArray& key, const QByteArray& value, SaveRecord& r,
                      RecordParts& parts) {
    if (key == "kind") {
        parts.kind = value == "temp" || value == "copy";
        r.kind = value == "temp" ? SaveRecord::Kind::Temp : SaveRecord::Kind::Copy;
    } else if (key == "file") {
        r.file = unescaped(value);
        parts.file = r.file.startsWith('/');
    } else if (key == "id") {
        const auto n = numbers(value, 3);
        if ((parts.id = n.has_value())) {
            r.id.device = (*n)[0];
            r.id.inode = (*n)[1];
            r.id.born = (*n)[2];
        }
    } else if (key == "size") {
        const auto n = numbers(value, 1);
        if ((parts.size = n.has_value() && (*n)[0] >= 0)) r.size = (*n)[0];
    } else if (key == "marks") {
        r.marks = mark_list(value);
        parts.marks = true;
    } else if (key == "target") {
        r.target = unescaped(value);
        parts.target = r.target.startsWith('/');
    } else if (key == "name") {
        r.names.append(unescaped(value));
        parts.names = parts.names && r.names.last().startsWith('/');
    } else if (key == "folder") {
        const auto n = numbers(value, 3);
        parts.folder = n.has_value();
        if (parts.folder) r.folder = FileState{(*n)[0], (*n)[1], 0, 0, (*n)[2]};
    } else if (key == "before") {
        if (value == "none") {
            parts.before = true;
        } else if (const auto n = numbers(value, 5)) {
            r.before = FileState{(*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4]};
            parts.before = true;
        }
    } else if (key == "cut") {
        parts.cut_marks = cut_line(value, parts.cut);
    } else if (key == "cutold" && parts.cut_marks) {
        parts.cut_marks->old_marks = mark_list(value);
    } else if (key == "cutnew" && parts.cut_marks) {
        parts.cut_marks->new_marks = mark_list(value);
    } else if (key == "holds") {
        r.saved_over = value == "saved";
    } else if (key == "process") {
        r.process = value;
    }
}

// The cut marks read, judged now that every line is in: `r` takes them when
// they hold a mark for every chunk of both sizes.
void settle_cut_marks(SaveRecord& r, RecordParts& parts) {
    if (!parts.cut_marks) return;
    const CutMarks& c = *parts.cut_marks;
    parts.cut = parts.cut && c.old_marks.size() == chunks(c.old_size) &&
                c.new_marks.size() == chunks(c.new_size);
    if (parts.cut) r.cut = parts.cut_marks;
}

}  // namespace

std::optional<FileState> state_of(int fd) {
    return state_from(fd, "", AT_EMPTY_PATH);
}

std::optional<FileState> state_at(const QByteArray& path) {
    return state_from(AT_FDCWD, path.constData(), 0);
}

bool is_that_file(const FileState& now, const FileState& then) {
    return now.inode == then.inode && now.born != 0 && then.born != 0 && now.born == then.born;
}

bool may_be_that_file(const FileState& now, const FileState& then) {
    if (now.inode != then.inode) return false;
    return now.born == 0 || then.born == 0 || now.born == then.born;
}

CutMarks cut_marks(const QByteArray& old_bytes, const QByteArray& new_bytes) {
    CutMarks cut;
    cut.old_size = old_bytes.size();
    cut.new_size = new_bytes.size();
    cut.old_marks = marks_of(old_bytes);
    cut.new_marks = marks_of(new_bytes);
    // The new contents end inside a chunk that still holds old bytes after
    // them until the file is cut to size.
    const qsizetype end = new_bytes.size();
    if (end < old_bytes.size() && end % kChunk != 0) {
        const qsizetype from = end / kChunk * kChunk;
        const qsizetype to = std::min(from + kChunk, old_bytes.size());
        const QByteArray chunk = new_bytes.mid(from) + old_bytes.mid(end, to - end);
        cut.join = mark_of(chunk.constData(), chunk.size());
    }
    return cut;
}

bool in_cut_state(const QByteArray& bytes, const CutMarks& cut) {
    // A kill stops the rewriting between chunks, and a disk may keep any of
    // the chunks written when the power goes: each chunk holds the new
    // contents or the old ones (or both, in the chunk where the new
    // contents end inside the old ones), and the file is as long as the old
    // contents, the new ones, or grown by whole chunks between.
    const qint64 size = bytes.size();
    const bool grown = size > cut.old_size && size <= cut.new_size && size % kChunk == 0;
    if (size != cut.old_size && size != cut.new_size && !grown) return false;
    const QList<QByteArray> marks = marks_of(bytes);
    const qsizetype join_at = static_cast<qsizetype>(cut.new_size / kChunk);
    for (qsizetype i = 0; i < marks.size(); ++i) {
        if (marks[i] == cut.new_marks.value(i) || marks[i] == cut.old_marks.value(i)) continue;
        if (i == join_at && !cut.join.isEmpty() && marks[i] == cut.join) continue;
        return false;
    }
    return true;
}

SaveRecord record_for(SaveRecord::Kind kind, const QByteArray& file, int fd,
                      const QByteArray& bytes, const QByteArray& target,
                      const std::optional<FileState>& before, const QList<QByteArray>& names) {
    SaveRecord r;
    r.kind = kind;
    r.file = file;
    r.id = state_of(fd).value_or(FileState{});
    r.size = bytes.size();
    r.marks = marks_of(bytes);
    r.target = target;
    for (const QByteArray& name : names) {
        if (name != target && !r.names.contains(name)) r.names.append(name);
    }
    r.folder = state_at(folder_of(target));
    r.before = before;
    r.process = this_process();
    return r;
}

void PlacesTried::add(const QByteArray& place, int error) {
    add(place, reason(error));
}

void PlacesTried::add(const QByteArray& place, const QString& why) {
    for (const auto& p : places) {
        if (p.first == place) return;
    }
    places.emplace_back(place, why);
}

QString PlacesTried::text() const {
    QStringList parts;
    for (const auto& [place, why] : places)
        parts << QDir::toNativeSeparators(QFile::decodeName(place)) + QStringLiteral(": ") + why;
    return parts.join(QStringLiteral("; "));
}

RecordList::RecordList(bool make) : RecordList(native(beside_list()), make) {}

RecordList::RecordList(const QByteArray& path, bool make) : path_(path) {
    own_folder_ = path_ != native(beside_list());
    const int flags = O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY;
    for (int attempt = 0; attempt < 100; ++attempt) {
        Fd fd(open_fd(path_, flags));
        if (!fd.ok() && errno == ENOENT && make) {
            fd.reset(open_new(path_, flags | O_CREAT | O_EXCL, 0600));
            // Made by another instance meanwhile.
            if (!fd.ok() && errno == EEXIST) continue;
        }
        struct stat st;
        if (!fd.ok() || ::fstat(fd.get(), &st) != 0) {
            const int why = errno;
            error_ = reason(why);
            // Nothing to be seen at its path (a link that leads nowhere
            // stands there, and a folder that cannot be entered may hold
            // one).
            struct stat there;
            missing_ = !fd.ok() && ::lstat(path_.constData(), &there) != 0;
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            error_ = not_a_file_text(QFile::decodeName(path_));
            return;
        }
        const Lock lock = wait_for_lock(fd.get(), path_);
        if (lock == Lock::Busy) {
            error_ = QString::fromLatin1(kBusyReason);
            return;
        }
        // A list that was removed as done while this waited for it: the
        // one that stands under its name now (made anew when `make`).
        struct stat now;
        if (::stat(path_.constData(), &now) != 0 || !same_file(now, st)) continue;
        held_ = lock == Lock::Held;
        QByteArray text;
        if (!read_all(fd.get(), text)) {
            error_ = reason(errno);
            return;
        }
        // (A list whose first write was cut off holds part of its first
        // lines.)
        if (!text.startsWith(kListHead) && !QByteArray(kListHead).startsWith(text)) {
            error_ = QStringLiteral("%1 is no list of KYV250's")
                         .arg(QDir::toNativeSeparators(QFile::decodeName(path_)));
            return;
        }
        fd_ = fd.release();
        return;
    }
    error_ = reason(EBUSY);
}

RecordList::~RecordList() {
    if (fd_ >= 0) ::close(fd_);
}

QByteArray RecordList::key() const {
    QByteArray text;
    if (fd_ < 0 || !read_all(fd_, text) || !text.startsWith(kListHead)) return {};
    const QByteArray second = text.mid(qsizetype(std::strlen(kListHead)));
    if (!second.startsWith(kKeyLine)) return {};
    const qsizetype end = second.indexOf('\n');
    return end < 0 ? QByteArray() : second.mid(qsizetype(std::strlen(kKeyLine)),
                                               end - qsizetype(std::strlen(kKeyLine)));
}

std::vector<RecordList::Entry> RecordList::live() const {
    std::vector<Entry> out;
    QByteArray text;
    if (fd_ < 0 || !read_all(fd_, text) || !text.startsWith(kListHead)) return out;
    const QByteArray own_key = key();
    QList<QByteArray> lines = text.split('\n');
    // The part after the last line end is a line whose writing was cut off.
    lines.removeLast();
    for (const QByteArray& line : lines) {
        if (line.startsWith("+ ")) {
            QList<QByteArray> parts = line.split('\t');
            // The mark, the last part, covers the rest of the line.
            QByteArray mark;
            if (parts.size() == 4) {
                mark = parts.takeLast();
            }
            const QByteArray marked_text = parts.join('\t');
            parts[0] = parts[0].mid(2);
            Entry e{unescaped(parts[0]), unescaped(parts.value(1)), std::nullopt, false};
            if (const auto n = numbers(parts.value(2), 3))
                e.folder = FileState{(*n)[0], (*n)[1], 0, 0, (*n)[2]};
            e.marked = !own_key.isEmpty() && !mark.isEmpty() &&
                       mark == entry_mark(own_key, marked_text);
            if (e.record.startsWith('/') && e.target.startsWith('/')) out.push_back(e);
        } else if (line.startsWith("- ")) {
            const QByteArray record = unescaped(line.mid(2));
            std::erase_if(out, [&](const Entry& e) { return e.record == record; });
        }
    }
    return out;
}

std::vector<int> RecordList::unreadable_lines() const {
    std::vector<int> out;
    QByteArray text;
    if (fd_ < 0 || !read_all(fd_, text) || !text.startsWith(kListHead)) return out;
    QList<QByteArray> lines = text.split('\n');
    // The part after the last line end is a line whose writing was cut off.
    lines.removeLast();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (i == 1 && line.startsWith(kKeyLine)) continue;
        if (line.startsWith("- ") && line.size() > 2) continue;
        if (line.startsWith("+ ")) {
            const QList<QByteArray> parts = line.mid(2).split('\t');
            if ((parts.size() == 3 || parts.size() == 4) && parts[0].startsWith('/') &&
                parts[1].startsWith('/'))
                continue;
        }
        out.push_back(static_cast<int>(i + 1));
    }
    return out;
}

bool RecordList::notes(const QByteArray& record) const {
    for (const Entry& e : live()) {
        if (e.record == record) return true;
    }
    return false;
}

bool RecordList::append(const QByteArray& text) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    QByteArray all;
    if (!read_all(fd_, all)) return false;
    QByteArray out;
    if (!all.startsWith(kListHead) || key().isEmpty()) {
        // Empty, its first lines cut off as they were written, or a list of
        // an earlier version without a key: begun again with a key of its
        // own. The entries of an earlier version stay (unmarked); a key
        // line cut off goes (no entry begins with its letter).
        QByteArray kept;
        if (all.startsWith(kListHead)) {
            kept = all.mid(qsizetype(std::strlen(kListHead)));
            if (kept.startsWith('k')) {
                const qsizetype end = kept.indexOf('\n');
                kept = end < 0 ? QByteArray() : kept.mid(end + 1);
            }
            if (!kept.isEmpty() && !kept.endsWith('\n')) kept += '\n';
        }
        if (::ftruncate(fd_, 0) != 0) return false;
        quint64 words[2];
        QRandomGenerator::system()->fillRange(words);
        out = QByteArray(kListHead) + kKeyLine + QByteArray::number(words[0], 16) +
              QByteArray::number(words[1], 16) + '\n' + kept;
    } else if (!all.endsWith('\n')) {
        out = "\n";
    }
    out += text;
    if (const int why = write_fault_of(path_)) {
        errno = why;
        return false;
    }
    return write_all(fd_, out.constData(), out.size()) && sync_fd(fd_);
}

bool RecordList::note(const QByteArray& record, const QByteArray& target,
                      const std::optional<FileState>& folder) {
    QByteArray line = "+ " + escaped(record) + '\t' + escaped(target) + '\t';
    if (folder)
        line += QByteArray::number(folder->device) + ' ' + QByteArray::number(folder->inode) +
                ' ' + QByteArray::number(folder->born);
    // The key is made with the list's first entry.
    if (key().isEmpty() && !append({})) return false;
    return append(line + '\t' + entry_mark(key(), line) + '\n');
}

void RecordList::strike(const QByteArray& record) {
    append("- " + escaped(record) + '\n');
}

void RecordList::empty_when_done() {
    // Only while no other instance may be noting a record.
    if (fd_ < 0 || !held_ || !live().empty()) return;
    if (own_folder_) {
        // Removed while its lock is held: another instance that waits for
        // it finds it gone and makes it anew.
        ::unlink(path_.constData());
        sync_folder(folder_of(path_));
        return;
    }
    if (::ftruncate(fd_, 0) == 0) sync_fd(fd_);
}

QByteArray write_record(const SaveRecord& r, PlacesTried* tried) {
    PlacesTried own;
    PlacesTried& places = tried ? *tried : own;
    const QByteArray text = record_text(r);
    const QByteArray keep = keep_path();
    int why = make_folders(keep);
    if (why == 0) {
        // The folder is locked while the record is made: a start of another
        // instance never finds it half written.
        const Fd held(lock_keep_folder(keep));
        const QByteArray name =
            place_record(keep + '/' + name_of(r.file), keep.size() + 1, text, nullptr, {}, {});
        if (!name.isEmpty()) return name;
        why = errno;
    }
    places.add(keep, why);
    // The cache folder takes none (another user's, read-only, a file, a link
    // that leads nowhere, a full disk): beside the file it is for, hidden,
    // noted in the program folder's list, or where that takes no entry, in
    // the list beside the file (held while the record is made).
    const QByteArray folder = folder_of(r.target);
    QByteArray base = name_of(r.file);
    if (base.startsWith('.')) base.remove(0, 1);
    // The record beside the file, noted in `list`; where it could not be,
    // the reason is noted for the list (`list_place`) or the folder.
    bool folder_failed = false;
    const auto beside = [&](RecordList& list, const QByteArray& list_place) {
        bool list_failed = false;
        const QByteArray name = place_record(folder + "/." + base, folder.size() + 1, text, &list,
                                             r.target, r.folder, &list_failed);
        if (name.isEmpty()) {
            places.add(list_failed ? list_place : folder, errno);
            folder_failed = !list_failed;
        }
        return name;
    };
    {
        RecordList list(true);
        if (list.ok()) {
            if (const QByteArray name = beside(list, list.path()); !name.isEmpty()) return name;
        } else {
            places.add(list.path(), list.error());
        }
    }
    // (Where the folder itself took no record, the list beside it is no
    // help.)
    if (!folder_failed) {
        RecordList own_list(native(folder_list(QFile::decodeName(folder))), true);
        if (own_list.ok()) {
            // (The list lies in the folder: its reason is the folder's.)
            if (const QByteArray name = beside(own_list, folder); !name.isEmpty()) return name;
            own_list.empty_when_done();
        } else {
            places.add(folder, own_list.error());
        }
    }
    errno = why;
    return {};
}

void forget_record(const QByteArray& name, RecordList* list) {
    ::unlink(name.constData());
    if (folder_of(name) == keep_path()) return;
    if (list) {
        list->strike(name);
        return;
    }
    // Struck off whichever list notes it: the program folder's, or the one
    // beside it.
    for (const QByteArray& path :
         {native(beside_list()), native(folder_list(QFile::decodeName(folder_of(name))))}) {
        RecordList own(path, false);
        if (!own.ok() || !own.notes(name)) continue;
        own.strike(name);
        own.empty_when_done();
    }
}

RecordRead read_record(const QByteArray& name, SaveRecord& r, QString* why) {
    QByteArray text;
    if (const RecordRead found = record_file_text(name, text, why); found != RecordRead::Read)
        return found;
    r = SaveRecord();
    RecordParts parts;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank >= 0) read_record_line(line.first(blank), line.sliced(blank + 1), r, parts);
    }
    settle_cut_marks(r, parts);
    if (parts.whole(r)) return RecordRead::Read;
    fail_with(why, QStringLiteral("It is damaged: a part of it is missing or not in its form."));
    return RecordRead::Damaged;
}

bool record_name(const QByteArray& name) {
    return ends_in_tag(name, kRecordTag);
}

bool in_its_place(const SaveRecord& r, const QByteArray& path) {
    const QByteArray keep = keep_path();
    const QByteArray folder = folder_of(r.target);
    const QByteArray target = name_of(r.target);
    // A name the program gives: the start of the target's name (all of it
    // unless it was too long to take the additions), `tag` and the random
    // letters; hidden when `hidden`.
    const auto named = [&](QByteArray name, const char* tag, bool hidden) {
        if (hidden) {
            if (!name.startsWith('.')) return false;
            name.remove(0, 1);
        }
        if (!ends_in_tag(name, tag)) return false;
        const QByteArray start =
            name.first(name.size() - kRandomLength - static_cast<qsizetype>(std::strlen(tag)));
        return !start.isEmpty() && target.startsWith(start);
    };
    const QByteArray record_folder = folder_of(path);
    if (record_folder != keep && record_folder != folder) return false;
    const QByteArray file_folder = folder_of(r.file);
    if (r.kind == SaveRecord::Kind::Temp)
        return file_folder == folder && named(name_of(r.file), kTempTag, false);
    if (file_folder == keep && named(name_of(r.file), kCopyTag, false)) return true;
    return file_folder == folder && named(name_of(r.file), kCopyTag, true);
}

qsizetype half_point(qsizetype size) {
    return size / 2 / kChunk * kChunk;
}

Proof prove(const FileState& st, const QByteArray& bytes, const SaveRecord& r) {
    if (st.inode != r.id.inode) return Proof::Other;
    // The program notes the time made wherever the disk tells it: a record
    // without it for a file whose disk tells it is not the program's.
    if (st.born != 0 && r.id.born == 0) return Proof::Foreign;
    if (st.born != 0 && st.born != r.id.born) return Proof::Other;
    const Proof contents = marked_contents(bytes, r);
    // Without the time made, the inode with the exact size and every mark
    // is the file; its first chunks are too little to prove it.
    if (st.born == 0 && contents == Proof::CutShort) return Proof::Unproven;
    return contents;
}

Proof prove(int fd, const SaveRecord& r) {
    const std::optional<FileState> st = state_of(fd);
    if (!st) return Proof::Unproven;
    if (st->inode != r.id.inode) return Proof::Other;
    QByteArray bytes;
    if (!read_all(fd, bytes)) return Proof::Unproven;
    return prove(*st, bytes, r);
}

bool is_cut_file(const FileState& now, const std::function<std::optional<QByteArray>()>& bytes,
                 const SaveRecord& r) {
    if (!r.before || now.inode != r.before->inode) return false;
    if (now.born != 0 && r.before->born != 0) return now.born == r.before->born;
    if (!r.cut) return true;
    const std::optional<QByteArray> held = bytes();
    return held && in_cut_state(*held, *r.cut);
}

bool held_by_a_save(int fd, const QByteArray& name, const SaveRecord& r) {
    switch (try_lock(fd, name)) {
        case Lock::Held:
            return false;
        case Lock::Busy:
            return true;
        case Lock::None:
            break;
    }
    return process_runs(r.process);
}

bool same_path(const QByteArray& a, const QByteArray& b) {
    if (a == b) return true;
    const auto canonical = [](const QByteArray& path) {
        const qsizetype slash = path.lastIndexOf('/');
        char buffer[PATH_MAX];
        if (slash < 0 || !::realpath(folder_of(path).constData(), buffer)) return path;
        return QByteArray(buffer) + path.mid(slash);
    };
    return canonical(a) == canonical(b);
}

int lock_keep_folder(const QByteArray& keep, bool* held) {
    if (held) *held = false;
    Fd dir(open_fd(keep, O_RDONLY | O_DIRECTORY));
    if (!dir.ok()) return -1;
    // The cache folder that is the folder this run holds as its program
    // folder is locked already, by this run's own claim (a second lock of
    // it would wait for this very run).
    struct stat st, claimed;
    if (claimed_folder() >= 0 && ::fstat(dir.get(), &st) == 0 &&
        ::fstat(claimed_folder(), &claimed) == 0 && same_file(st, claimed)) {
        if (held) *held = true;
        return dir.release();
    }
    const Lock lock = wait_for_lock(dir.get(), keep + '/');
    if (lock == Lock::Busy) return -1;
    if (held) *held = lock == Lock::Held;
    return dir.release();
}

}  // namespace posix

}  // namespace kyv
