// What the kinds of the trunk and search transfer share in one transfer
// window: the window (`TrunkHost`) and the scripts that talk on its port
// now. STOP halts every running script (at once, or at the end of the menu
// walk or bank it is in), so none of them sends another command after that,
// and the window asks `talking()` before it lets a new transfer start. While
// a halted script finishes its walk or bank the status line says so; when
// the last script has ended the window hears that the scanner is free
// (`TrunkHost::talk_ended`), and the status line names what was finished (or,
// when the port failed meanwhile, that the scanner was lost).
// A script whose port fails, or (when it watches for silence) whose scanner
// stops answering, ends the transfer (`TrunkHost::comm_lost`).
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/serialport.h"
#include "trunklink/portscript.h"
#include "trunklink/trunkhost.h"
#include "trunklink/trunkmessages.h"

namespace kyv {

class TrunkContext {
  public:
    explicit TrunkContext(TrunkHost& host) : host(host) {}
    TrunkContext(const TrunkContext&) = delete;
    TrunkContext& operator=(const TrunkContext&) = delete;

    TrunkHost& host;

    // Halts every running script (STOP); one that is inside a walk or bank
    // finishes it first, and the status line says so.
    void halt_scripts() {
        for (PortScript* s : scripts_) {
            s->halt();
            if (finishing_.isEmpty()) finishing_ = s->section();
        }
        if (!finishing_.isEmpty())
            host.set_status(QStringLiteral("STOP: finishing ") + finishing_ +
                            QStringLiteral(", please wait.."));
    }
    bool scripts_running() const { return !scripts_.empty(); }

    // A script on the window's port for the life of the scope, ended by
    // STOP.
    class Scope {
      public:
        explicit Scope(TrunkContext& ctx)
            : ctx_(ctx),
              script(
                  ctx.host.port(), [&h = ctx.host] { return h.stopped(); },
                  [&h = ctx.host] { h.comm_lost(); }) {
            ctx_.scripts_.push_back(&script);
        }
        ~Scope() {
            std::erase(ctx_.scripts_, &script);
            if (!ctx_.scripts_.empty()) return;
            // A port that failed meanwhile cut the walk or bank short.
            if (const QString finished = std::exchange(ctx_.finishing_, QString());
                !finished.isEmpty())
                ctx_.host.set_status(ctx_.host.port().is_open()
                                         ? QStringLiteral("Stopped after ") + finished
                                         : trunkmsg::comm_timeout());
            ctx_.host.talk_ended();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        TrunkContext& ctx_;

      public:
        PortScript script;
    };

  private:
    std::vector<PortScript*> scripts_;
    // The walk or bank that halted scripts finish.
    QString finishing_;
};

}  // namespace kyv
