#include "app/startup.h"

#include "app/memtab.h"
#include "memory/helpers.h"
#include "platform/programfolder.h"
#include "platform/ui.h"

namespace kyv {

std::unique_ptr<MemTab> start_main_window() {
    // The folder for the settings and files, made and seeded on the first
    // start. Without it the program still runs, but keeps nothing.
    if (prepare_program_folder().failed)
        msgbox(QStringLiteral("Cannot make the folder for KYV250's settings and files:") +
                   line_end() + program_folder() + line_end() +
                   QStringLiteral("Settings and files will not be kept."),
               Buttons::Ok, Icon::Exclamation);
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
