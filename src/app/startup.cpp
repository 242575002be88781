#include "app/startup.h"

#include "app/memtab.h"

namespace kyv {

std::unique_ptr<MemTab> start_main_window() {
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
