// A scanner that stops answering while its port stays open (its cable
// pulled at its end, switched off), wherever that falls in an upload or a
// deletion, on both families, at 4800 and 19200 baud, for one bank and for
// all; what STOP says in the places it used to say nothing; and what the
// window does with an opening read the scanner did not answer.
#include <QPushButton>
#include <QRegularExpression>
#include <map>
#include <optional>
#include <utility>

#include "link/conversation.h"
#include "link/stopreport.h"
#include "platform/programfolder.h"
#include "support/channels.h"
#include "trunk_fixture.h"
#include "trunklink/menuwalk.h"
#include "trunklink/trunkmessages.h"

namespace kyv {
namespace {

using Tables = test::TrunkTables;

class SilenceTest : public test::TrunkSimTest {
  protected:
    void SetUp() override {
        TrunkSimTest::SetUp();
        cfg().expert = 1;
    }

    // The tables an upload sends: the scanner's own trunk types, settings
    // with the control channel off in bank 3 ("TCF"), on a plan in bank 2
    // ("TCN ... P2") and on in bank 4 ("TCN"), a fleet map in bank 3 and ten
    // search ranges.
    void fill_tables() {
        State& s = state();
        for (int b = 0; b < 10; ++b) {
            s.trunk_type[b] = QString::number(scanner().trunk_types[b]);
            s.trunk_bank_settings[b] = {"1", "1", "0", "", "1", "2", "1", "", "0", "1"};
            s.bank_tags[b] = QStringLiteral("TAG %1").arg(b + 1);
            s.priority_channel[b] = static_cast<i16>(100 * b + 1);
            // The base configurations of the UHF and VHF banks, whole.
            if (s.trunk_type[b] == QLatin1String("4") || s.trunk_type[b] == QLatin1String("5"))
                for (auto& config : s.fleetmap_table[b])
                    config = {"0406.0000", "012.50", "380", "", "", "", "", ""};
        }
        s.trunk_bank_settings[1][0] = QStringLiteral("2");
        s.trunk_bank_settings[2][0] = QStringLiteral("0");
        s.fleetmap_table[2][0] = {"04", "04", "04", "04", "04", "04", "12", "12"};
        for (int r = 0; r < 10; ++r) s.sd_table[r] = {"0130.0000", "0140.0000", "2", "4", "AIR"};
    }

