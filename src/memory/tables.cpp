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

ModelFlags current_model_flags() {
    const State& s = state();
    return {s.bc785d, s.x96, s.ubc33};
}

void set_model_flags(const ModelFlags& flags) {
    State& s = state();
    s.bc785d = flags.bc785d;
    s.x96 = flags.x96;
    s.ubc33 = flags.ubc33;
}

}  // namespace kyv
