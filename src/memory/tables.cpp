#include "memory/tables.h"

#include <memory>

namespace kyv {

namespace {
std::unique_ptr<State>& holder() {
    static std::unique_ptr<State> s = std::make_unique<State>();
    return s;
}
}  // namespace

State& state() { return *holder(); }

void reset_state() { holder() = std::make_unique<State>(); }

}  // namespace kyv
