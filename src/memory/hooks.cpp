#include "memory/hooks.h"

#include "memory/tables.h"

namespace kyv {

MainHooks& hooks() {
    static MainHooks h;
    return h;
}

void reset_hooks() {
    hooks() = MainHooks{};
}

void set_fnaam(const QString& name) {
    // The title follows a change of the name only: until the name first
    // changes, the window keeps its start-up caption.
    if (state().fnaam == name) return;
    state().fnaam = name;
    if (hooks().fnaam_changed) hooks().fnaam_changed();
}

}  // namespace kyv
