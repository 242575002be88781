#include "trunklink/trunkcontext.h"

#include "platform/serialport.h"
#include "trunklink/trunkmessages.h"

namespace kyv {

void TrunkContext::begin(const QString& what, const QString& first) {
    what_ = what;
    first_ = first;
    done_.clear();
    lost_ = false;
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
    if (lost_) {
        host.set_stop_status(trunkmsg::comm_timeout());
    } else {
        host.set_stop_status(QStringLiteral("STOP: finishing ") +
                             (section.isEmpty() ? what_ : section) +
                             QStringLiteral(", please wait.."));
    }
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
    QString text;
    // A port that failed meanwhile cut the walk or bank short.
    if (lost_ || !host.port().is_open())
        text = trunkmsg::comm_timeout();
    else if (!finishing_.isEmpty())
        text = QStringLiteral("Stopped after ") + finishing_;
    else if (!done_.isEmpty())
        text = QStringLiteral("Stopped after ") + done_;
    else
        text = QStringLiteral("Stopped before ") + first_;
    finishing_.clear();
    host.set_stop_status(text);
}

}  // namespace kyv