    // The time the scanner received command `index` of its log.
    double received_at(qsizetype index) const {
        const auto received = sims_[0]->received();
        return index < static_cast<qsizetype>(received.size()) ? received[index].time : -1;
    }
};

// Where a section's command falls in the commands of a whole upload: its
// first occurrence, or (`last`) its last; -1 when it does not occur.
qsizetype find_command(const QStringList& commands, const QString& prefix, bool last) {
    qsizetype found = -1;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        if (!commands[i].startsWith(prefix)) continue;
        found = i;
        if (!last) break;
    }
    return found;
}

// Silence from every section of a bank settings upload (a walk key, a bank's
// opening "TBN", the type "TR", the fleet map "FB", the control channel "TCF"
// / "TCN", the family's bank opening and closing command) and of a search
// upload (limits, tags, the search-bank walk, the limits again), and from
// the bank tags and priority channels that end both when the settings ask
// for them: for one bank the section's first command goes unanswered, for
// all banks its last, and nothing after it. The command goes once more (a
// key is never pressed twice: the display is asked for after it, twice),
// and the transfer ends on the time-out message, once, which names the
// command (and the menu a walk key leaves the scanner in), as soon as the
// scanner has been silent for the silence limit; nothing else is sent into
// the silence; the window stays open and usable, its status line on the
// time-out, and it never closes as after a good transfer.
TEST_F(SilenceTest, AnUploadEndsOnTheTimeOutWhereverTheScannerFallsSilent) {
    const struct {
        const char* what;
        DataKind kind;
        const char* prefix;  // "": the family's bank opening and closing command
        int bank;            // the bank of the one-bank case
        bool closing = false;  // the bank tags and priority channels follow
    } sections[] = {
        {"walk key", DataKind::TrunkBankSettings, "KEY02", 2},
        {"bank's opening", DataKind::TrunkBankSettings, "TBN", 2},
        {"trunk type", DataKind::TrunkBankSettings, "TR ", 2},
        {"fleet map", DataKind::TrunkBankSettings, "FB", 2},
        {"control channel off", DataKind::TrunkBankSettings, "TCF", 2},
        {"control channel on", DataKind::TrunkBankSettings, "TCN", 1},
        {"bank's opening and closing", DataKind::TrunkBankSettings, "", 2},
        {"walk key, tags follow", DataKind::TrunkBankSettings, "KEY02", 2, true},
        {"bank tags", DataKind::TrunkBankSettings, "TA B", 2, true},
        {"priority channels", DataKind::TrunkBankSettings, "PC", 2, true},
        {"search limits", DataKind::SearchEvents, "LL", 2},
        {"search tags", DataKind::SearchEvents, "TA S", 2},
        {"search-bank walk", DataKind::SearchEvents, "KEY09H", 2},
        {"search limits again", DataKind::SearchEvents, "LU", 2},
        {"search limits again, tags follow", DataKind::SearchEvents, "LU", 2, true},
    };
    const QString timeout = comm_timeout_text();
    // The commands of each upload as a scanner that answers receives them,
    // by family, kind, bank (-1: all banks) and the closing commands.
    std::map<std::tuple<bool, DataKind, int, bool>, QStringList> whole;
    for (const sim::Model model : {sim::Model::BC250D, sim::Model::BC796D}) {
        const bool family785 = sim::in_785_family(model);
        for (const int baud : {4800, 19200}) {
            for (const bool all : {false, true}) {
                for (const auto& section : sections) {
                    const QString prefix = QLatin1String(*section.prefix
                                                             ? section.prefix
                                                             : (family785 ? "MA001" : "KEY07"));
                    const int bank = all ? -1 : section.bank;
                    SCOPED_TRACE(std::string(section.what) + " " +
                                 sim::model_name(model).toStdString() + " " +
                                 std::to_string(baud) + (all ? " all banks" : " one bank"));
                    const auto key =
                        std::make_tuple(family785, section.kind, bank, section.closing);
                    const auto run = [&](bool silent_from_target, qsizetype target) {
                        start(model, true, baud);
                        fill_tables();
                        cfg().synctagst = section.closing ? 1 : 0;
                        if (all)
                            choose_all();
                        else
                            choose_bank(bank);
                        at_click = [this, silent_from_target, target] {
                            if (!silent_from_target) return;
                            // Counted from the click on: the command and
                            // every one after it go unanswered.
                            sim::Fault f = sim::Fault::of(sim::Fault::Kind::Silent);
                            f.nth = static_cast<int>(target) + 1;
                            server().add_fault(f);
                        };
                    };
                    if (!whole.count(key)) {
                        run(false, -1);
                        ASSERT_TRUE(send({section.kind}));
                        whole[key] = commands();
                        TearDown();
                        SetUp();
                    }
                    const qsizetype target = find_command(whole[key], prefix, all);
                    ASSERT_GE(target, 2) << whole[key].join(u'|').toStdString();

                    run(true, target);
                    double ended_at = -1;
                    sim_clock_.on_events = [&] {
                        if (ended_at < 0 && window && engine().stopped()) ended_at = clock().now();
                    };
                    // The message names the command, sent twice; a key is
                    // not sent again, the display is asked for after it
                    // (twice), and the key is named with the menu a walk
                    // may leave the scanner in.
                    const bool walk = QByteArray(section.prefix).startsWith("KEY");
                    const QString& silent = whole[key][target];
                    const bool pressed = is_key_command(silent);
                    QStringList details = {
                        pressed ? QStringLiteral("No reply to \"%1\", nor to the display asked for "
                                                 "after it.")
                                      .arg(silent)
                                : unanswered_text(silent)};
                    if (walk)
                        details << QStringLiteral("The scanner may be left inside %1.")
                                       .arg(QLatin1String(section.kind == DataKind::SearchEvents
                                                              ? kSearchBankMenu
                                                              : kTrunkSettingsMenu));
                    const QString message = timeout + QStringLiteral("\r\n") +
                                            details.join(QStringLiteral("\r\n"));
                    ui_.expect_message(message);
                    const qsizetype shown = ui_.messages().size();
                    // Then what the upload leaves: the bank or range it was
                    // sending, and what it sent and what the scanner keeps.
                    const QString part = section.kind == DataKind::SearchEvents
                                             ? QStringLiteral("[Ss]earch banks?")
                                             : QStringLiteral("[Tt]he trunk bank settings of banks?");
                    const bool in_closing = silent.startsWith(QLatin1String("TA B")) ||
                                            silent.startsWith(QLatin1String("PC"));
                    const QString span = QStringLiteral(" [0-9]+(\u2013[0-9]+)?");
                    const QRegularExpression left(
                        in_closing
                            ? QStringLiteral("^.* sent; .*the (bank tags?|priority channels?) of "
                                             "banks?[ 0-9,\u2013]+ not sent, the scanner keeps "
                                             "its own\\.$")
                            : QStringLiteral("^(%1 may be incomplete: send it again\\.)"
                                             "(\r\n|$)(%2%3 sent(; |\\.$))?(%4%3 not sent, the "
                                             "scanner keeps its own\\.)?$")
                                  .arg(section.kind == DataKind::SearchEvents
                                           ? QStringLiteral("Search bank [0-9]+")
                                           : QStringLiteral("Bank [0-9]+"),
                                       part, span, part));
                    run_limit = 120;
                    EXPECT_FALSE(send({section.kind}));
                    const QStringList sent = commands();
                    ASSERT_GT(sent.size(), target);
                    EXPECT_EQ(sent.mid(0, target + 1), whole[key].mid(0, target + 1));
                    // The command went once more (a key: the display twice),
                    // and nothing after it.
                    EXPECT_EQ(sent.mid(target),
                              pressed ? QStringList({silent, QStringLiteral("LCD"),
                                                     QStringLiteral("LCD")})
                                      : QStringList({silent, silent}));
                    const double silent_at = received_at(target);
                    ASSERT_GE(ended_at, 0);
                    // As soon as the silence counts (from the command's
                    // going out, a line time before it arrived), and no
                    // later.
                    const double limit = pressed ? kReplyWatchdog + silence_limit() : silence_limit();
                    EXPECT_GE(ended_at - silent_at, limit - 0.2);
                    EXPECT_LE(ended_at - silent_at, limit + 1.0);
                    EXPECT_LE(received_at(sent.size() - 1) - silent_at, limit + 0.5);
                    // Nothing more happens.
                    run_for(5);
                    EXPECT_EQ(commands().size(), sent.size());
                    ASSERT_TRUE(ui_.script_done());
                    ASSERT_EQ(ui_.messages().size(), shown + 1);
                    const QString got = ui_.messages().back();
                    ASSERT_TRUE(got.startsWith(message + QStringLiteral("\r\n")))
                        << got.toStdString();
                    const QString rest = got.mid(message.size() + 2);
                    EXPECT_TRUE(left.match(rest).hasMatch()) << rest.toStdString();
                    EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("Error"));
                    const TransferControls& ctl = engine().controls();
                    EXPECT_FALSE(engine().unloaded());
                    EXPECT_TRUE(ctl.options_enabled);
                    EXPECT_TRUE(ctl.send_enabled);
                    EXPECT_FALSE(ctl.running);
                    EXPECT_EQ(ctl.status, timeout + u' ' + details.join(u' ') + u' ' +
                                              QString(rest).replace(QStringLiteral("\r\n"),
                                                                    QStringLiteral(" ")));
                    for (const QString& status : statuses)
                        EXPECT_FALSE(status.startsWith(QLatin1String("Stopped")))
                            << status.toStdString();
                    TearDown();
                    SetUp();
                }
            }
        }
    }
}

