#include "trunklink/idupload.h"

#include "link/protocol.h"
#include "link/stopreport.h"
#include "memory/listmessage.h"
#include "memory/tables.h"
#include "memory/trunkidfields.h"
#include "platform/programfolder.h"
#include "platform/ui.h"
#include "trunk/idrules.h"
#include "trunk/trunkdata.h"
#include "trunklink/menuwalk.h"
#include "trunklink/trunkmessages.h"
#include "trunklink/trunkwire.h"

namespace kyv {

namespace {

constexpr double kStepWait = 0.1;
constexpr double kOpeningWait = 0.3;

}  // namespace

IdUpload::IdUpload(TrunkContext& ctx, DataKind kind) : ctx_(ctx), host_(ctx.host), kind_(kind) {}

void IdUpload::stop() {
    // An entry that is being sent is finished first, with its log lines.
    if (!in_entry_) log_.close();
}

void IdUpload::start() {
    State& s = state();
    const BankChoice c = host_.bank_choice();
    if (!trunkmsg::choice_made(c, false)) return;
    if (c.option == 0 && s.single_bank_read == 1 && cfg().delid == 1) {
        ui().beep();
        if (ask_before_change(trunkmsg::reconfirm_upload(), Buttons::YesNo, Icon::Critical) !=
            Answer::Yes)
            return;
        s.single_bank_read = 0;
    }

    // An ID the trunk system of its bank cannot take is left out: it is
    // named before anything is sent. The options lock while the message is
    // up, so that the focus, which goes to STOP with them, is heard moving
    // once, to STOP, as the message closes.
    const QStringList refused = refused_table_ids(c.entry_low, c.entry_high);
    if (!refused.isEmpty()) {
        Message m = list_message(QStringLiteral("These trunk IDs do not fit the trunk system of "
                                                "their bank and are not sent (mend them in the ID "
                                                "List):"),
                                 refused);
        m.while_shown = [this] { host_.lock_options(); };
        ui().message(m);
    }
    host_.lock_options();
    const auto list_tag_name = [](int bank, int list) {
        return QStringLiteral("bank %1 list tag %2").arg(bank + 1).arg(list + 1);
    };
    int first = 0, last = -1;
    if (c.option == 0) {
        first = 0;
        last = 9;
    } else if (c.option == 1) {
        first = last = c.picked;
    }
    // What STOP names of the upload: the list tags, then the entries, each
    // up to the one sent last.
    const QString list_tags = last < first ? QString()
                              : QStringLiteral("the list tags of ") +
                                    (first == last ? QStringLiteral("bank ")
                                                   : QStringLiteral("banks ")) +
                                    span_text(first + 1, last + 1);
    const QString ids = QStringLiteral("the trunk IDs of ") +
                        (c.entry_low / 100 == c.entry_high / 100 ? QStringLiteral("bank ")
                                                                 : QStringLiteral("banks ")) +
                        span_text(c.entry_low / 100 + 1, c.entry_high / 100 + 1);
    const auto list_tags_part = [&](int bank, int list) {
        const bool all = bank == last && list == 9;
        JobPart part;
        if (bank >= first)
            part.done << (all ? list_tags
                              : QStringLiteral("the list tags up to ") + list_tag_name(bank, list));
        if (!all && !list_tags.isEmpty())
            part.left << (bank >= first ? QStringLiteral("the list tags after ") +
                                              list_tag_name(bank, list)
                                        : list_tags);
        part.left << ids;
        part.left_many = true;
        return part;
    };
    const auto list_tags_done = [&](int bank, int list) {
        ctx_.summary_at_stop(list_tags_part(bank, list));
    };
    if (!ctx_.begin_sending(QStringLiteral("the list tag upload"),
                            list_tag_name(c.option == 1 ? c.picked : 0, 0),
                            list_tags_part(first - 1, 9)))
        return;
    TrunkContext::Scope run(ctx_);
    PortScript& script = run.script;
    script.send(QStringLiteral("MA001"));
    script.pause_after_sent(kOpeningWait);

    // 0.1 s before each list tag: after the opening pause, and from the tag
    // before.
    bool opening = true;
    for (int b = first; b <= last; ++b) {
        for (int l = 0; l < 10; ++l) {
            if (script.stopped()) return;
            if (!(opening ? script.pause(kStepWait) : script.pause_after_sent(kStepWait))) return;
            opening = false;
            host_.progress(QStringLiteral("Sending List Tags"));
            {
                // A list tag that has gone out gets its reply: STOP then
                // names it sent.
                PortScript::Whole tag(script, list_tag_name(b, l));
                if (script.ended()) return;
                script.send(list_tag_command(b, l, s.list_tags[b][l]));
                if (script.lost()) return;
                ctx_.done(list_tag_name(b, l));
                list_tags_done(b, l);
            }
            host_.set_progress(10 * b + l);
        }
    }
    if (script.stopped()) return;
    host_.progress(QStringLiteral("Done - Sending List Tags"));
    ctx_.begin(QStringLiteral("the ID upload"), trunkmsg::entry_name(c.entry_low));
    // The entries up to `n` sent; `sending_next`: the one after it is being
    // sent.
    const auto entries_done = [&](int n, bool sending_next) {
        JobPart part;
        if (!list_tags.isEmpty()) part.done << list_tags;
        if (n >= c.entry_low)
            part.done << (n == c.entry_high ? ids
                                            : QStringLiteral("the trunk IDs up to ") +
                                                  trunkmsg::entry_name(n));
        const int left_from = n + (sending_next ? 2 : 1);
        if (sending_next) part.in_progress = trunkmsg::entry_name(n + 1);
        if (left_from <= c.entry_high)
            part.left << (left_from > c.entry_low ? QStringLiteral("the trunk IDs from ") +
                                                        trunkmsg::entry_name(left_from)
                                                  : ids);
        part.left_many = true;
        ctx_.summary_at_stop(part);
    };
    entries_done(c.entry_low - 1, false);
    types_sent_.clear();
    log_.open(program_file(QString::fromLatin1(kTrunkLog)));

    // The log keeps what was sent also when STOP or the closing window ends
    // the upload half way.
    bool completed = true;
    int last_sent = c.entry_low - 1;
    for (int n = c.entry_low; n <= c.entry_high && completed; ++n) {
        entries_done(n - 1, true);
        in_entry_ = true;
        completed = send_entry(script, n);
        in_entry_ = false;
        if (completed) {
            ctx_.done(trunkmsg::entry_name(n));
            entries_done(n, false);
            last_sent = n;
        }
    }
    // STOP before an entry began: none is in progress.
    if (!completed && !script.lost()) entries_done(last_sent, false);
    if (completed) completed = !script.stopped();
    log_.close();
    if (!completed) return;
    ctx_.tell_not_sent(QStringLiteral("Trunk IDs"), script);
    host_.kind_done(kind_);
}

bool IdUpload::send_entry(PortScript& script, int index) {
    State& s = state();
    const Settings& c = cfg();
    host_.set_position(QString::number(index));
    if (script.stopped()) return false;
    // STOP lets the entry finish: an ID never stays on the scanner with the
    // tag or flags of the one it replaced.
    const EntryAddress e = entry_address(index);
    PortScript::Whole whole_entry(script, trunkmsg::entry_name(index));
    if (e.bank < 0 || e.bank > 9) return true;
    const QString& type = s.trunk_type[e.bank];

    if (index % 100 == 0) {
        const auto scanner_type = host_.scanner_trunk_type(e.bank);
        const auto tr = type_change_command(e.bank, static_cast<int>(val(type)));
        if (c.keep_scanner_trunk_type == 0 && !scanner_type) {
            // The scanner's type is not known: it keeps its own.
            if (tr) host_.trunk_type_not_sent(e.bank);
        } else if (c.keep_scanner_trunk_type == 0 && type != *scanner_type) {
            host_.progress(QStringLiteral("setting trunktype required.. please wait.."));
            if (tr) {
                // A change on the scanner that STOP names.
                types_sent_.emplace_back(e.bank, *tr);
                const QString sent = trunk_types_sent_text(types_sent_);
                ctx_.note_at_stop(sent.left(1).toUpper() + sent.mid(1) + u'.');
                script.send(*tr);
                host_.set_scanner_trunk_type(e.bank, type);
            }
        }
        script.send(bank_opening_query(e.bank));
        if (!script.pause_after_sent(kStepWait)) return false;
    }

    auto& entry = s.trunk_id_table[e.bank][e.slot()];
    const QString number = QString::number(index);
    if (entry[tid::kId].isEmpty() || entry[tid::kId] == QLatin1String("------")) {
        // The IDs of an EDACS SCT bank are never read from the scanner: an
        // entry empty in the table says nothing of the scanner's.
        if (c.delid != 1 || scanner_bank_is_sct(host_, e.bank)) return true;
        host_.progress(QStringLiteral("Delete ID:") + number);
        script.send(id_delete_command(e));
        return script.pause_after_sent(kStepWait);
    }

    // Left out, and named before the upload.
    if (!id_refusal(type, entry[tid::kId]).isEmpty()) return true;
    host_.progress(QStringLiteral("Sending trunkdata ") + number);
    log_.line(print_number(index));
    log_.line(print_number(0));
    // An EDACS ID goes in its short form; the table keeps it as typed.
    const QString id = wire_id(type, entry[tid::kId]);
    log_.line(id_command(e, id) + u' ' + print_number(id.size()));
    if (!write_logged(script, id_command(e, id), "timeout", "DATA id: ")) return false;
    if (c.fixed_id_write_wait == 1) script.pause_after_sent(kStepWait);

    const QString tag = entry[tid::kTag];
    if (!tag.isEmpty()) {
        log_.line(id_tag_command(e, tag));
        if (!write_logged(script, id_tag_command(e, tag), "timeout1", "DATA tag: ")) return false;
        if (c.fixed_id_write_wait == 1) script.pause_after_sent(kStepWait);
    }
    const bool beep = entry[tid::kBeep] == QLatin1String("1");
    script.send(beep_command(e, beep));
    log_.line(beep_command(e, beep));
    if (!script.pause_after_sent(kStepWait)) return false;

    if (s.model.family() == Family::BC250D) cfg().textra = 0;
    if (cfg().textra == 1 && s.model.family() == Family::BC785D) {
        script.walk(QString::fromLatin1(kTrunkIdMenu), [&] {
            for (const QString& k : record_path(e)) {
                script.send(k);
                script.pause_after_sent(kStepWait);
            }
            script.send(digit_key_command(entry[tid::kRecord] == QLatin1String("1") ? 1 : 2));
            script.pause_after_sent(kStepWait);
            script.send(QString::fromLatin1(kLeaveKey785));
            script.pause_after_sent(kStepWait);
        }, trunkmsg::entry_name(index) + QStringLiteral(" record"));
    }
    return !script.stopped();
}

bool IdUpload::write_logged(PortScript& script, const QString& command, const char* timeout_line,
                            const char* data_label) {
    const auto reply = script.ask(command);
    // A write left unanswered ends the upload; the log says so first.
    if (!reply) {
        if (script.lost()) log_.line(QString::fromLatin1(timeout_line));
        return false;
    }
    if (reply->contains(QLatin1String("OK"))) log_.line(QStringLiteral("OK"));
    if (reply->contains(QLatin1String("ERR"))) log_.line(QStringLiteral("ERR"));
    // With `fixed_id_write_wait` the reply as it came, else after one blank.
    log_.line(QString::fromLatin1(data_label) + (cfg().fixed_id_write_wait == 1 ? QString() : QStringLiteral(" ")) +
              *reply);
    return true;
}

}  // namespace kyv
