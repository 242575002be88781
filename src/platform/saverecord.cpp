#include "platform/saverecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/filefaults.h"
#include "platform/filelock.h"
#include "platform/posixfile.h"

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
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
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

namespace posix {

namespace {

std::optional<FileState> state_from(int dir, const char* path, int flags) {
    struct statx st;
    if (::statx(dir, path, flags, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) return std::nullopt;
    const auto ns = [](const struct statx_timestamp& t) {
        return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    return FileState{static_cast<qint64>(::makedev(st.stx_dev_major, st.stx_dev_minor)),
                     static_cast<qint64>(st.stx_ino), static_cast<qint64>(st.stx_size),
                     ns(st.stx_mtime), (st.stx_mask & STATX_BTIME) ? ns(st.stx_btime) : 0};
}

}  // namespace

std::optional<FileState> state_of(int fd) {
    return state_from(fd, "", AT_EMPTY_PATH);
}

std::optional<FileState> state_at(const QByteArray& path) {
    return state_from(AT_FDCWD, path.constData(), 0);
}

bool is_that_file(const FileState& now, const FileState& then) {
    if (now.inode != then.inode) return false;
    if (now.born != 0 && then.born != 0) return now.born == then.born;
    return now.device == then.device;
}

SaveRecord record_for(SaveRecord::Kind kind, const QByteArray& file, int fd,
                      const QByteArray& bytes, const QByteArray& target,
                      const std::optional<FileState>& before) {
    SaveRecord r;
    r.kind = kind;
    r.file = file;
    r.id = state_of(fd).value_or(FileState{});
    r.size = bytes.size();
    for (qsizetype at = 0; at < bytes.size(); at += kChunk)
        r.marks.append(mark_of(bytes.constData() + at, std::min(kChunk, bytes.size() - at)));
    r.target = target;
    r.before = before;
    r.process = this_process();
    return r;
}

QByteArray write_record(const SaveRecord& r) {
    const QByteArray keep = native(QDir::cleanPath(keep_folder()));
    if (const int why = make_folders(keep)) {
        errno = why;
        return {};
    }
    QByteArray text = kMagic;
    text += r.kind == SaveRecord::Kind::Temp ? "kind temp\n" : "kind copy\n";
    text += "file " + escaped(r.file) + '\n';
    text += "id " + QByteArray::number(r.id.device) + ' ' + QByteArray::number(r.id.inode) + ' ' +
            QByteArray::number(r.id.born) + '\n';
    text += "size " + QByteArray::number(r.size) + '\n';
    text += "marks " + r.marks.join(' ') + '\n';
    text += "target " + escaped(r.target) + '\n';
    if (r.before) {
        text += "before " + QByteArray::number(r.before->device) + ' ' +
                QByteArray::number(r.before->inode) + ' ' + QByteArray::number(r.before->size) +
                ' ' + QByteArray::number(r.before->changed) + ' ' +
                QByteArray::number(r.before->born) + '\n';
    } else {
        text += "before none\n";
    }
    text += "process " + r.process + '\n';
    text += kEnd;

    // The folder is locked while the record is made: a start of another
    // instance never finds it half written.
    const Fd held(lock_keep_folder(keep));
    const qsizetype file_start = r.file.lastIndexOf('/') + 1;
    QByteArray name;
    Fd fd(create_unused(keep + '/' + r.file.mid(file_start), keep.size() + 1, kRecordTag, 0600,
                        name));
    if (!fd.ok()) return {};
    int why = write_fault_of(name);
    if (why == 0 &&
        !(write_all(fd.get(), text.constData(), text.size()) && sync_fd(fd.get()) && fd.close()))
        why = errno;
    if (why != 0) {
        fd.reset();
        ::unlink(name.constData());
        errno = why;
        return {};
    }
    sync_folder(keep);
    return name;
}

RecordRead read_record(const QByteArray& name, SaveRecord& r) {
    Fd fd(open_regular(name));
    QByteArray text;
    // Far more than any record holds: a file this large is none.
    struct stat st;
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || st.st_size > 4 * 1024 * 1024 ||
        !read_all(fd.get(), text) || !text.startsWith(kMagic))
        return RecordRead::Foreign;
    if (!text.endsWith(QByteArray("\n") + kEnd)) return RecordRead::CutShort;
    bool kind = false, file = false, id = false, size = false, marks = false, target = false,
         before = false;
    r = SaveRecord();
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank < 0) continue;
        const QByteArray key = line.first(blank), value = line.sliced(blank + 1);
        if (key == "kind") {
            kind = value == "temp" || value == "copy";
            r.kind = value == "temp" ? SaveRecord::Kind::Temp : SaveRecord::Kind::Copy;
        } else if (key == "file") {
            r.file = unescaped(value);
            file = r.file.startsWith('/');
        } else if (key == "id") {
            const auto n = numbers(value, 3);
            if ((id = n.has_value())) {
                r.id.device = (*n)[0];
                r.id.inode = (*n)[1];
                r.id.born = (*n)[2];
            }
        } else if (key == "size") {
            const auto n = numbers(value, 1);
            if ((size = n.has_value() && (*n)[0] >= 0)) r.size = (*n)[0];
        } else if (key == "marks") {
            for (const QByteArray& m : value.split(' ')) {
                if (!m.isEmpty()) r.marks.append(m);
            }
            marks = true;
        } else if (key == "target") {
            r.target = unescaped(value);
            target = r.target.startsWith('/');
        } else if (key == "before") {
            if (value == "none") {
                before = true;
            } else if (const auto n = numbers(value, 5)) {
                r.before = FileState{(*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4]};
                before = true;
            }
        } else if (key == "process") {
            r.process = value;
        }
    }
    // Every part there and in its form, and a mark for every chunk.
    const bool whole = kind && file && id && size && marks && target && before &&
                       r.marks.size() == (r.size + kChunk - 1) / kChunk &&
                       (r.kind == SaveRecord::Kind::Temp || r.before);
    return whole ? RecordRead::Read : RecordRead::Foreign;
}

bool record_name(const QByteArray& name) {
    return ends_in_tag(name, kRecordTag);
}

qsizetype half_point(qsizetype size) {
    return size / 2 / kChunk * kChunk;
}

Proof prove(int fd, const SaveRecord& r) {
    const std::optional<FileState> st = state_of(fd);
    if (!st || !is_that_file(*st, r.id) || st->size > r.size) return Proof::None;
    const qint64 size = st->size;
    // A file cut short ends between chunks (or holds nothing).
    if (size < r.size && size % kChunk != 0) return Proof::None;
    QByteArray bytes;
    if (!read_all(fd, bytes) || bytes.size() != size) return Proof::None;
    for (qsizetype at = 0, i = 0; at < bytes.size(); at += kChunk, ++i) {
        if (mark_of(bytes.constData() + at, std::min(kChunk, bytes.size() - at)) != r.marks[i])
            return Proof::None;
    }
    return size == r.size ? Proof::Whole : Proof::CutShort;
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
    const Lock lock = wait_for_lock(dir.get(), keep + '/');
    if (lock == Lock::Busy) return -1;
    if (held) *held = lock == Lock::Held;
    return dir.release();
}

}  // namespace posix

}  // namespace kyv
