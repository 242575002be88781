#include "app/startup.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "app/memtab.h"
#include "memory/filecommands.h"
#include "memory/helpers.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace kyv {

namespace {

// Says when the folder for the settings and files cannot be made or
// written: the program still runs, but keeps nothing.
void tell_program_folder_problems(const ProgramFolderSetup& setup) {
    const QString folder = QDir::toNativeSeparators(program_folder());
    if (setup.failed) {
        msgbox(QStringLiteral("Cannot make the folder for KYV250's settings and files:") +
                   line_end() + folder + line_end() + setup.why + line_end() +
                   QStringLiteral("Settings and files will not be kept."),
               Buttons::Ok, Icon::Exclamation);
        return;
    }
    const QString why = new_file_refusal(program_folder());
    if (why.isEmpty()) return;
    msgbox(QStringLiteral("The folder for KYV250's settings and files cannot be written:") +
               line_end() + folder + line_end() + why + line_end() +
               QStringLiteral("Settings, the last table and backups will not be kept."),
           Buttons::Ok, Icon::Exclamation);
}

// Names what saves that the end of an earlier run cut off left for the
// user, the newest first: the copies of old contents that still stand for a
// cut-off file, and the temporary files that hold the only copy of what was
// being saved. What stands for nothing went without a word (see
// `settle_interrupted_saves`). The explanation comes first, so that it
// stays in sight above a long list; it says what becomes of each.
void tell_interrupted_saves(const QStringList& folders) {
    const std::vector<InterruptedSave> found = settle_interrupted_saves(folders);
    if (found.empty()) return;
    using Kind = InterruptedSave::Kind;
    const auto file_of = [](const InterruptedSave& k) {
        if (!k.file.isEmpty()) return QDir::toNativeSeparators(k.file);
        return QStringLiteral("a file named %1 (its note is missing)")
            .arg(QFileInfo(k.copy).fileName().section(QStringLiteral(".old-"), 0, -2));
    };
    const QString copy_fate = QStringLiteral(
        "The copy stays until KYV250 saves the file whole again, which removes the copy and "
        "says so, or until you delete it.");
    // A copy whose note is missing cannot be told to stand for the file a
    // save writes.
    const QString noteless_fate = QStringLiteral(
        "The copy stays until you delete it: without its note KYV250 cannot tell which file it "
        "belongs to.");
    const QString unplaced_fate = QStringLiteral(
        "KYV250 never removes that file; it is named at every start until you delete or move "
        "it.");
    QStringList lines;
    if (found.size() == 1) {
        const InterruptedSave& k = found[0];
        const QString copy = QDir::toNativeSeparators(k.copy);
        if (k.kind == Kind::KeptCopy) {
            lines << QStringLiteral(
                         "A save of %1 was interrupted; its old contents are kept as %2.")
                         .arg(file_of(k), copy)
                  << QStringLiteral(
                         "The file may hold neither the old nor the new contents "
                         "whole. ") +
                         (k.file.isEmpty() ? noteless_fate : copy_fate);
        } else {
            lines << QStringLiteral(
                         "A save of %1 was interrupted before the new file took its "
                         "place; what was being saved is only in %2.")
                         .arg(file_of(k), copy)
                  << QStringLiteral("The file holds what it held before the save. ") +
                         unplaced_fate;
        }
    } else {
        const bool copies = std::any_of(found.begin(), found.end(), [](const InterruptedSave& k) {
            return k.kind == Kind::KeptCopy;
        });
        const bool unplaced = std::any_of(found.begin(), found.end(), [](const InterruptedSave& k) {
            return k.kind == Kind::Unplaced;
        });
        QString head = QStringLiteral("Saves of %1 files were interrupted.").arg(found.size());
        if (copies)
            head += QStringLiteral(
                        " A file whose old contents are kept in a copy may hold neither "
                        "the old nor the new contents whole. ") +
                    copy_fate;
        if (unplaced)
            head += QStringLiteral(
                        " A file whose save is in another file holds what it held "
                        "before the save; what was being saved is only in that other "
                        "file. ") +
                    unplaced_fate;
        lines << head + QStringLiteral(" The files:");
        for (const InterruptedSave& k : found) {
            lines << file_of(k) +
                         (k.kind == Kind::KeptCopy
                              ? QStringLiteral(": old contents kept as ")
                              : QStringLiteral(": what was being saved is in ")) +
                         QDir::toNativeSeparators(k.copy) +
                         (k.file.isEmpty() ? QStringLiteral(" (it stays until you delete it)")
                                           : QString());
        }
    }
    msgbox(lines.join(line_end()), Buttons::Ok, Icon::Exclamation);
}

}  // namespace

void tidy_interrupted_saves() {
    // A copy whose note is missing is looked for in the folders its file
    // may be in.
    QStringList folders{program_folder(), program_folder() + QStringLiteral("/backup")};
    const QString last = last_file();
    if (!last.isEmpty()) folders << QFileInfo(last).absolutePath();
    tell_interrupted_saves(folders);
}

std::unique_ptr<MemTab> start_main_window() {
    // A write past the size the process may write fails like any other
    // write, and the file's old contents are put back, instead of the
    // program ending in the middle of it.
    ignore_file_size_signal();
    // The folder for the settings and files, made and seeded on the first
    // start. Without it the program still runs, but keeps nothing.
    tell_program_folder_problems(prepare_program_folder());
    tidy_interrupted_saves();
    auto window = std::make_unique<MemTab>();
    if (!window->load()) return nullptr;
    if (window->starts_maximised()) {
        window->showMaximized();
    } else {
        window->show();
    }
    return window;
}

}  // namespace kyv
