#include "link/directtune.h"

#include "link/conversation.h"
#include "link/protocol.h"
#include "memory/tables.h"
#include "platform/serialport.h"

namespace kyv {

DirectTune::DirectTune() = default;
DirectTune::~DirectTune() = default;

void DirectTune::on_cursor_moved(int current_bank, int row) {
    if (!enabled_) return;
    // The Dummy bank's channels 1001..1100 do not exist in the scanner; a row
    // outside 1..100 is no channel at all.
    if (current_bank < 0 || current_bank > 9 || row < 1 || row > 100) return;
    if (!port_) port_ = make_serial_port();
    SerialPort& port = *port_;
    apply_baud(port);
    port.set_comm_port(cfg().port);
    port.set_rthreshold(0);
    // Held by this object already (it never stays open): stop quietly. Any
    // other failure lets the following steps fail quietly as well.
    if (port.open() == comerr::kAlreadyOpen) return;
    const int channel = row + 100 * current_bank;
    Conversation(port).tell(QStringLiteral("MA") + channel_text(channel));
    port.close();
}

}  // namespace kyv
