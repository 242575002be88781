/*
 * Keeps the shared and per-bank tag pick-lists filled and hands their display to hooks.
 * add_tag_list clamps the counts, rebuilds a hash index of tag_list whenever tag_count has moved
 * without it, and puts an unseen tag in the slot after the last counted one. reset_tag_counts sets
 * the counts to 0, so the next add rebuilds the index.
 */
#include "memory/taglist.h"

#include "memory/helpers.h"
#include "memory/hooks.h"
#include "memory/tables.h"
#include "platform/ui.h"

namespace kyv {

void add_tag_list(QString& tag, int bank) {
    State& s = state();
    if (s.cfg.easy_tags == 0) return;
    tag = left_trimmed(tag);
    if (tag.isEmpty() || tag == QLatin1String(" ")) {
        ui().set_busy(false);
        return;
    }
    if (s.tag_count > 1000) s.tag_count = 1000;
    for (auto& c : s.bank_tag_count) {
        if (c > 100) c = 100;
    }
    if (s.tag_index_count != s.tag_count) {
        s.tag_index.clear();
        // Walked downward so that, for a tag held twice, the index keeps its lowest slot; slot 0
        // is indexed too.
        for (int i = s.tag_count; i >= 0; --i) s.tag_index.insert(s.tag_list[i], i);
    }
    if (!s.tag_index.contains(tag)) {
        // A full list has its last entry replaced.
        const int at = ++s.tag_count;
        // The slot may still hold an older tag; its index entry is dropped only if it points here,
        // so another copy of that tag stays findable.
        const auto old = s.tag_index.constFind(s.tag_list[at]);
        if (old != s.tag_index.cend() && old.value() == at) s.tag_index.erase(old);
        s.tag_list[at] = tag;
        s.tag_index.insert(tag, at);
    }
    s.tag_index_count = s.tag_count;

    if (bank < 0 || bank > 9) return;  // the Dummy bank has no list of its own
    auto& list = s.bank_tag_list[bank];
    auto& count = s.bank_tag_count[bank];
    for (int i = 0; i <= count; ++i) {
        if (list[i] == tag) return;
    }
    list[++count] = tag;
}

void fill_tag_combos() {
    if (state().cfg.easy_tags == 0) return;
    if (hooks().fill_tag_combos) hooks().fill_tag_combos();
}

void reset_tag_counts() {
    State& s = state();
    if (hooks().clear_tag_combos) hooks().clear_tag_combos();
    s.tag_count = 0;
    s.bank_tag_count.fill(0);
}

}  // namespace kyv