// Delete Bank looks at the replies to its deletes: a scanner that stops
// answering ends it on the time-out message, which names the last channel
// whose delete was answered, from the first delete to the last; the window
// stays open and usable.
TEST_F(SilenceTest, DeleteBankEndsOnTheTimeOutNamingTheLastChannelAnswered) {
    const struct {
        int silent_from;  // the first delete left unanswered, 1..100
        const char* named;
    } cases[] = {
        {1, "No delete was answered."},
        {11, "Last delete answered: channel 210."},
        {100, "Last delete answered: channel 299."},
    };
    for (const sim::Model model : {sim::Model::BC250D, sim::Model::BC796D}) {
        for (const int baud : {4800, 19200}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.named) + " " + sim::model_name(model).toStdString() +
                             " " + std::to_string(baud));
                start(model, true, baud);
                window = std::make_unique<Kyvomm8>(TransferEngine::Mode::Read);
                open(*window);
                engine().choose_range(1);
                engine().choose_bank(2);
                sim::Fault f = sim::Fault::of(sim::Fault::Kind::Silent);
                f.nth = 2 + c.silent_from;  // after the two "SI"
                server().add_fault(f);
                const QString unanswered =
                    unanswered_text(QStringLiteral("PM%1 00000000").arg(200 + c.silent_from));
                const QString message = comm_timeout_text() + QStringLiteral("\r\n") + unanswered +
                                        QStringLiteral("\r\n") + c.named;
                ui_.expect_message(message);
                const qsizetype shown = ui_.messages().size();
                window->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
                const QStringList sent = commands();
                const qsizetype silent = 1 + c.silent_from;
                ASSERT_GT(sent.size(), silent);
                EXPECT_EQ(sent[silent], QStringLiteral("PM%1 00000000").arg(200 + c.silent_from));
                EXPECT_LE(received_at(sent.size() - 1) - received_at(silent),
                          silence_limit() + 0.5);
                run_for(5);
                EXPECT_EQ(commands().size(), sent.size());
                ASSERT_TRUE(ui_.script_done());
                EXPECT_EQ(ui_.messages().mid(shown), QStringList{message});
                EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("Error"));
                const TransferControls& ctl = engine().controls();
                EXPECT_EQ(ctl.status, comm_timeout_text() + u' ' + unanswered + u' ' + c.named);
                EXPECT_FALSE(engine().unloaded());
                EXPECT_TRUE(ctl.options_enabled);
                EXPECT_TRUE(ctl.delete_enabled);
                EXPECT_FALSE(ctl.running);
                // The channels not deleted are still on the scanner.
                EXPECT_FALSE(scanner().channel(300).freq.isEmpty());
                TearDown();
                SetUp();
            }
        }
    }
}

