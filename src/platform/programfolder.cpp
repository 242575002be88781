#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <utility>

namespace kyv {

namespace {
QString& folder_override() {
    static QString f;
    return f;
}
}  // namespace

QString program_folder() {
    QString f = folder_override();
    if (f.isEmpty()) f = QCoreApplication::applicationDirPath();
    while (f.size() > 1 && f.endsWith(u'/')) f.chop(1);
    return f;
}

void set_program_folder(const QString& folder) { folder_override() = folder; }

FolderLookup::FolderLookup(QString folder) : folder_(std::move(folder)) {}

QString FolderLookup::find(const QString& name) {
    const QString exact = folder_ + u'/' + name;
    if (QFileInfo::exists(exact)) return exact;
    const QDir dir(folder_);
    if (!entries_) entries_ = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : *entries_) {
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    }
    return exact;
}

FolderLookup program_folder_lookup() {
    return FolderLookup(program_folder());
}

QString find_file_any_case(const QString& folder, const QString& name) {
    return FolderLookup(folder).find(name);
}

QString program_file(const QString& name) { return find_file_any_case(program_folder(), name); }

}  // namespace kyv
