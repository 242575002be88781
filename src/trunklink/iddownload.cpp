#include "trunklink/iddownload.h"

#include <algorithm>

#include "link/protocol.h"
#include "memory/tables.h"
#include "memory/trunkidfields.h"
#include "platform/ui.h"
#include "trunklink/menuwalk.h"
#include "trunklink/trunkmessages.h"
#include "trunklink/trunkwire.h"

namespace kyv {

namespace {

constexpr double kIdDisplayWait = 0.1;
// The list tag read reads those of every bank.
const QString kAllListTags = QStringLiteral("the list tags of banks 1") + QChar(0x2013) +
                             QStringLiteral("10");

// The values the download has read of an entry; no value where none was.
struct EntryRead {
    std::optional<QString> id, tag, record, beep;
};

// What an entry the download has read holds: the values read where a value
// was read; the fields the download does not read keep their value with
// "Merge Data", and are emptied without it.
std::array<QString, kTrunkIdFieldCount> read_entry_fields(
    const std::array<QString, kTrunkIdFieldCount>& old, bool merge, const EntryRead& read) {
    std::array<QString, kTrunkIdFieldCount> out;
    if (merge) out = old;
    const std::pair<int, const std::optional<QString>*> values[] = {
        {tid::kId, &read.id}, {tid::kTag, &read.tag}, {tid::kRecord, &read.record},
        {tid::kBeep, &read.beep}};
    for (const auto& [field, value] : values)
        if (*value) out[static_cast<std::size_t>(field)] = **value;
    return out;
}

// "The ID read has emptied the 95 entries of bank 3 that hold no ID on the
// scanner." for the counts by bank; empty when none was.
QString emptied_text(const std::array<int, 10>& emptied) {
    QStringList banks;
    int total = 0;
    for (int b = 0; b < 10; ++b) {
        if (emptied[b] == 0) continue;
        banks << QString::number(b + 1);
        total += emptied[b];
    }
    if (banks.isEmpty()) return {};
    return QStringLiteral("The ID read has emptied the %1 %2 of %3 %4 that hold no ID on the "
                          "scanner.")
        .arg(total)
        .arg(total == 1 ? QStringLiteral("entry") : QStringLiteral("entries"))
        .arg(banks.size() == 1 ? QStringLiteral("bank") : QStringLiteral("banks"))
        .arg(banks.join(QStringLiteral(", ")));
}

// The trunk IDs of the chosen entries (`low`..`high`): "the trunk IDs of
// banks 1–10", "the trunk IDs of bank 3".
QString ids_of(int low, int high) {
    const int first = low / 100 + 1, last = high / 100 + 1;
    return QStringLiteral("the trunk IDs of ") +
           (first == last ? QStringLiteral("bank ") : QStringLiteral("banks ")) +
           span_text(first, last);
}

// The trunk IDs of the entries `entries` (in order): "the trunk IDs of bank
// 3 entries 1-1, 1-4 and of bank 4 entries 2-3".
QString entries_text(const std::vector<int>& entries) {
    QStringList banks;
    for (const auto& [bank, places] : trunkmsg::entry_places_by_bank(entries))
        banks << QStringLiteral("bank %1 %2 ")
                         .arg(bank + 1)
                         .arg(places.size() == 1 ? QStringLiteral("entry")
                                                 : QStringLiteral("entries")) +
                     places.join(QStringLiteral(", "));
    return QStringLiteral("the trunk IDs of ") + banks.join(QStringLiteral(" and of "));
}

}  // namespace

IdDownload::IdDownload(TrunkContext& ctx, DataKind kind) : ctx_(ctx), host_(ctx.host), kind_(kind) {}

void IdDownload::start() {
    const BankChoice c = host_.bank_choice();
    if (!trunkmsg::choice_made(c, true)) return;
    host_.lock_options();
    choice_ = c;
    merge_ = host_.merge();
    state().single_bank_read = c.option == 1 ? 1 : 0;
    unread_.clear();
    unread_lists_.clear();
    unknown_types_.clear();
    ids_ = {};
    TrunkContext::Scope run(ctx_);
    PortScript& script = run.script;
    if (!read_list_tags(script) || !read_ids(script)) return;
    const std::array<int, 10> emptied = store_ids();
    const EntriesEnd end = read_entries(script, emptied);
    if (end == EntriesEnd::Done) {
        if (!unread_.empty() || !unread_lists_.empty() || !unknown_types_.empty())
            ctx_.tell_not_read(unread_text());
        host_.kind_done(kind_);
        return;
    }
    // STOP ended the read: the entries whose replies did not come are named
    // as at the end of a read (the status line says it along with STOP).
    if (end == EntriesEnd::Stopped && (!unread_.empty() || !unread_lists_.empty()))
        ctx_.tell_not_read(unread_text(), false);
}

void IdDownload::open_step(PortScript& script, const char* opening) {
    script.ask(QString::fromLatin1(opening));
    if (host_.pause_secs() > 0) script.pause(host_.pause_secs());
}

bool IdDownload::poll_step(PortScript& script, const std::vector<int>& positions,
                           const QStringList& queries, const QString& status, const QString& part,
                           QString& replies) {
    // The part done is the last query whose reply and all before it came.
    std::vector<bool> came(static_cast<std::size_t>(queries.size()), false);
    std::size_t done = 0;
    const auto sent = [&](int i) {
        const int n = positions[static_cast<std::size_t>(i)];
        host_.set_position(QString::number(n));
        host_.progress(status + QString::number(n));
    };
    const auto reply = [&](int i, const QString& lines) {
        replies += lines;
        came[static_cast<std::size_t>(i)] = true;
        const std::size_t before = done;
        while (done < came.size() && came[done]) ++done;
        if (done > before) ctx_.done(part + QString::number(positions[done - 1]));
    };
    if (!script.pause_after_sent(host_.poll_pause())) return false;
    return script.poll(queries, host_.poll_pause(), reply, sent);
}

bool IdDownload::end_step(PortScript& script, const QString& status) {
    if (!script.pause_after_sent(host_.poll_pause())) return false;
    host_.progress(status);
    state().tags_read = 1;
    ui().set_busy(false);
    return true;
}

bool IdDownload::read_list_tags(PortScript& script) {
    ctx_.begin(QStringLiteral("the list tag read"), QStringLiteral("list tag query 0"));
    // Nothing is stored until every list tag has come.
    ctx_.summary_at_stop(
        JobPart({}, {kAllListTags, ids_of(choice_.entry_low, choice_.entry_high)}, true));
    host_.progress(QStringLiteral("Reading ID list tags"));
    open_step(script, kListTagOpening);
    std::vector<int> positions;
    QStringList queries;
    for (int n = 0; n < 100; ++n) {
        positions.push_back(n);
        queries << list_tag_query(n / 10, n % 10);
    }
    QString replies;
    if (!poll_step(script, positions, queries, QStringLiteral("Read ID list tags/ "),
                   QStringLiteral("list tag query "), replies))
        return false;
    if (!end_step(script, QStringLiteral("ID tags read Ok"))) return false;
    host_.progress(QStringLiteral("Filter ID list tag"));
    const ListTagReplies tags = parse_list_tags(replies);
    for (int b = 0; b < 10; ++b) {
        for (int l = 0; l < 10; ++l) {
            if (tags[b][l])
                state().list_tags[b][l] = *tags[b][l];
            else
                unread_lists_.emplace_back(b, l);
        }
    }
    return true;
}

bool IdDownload::read_ids(PortScript& script) {
    ctx_.begin(QStringLiteral("the ID read"), QStringLiteral("ID query %1").arg(choice_.entry_low));
    // Nothing of the IDs is stored until every ID has come.
    ctx_.summary_at_stop(
        JobPart({kAllListTags}, {ids_of(choice_.entry_low, choice_.entry_high)}, true));
    host_.progress(QStringLiteral("Reading id's"));
    open_step(script, kIdOpening);
    std::vector<int> positions;
    QStringList queries;
    // A bank whose type is not known and that the table holds as no trunk
    // system is passed over, and named (one the table holds as EDACS SCT is
    // passed over as such a bank is).
    for (int b = choice_.entry_low / 100; b <= choice_.entry_high / 100 && b <= 9; ++b)
        if (!host_.scanner_trunk_type(b) && !id_read_takes(host_, b) &&
            !scanner_bank_is_sct(host_, b))
            unknown_types_.push_back(b);
    for (int n = choice_.entry_low; n <= choice_.entry_high; ++n) {
        const int b = n / 100;
        // The banks whose IDs are not read (EDACS SCT on the scanner, or a
        // bank of no known trunk system) are passed over, a run of them at
        // once; one bank alone, or the last bank, ends the read.
        if (!id_read_takes(host_, b)) {
            if (b == 9 || choice_.option == 1) break;
            int run = 0;
            for (int k = b; k <= 9 && !id_read_takes(host_, k); ++k) ++run;
            n = 100 * (b + run);
            if (n > choice_.entry_high) break;
        }
        positions.push_back(n);
        queries << id_query(entry_address(n));
    }
    QString replies;
    if (!poll_step(script, positions, queries, QStringLiteral("Read ID list / "),
                   QStringLiteral("ID query "), replies))
        return false;
    if (!end_step(script, QStringLiteral("ID read Ok"))) return false;
    host_.progress(QStringLiteral("Filter ID"));
    ids_ = parse_trunk_ids(replies);
    return true;
}

std::array<int, 10> IdDownload::store_ids() {
    State& s = state();
    std::array<int, 10> emptied{};
    // The entries the scanner holds no ID in are read now; an entry whose
    // reply held none keeps what it holds. The banks the ID step skipped
    // are not touched.
    for (int n = choice_.entry_low; n <= choice_.entry_high; ++n) {
        const EntryAddress e = entry_address(n);
        if (e.bank < 0 || e.bank > 9 || !id_read_takes(host_, e.bank)) continue;
        const std::optional<QString>& id = ids_[e.bank][e.slot()];
        auto& entry = s.trunk_id_table[e.bank][e.slot()];
        if (!id) {
            unread_.push_back(n);
        } else if (id->isEmpty()) {
            entry = read_entry_fields(
                entry, merge_,
                {.id = QString(), .tag = QString(), .record = QString(), .beep = QString()});
            ++emptied[e.bank];
        }
    }
    return emptied;
}

bool IdDownload::has_id_to_read(int n) const {
    const EntryAddress e = entry_address(n);
    if (e.bank < 0 || e.bank > 9 || !id_read_takes(host_, e.bank)) return false;
    const std::optional<QString>& id = ids_[e.bank][e.slot()];
    return id && !id->isEmpty();
}

IdDownload::EntriesEnd IdDownload::read_entries(PortScript& script,
                                                const std::array<int, 10>& emptied) {
    int first = choice_.entry_low;
    while (first <= choice_.entry_high && !has_id_to_read(first)) ++first;
    ctx_.begin(QStringLiteral("the ID tag read"), first <= choice_.entry_high
                                                      ? trunkmsg::entry_name(first)
                                                      : QStringLiteral("the ID tags"));
    host_.progress(QStringLiteral("Reading list tags"));
    std::vector<int> entries;
    for (int n = choice_.entry_low; n <= choice_.entry_high; ++n)
        if (has_id_to_read(n)) entries.push_back(n);
    // The entries whose replies have not all come, and those of them the
    // scanner has answered with an error.
    std::vector<char> pending(entries.size(), 1);
    std::vector<char> refused(entries.size(), 0);
    // What the step has read so far: the entries up to the first still
    // pending (those the scanner holds no ID in were emptied by the ID step,
    // which STOP names apart).
    const auto note_progress = [&] {
        // The last entry stored, and those before it still to come.
        std::optional<std::size_t> last;
        for (std::size_t k = 0; k < entries.size(); ++k)
            if (!pending[k]) last = k;
        JobPart part({kAllListTags}, {}, true);
        if (last) {
            part.done << QStringLiteral("the trunk IDs up to ") +
                             trunkmsg::entry_name(entries[*last]);
            std::vector<int> gaps;
            for (std::size_t k = 0; k < *last; ++k)
                if (pending[k]) gaps.push_back(entries[k]);
            if (!gaps.empty()) part.left << entries_text(gaps);
        }
        const std::size_t after = last ? *last + 1 : 0;
        if (after < entries.size())
            part.left << (last ? QStringLiteral("the trunk IDs after ") +
                                     trunkmsg::entry_name(entries[*last])
                               : QStringLiteral("the trunk IDs the scanner holds in ") +
                                     ids_of(choice_.entry_low, choice_.entry_high)
                                         .mid(QStringLiteral("the trunk IDs of ").size()));
        ctx_.summary_at_stop(part);
    };
    note_progress();
    // STOP (not a lost scanner) ended the read: what the ID step emptied and
    // the entries not read are named along with what STOP says, once it is
    // wound up.
    const QString changed = emptied_text(emptied);
    const auto ended = [&] {
        if (script.lost()) return EntriesEnd::Lost;
        for (std::size_t k = 0; k < entries.size(); ++k)
            if (pending[k] && refused[k]) unread_.push_back(entries[k]);
        QStringList notes;
        if (!changed.isEmpty()) notes << changed;
        if (!unread_.empty() || !unread_lists_.empty()) notes << unread_text();
        if (!notes.isEmpty()) ctx_.note_at_stop(notes.join(u' '));
        return EntriesEnd::Stopped;
    };
    if (!changed.isEmpty()) ctx_.note_at_stop(changed);
    script.ask(QString::fromLatin1(kIdOpening));
    script.pause_after_sent(host_.poll_pause());
    if (script.stopped()) return ended();
    const bool records = cfg().textra == 1 && state().model.family() == Family::BC785D;
    // The tag and beep alert of the entries ("TA I" then "BA I" of each) as
    // a paced poll: all of them at once, or one entry at a time when its
    // record walk follows.
    std::vector<QString> tags(entries.size()), beeps(entries.size());
    const auto poll_entries = [&](std::size_t from, std::size_t to) {
        QStringList queries;
        for (std::size_t k = from; k < to; ++k) {
            const EntryAddress e = entry_address(entries[k]);
            queries << id_tag_query(e) << beep_query(e);
        }
        const auto sent = [&](int i) {
            const int n = entries[from + static_cast<std::size_t>(i / 2)];
            host_.set_position(QString::number(n));
            host_.progress((i % 2 == 0 ? QStringLiteral("Read ID tags / ")
                                       : QStringLiteral("Read ID beep alert / ")) +
                           QString::number(n));
        };
        const auto reply = [&](int i, const QString& lines) {
            const std::size_t k = from + static_cast<std::size_t>(i / 2);
            (i % 2 == 0 ? tags : beeps)[k] = lines;
            // Without a record walk an entry is complete with its two replies.
            if (!records && !tags[k].isEmpty() && !beeps[k].isEmpty()) {
                store_entry(entries[k], tags[k], beeps[k], std::nullopt, false, pending[k]);
                note_progress();
            }
        };
        const auto error = [&](int i) { refused[from + static_cast<std::size_t>(i / 2)] = 1; };
        return script.poll(queries, host_.poll_pause(), reply, sent, error);
    };
    if (!records) {
        if (!poll_entries(0, entries.size())) return ended();
        // An entry whose reply held no value is named.
        for (std::size_t k = 0; k < entries.size(); ++k)
            if (pending[k]) store_entry(entries[k], tags[k], beeps[k], std::nullopt, false, pending[k]);
    } else {
        for (std::size_t k = 0; k < entries.size(); ++k) {
            if (script.stopped()) return ended();
            if (!poll_entries(k, k + 1)) return ended();
            script.pause_after_sent(host_.poll_pause());
            if (script.stopped()) return ended();
            const std::optional<QString> record = read_record(script, entry_address(entries[k]));
            if (script.stopped()) return ended();
            store_entry(entries[k], tags[k], beeps[k], record, true, pending[k]);
            note_progress();
        }
    }
    if (script.stopped()) return ended();
    if (!unread_.empty() || !unread_lists_.empty()) host_.progress(unread_text());
    return EntriesEnd::Done;
}

void IdDownload::store_entry(int index, const QString& tag_reply, const QString& beep_reply,
                             const std::optional<QString>& record, bool records, char& pending) {
    const EntryAddress e = entry_address(index);
    const std::optional<QString> tag = parse_id_tag(tag_reply, e);
    const std::optional<QString> beep = parse_beep(beep_reply, e);
    if (tag && beep && (record || !records)) {
        auto& entry = state().trunk_id_table[e.bank][e.slot()];
        // The ID in the form the table gave it, when it is the same ID.
        const QString id =
            table_id(state().trunk_type[e.bank], *ids_[e.bank][e.slot()], entry[tid::kId]);
        entry = read_entry_fields(entry, merge_,
                                  {.id = id, .tag = tag, .record = record, .beep = beep});
    } else {
        unread_.push_back(index);
    }
    pending = 0;
    ctx_.done(trunkmsg::entry_name(index));
}

std::optional<QString> IdDownload::read_record(PortScript& script, const EntryAddress& e) {
    std::optional<QString> display;
    script.walk(QString::fromLatin1(kTrunkIdMenu), [&] {
        for (const QString& k : record_path(e)) {
            script.send(k);
            script.key_pause();
        }
        display = script.ask(QStringLiteral("LCD"));
        script.pause_after_sent(kIdDisplayWait);
        if (display) state().line_buffer = *display;
        script.send(QString::fromLatin1(kLeaveKey785));
        script.key_pause();
    });
    if (!display || !display_complete(*display, DisplayKind::Whole)) return std::nullopt;
    return parse_record_choice(*display);
}

QString IdDownload::unread_text() {
    QStringList parts;
    if (!unread_.empty()) {
        // By bank, list and place in the list, the tenth entry (digit 0) last.
        const auto place = [](int n) { return 10 * (n / 10) + (n % 10 == 0 ? 10 : n % 10); };
        std::sort(unread_.begin(), unread_.end(),
                  [&](int a, int b) { return place(a) < place(b); });
        parts << trunkmsg::ids_not_read(unread_);
    }
    if (!unread_lists_.empty()) {
        // "bank 2 lists 3, 4".
        std::vector<std::pair<QString, QStringList>> banks;
        int bank = -1;
        for (const auto& [b, l] : unread_lists_) {
            if (b != bank) banks.push_back({QStringLiteral("bank %1 list").arg(b + 1), {}});
            bank = b;
            banks.back().second << QString::number(l + 1);
        }
        for (auto& [place, lists] : banks)
            if (lists.size() > 1) place += u's';
        parts << not_read_text(QStringLiteral("List tags"), banks);
    }
    if (!unknown_types_.empty()) {
        QStringList banks;
        for (int b : unknown_types_) banks << QString::number(b + 1);
        parts << QStringLiteral("Trunk IDs not read: %1 %2 (the trunk type was not read when this "
                                "window opened); their old values are kept.")
                     .arg(unknown_types_.size() == 1 ? QStringLiteral("bank") : QStringLiteral("banks"),
                          banks.join(QStringLiteral(", ")));
    }
    return parts.join(u' ');
}

}  // namespace kyv