// An ID tag the scanner refuses, then STOP a few entries on, before the tag
// is asked for once more: the entry keeps its old values and is named as it
// is without STOP, in the status line (after what STOP says, and what the ID
// step emptied), in TRUNCK.TXT and in a message.
TEST_F(SilenceTest, AnIdNotReadBeforeStopIsNamed) {
    start(sim::Model::BC250D);
    choose_bank(2);
    State& s = state();
    for (int b = 0; b < 10; ++b) s.trunk_type[b] = QString::number(scanner().trunk_types[b]);
    s.trunk_id_table[2][1] = {"OLD", "OLD TAG", "", "0", ""};
    server().err_on("TA I C A1", 1);
    stop_when([&] { return server().commands().contains("TA I C A3"); }, false);
    const QString unread =
        QStringLiteral("Trunk IDs not read: bank 3 entries 1-1; their old values are kept.");
    ui_.expect_message(unread);
    EXPECT_FALSE(read({DataKind::TrunkIds}));
    run_for(3);
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(ui_.messages(), QStringList{unread});
    // What was read and what was kept, then what the ID step emptied and
    // the entry not read.
    EXPECT_EQ(engine().controls().status,
              QStringLiteral("Stopped after bank 3 entry 1-2: the list tags of banks 1") +
                  QChar(0x2013) +
                  QStringLiteral("10 and the trunk IDs up to bank 3 entry 1-2 read; the trunk "
                                 "IDs of bank 3 entry 1-1 and the trunk IDs after bank 3 entry "
                                 "1-2 kept as they were. The ID read has emptied the 95 entries "
                                 "of bank 3 that hold no ID on the scanner. ") +
                  unread)
        << engine().controls().status.toStdString();
    EXPECT_EQ(read_program_file(QLatin1String(kTrunkLog)), unread.toLatin1() + "\r\n");
    EXPECT_EQ(s.trunk_id_table[2][1][0], QStringLiteral("OLD"));
    EXPECT_EQ(s.trunk_id_table[2][1][1], QStringLiteral("OLD TAG"));
    EXPECT_TRUE(engine().controls().options_enabled);
}

