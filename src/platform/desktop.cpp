#include "platform/desktop.h"

#include <QObject>
#include <QProcess>

namespace kyv {

namespace {
std::function<bool(const QString&)>& opener() {
    static std::function<bool(const QString&)> f;
    return f;
}
}  // namespace

bool open_with_desktop(const QString& path) {
    if (opener()) return opener()(path);
    return start_child(QStringLiteral("xdg-open"), {path}) != 0;
}

void set_desktop_opener(std::function<bool(const QString& path)> f) {
    opener() = std::move(f);
}

qint64 start_child(const QString& program, const QStringList& arguments) {
    // Owned by nobody: it goes once the child has ended and been collected.
    // One still running when the program ends is not destroyed, which would
    // kill the child (the viewer the user is reading in).
    auto* child = new QProcess;
    child->setProgram(program);
    child->setArguments(arguments);
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    child->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(child, &QProcess::finished, child, &QObject::deleteLater);
    child->start();
    if (!child->waitForStarted()) {
        delete child;
        return 0;
    }
    return child->processId();
}

}  // namespace kyv
