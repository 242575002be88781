// What the kinds of the trunk and search transfer share in one transfer
// window: the window (their host, link/kindhost.h) and the scripts that talk
// on its port
// now. STOP halts every running script (at once, or at the end of the menu
// walk or bank it is in), so none of them sends another command after that,
// and the window asks `talking()` before it lets a new transfer start.
//
// The status line at STOP. Each step of a kind tells the context what it is
// (`begin`: "the ID tag read") and which part of it it has done last
// (`done`: "bank 3 entry 1-2"). At STOP the status line says at once what is
// being finished ("STOP: finishing bank 3, please wait..": the walk, bank or
// entry in progress, or else the step); when the last script has ended, it
// names what was finished ("Stopped after bank 3", the part done last, or
// "Stopped before ..." the step's first part when none was done) and the
// whole job around it: what the step has done and left (`summary_at_stop`,
// which each step keeps up to date) with the rest of the transfer
// (`KindHost::whole_job_text`), so no progress text stays. The window then
// hears that the scanner is free (`KindHost::talk_ended`).
//
// A script whose port fails, or whose scanner leaves a command unanswered
// (also when it went again) or sends a reply without its CR, ends the
// transfer (`lost`): the status line and a message give the failure
// (link/conversation.h `exchange_failure`) with the command and, in a menu
// walk, the menu the scanner may be left in, also when STOP was waiting for
// a walk or bank that the loss cut short; then the part an upload may have
// left incomplete, and what the step has done and left.
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "link/kindhost.h"
#include "link/portscript.h"
#include "link/stopreport.h"
#include "link/transferkinds.h"
#include "memory/tables.h"
#include "platform/numbers.h"

namespace kyv {

class TrunkContext {
  public:
    explicit TrunkContext(KindHost& host) : host(host) {}
    TrunkContext(const TrunkContext&) = delete;
    TrunkContext& operator=(const TrunkContext&) = delete;

    // The context the trunk kinds of the window of `host` share: made with
    // the first of them, gone with the last (their works go with the
    // window).
    static std::shared_ptr<TrunkContext> of(KindHost& host);

    KindHost& host;

    // A step of a kind begins: `what` is the step ("the list tag read"),
    // `first` its first part ("list tag query 0"); nothing of it is done yet.
    void begin(const QString& what, const QString& first);
    // The part `part` of the running step is done.
    void done(const QString& part) { report_.done(part); }
    // An upload step begins (as `begin`, with what it has to send,
    // `part`, as `summary_at_stop` takes it) and is about to send: the
    // window sends its active banks first (`KindHost::send_active_banks`).
    // False when STOP came meanwhile; the status line then says the step was
    // stopped before its first part, and what the whole transfer keeps.
    bool begin_sending(const QString& what, const QString& first, const JobPart& part);
    // Names values a read could not read (`text`, trunkmsg::not_read or
    // trunkmsg::ids_not_read): in the status line unless `status_line` is
    // false, in TRUNCK.TXT (with those named before in the same transfer)
    // and in a message.
    void tell_not_read(const QString& text, bool status_line = true);
    // Names the commands of an upload that the scanner did not take
    // (`PortScript::not_taken`), and `also` (what the upload left out
    // itself), as `tell_not_read` names values: "Trunk IDs not sent (...):
    // ..." for `what` "Trunk IDs". Nothing when none.
    void tell_not_sent(const QString& what, const PortScript& script,
                       const QStringList& also = {});
    // Names the keys of a read that the scanner did not take, each refused
    // twice, after which the read took the scanner out of its menu the
    // other way (`PortScript::leave`). Nothing when none.
    void tell_keys_not_taken(const QString& what, const PortScript& script);
    // What the status line adds, once a STOP of the running step is wound
    // up, to what was stopped ("Stopped after ...").
    void note_at_stop(const QString& note) { stop_note_ = note; }
    // What the running step has done and left so far ("the search ranges
    // of search banks 1–3", "... of search banks 4–10"): a STOP names it
    // with the whole transfer after what was stopped ("Stopped after search
    // bank 3: ..."), and a scanner lost in the step adds it to the failure's
    // message. Cleared by `begin`.
    void summary_at_stop(const JobPart& part) { part_ = part; }
    // What the running step has done and left, as `summary_at_stop` set it.
    const JobPart& summary() const { return part_; }

