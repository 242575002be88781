/*
 * Keeps the per-bank undo copies: a snapshot of every bank's fields, comments and extras is taken
 * before a change and compared with one taken after it, and each bank that differs gets its
 * earlier state as its undo copy. ApplyStep brackets a change; nested steps share one process-wide
 * depth counter, so only the outermost takes the snapshot, keeps the copies and stores the after
 * snapshot that channels_after_apply returns. ApplyWatch stacks callbacks that run at each
 * outermost begin and end.
 */
#include "memory/undocopies.h"

#include <utility>

#include "memory/hooks.h"

namespace kyv {

BankExtras bank_extras(int bank) {
    const State& s = state();
    return {s.bank_tags[bank],      s.trunk_type[bank],     s.trunk_bank_settings[bank],
            s.fleetmap_table[bank], s.trunk_id_table[bank], s.list_tags[bank]};
}

BankChannels bank_channels() {
    const State& s = state();
    BankChannels b;
    for (int bank = 0; bank <= kDummyBank; ++bank) {
        for (int ch = 1; ch <= 100; ++ch) {
            // Only slots 1..100 and fields from fld::kFreq on are copied, so slot 0 and the
            // scratch slot never enter an undo copy.
            for (int f = fld::kFreq; f < kFieldCount; ++f)
                b.fields[bank][ch][f] = s.memdata[bank][ch][f];
            b.comments[bank][ch] = s.memcomment[bank][ch];
        }
        b.extras[bank] = bank_extras(bank);
    }
    return b;
}

void keep_undo_copies(const BankChannels& before) {
    State& s = state();
    const BankChannels now = bank_channels();
    bool kept = false;
    for (int bank = 0; bank <= kDummyBank; ++bank) {
        const bool extras_changed = now.extras[bank] != before.extras[bank];
        if (now.fields[bank] == before.fields[bank] &&
            now.comments[bank] == before.comments[bank] && !extras_changed)
            continue;
        s.undo_bank[bank] = before.fields[bank];
        s.undo_comment[bank] = before.comments[bank];
        // A bank whose extras stayed equal has any older extras record dropped, so its Undo puts
        // back channels only.
        if (extras_changed) {
            s.undo_extras[bank] = State::UndoExtras{before.extras[bank], now.extras[bank]};
        } else {
            s.undo_extras[bank].reset();
        }
        s.undo_available[bank] = 1;
        kept = true;
    }
    if (kept && hooks().undo_changed) hooks().undo_changed();
}

bool restore_undo_extras(int bank) {
    State& s = state();
    if (bank < 0 || bank > kDummyBank || !s.undo_extras[bank]) return false;
    const BankExtras& before = s.undo_extras[bank]->before;
    const BankExtras& after = s.undo_extras[bank]->after;
    bool restored = false;
    const auto put_back = [&restored](auto& part, const auto& was, const auto& left) {
        // A part is put back only while it still holds what the change left and differs from what
        // it found: a part edited again since is left alone.
        if (part != left || part == was) return;
        part = was;
        restored = true;
    };
    put_back(s.bank_tags[bank], before.tag, after.tag);
    put_back(s.trunk_type[bank], before.trunk_type, after.trunk_type);
    put_back(s.trunk_bank_settings[bank], before.settings, after.settings);
    put_back(s.fleetmap_table[bank], before.fleetmap, after.fleetmap);
    put_back(s.trunk_id_table[bank], before.ids, after.ids);
    put_back(s.list_tags[bank], before.list_tags, after.list_tags);
    return restored;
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
    // An inner step only deepens the count and leaves before_ null.
    if (a.depth++ > 0) return;
    before_ = std::make_unique<BankChannels>(bank_channels());
    if (a.watch && a.watch->begin) a.watch->begin();
}

ApplyStep::~ApplyStep() {
    Applies& a = applies();
    // A null before_ marks an inner step, so only the step that took the snapshot keeps copies.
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
    // If no step has ended since the last forget_applies, the tables are snapshotted as they are
    // now.
    if (!a.after) a.after = std::make_unique<BankChannels>(bank_channels());
    return *a.after;
}

ApplyWatch::ApplyWatch(std::function<void()> on_begin, std::function<void()> on_end)
    : begin(std::move(on_begin)), end(std::move(on_end)), outer_(applies().watch) {
    // Watches nest: each new one hides the previous until its destructor restores it, so they must
    // end in reverse order.
    applies().watch = this;
}

ApplyWatch::~ApplyWatch() {
    applies().watch = outer_;
}

void forget_applies() {
    Applies& a = applies();
    a.kept = 0;
    a.after.reset();
}

}  // namespace kyv
