// The main window's scanner commands that open the transfer window, without
// the main window.
#include "link/transfermenu.h"

#include "link/transfer_fixture.h"
#include "memory/bandplans.h"
#include "memory/hooks.h"
#include "platform/timer.h"
#include "widgets/controls.h"

namespace kyv {
namespace {

class TransferMenu : public test::FakeTransferTest {
  protected:
    void SetUp() override {
        FakeTransferTest::SetUp();
        hooks().save = [this] {
            ++saves;
            if (save_works) state().datachanged = 0;
            return save_works;
        };
        hooks().commit_bank = [this] { ++commits; };
        hooks().bank_captions_changed = [this] { ++captions; };
    }
    int saves = 0, commits = 0, captions = 0;
    bool save_works = true;
};

TEST_F(TransferMenu, ReadAsksAboutUnsavedData) {
    State& s = state();
    s.datachanged = 1;
    s.fnaam = QStringLiteral("/data/my.mem");
    ui_.expect_message(QStringLiteral("Data is not saved. Save it now?"), Answer::Cancel);
    EXPECT_FALSE(read_from_scanner());
    EXPECT_EQ(ui_.prompts.back().title, QStringLiteral("Not Saved"));
    EXPECT_EQ(ui_.prompts.back().buttons, Buttons::YesNoCancel);
    EXPECT_EQ(ui_.prompts.back().icon, Icon::Question);
    EXPECT_EQ(s.datachanged, 1);
    EXPECT_EQ(s.fnaam, QStringLiteral("/data/my.mem"));
    EXPECT_EQ(commits, 0);

    ui_.expect_message(QStringLiteral("Data is not saved."), Answer::No)
        .expect_modal(QStringLiteral("kyvomm8"), [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Read Data"));
            EXPECT_EQ(s.datachanged, 0);
            EXPECT_EQ(commits, 1);
            return 0;
        });
    EXPECT_TRUE(read_from_scanner());
    EXPECT_EQ(saves, 0);
    // Closed without reading: the table is unnamed and counts as changed.
    EXPECT_EQ(s.fnaam, QStringLiteral("Untitled"));
    EXPECT_EQ(s.datachanged, 1);
    EXPECT_EQ(s.backup_hold, 0);

    ui_.expect_message(QStringLiteral("Data is not saved."), Answer::Yes)
        .expect_modal(QStringLiteral("kyvomm8"), [&](QDialog&) {
            EXPECT_EQ(saves, 1);
            return 0;
        });
    EXPECT_TRUE(read_from_scanner());
    EXPECT_TRUE(ui_.script_done());

    // Yes, but the save did not reach its file: no read over the table.
    s.datachanged = 1;
    save_works = false;
    ui_.expect_message(QStringLiteral("Data is not saved."), Answer::Yes);
    EXPECT_FALSE(read_from_scanner());
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(s.datachanged, 1);
    EXPECT_TRUE(ui_.script_done());
}

// Runs the window's opening read on the fake scanner.
void opening_read(Kyvomm8& w, ManualClock& clock) {
    TransferEngine& e = w.engine();
    e.activate();
    for (int i = 0; i < 400 && e.opening(); ++i) clock.wait_with_events(0.05);
    EXPECT_FALSE(e.opening());
}

TEST_F(TransferMenu, BankTagsReadReplaceTheTags) {
    State& s = state();
    for (int b = 0; b < 12; ++b) s.bank_tags[b] = QStringLiteral("MINE%1").arg(b);
    s.bank_tags[5].clear();
    silent_prefix = "TA B F";
    scanner.bank_tags[2] = "";
    ui_.expect_modal(QStringLiteral("kyvomm8"), [&](QDialog& d) {
        opening_read(static_cast<Kyvomm8&>(d), clock_);
        return 0;
    });
    // The bank that did not answer keeps its tag, and the window says so.
    ui_.expect_message(QStringLiteral(
        "Bank tags and trunk types not read: bank 6 tag; their old values are kept."));
    EXPECT_TRUE(read_from_scanner());
    EXPECT_EQ(s.bank_tags[0], QStringLiteral("POLICE"));
    EXPECT_EQ(s.bank_tags[2], QStringLiteral("_"));
    EXPECT_EQ(s.bank_tags[5], QStringLiteral(" "));  // no reply for bank 6
    EXPECT_EQ(s.bank_tags[9], QStringLiteral("MISC"));
    EXPECT_EQ(s.bank_tags[10], QStringLiteral("MINE10"));
    EXPECT_EQ(captions, 1);
}

TEST_F(TransferMenu, NoTagsWithoutASuccessfulTagReadOrTheSetting) {
    State& s = state();
    for (int b = 0; b < 10; ++b) s.bank_tags[b] = QStringLiteral("MINE%1").arg(b);
    for (int b = 0; b < 10; ++b) s.scanner_bank_tags[b] = QStringLiteral("OLD%1").arg(b);
    // The tag read fails; another read of this window reports tags read.
    all_silent = true;
    ui_.expect_modal(QStringLiteral("kyvomm8"), [&](QDialog& d) {
        opening_read(static_cast<Kyvomm8&>(d), clock_);
        s.tags_read = 1;
        return 0;
    });
    EXPECT_TRUE(read_from_scanner());
    EXPECT_EQ(s.bank_tags[3], QStringLiteral("MINE3"));
    const int captions_before = captions;

    all_silent = false;
    cfg().synctagsr = 0;
    s.datachanged = 0;
    ui_.expect_modal(QStringLiteral("kyvomm8"), [&](QDialog& d) {
        opening_read(static_cast<Kyvomm8&>(d), clock_);
        EXPECT_EQ(s.tags_read, 1);
        return 0;
    });
    EXPECT_TRUE(read_from_scanner());
    EXPECT_EQ(s.bank_tags[0], QStringLiteral("MINE0"));
    EXPECT_EQ(captions, captions_before);
}

TEST_F(TransferMenu, SendChecksTheBandPlanFirstWhenAsked) {
    State& s = state();
    s.datachanged = 1;
    s.fnaam = QStringLiteral("/data/my.mem");
    int checks = 0;
    cfg().upload_bandplan_check = 1;
    // The table check runs first and names what it changed before the window
    // opens: an AM channel has no tone.
    auto& am = s.memdata[1][7];
    am[fld::kFreq] = QStringLiteral("0121.5000");
    am[fld::kMode] = QStringLiteral("2");
    am[fld::kPlDpl] = QStringLiteral("12");
    fill_ctcss();  // the message names a tone by its text
    ui_.expect_message(
        QStringLiteral("The table check changed these values:\r\n\r\n"
                       "Channel 107, PL/DPL: \"100.0\" became \"None\""));
    ui_.expect_modal(QStringLiteral("kyvomm8"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Send Data"));
        EXPECT_EQ(checks, 1);
        return 0;
    });
    send_to_scanner(nullptr, [&] { ++checks; });
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(s.datachanged, 1);
    EXPECT_EQ(s.fnaam, QStringLiteral("/data/my.mem"));
    cfg().upload_bandplan_check = 0;
    ui_.expect_modal(QStringLiteral("kyvomm8"), [](QDialog&) { return 0; });
    send_to_scanner(nullptr, [&] { ++checks; });
    EXPECT_EQ(checks, 1);
}

}  // namespace
}  // namespace kyv
