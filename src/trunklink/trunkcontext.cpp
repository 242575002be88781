#include "trunklink/trunkcontext.h"

#include <utility>

#include "platform/programfolder.h"
#include "platform/serialport.h"
#include "platform/textfile.h"
#include "platform/ui.h"
#include "trunklink/trunkmessages.h"

namespace kyv {

void TrunkContext::begin(const QString& what, const QString& first) {
    report_.begin(what, first);
    stop_note_.clear();
    part_ = {};
    lost_ = false;
}

bool TrunkContext::begin_sending(const QString& what, const QString& first,
                                 const JobPart& part) {
    begin(what, first);
    part_ = part;
    host.send_active_banks();
    if (!host.stopped()) return true;
    // A scanner that did not answer the active banks has ended the transfer
    // with the time-out, which the status line keeps.
    if (!host.ended_on_timeout()) host.set_status(host.whole_job_text(report_.ended(), {}, &part_));
    return false;
}

void TrunkContext::tell_not_read(const QString& text, bool status_line) {
    if (status_line) host.progress(text);
    if (not_read_transfer_ != host.transfer_number()) not_read_.clear();
    not_read_transfer_ = host.transfer_number();
    not_read_ << text;
    LogFile log;
    log.open(program_file(QString::fromLatin1(kTrunkLog)));
    for (const QString& line : not_read_) log.line(line);
    log.close();
    msgbox(text);
}

void TrunkContext::tell_not_sent(const QString& what, const PortScript& script,
                                 const QStringList& also) {
    const QStringList items = script.not_taken() + also;
    if (items.isEmpty()) return;
    tell_not_read(not_sent_text(what, items));
}

void TrunkContext::tell_keys_not_taken(const QString& what, const PortScript& script) {
    if (script.not_taken().isEmpty()) return;
    tell_not_read(trunkmsg::keys_not_taken(what, script.not_taken()));
}

void TrunkContext::halt_scripts() {
    QString section;
    bool named = false;
    for (PortScript* s : scripts_) {
        s->halt();
        if (section.isEmpty()) {
            section = s->section();
            named = s->section_named();
        }
    }
    if (scripts_.empty()) return;
    if (stopping_) return;  // pressed again while the first one winds up
    stopping_ = true;
    finishing_ = named ? section : QString();
    // A scanner lost meanwhile has ended the transfer with the time-out,
    // which the status line keeps.
    if (!lost_) host.set_status(report_.finishing(section));
}

void TrunkContext::lost(const ExchangeFailure& failure) {
    lost_ = true;
    // What the step has done and left is said with the failure.
    ExchangeFailure told = failure;
    if (!part_.in_progress.isEmpty()) told.details << incomplete_text(part_.in_progress);
    if (const QString summary = job_text(part_, host.reading()); !summary.isEmpty())
        told.details << as_sentence(summary);
    lost_status_ = told.status();
    // STOP was waiting for a walk or bank that the loss cut short: the
    // status line says so (the time-out, which stops the transfer itself,
    // says it in its own words).
    const bool stopping = stopping_;
    host.end_on_failure(told);
    if (stopping) host.set_status(lost_status_);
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
        if (!lost_)
            host.set_status(trunkmsg::comm_timeout());
        else if (!host.ended_on_timeout())
            host.set_status(lost_status_);
        return;
    }
    const QString note = std::exchange(stop_note_, QString());
    QString text = host.whole_job_text(report_.ended(), {}, &part_);
    if (!note.isEmpty()) text += QStringLiteral(". ") + note;
    host.set_status(text);
}

std::shared_ptr<TrunkContext> TrunkContext::of(KindHost& host) {
    // The contexts of the windows open now.
    static std::vector<std::weak_ptr<TrunkContext>> live;
    std::erase_if(live, [](const std::weak_ptr<TrunkContext>& c) { return c.expired(); });
    for (const std::weak_ptr<TrunkContext>& c : live)
        if (auto ctx = c.lock(); ctx && &ctx->host == &host) return ctx;
    auto ctx = std::make_shared<TrunkContext>(host);
    live.push_back(ctx);
    return ctx;
}

QString TrunkKindWork::of_chosen_banks(const QString& what) const {
    const BankChoice c = host_.bank_choice();
    if (c.option == 1 && c.picked >= 0)
        return what + QStringLiteral(" of bank %1").arg(c.picked + 1);
    return what + QStringLiteral(" of banks ") + span_text(c.first_bank + 1, c.last_bank + 1);
}

}  // namespace kyv