// STOP while the scanner is checked ("SI") before a transfer or a deletion,
// and while an upload sends the active banks ("SB" / "CB"): nothing more
// is sent, no message comes, and the status line says what was stopped
// before it began.
TEST_F(SilenceTest, StopBeforeTheFirstPartSaysSo) {
    const struct {
        const char* what;
        bool reading;
        std::optional<DataKind> kind;  // none: Delete Bank
        const char* at;                // STOP once the scanner has this command
        const char* status;
    } cases[] = {
        {"channel read", true, DataKind::Frequencies, "SI", "Stopped before the channel read"},
        {"channel upload", false, DataKind::Frequencies, "SI",
         "Stopped before the channel upload"},
        {"settings upload", false, DataKind::TrunkBankSettings, "SI",
         "Stopped before the trunk bank settings upload"},
        {"search read", true, DataKind::SearchEvents, "SI", "Stopped before the search range read"},
        {"ID upload", false, DataKind::TrunkIds, "SI", "Stopped before the list tag upload"},
        {"delete", true, std::nullopt, "SI", "Stopped before channel 201"},
        {"channel upload, active banks", false, DataKind::Frequencies, "SB",
         "Stopped before channel 201: channels 201\u2013300 not sent, the scanner keeps its own"},
        {"settings upload, active banks", false, DataKind::TrunkBankSettings, "SB",
         "Stopped before bank 3: the trunk bank settings of bank 3 not sent, the scanner keeps "
         "its own"},
        {"search upload, active banks", false, DataKind::SearchEvents, "SB",
         "Stopped before search bank 1: search banks 1\u201310 not sent, the scanner keeps its "
         "own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t prompts = ui_.prompts.size();
        start(sim::Model::BC796D);
        State& s = state();
        for (int b = 0; b < 10; ++b) s.trunk_type[b] = QString::number(scanner().trunk_types[b]);
        s.memdata[2][1][fld::kFreq] = QStringLiteral("0155.0000");
        cfg().linkbank = 1;
        s.scan_bank_active.fill(1);
        // A late answer: STOP comes while it is awaited.
        server().delay_replies(0.5, c.at);
        choose_bank(2);
        // Armed once the window has opened (its start burst asks "SI" too).
        bool armed = false;
        at_click = [&] { armed = true; };
        stop_when([&] { return armed && received_starting(c.at); }, false);
        if (c.kind) {
            EXPECT_FALSE(c.reading ? read({*c.kind}) : send({*c.kind}));
        } else {
            window = std::make_unique<Kyvomm8>(TransferEngine::Mode::Read);
            open(*window);
            engine().choose_range(1);
            engine().choose_bank(2);
            at_click();
            window->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        }
        run_for(3);
        EXPECT_EQ(ui_.prompts.size(), prompts);
        for (const QString& command : commands())
            EXPECT_TRUE(command == QLatin1String("SI") || command.startsWith(QLatin1String("SB")) ||
                        command.startsWith(QLatin1String("CB")))
                << command.toStdString();
        EXPECT_EQ(engine().controls().status, QString::fromUtf8(c.status))
            << engine().controls().status.toStdString();
        EXPECT_TRUE(engine().controls().options_enabled);
        EXPECT_FALSE(engine().controls().running);
        TearDown();
        SetUp();
    }
}

// An opening read of the trunk types that the scanner does not answer: the
// status line says so, and an upload of channels or of trunk IDs then sends
// no "TR" for a bank whose type the scanner did not tell this window (not
// even after an earlier window had read them), and says so in a message; the
// scanner keeps its type. A bank tag read not answered is named the same
// way, and the read takes no bank tag.
TEST_F(SilenceTest, AnOpeningReadNotAnsweredIsNamedAndNotUsed) {
    const QString not_sent = QStringLiteral(
        "The scanner's trunk type of bank 5 was not read when this window opened: its trunk "
        "type was not sent.");
    for (const DataKind kind : {DataKind::Frequencies, DataKind::TrunkIds}) {
        SCOPED_TRACE(kind.box);
        start(sim::Model::BC250D);
        State& s = state();
        for (int b = 0; b < 10; ++b) s.trunk_type[b] = QString::number(scanner().trunk_types[b]);
        // Bank 5 is UHF on the scanner; the table wants VHF.
        s.trunk_type[4] = QStringLiteral("5");
        for (int slot = 1; slot <= 100; ++slot) {
            auto& ch = s.memdata[4][slot];
            ch = test::channel_of(
                {{fld::kFreq, slot <= 2 ? QStringLiteral("0155.0000") : QStringLiteral("0")}});
            ch[fld::kTrunk] = QStringLiteral("1");
        }
        s.trunk_id_table[4][1] = {"001234", "", "0", "0", ""};
        choose_bank(4);
        cfg().synctagst = 0;
        // A first window reads the types; the second gets no answer.
        window = std::make_unique<Kyvomm8>(TransferEngine::Mode::Send);
        open(*window);
        EXPECT_TRUE(engine().scanner_trunk_type(4));
        server().silent_on("TB");
        QString opened_with;
        at_click = [&] { opened_with = engine().controls().status; };
        ui_.expect_message(not_sent);
        EXPECT_TRUE(send({kind}));
        EXPECT_EQ(opened_with, QStringLiteral("Reading trunktype failed: no reply."));
        EXPECT_TRUE(ui_.script_done());
        EXPECT_TRUE(kind_commands().filter(QRegularExpression(QStringLiteral("^TR "))).isEmpty())
            << kind_commands().join(u'|').toStdString();
        EXPECT_EQ(scanner().trunk_types[4], 4);
        TearDown();
        SetUp();
    }

    // Read mode: neither bank tags nor trunk types; the ID read that follows
    // takes no bank tag.
    start(sim::Model::BC250D);
    server().silent_on("TA B");
    state().trunk_type.fill(QStringLiteral("1"));
    choose_bank(1);
    QString opened_with;
    at_click = [&] { opened_with = engine().controls().status; };
    EXPECT_TRUE(read({DataKind::TrunkIds}));
    EXPECT_EQ(opened_with,
              QStringLiteral("Reading banknames failed: no reply. Trunk types not read."));
    for (bool taken : transfer_form().tags_taken) EXPECT_FALSE(taken);
    for (int b = 0; b < 10; ++b) EXPECT_EQ(state().trunk_type[b], QStringLiteral("1"));
}

}  // namespace
}  // namespace kyv
