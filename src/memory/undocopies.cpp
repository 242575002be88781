#include "memory/undocopies.h"

#include <utility>

#include "memory/hooks.h"

namespace kyv {

BankChannels bank_channels() {
    const State& s = state();
    BankChannels b;
    for (int bank = 0; bank <= kDummyBank; ++bank) {
        for (int ch = 1; ch <= 100; ++ch) {
            for (int f = fld::kFreq; f < kFieldCount; ++f)
                b.fields[bank][ch][f] = s.memdata[bank][ch][f];
            b.comments[bank][ch] = s.memcomment[bank][ch];
        }
    }
    return b;
}

void keep_undo_copies(const BankChannels& before) {
    State& s = state();
    const BankChannels now = bank_channels();
    bool kept = false;
    for (int bank = 0; bank <= kDummyBank; ++bank) {
        if (now.fields[bank] == before.fields[bank] && now.comments[bank] == before.comments[bank])
            continue;
        s.undo_bank[bank] = before.fields[bank];
        s.undo_comment[bank] = before.comments[bank];
        s.undo_available[bank] = 1;
        kept = true;
    }
    if (kept && hooks().undo_changed) hooks().undo_changed();
}

namespace {

struct Applies {
    int depth = 0;
    int kept = 0;
    std::unique_ptr<BankChannels> after;
    ApplyWatch* watch = nullptr;
};

Applies& applies() {
    static Applies a;
    return a;
}

}  // namespace

ApplyStep::ApplyStep() {
    Applies& a = applies();
    if (a.depth++ > 0) return;
    before_ = std::make_unique<BankChannels>(bank_channels());
    if (a.watch && a.watch->begin) a.watch->begin();
}

ApplyStep::~ApplyStep() {
    Applies& a = applies();
    if (--a.depth > 0 || !before_) return;
    keep_undo_copies(*before_);
    a.after = std::make_unique<BankChannels>(bank_channels());
    ++a.kept;
    if (a.watch && a.watch->end) a.watch->end();
}

int applies_kept() {
    return applies().kept;
}

const BankChannels& channels_after_apply() {
    Applies& a = applies();
    if (!a.after) a.after = std::make_unique<BankChannels>(bank_channels());
    return *a.after;
}

ApplyWatch::ApplyWatch(std::function<void()> on_begin, std::function<void()> on_end)
    : begin(std::move(on_begin)), end(std::move(on_end)), outer_(applies().watch) {
    applies().watch = this;
}

ApplyWatch::~ApplyWatch() {
    applies().watch = outer_;
}

}  // namespace kyv
