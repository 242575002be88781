#include "panel/runninglog.h"

#include <QDir>
#include <QFileInfo>

#include "platform/textfile.h"
#include "platform/ui.h"

namespace kyv::panel {

bool RunningLog::open(const QString& path) {
    close();
    path_ = path;
    error_.clear();
    // Only a regular file is logged into: opening a pipe for writing would
    // wait for a reader and hold the panel, a device is no log.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        error_ = QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // A log the user made read-only is not added to (root could).
    if (info.exists() && is_read_only_file(path)) {
        error_ = QString::fromLatin1(kReadOnlyReason);
        return false;
    }
    auto f = std::make_unique<QFile>(path);
    const bool fresh = !f->exists() || f->size() == 0;
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append)) {
        error_ = f->errorString();
        return false;
    }
    file_ = std::move(f);
    if (fresh && !write(QLatin1String(kRunningLogHeader))) return false;
    return true;
}

void RunningLog::close() {
    if (file_) file_->close();
    file_.reset();
}

bool RunningLog::write(const QString& line) {
    if (!file_) return false;
    const QByteArray bytes = encode_8bit(line) + "\r\n";
    if (file_->write(bytes) != bytes.size() || !file_->flush()) {
        error_ = file_->errorString();
        close();
        return false;
    }
    return true;
}

QString with_csv_extension(const QString& name) {
    return name_with_extension(name, QStringLiteral(".csv"));
}

std::optional<QString> ask_csv_file_name(bool complete_in_dialog) {
    FileDialogRequest r;
    r.kind = FileDialogRequest::Kind::Save;
    r.filter = QStringLiteral("CSV Files|*.csv");
    r.filter_index = 1;
    r.flags = dlgflag::kOverwritePrompt;
    if (complete_in_dialog) r.adjust_name = with_csv_extension;
    const FileDialogResult result = ui().file_dialog(r);
    if (result.cancelled || result.file_name.isEmpty()) return std::nullopt;
    return with_csv_extension(result.file_name);
}

}  // namespace kyv::panel
