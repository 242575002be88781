#include "trunklink/trunkcontext.h"

#include <utility>

#include "platform/serialport.h"
#include "trunklink/trunkmessages.h"

namespace kyv {

void TrunkContext::begin(const QString& what, const QString& first) {
    report_.begin(what, first);
    stop_note_.clear();
    lost_ = false;
}

bool TrunkContext::begin_sending(const QString& what, const QString& first) {
    begin(what, first);
    host.sending_starts();
    if (!host.stopped()) return true;
    host.set_stop_status(report_.ended());
    return false;
}

void TrunkContext::halt_scripts(bool polling) {
    QString section;
    bool named = false;
    for (PortScript* s : scripts_) {
        s->halt();
        if (section.isEmpty()) {
            section = s->section();
            named = s->section_named();
        }
    }
    if (scripts_.empty() && !polling) return;
    if (stopping_) return;  // pressed again while the first one winds up
    stopping_ = true;
    finishing_ = named ? section : QString();
    host.set_stop_status(lost_ ? trunkmsg::comm_timeout() : report_.finishing(section));
    // A poll ends at once: nothing is left to wait for.
    if (scripts_.empty()) stop_wound_up();
}

void TrunkContext::lost() {
    lost_ = true;
    host.comm_lost();
    // STOP was waiting for a walk or bank that the loss cut short.
    if (stopping_) host.set_stop_status(trunkmsg::comm_timeout());
}

void TrunkContext::stop_wound_up() {
    if (!stopping_) return;
    stopping_ = false;
    // A port that failed meanwhile cut the walk or bank short; else the one
    // STOP waited for is done now.
    const bool cut = lost_ || !host.port().is_open();
    if (const QString finished = std::exchange(finishing_, QString()); !cut && !finished.isEmpty())
        report_.done(finished);
    if (cut) {
        host.set_stop_status(trunkmsg::comm_timeout());
        return;
    }
    const QString note = std::exchange(stop_note_, QString());
    host.set_stop_status(note.isEmpty() ? report_.ended() : report_.ended() + u'.' + u' ' + note);
}

}  // namespace kyv
