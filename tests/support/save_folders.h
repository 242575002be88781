// The file layer's folders for a test of saves and of what a start finds
// of cut-off saves: a folder for the files and the cache folder where saves
// keep their records and copies, folders made to take no new file (through
// the file layer's check, which binds root too), a save killed at one of
// its steps, and the records of the cache folder as a start reads them.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/filefaults.h"
#include "platform/folders.h"
#include "platform/programfolder.h"
#include "platform/safesave.h"
#include "platform/saverecord.h"

namespace kyv::test {

// The bytes of a file ("" when it cannot be read).
inline QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QString system_reason(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

class SaveFolders {
  public:
    SaveFolders() {
        QDir(dir_.path()).mkpath(QStringLiteral("files"));
        QDir(dir_.path()).mkpath(QStringLiteral("program"));
        set_keep_folder(keep());
        // (Where the list of records kept beside their files lies.)
        set_program_folder(program());
        set_new_file_check(
            [this](const QString& folder) { return !refusing_.contains(QDir::cleanPath(folder)); });
    }
    ~SaveFolders() {
        set_new_file_check(nullptr);
        set_keep_folder({});
        set_program_folder({});
        set_lock_fault(nullptr);
        set_write_fault(nullptr);
        set_unnamed_files(true);
        set_birth_times(true);
    }
    SaveFolders(const SaveFolders&) = delete;
    SaveFolders& operator=(const SaveFolders&) = delete;

    QString top() const { return dir_.path(); }
    QString files() const { return dir_.filePath(QStringLiteral("files")); }
    QString keep() const { return dir_.filePath(QStringLiteral("cache")); }
    QString program() const { return dir_.filePath(QStringLiteral("program")); }
    // Makes `folder` take no new file.
    void refuse_new_files(const QString& folder) { refusing_ << QDir::cleanPath(folder); }
    // Makes every folder take new files again.
    void allow_new_files() { refusing_.clear(); }
    // The files of a folder.
    static QStringList listed(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The records that saves made in the cache folder.
    QStringList records() const {
        QStringList names;
        for (const QString& name : listed(keep())) {
            const QString path = keep() + u'/' + name;
            if (posix::record_name(QFile::encodeName(name)) &&
                bytes_of(path).startsWith("KYV250 save record"))
                names << path;
        }
        return names;
    }

    // The records that saves kept beside their files in `folder` (hidden).
    static QStringList records_beside(const QString& folder) {
        QStringList names;
        for (const QString& name : listed(folder)) {
            const QString path = folder + u'/' + name;
            if (name.startsWith(u'.') && posix::record_name(QFile::encodeName(name)) &&
                bytes_of(path).startsWith("KYV250 save record"))
                names << path;
        }
        return names;
    }
    // The records that the list of records beside their files notes and
    // has not struck off.
    static QStringList listed_beside() {
        QStringList names;
        const posix::RecordList list(false);
        for (const posix::RecordList::Entry& e : list.live()) names << QFile::decodeName(e.record);
        return names;
    }

  private:
    QTemporaryDir dir_;
    QStringList refusing_;
};

// Runs `save` in a child process that raises `signal` at `at`, the step of
// a save, and waits until the child ends or stops: its status as waitpid
// gives it, and its number in `pid` when given.
inline int save_in_child(SaveStep at, int signal, const std::function<void()>& save,
                         pid_t* pid = nullptr) {
    const pid_t child = fork();
    if (child == 0) {
        set_save_step_hook([at, signal](SaveStep s) {
            if (s == at) ::raise(signal);
        });
        save();
        _exit(0);
    }
    if (pid) *pid = child;
    int status = 0;
    waitpid(child, &status, WUNTRACED);
    return status;
}

// Runs `save` in a child process that is killed at `at`; true when the kill
// came there.
inline bool killed_at(SaveStep at, const std::function<void()>& save) {
    const int status = save_in_child(at, SIGKILL, save);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The value of the line `key` of the record at `path` ("" when none).
inline QByteArray record_line(const QString& path, const QByteArray& key) {
    for (const QByteArray& line : bytes_of(path).split('\n')) {
        if (line.startsWith(key + ' ')) return line.mid(key.size() + 1);
    }
    return {};
}

// Gives the line `key` of the record at `path` the value `value`, as the
// record would read had the world been so when it was written (another
// device number, another inode).
inline bool set_record_line(const QString& path, const QByteArray& key, const QByteArray& value) {
    QList<QByteArray> lines = bytes_of(path).split('\n');
    bool found = false;
    for (QByteArray& line : lines) {
        if (line.startsWith(key + ' ')) {
            line = key + ' ' + value;
            found = true;
        }
    }
    QFile f(path);
    return found && f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(lines.join('\n')) >= 0;
}

// The device, inode and time made of the file at `path`, as a record
// gives them.
inline QByteArray id_of(const QString& path) {
    const posix::FileState st =
        posix::state_at(QFile::encodeName(path)).value_or(posix::FileState{});
    return QByteArray::number(st.device) + ' ' + QByteArray::number(st.inode) + ' ' +
           QByteArray::number(st.born);
}

}  // namespace kyv::test
