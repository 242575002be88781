#include "app/startup.h"

#include <QDir>

#include "app/memtab.h"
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
// of the old contents they kept; the copies stay for the user.
void tell_interrupted_saves() {
    const std::vector<KeptCopy> kept = interrupted_saves();
    if (kept.empty()) return;
    QStringList lines;
    for (const KeptCopy& k : kept)
        lines << QStringLiteral("A save of %1 was interrupted; its old contents are kept as %2.")
                     .arg(QDir::toNativeSeparators(k.file), QDir::toNativeSeparators(k.copy));
    lines << (kept.size() == 1
                  ? QStringLiteral("The file may hold neither the old nor the new contents "
                                   "whole. The copy stays until you delete it.")
                  : QStringLiteral("Each file may hold neither the old nor the new contents "
                                   "whole. The copies stay until you delete them."));
    msgbox(lines.join(line_end()), Buttons::Ok, Icon::Exclamation);
}

}  // namespace

std::unique_ptr<MemTab> start_main_window() {
    // A write past the size the process may write fails like any other
    // write, and the file's old contents are put back, instead of the
    // program ending in the middle of it.
    ignore_file_size_signal();
    // The folder for the settings and files, made and seeded on the first
    // start. Without it the program still runs, but keeps nothing.
    tell_program_folder_problems(prepare_program_folder());
    tell_interrupted_saves();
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
