#include "memory/tables.h"

#include <memory>
#include <new>

namespace kyv {

namespace {
std::unique_ptr<State>& holder() {
    static std::unique_ptr<State> s = std::make_unique<State>();
    return s;
}
}  // namespace

State& state() { return *holder(); }

void reset_state() {
    // Made again where it stands: the object is large, and a new one would
    // be mapped afresh (under the address checker, at every reset).
    State* s = holder().get();
    s->~State();
    new (s) State();
}

}  // namespace kyv
