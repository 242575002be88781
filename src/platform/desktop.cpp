#include "platform/desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace kyv {

namespace {
std::function<bool(const QString&)>& opener() {
    static std::function<bool(const QString&)> f;
    return f;
}
}  // namespace

bool open_with_desktop(const QString& path) {
    if (opener()) return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void set_desktop_opener(std::function<bool(const QString& path)> f) {
    opener() = std::move(f);
}

}  // namespace kyv
