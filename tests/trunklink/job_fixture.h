// The transfer window on the in-process scanner (link/transfer_fixture.h,
// support/inprocess_scanner.h) for walks that run a kind many times: STOP
// at every command of a kind, a key refused at every place, every trunk
// type's IDs on every model. The scanner on the line is the simulator's
// model in-process, its replies handed in as the window waits on the test
// clock, so a run takes no real time to speak of.
//
// What a kind moves is looked at unit by unit (`units`): the parts a read
// takes whole or keeps, and an upload sends whole or leaves as the scanner
// had them: a channel, a bank's priority channel and tag, a scan list's tag,
// a trunk ID entry, a bank's trunk settings (with its fleet map and base
// configurations), a search range. Each unit is a key ("channel 12", "bank
// 3") and a text of all it holds, in the table or on the scanner.
#pragma once

#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "link/kyvomm8.h"
#include "link/transfer_fixture.h"
#include "link/transferkinds.h"
#include "memory/scannermodel.h"
#include "memory/tables.h"
#include "sim/keypad.h"
#include "sim/trunkstate.h"
#include "support/channels.h"
#include "support/qt_printers.h"
#include "trunk_fixture.h"

namespace kyv::test {

using Units = std::map<QString, QString>;

// The tables a transfer may change, taken and put back whole: the trunk and
// search tables (trunk_fixture.h) and the channels, priority channels, bank
// tags and trunk types.
struct TableCopy {
    TrunkTables trunk;
    decltype(State::memdata) memdata;
    decltype(State::memcomment) memcomment;
    decltype(State::priority_channel) priority_channel;
    decltype(State::bank_tags) bank_tags;
    decltype(State::trunk_type) trunk_type;
    static TableCopy now() {
        const State& s = state();
        return {TrunkTables::now(), s.memdata,   s.memcomment,
                s.priority_channel, s.bank_tags, s.trunk_type};
    }
    void restore() const {
        trunk.restore();
        State& s = state();
        s.memdata = memdata;
        s.memcomment = memcomment;
        s.priority_channel = priority_channel;
        s.bank_tags = bank_tags;
        s.trunk_type = trunk_type;
    }
};

// The units of the tables a kind's read stores (its row's `stores`), with
// what each holds in the table now. A table the test does not know fails
// the test: a new kind's units are to be named here.
inline Units table_units(const DataKindRow& row) {
    const State& s = state();
    Units out;
    for (const char* table : row.stores) {
        const QByteArray name(table);
        if (name == "memdata") {
            for (int n = 1; n <= 1000; ++n) {
                const int bank = (n - 1) / 100, slot = n - 100 * bank;
                out[QStringLiteral("channel %1").arg(n)] =
                    data_fields(s.memdata[bank][slot]).join(u'|');
            }
        } else if (name == "priority_channel") {
            for (int b = 0; b < 10; ++b)
                out[QStringLiteral("priority %1").arg(b + 1)] = QString::number(s.priority_channel[b]);
        } else if (name == "trunk_id_table") {
            for (int b = 0; b < 10; ++b)
                for (int slot = 0; slot < 100; ++slot) {
                    const auto& e = s.trunk_id_table[b][slot];
                    out[QStringLiteral("entry %1").arg(100 * b + slot)] =
                        QStringList{e[0], e[1], e[2], e[3]}.join(u'|');
                }
        } else if (name == "list_tags") {
            for (int b = 0; b < 10; ++b)
                for (int l = 0; l < 10; ++l)
                    out[QStringLiteral("list tag %1").arg(10 * b + l)] = s.list_tags[b][l];
        } else if (name == "trunk_bank_settings" || name == "fleetmap_table") {
            for (int b = 0; b < 10; ++b) {
                QStringList all;
                for (const QString& item : s.trunk_bank_settings[b]) all << item;
                for (const auto& config : s.fleetmap_table[b])
                    for (const QString& item : config) all << item;
                out[QStringLiteral("bank %1").arg(b + 1)] = all.join(u'|');
            }
        } else if (name == "sd_table") {
            for (int r = 0; r < 10; ++r) {
                QStringList fields;
                for (int f = 0; f < 5; ++f) fields << s.sd_table[r][f];
                out[QStringLiteral("search bank %1").arg(r + 1)] = fields.join(u'|');
            }
        } else if (name == "memcomment" || name == "trunk_type") {
            // Comments go with their channels; the read takes no trunk type.
        } else {
            ADD_FAILURE() << "a table the test does not know: " << table;
        }
    }
    return out;
}

// The units of the scanner that a kind's upload sends (its row's `stores`
// name the tables whose counterparts they are), and the bank tags and
// priority channels that end an upload.
inline Units scanner_units(sim::Scanner& sc, const DataKindRow& row) {
    Units out;
    const auto yes = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    const auto bytes = [](const QByteArray& b) { return QString::fromLatin1(b); };
    for (int b = 0; b < 10; ++b) {
        out[QStringLiteral("priority %1").arg(b + 1)] = QString::number(sc.priority[b]);
        out[QStringLiteral("bank tag %1").arg(b + 1)] = bytes(sc.bank_tags[b]);
    }
    auto& trunk = sc.feature_state<sim::TrunkMemory>();
    auto& search = sc.feature_state<sim::SearchBanks>();
    for (const char* table : row.stores) {
        const QByteArray name(table);
        if (name == "memdata") {
            for (int n = 1; n <= 1000; ++n) {
                const sim::Channel& c = sc.channel(n);
                out[QStringLiteral("channel %1").arg(n)] =
                    QStringList{bytes(c.freq), yes(c.trunk), QString::number(c.delay), yes(c.record),
                                yes(c.beep), QString::number(c.tone), yes(c.lockout), yes(c.atten),
                                QString::number(c.mode), QString::number(c.step), bytes(c.tag)}
                        .join(u'|');
            }
        } else if (name == "trunk_id_table") {
            for (int b = 0; b < 10; ++b)
                for (int slot = 0; slot < 100; ++slot) {
                    const sim::TrunkEntry& e = trunk.banks[b].entries[slot / 10][slot % 10];
                    out[QStringLiteral("entry %1").arg(100 * b + slot)] =
                        QStringList{bytes(e.id), bytes(e.tag), yes(e.beep), yes(e.record)}.join(u'|');
                }
        } else if (name == "list_tags") {
            for (int b = 0; b < 10; ++b)
                for (int l = 0; l < 10; ++l)
                    out[QStringLiteral("list tag %1").arg(10 * b + l)] =
                        bytes(trunk.banks[b].list_tags[l]);
        } else if (name == "trunk_bank_settings") {
            for (int b = 0; b < 10; ++b) {
                const sim::TrunkBankSettings& t = trunk.banks[b].settings;
                QStringList all{QString::number(sc.trunk_types[b]), yes(t.status), yes(t.end_code),
                                yes(t.activity), yes(t.record), yes(t.emergency), yes(t.decimal),
                                QString::number(t.icall), QString::number(t.delay),
                                QString::number(t.control)};
                for (const QByteArray& f : t.fleet) all << bytes(f);
                for (const sim::BaseConfig& c : sc.base_configs[b])
                    all << bytes(c.freq) << bytes(c.step) << bytes(c.offset);
                out[QStringLiteral("bank %1").arg(b + 1)] = all.join(u'|');
            }
        } else if (name == "sd_table") {
            for (int r = 0; r < 10; ++r) {
                const sim::SearchBank& k = search.banks[r];
                out[QStringLiteral("search bank %1").arg(r + 1)] =
                    QStringList{bytes(k.lower), bytes(k.upper), bytes(k.tag),
                                QString::number(k.mode), QString::number(k.step)}
                        .join(u'|');
            }
        } else if (name == "priority_channel" || name == "memcomment" || name == "trunk_type" ||
                   name == "fleetmap_table") {
            // Counted above, or with the bank.
        } else {
            ADD_FAILURE() << "a table the test does not know: " << table;
        }
    }
    return out;
}

// Numbers as a status names them: "3", "1–3", "1–2, 4–10".
inline std::set<int> numbers_in(const QString& text) {
    std::set<int> out;
    for (const QString& run : text.split(QStringLiteral(", "))) {
        const QStringList ends = run.split(QChar(0x2013));
        const int a = ends.value(0).toInt(), b = ends.value(ends.size() - 1).toInt();
        for (int n = a; n <= b; ++n) out.insert(n);
    }
    return out;
}

// An entry index (0..999) from a bank (1..10) and a place "L-P" as the
// status names them (the tenth place, digit 0, as 10).
inline int entry_index(int bank, int list, int place) {
    return 100 * (bank - 1) + 10 * (list - 1) + place % 10;
}

// The units that a half of a status ("... read", "... kept as they were")
// names, among `all` (the units of the kind), in order of the phrases; each
// unit at most once. `holds_id` tells the entries the scanner holds an ID
// in.
inline std::set<QString> units_named(const QString& half, const Units& all,
                                     const std::function<bool(int entry)>& holds_id) {
    std::set<QString> out;
    const QString nums = QStringLiteral("([0-9]+(?:\u2013[0-9]+)?(?:, [0-9]+(?:\u2013[0-9]+)?)*)");
    const auto add = [&](const QString& key) {
        if (all.count(key)) out.insert(key);
    };
    const auto each = [&](const QString& pattern, const std::function<void(const QRegularExpressionMatch&)>& f) {
        auto it = QRegularExpression(pattern).globalMatch(half);
        while (it.hasNext()) f(it.next());
    };
    each(QStringLiteral("\\bchannels? ([0-9]+)(?:\u2013([0-9]+))?"), [&](const auto& m) {
        const int a = m.captured(1).toInt();
        const int b = m.captured(2).isEmpty() ? a : m.captured(2).toInt();
        for (int n = a; n <= b; ++n) add(QStringLiteral("channel %1").arg(n));
    });
    each(QStringLiteral("the priority channels? of banks? ") + nums, [&](const auto& m) {
        for (int b : numbers_in(m.captured(1))) add(QStringLiteral("priority %1").arg(b));
    });
    each(QStringLiteral("the bank tags? of banks? ") + nums, [&](const auto& m) {
        for (int b : numbers_in(m.captured(1))) add(QStringLiteral("bank tag %1").arg(b));
    });
    each(QStringLiteral("the list tags of banks? ") + nums, [&](const auto& m) {
        for (int b : numbers_in(m.captured(1)))
            for (int l = 0; l < 10; ++l) add(QStringLiteral("list tag %1").arg(10 * (b - 1) + l));
    });
    each(QStringLiteral("the list tags (up to|after) bank ([0-9]+) list tag ([0-9]+)"),
         [&](const auto& m) {
             const int at = 10 * (m.captured(2).toInt() - 1) + m.captured(3).toInt() - 1;
             const bool upto = m.captured(1) == QLatin1String("up to");
             for (int k = 0; k < 100; ++k)
                 if (upto ? k <= at : k > at) add(QStringLiteral("list tag %1").arg(k));
         });
    each(QStringLiteral("the trunk IDs of banks? ") + nums + QStringLiteral("(?! entr)"),
         [&](const auto& m) {
             for (int b : numbers_in(m.captured(1)))
                 for (int slot = 0; slot < 100; ++slot)
                     add(QStringLiteral("entry %1").arg(100 * (b - 1) + slot));
         });
    each(QStringLiteral("(?:the trunk IDs of|and of) bank ([0-9]+) entr(?:y|ies) "
                        "((?:[0-9]+-[0-9]+(?:, )?)+)"),
         [&](const auto& m) {
             const int bank = m.captured(1).toInt();
             for (const QString& place : m.captured(2).split(QStringLiteral(", "))) {
                 const QStringList lp = place.split(u'-');
                 if (lp.size() == 2)
                     add(QStringLiteral("entry %1").arg(entry_index(bank, lp[0].toInt(), lp[1].toInt())));
             }
         });
    each(QStringLiteral("the trunk IDs (up to|after|from) bank ([0-9]+) entry ([0-9]+)-([0-9]+)"),
         [&](const auto& m) {
             const int at = entry_index(m.captured(2).toInt(), m.captured(3).toInt(),
                                        m.captured(4).toInt());
             const QString how = m.captured(1);
             for (const auto& [key, value] : all) {
                 if (!key.startsWith(QLatin1String("entry "))) continue;
                 const int n = key.mid(6).toInt();
                 if (how == QLatin1String("up to") ? n <= at
                     : how == QLatin1String("after") ? n > at
                                                     : n >= at)
                     out.insert(key);
             }
         });
    each(QStringLiteral("the trunk IDs the scanner holds in banks? ") + nums, [&](const auto& m) {
        for (int b : numbers_in(m.captured(1)))
            for (int slot = 0; slot < 100; ++slot) {
                const int n = 100 * (b - 1) + slot;
                if (holds_id(n)) add(QStringLiteral("entry %1").arg(n));
            }
    });
    each(QStringLiteral("the trunk bank settings of banks? ") + nums, [&](const auto& m) {
        for (int b : numbers_in(m.captured(1))) add(QStringLiteral("bank %1").arg(b));
    });
    each(QStringLiteral("\\bsearch banks? ") + nums, [&](const auto& m) {
        for (int r : numbers_in(m.captured(1))) add(QStringLiteral("search bank %1").arg(r));
    });
    each(QStringLiteral("\\bthe search ranges\\b"), [&](const auto&) {
        for (int r = 1; r <= 10; ++r) add(QStringLiteral("search bank %1").arg(r));
    });
    return out;
}

// What a stopped transfer's status says was done (read or sent) and what
// was kept, as units; and the entries that the note of an ID read names as
// emptied. `complete` when it names the read or upload complete.
struct StatusClaims {
    std::set<QString> done, kept;
    bool parsed = false;
};
inline StatusClaims claims_of(const QString& status, bool reading, const Units& all,
                              const std::function<bool(int)>& holds_id) {
    StatusClaims c;
    // Stopped before anything began (the scanner was being checked):
    // everything is kept.
    static const QRegularExpression nothing(QStringLiteral("^Stopped before [^:;.]*$"));
    if (nothing.match(status).hasMatch()) {
        for (const auto& [key, value] : all) c.kept.insert(key);
        c.parsed = true;
        return c;
    }
    static const QRegularExpression head(
        QStringLiteral("^Stopped (?:after|before) [^:;]*?(?:: |; the (?:read|upload) is complete: )"));
    const auto h = head.match(status);
    if (!h.hasMatch()) return c;
    QString body = status.mid(h.capturedLength());
    // A note after the job ("... kept as they were. The ID read has
    // emptied ...").
    const QString verb_done = reading ? QStringLiteral(" read") : QStringLiteral(" sent");
    const QRegularExpression kept(
        reading ? QStringLiteral(" kept as (it was|they were)$")
                : QStringLiteral(" not sent, the scanner keeps its own$"));
    QString note;
    const qsizetype dot = body.indexOf(QStringLiteral(". "));
    if (dot >= 0) {
        note = body.mid(dot + 2);
        body = body.left(dot);
    }
    QString done_half, kept_half;
    const qsizetype sep = body.indexOf(verb_done + QStringLiteral("; "));
    if (sep >= 0) {
        done_half = body.left(sep);
        kept_half = body.mid(sep + verb_done.size() + 2);
    } else if (body.endsWith(verb_done)) {
        done_half = body.left(body.size() - verb_done.size());
    } else {
        kept_half = body;
    }
    if (!kept_half.isEmpty() && !kept.match(kept_half).hasMatch()) return c;
    c.done = units_named(done_half, all, holds_id);
    c.kept = units_named(kept_half, all, holds_id);
    // The entries the ID step emptied are read.
    static const QRegularExpression emptied(
        QStringLiteral("The ID read has emptied the [0-9]+ entr(?:y|ies) of banks? ([0-9, ]+) that "
                       "hold no ID on the scanner"));
    if (const auto m = emptied.match(note); m.hasMatch())
        for (const QString& b : m.captured(1).split(QStringLiteral(", ")))
            for (int slot = 0; slot < 100; ++slot) {
                const int n = 100 * (b.toInt() - 1) + slot;
                const QString key = QStringLiteral("entry %1").arg(n);
                if (all.count(key) && !holds_id(n)) {
                    c.done.insert(key);
                    c.kept.erase(key);
                }
            }
    c.parsed = true;
    return c;
}

class JobTest : public FakeTransferTest {
  protected:
    void SetUp() override {
        FakeTransferTest::SetUp();
        cfg().expert = 1;
        ui_.answer_all_messages(Answer::Yes);
        // Priority channels a scanner takes, for the end of an upload.
        for (int b = 0; b < 10; ++b) state().priority_channel[b] = static_cast<i16>(100 * b + 1);
    }
    void TearDown() override {
        window.reset();
        FakeTransferTest::TearDown();
    }

