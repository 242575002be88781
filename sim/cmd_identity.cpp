// Identity and the start commands: "SI", "VR", "IDF", "CDF", "QUF".
#include "sim/commands.h"
#include "sim/scanner.h"

namespace kyv::sim {

KYV_SIM_FEATURE(identity, f) {
    f.command("SI", [](Scanner& s, const QByteArray& cmd) {
        // Only the bare "SI" is answered, with the model name converted to Latin-1; any longer
        // command beginning with "SI" is passed on.
        return cmd == "SI" ? Answer::reply("SI " + s.name().toLatin1()) : Answer::pass();
    });
    f.command("VR", [](Scanner& s, const QByteArray& cmd) {
        return cmd == "VR" ? Answer::reply(s.version) : Answer::pass();
    });
    for (const char* start : {"IDF", "CDF", "QUF"}) {
        // Each start command is acknowledged only when sent exactly.
        f.command(start, [start](Scanner&, const QByteArray& cmd) {
            return cmd == start ? Answer::ok() : Answer::pass();
        });
    }
}

}  // namespace kyv::sim
