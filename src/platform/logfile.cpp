#include "platform/logfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/posixfile.h"

namespace kyv {

using namespace posix;

LogFile::~LogFile() {
    close();
}

bool LogFile::open(const QString& path) {
    close();
    error_.clear();
    const QByteArray name = native(path);
    struct stat st;
    bool exists = false;
    error_ = write_refusal(path, name, st, exists);
    if (!error_.isEmpty()) return false;
    // Without waiting: a pipe put there meanwhile is refused, not waited on.
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY;
    Fd fd(exists ? open_fd(name, flags, 0666) : open_new(name, flags, 0666));
    if (!fd.ok()) {
        error_ = reason(errno);
        return false;
    }
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = not_a_file_text(path);
        return false;
    }
    fd_ = fd.release();
    return true;
}

void LogFile::line(const QString& text) {
    if (fd_ < 0) return;
    // Written straight to the system, so the line survives a crash of the
    // program; no sync, which would slow a transfer on a slow disk.
    const QByteArray bytes = encode_8bit(text) + "\r\n";
    if (!write_all(fd_, bytes.constData(), bytes.size())) {
        error_ = reason(errno);
        close();
    }
}

void LogFile::close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace kyv
