#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

#include "app/memtab.h"
#include "memory/cutsaves.h"
#include "memory/filecommands.h"
#include "memory/helpers.h"
#include "platform/filelock.h"
#include "platform/programfolder.h"
#include "platform/runningprogram.h"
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

// Takes the program folder for this run (`claim_folder`). False, after
// asking the run that holds it to come forward and telling the user, when
// another run of the program holds it: this start then ends before it
// writes anything there.
bool claim_program_folder() {
    if (claim_folder(program_folder()) != FolderClaim::HeldElsewhere) return true;
    const bool forward = ask_holder_forward(program_folder());
    msgbox(QStringLiteral("KYV250 is running already with its settings and files in this "
                          "folder:") +
               line_end() + QDir::toNativeSeparators(program_folder()) + line_end() +
               (forward ? QStringLiteral("Its window comes to the front. A second KYV250 would "
                                         "write the same files behind its back, so this one does "
                                         "not start.")
                        : QStringLiteral("A second KYV250 would write the same files behind the "
                                         "first one's back, so this one does not start. Switch "
                                         "to the KYV250 that runs, or end it first.")),
           Buttons::Ok, Icon::Exclamation);
    return false;
}

// Brings `window` to the front, with the box or dialog it has open: a
// later start on its folder asked for it.
void come_forward(QWidget* window) {
    if (!window) return;
    if (window->isMinimized()) window->showNormal();
    QWidget* front = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : window;
    front->raise();
    front->activateWindow();
}

}  // namespace

void tidy_interrupted_saves() {
    // The cache folder, the program folder's list of the records kept
    // beside files, and the lists beside the files of the folders the start
    // knows.
    tell_interrupted_saves(settle_interrupted_saves(start_folders()));
}

std::unique_ptr<MemTab> start_main_window() {
    // A write past the size the process may write fails like any other
    // write, and the file's old contents are put back, instead of the
    // program ending in the middle of it.
    ignore_file_size_signal();
    // The folder for the settings and files, made and seeded on the first
    // start. Without it the program still runs, but keeps nothing.
    const ProgramFolderSetup setup = prepare_program_folder();
    // One run at a time on the folder, held as long as the main window
    // lives: a second start is told, and writes nothing there.
    if (!claim_program_folder()) return nullptr;
    tell_program_folder_problems(setup);
    tidy_interrupted_saves();
    auto window = std::make_unique<MemTab>();
    QObject::connect(window.get(), &QObject::destroyed, [] {
        if (!release_folder_claim()) stop_listening_for_later_starts();
    });
    listen_for_later_starts(program_folder(),
                            [w = QPointer<QWidget>(window.get())] { come_forward(w); });
    if (!window->load()) return nullptr;
    if (window->starts_maximised()) {
        window->showMaximized();
    } else {
        window->show();
    }
    return window;
}

}  // namespace kyv
