#include "app/startup.h"

#include <QDir>
#include <QFileInfo>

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

// Names the saves that the end of an earlier run cut off, with the copies
// of the old contents they kept, the newest first; the copies stay for the
// user. Copies that no longer stand for a cut-off file go without a word
// (see `settle_interrupted_saves`). The explanation comes first, so that it
// stays in sight above a long list.
void tell_interrupted_saves(const QStringList& folders) {
    const std::vector<KeptCopy> kept = settle_interrupted_saves(folders);
    if (kept.empty()) return;
    const auto file_of = [](const KeptCopy& k) {
        if (!k.file.isEmpty()) return QDir::toNativeSeparators(k.file);
        return QStringLiteral("a file named %1 (its note is missing)")
            .arg(QFileInfo(k.copy).fileName().section(QStringLiteral(".old-"), 0, -2));
    };
    QStringList lines;
    if (kept.size() == 1) {
        lines << QStringLiteral("A save of %1 was interrupted; its old contents are kept as %2.")
                     .arg(file_of(kept[0]), QDir::toNativeSeparators(kept[0].copy))
              << QStringLiteral("The file may hold neither the old nor the new contents "
                                "whole. The copy stays until you delete it.");
    } else {
        lines << QStringLiteral("Saves of %1 files were interrupted. Each file may hold neither "
                                "the old nor the new contents whole; its old contents are kept "
                                "in a copy, which stays until you delete it:")
                     .arg(kept.size());
        for (const KeptCopy& k : kept)
            lines << file_of(k) + QStringLiteral(": kept as ") + QDir::toNativeSeparators(k.copy);
    }
    msgbox(lines.join(line_end()), Buttons::Ok, Icon::Exclamation);
}

}  // namespace

void tidy_interrupted_saves() {
    QStringList folders{program_folder(), program_folder() + QStringLiteral("/backup")};
    const QString last = last_file();
    if (!last.isEmpty()) folders << QFileInfo(last).absolutePath();
    for (const QString& f : folders) remove_interrupted_temp_files(f);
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
    // The backups' folder is known once the settings are.
    remove_interrupted_temp_files(backup_folder());
    if (window->starts_maximised()) {
        window->showMaximized();
    } else {
        window->show();
    }
    return window;
}

}  // namespace kyv
