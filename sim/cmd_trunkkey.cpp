// The TRUNK key held outside a menu ("KEY13H") switches trunk tracking on for
// the channel selected last.
#include "sim/commands.h"
#include "sim/scanner.h"

namespace kyv::sim {

KYV_SIM_FEATURE(trunkkey, f) {
    f.on_key([](Scanner& s, const Key& k) {
        if (!s.menu.open() && k.code == 13 && k.held) s.channel(s.selected).trunk = true;
    });
}

}  // namespace kyv::sim