    // STOP (also the end of a transfer whose scanner was lost): halts every
    // running script (one inside a walk or bank finishes it first) and says so
    // in the status line when a script of a kind ran.
    void halt_scripts();
    // The scanner or its port is lost: the transfer ends with the failure.
    void lost(const ExchangeFailure& failure);
    // A script may still talk on the port: one has not ended (a script the
    // scanner was lost in sends nothing more, however far it has unwound).
    bool scripts_running() const {
        return std::any_of(scripts_.begin(), scripts_.end(),
                           [](const PortScript* s) { return !s->ended() || !s->lost(); });
    }

    // A script on the window's port for the life of the scope, ended by
    // STOP.
    class Scope {
      public:
        explicit Scope(TrunkContext& ctx)
            : ctx_(ctx),
              script(
                  ctx.host.conversation(), [&h = ctx.host] { return h.stopped(); },
                  [&ctx](const ExchangeFailure& failure) { ctx.lost(failure); }) {
            ctx_.scripts_.push_back(&script);
        }
        ~Scope() {
            std::erase(ctx_.scripts_, &script);
            if (!ctx_.scripts_.empty()) return;
            ctx_.stop_wound_up();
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
    // What STOP waited for is over: the status line names what was done.
    void stop_wound_up();

    std::vector<PortScript*> scripts_;
    StopReport report_;
    // A STOP is being wound up; the named walk, bank or entry it lets
    // finish (empty: none, or an unnamed walk).
    bool stopping_ = false;
    QString finishing_;
    QString stop_note_;
    JobPart part_;
    // The scanner was lost in the running step, and what the status line
    // says of it.
    bool lost_ = false;
    QString lost_status_;
    // What TRUNCK.TXT names as not read in the transfer it was written in.
    QStringList not_read_;
    int not_read_transfer_ = -1;
};

// The work of one kind of this layer in one transfer window (its row is in
// trunklink/enginehost.cpp): it talks through the scripts of the window's
// context, which STOP halts and which keep a new transfer waiting while one
// still talks.
class TrunkKindWork : public KindWork {
  public:
    TrunkKindWork(std::shared_ptr<TrunkContext> ctx, DataKind kind)
        : shared_(std::move(ctx)), ctx_(*shared_), host_(ctx_.host), kind_(kind) {}

    void stop() override { ctx_.halt_scripts(); }
    bool talking() const override { return ctx_.scripts_running(); }

  protected:
    // `what` ("the trunk IDs") of the banks chosen in the window: "the trunk
    // IDs of banks 1–10", "the trunk IDs of bank 3".
    QString of_chosen_banks(const QString& what) const;

  private:
    // The window's context, shared with its other trunk kinds.
    std::shared_ptr<TrunkContext> shared_;

  protected:
    TrunkContext& ctx_;
    KindHost& host_;
    // The kind this work moves, which it hands over with when it is done.
    DataKind kind_;
};

// `bank` is EDACS SCT (type code 9), whose IDs the trunk ID download does
// not read: as the scanner reported it when the window opened, or, for a
// bank whose type the window does not know, as the table says.
inline bool scanner_bank_is_sct(const KindHost& host, int bank) {
    const auto type = host.scanner_trunk_type(bank);
    if (type) return val(*type) == 9;
    return bank >= 0 && bank <= 10 && val(state().trunk_type[bank]) == 9;
}

// The trunk ID download asks for the IDs of `bank`: every bank the scanner
// reported a type of but EDACS SCT; a bank whose type the window does not
// know only when the table holds a trunk system whose IDs it reads (1..8),
// never as a type no read gave.
inline bool id_read_takes(const KindHost& host, int bank) {
    const auto type = host.scanner_trunk_type(bank);
    if (type) return val(*type) != 9;
    if (bank < 0 || bank > 10) return false;
    const double table = val(state().trunk_type[bank]);
    return table >= 1 && table <= 8 && table == static_cast<int>(table);
}

}  // namespace kyv
