/*
 * Lets a later start of the program reach the run that holds the same folder, over a local stream
 * socket in the system's abstract names, keyed by the folder's device and inode. The holder keeps
 * one static Listener, whose notifier accepts and closes every pending connection and then calls
 * the come-forward function once. A later start only connects and closes; a successful connect is
 * the whole message. Resetting the Listener closes its socket, which frees the name.
 */
#include "platform/runningprogram.h"

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kyv {

namespace {

// The socket's address for `folder`: an abstract name (the first byte of
// the path 0) made of the folder's device and inode, which name it
// whichever path leads to it. None when the folder cannot be looked at.
std::optional<std::pair<sockaddr_un, socklen_t>> address_of(const QString& folder) {
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return std::nullopt;
    const QByteArray name = "kyv250-run-" + QByteArray::number(quint64(st.st_dev), 16) + '-' +
                            QByteArray::number(quint64(st.st_ino), 16);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0 from the zeroed struct, which makes the name abstract; the name is at
    // most 44 bytes, well inside sun_path.
    std::memcpy(address.sun_path + 1, name.constData(), static_cast<size_t>(name.size()));
    // Abstract names are matched by exact length, so the length counts the leading 0 and the name,
    // with no terminator.
    return std::pair{address,
                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size())};
}

struct Listener {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    ~Listener() {
        // The notifier goes before the descriptor closes, so it never watches a closed descriptor.
        notifier.reset();
        if (fd >= 0) ::close(fd);
    }
};

std::unique_ptr<Listener>& listener() {
    static std::unique_ptr<Listener> l;
    return l;
}

}  // namespace

bool listen_for_later_starts(const QString& folder, std::function<void()> come_forward) {
    // The earlier socket closes first, so its own name is free to bind again.
    stop_listening_for_later_starts();
    const auto address = address_of(folder);
    if (!address) return false;
    auto l = std::make_unique<Listener>();
    l->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (l->fd < 0 ||
        ::bind(l->fd, reinterpret_cast<const sockaddr*>(&address->first), address->second) != 0 ||
        ::listen(l->fd, 4) != 0)
        return false;
    l->notifier = std::make_unique<QSocketNotifier>(l->fd, QSocketNotifier::Read);
    const int fd = l->fd;
    QObject::connect(
        l->notifier.get(), &QSocketNotifier::activated, [fd, come = std::move(come_forward)] {
            // Each call that waits is taken; one coming forward
            // answers them all.
            bool called = false;
            // The socket is non-blocking, so the loop ends once no connection is waiting.
            for (int call; (call = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
                ::close(call);
                called = true;
            }
            if (called && come) come();
        });
    listener() = std::move(l);
    return true;
}

void stop_listening_for_later_starts() {
    listener().reset();
}

bool ask_holder_forward(const QString& folder) {
    const auto address = address_of(folder);
    if (!address) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int r;
    do {
        r = ::connect(fd, reinterpret_cast<const sockaddr*>(&address->first), address->second);
    } while (r != 0 && errno == EINTR);
    ::close(fd);
    return r == 0;
}

}  // namespace kyv