    // A scanner of `model` with its sample memory on the line, and the
    // model the program holds (`held`, the scanner's unless given).
    void use_scanner(sim::Model model, std::optional<sim::Model> held = {}) {
        scanner = sim::Scanner(model);
        scanner.fill_sample();
        state().model = model_of(held.value_or(model));
    }

    // A window of `mode` whose opening read has run.
    Kyvomm8& open_window(TransferEngine::Mode mode) {
        window.reset();
        window = std::make_unique<Kyvomm8>(mode);
        window->activate();
        TransferEngine& e = window->engine();
        for (int i = 0; i < 400 && (e.opening() || !e.controls().options_enabled); ++i)
            clock_.wait_with_events(0.05);
        take_sent();
        return *window;
    }

    // Read Data or Send Data of `kind` with the bank choice (`option` 0 all
    // banks, 1 "Single Bank:" with `bank`), run until the window closes or
    // the transfer has stopped; `stop_after`: STOP once that many commands
    // went out after the click. True when the window closed (the transfer
    // ended well).
    bool run(TransferEngine::Mode mode, DataKind kind, int option, int bank = -1, int stop_after = -1) {
        Kyvomm8& w = open_window(mode);
        TransferEngine& e = w.engine();
        e.choose_range(option);
        if (option == 1) e.choose_bank(bank);
        e.set_kind(kind, true);
        stop_pressed = false;
        if (stop_after >= 0)
            clock_.on_events = [this, stop_after] {
                deliver();
                if (stop_pressed || !window || static_cast<int>(sent.size()) < stop_after) return;
                stop_pressed = true;
                window->findChild<QPushButton*>(QStringLiteral("command3d1"))->click();
            };
        if (at_click) at_click();
        window->findChild<QPushButton*>(QLatin1String(mode == TransferEngine::Mode::Read ? "command1" : "Command20"))
            ->click();
        // Until the window closes, or the transfer has stopped (STOP, a
        // scanner lost) and nothing of it talks any more.
        const double give_up = clock().now() + 3000;
        while (!e.unloaded() && !(e.stopped() && !e.controls().running) && clock().now() < give_up)
            clock_.wait_with_events(0.05);
        clock_.on_events = [this] { deliver(); };
        return e.unloaded();
    }
    bool stop_pressed = false;
    // Runs when the window has opened and its options are set, just before
    // the click (the scanner's faults are counted from there on).
    std::function<void()> at_click;
    std::unique_ptr<Kyvomm8> window;
};

}  // namespace kyv::test
