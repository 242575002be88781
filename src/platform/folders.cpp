#include "platform/folders.h"

#include <QDir>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posixfile.h"

namespace kyv {

using namespace posix;

namespace {

// The name of the file that tells whether a folder takes new files, where
// the file system cannot make a file without a name.
constexpr char kProbeBase[] = ".kyv250-";
constexpr char kProbeTag[] = "probe-";

}  // namespace

bool is_read_only_file(const QString& path) {
    const QByteArray name = native(path);
    struct stat st;
    return ::stat(name.constData(), &st) == 0 && read_only(name, st);
}

void set_new_file_check(NewFileCheck check) {
    new_file_check() = std::move(check);
}

QString make_folder(const QString& folder) {
    const int why = make_folders(native(QDir::cleanPath(folder)));
    return why == 0 ? QString() : reason(why);
}

QString folder_refusal(const QString& folder, bool* missing) {
    struct stat st;
    const bool there = ::stat(native(QDir::cleanPath(folder)).constData(), &st) == 0;
    const int why = there ? (S_ISDIR(st.st_mode) ? 0 : ENOTDIR) : errno;
    if (missing) *missing = why == ENOENT;
    return why == 0 ? QString() : reason(why);
}

QString new_file_refusal(const QString& folder) {
    const QByteArray name = native(QDir::cleanPath(folder));
    if (const QString why = folder_refusal(folder); !why.isEmpty()) return why;
    // The one sure answer is a file made (and removed again): permissions,
    // a file system mounted read-only and access rules all have their say.
    // A file without a name leaves nothing behind, whatever happens next.
    if (!may_make_in(name)) return reason(errno);
    Fd unnamed(open_fd(name, O_TMPFILE | O_WRONLY, 0600));
    if (unnamed.ok()) return {};
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return reason(errno);
    QByteArray probe;
    Fd fd(create_unused(name + '/' + kProbeBase, name.size() + 1, kProbeTag, 0600, probe));
    if (!fd.ok()) return reason(errno);
    fd.reset();
    ::unlink(probe.constData());
    return {};
}

void ignore_file_size_signal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace kyv
