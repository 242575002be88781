#include "memory/hooks.h"

#include <cstddef>
#include <tuple>
#include <utility>

#include "memory/tables.h"

namespace kyv {

namespace {

// Every hook of `h`, in the order of the struct. The binding names each
// hook: a hook added to MainHooks stops it compiling until it is named here
// too, so the guards below cannot miss one.
auto hook_fields(MainHooks& h) {
    auto& [h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16] = h;
    return std::tie(h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11, h12, h13, h14, h15, h16);
}
constexpr std::size_t kHookCount = std::tuple_size_v<decltype(hook_fields(hooks()))>;
static_assert(kHookCount <= 32, "a hook guard keeps one bit per hook");

// Calls `visit(index, hook of a, same hook of b)` for every hook.
template <typename Visit>
void pair_hooks(MainHooks& a, MainHooks& b, Visit&& visit) {
    auto fa = hook_fields(a);
    auto fb = hook_fields(b);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (visit(I, std::get<I>(fa), std::get<I>(fb)), ...);
    }
    (std::make_index_sequence<kHookCount>{});
}

}  // namespace

MainHooks& hooks() {
    static MainHooks h;
    return h;
}

void reset_hooks() {
    hooks() = MainHooks{};
}

HookGuard install_main_hooks(MainHooks installed) {
    std::uint32_t bits = 0;
    pair_hooks(hooks(), installed, [&bits](std::size_t i, auto& slot, auto& hook) {
        if (!hook) return;
        slot = std::move(hook);
        bits |= std::uint32_t{1} << i;
    });
    HookGuard guard;
    guard.installed_ = bits;
    return guard;
}

HookGuard::HookGuard(HookGuard&& other) noexcept : installed_(std::exchange(other.installed_, 0)) {}

HookGuard& HookGuard::operator=(HookGuard&& other) noexcept {
    if (this != &other) {
        remove();
        installed_ = std::exchange(other.installed_, 0);
    }
    return *this;
}

HookGuard::~HookGuard() {
    remove();
}

void HookGuard::remove() {
    if (installed_ == 0) return;
    MainHooks none;
    pair_hooks(hooks(), none, [this](std::size_t i, auto& slot, auto&) {
        if (installed_ & (std::uint32_t{1} << i)) slot = nullptr;
    });
    installed_ = 0;
}

int installed_hook_count() {
    int count = 0;
    MainHooks none;
    pair_hooks(hooks(), none, [&count](std::size_t, auto& slot, auto&) {
        if (slot) ++count;
    });
    return count;
}

void set_fnaam(const QString& name) {
    // The title follows a change of the name only: until the name first
    // changes, the window keeps its start-up caption.
    if (state().fnaam == name) return;
    state().fnaam = name;
    if (hooks().fnaam_changed) hooks().fnaam_changed();
}

}  // namespace kyv
