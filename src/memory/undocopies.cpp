#include "memory/undocopies.h"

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

}  // namespace kyv
