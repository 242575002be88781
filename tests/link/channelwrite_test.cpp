/*
 * Unit tests for the text that a channel upload sends to the scanner, and for what the upload
 * logs. The tests check how a stored field value becomes a command: frequencies become eight-digit
 * fields, and codes are looked up in the step, delay, mode and tone tables. They then run the ten
 * write steps in order for a fixture channel on several models, where the model changes the record
 * flag and which codes it accepts. The last tests cover the log-line formats, the trunk-change and
 * delete commands, the bank letters, and how the range boxes are clamped.
 */
#include "link/channelwrite.h"

#include <gtest/gtest.h>

#include "support/channels.h"
#include "support/qt_printers.h"

namespace kyv {
namespace {

TEST(ChannelWrite, FrequencyFieldFromTheValue) {
    // Each case pairs a typed value with the eight-digit field expected from it: four digits
    // before the point and four after, zero-padded. For example, "146.52" gives "01465200". A
    // blank in front is allowed, and anything past 9999.9999 or below zero gives no value.
    const struct {
        const char* text;
        const char* field;  // nullptr: no value
    } cases[] = {
        {"0851.0125", "08510125"},
        {"146.52", "01465200"},
        {" 146.52", "01465200"},
        {"25", "00250000"},
        {"0000.0000", "00000000"},
        {"1300", "13000000"},
        {"146.52005", "01465200"},
        {"146.52015", "01465202"},
        {"9999.9999", "99999999"},
        {"Empty", nullptr},
        {"", nullptr},
        {" ", nullptr},
        {"10000", nullptr},
        {"-5", nullptr},
    };
    // The two half-way values 146.52005 and 146.52015 go to the even neighbour, 01465200 and
    // 01465202, so this loop also pins how the fifth decimal rounds.
    for (const auto& c : cases) {
        const auto field = frequency_field(QLatin1String(c.text));
        if (!c.field) {
            EXPECT_FALSE(field.has_value()) << c.text;
        } else {
            EXPECT_EQ(field.value_or(QString()), QLatin1String(c.field)) << c.text;
        }
    }
    // The channel goes as three digits, then "T" or a blank from the flag, then the field. Channel
    // 1000 is written as "000".
    EXPECT_EQ(pm_command(5, true, QStringLiteral("08510125")), QStringLiteral("PM005T08510125"));
    EXPECT_EQ(pm_command(6, false, QStringLiteral("01550000")), QStringLiteral("PM006 01550000"));
    EXPECT_EQ(pm_command(1000, false, QStringLiteral("01550000")),
              QStringLiteral("PM000 01550000"));
}

TEST(ChannelWrite, CodeTables) {
    // One table for four lookups. A code may carry a leading blank or a ".0", but never a
    // fraction. Tone codes 150..291 map onto 001L..142L, so for example 150 gives CS001L. Codes
    // 143..149 have no tone, and an empty code gives CS000.
    const struct {
        std::optional<QString> (*command)(const QString&);
        const char* code;
        const char* text;  // nullptr: outside the table
    } cases[] = {
        {step_command, "0", "ST 5K"},     {step_command, "3", "ST 12.5K"},
        {step_command, "6", "ST 100K"},   {step_command, "7", "ST AUTO"},
        {step_command, "8", "ST 6.25K"},  {step_command, "9", "ST 20K"},
        {step_command, " 3", "ST 12.5K"}, {step_command, "3.0", "ST 12.5K"},
        {step_command, "10", nullptr},    {step_command, "", nullptr},
        {step_command, "2.5", nullptr},   {step_command, "-1", nullptr},
        {delay_command, "0", "DLF"},      {delay_command, "1", "DLN +1"},
        {delay_command, "3", "DLN +4"},   {delay_command, "4", "DLN +-"},
        {delay_command, "7", "DLN -10"},  {delay_command, "8", nullptr},
        {mode_command, "0", "RM FM"},     {mode_command, "1", "RM WFM"},
        {mode_command, "2", "RM AM"},     {mode_command, "3", "RM NFM"},
        {mode_command, "4", nullptr},     {mode_command, "x", nullptr},
        {tone_command, "0", "CS000"},     {tone_command, "1", "CS001"},
        {tone_command, "38", "CS038"},    {tone_command, "39", "CS039"},
        {tone_command, "142", "CS142"},   {tone_command, "150", "CS001L"},
        {tone_command, "291", "CS142L"},  {tone_command, "", "CS000"},
        {tone_command, " ", "CS000"},     {tone_command, "001L", "CS001L"},
        {tone_command, "142L", "CS142L"}, {tone_command, "143", nullptr},
        {tone_command, "149", nullptr},   {tone_command, "292", nullptr},
        {tone_command, "12.5", nullptr},
    };
    for (const auto& c : cases) {
        const auto cmd = c.command(QLatin1String(c.code));
        if (!c.text) {
            EXPECT_FALSE(cmd.has_value()) << c.code;
        } else {
            EXPECT_EQ(cmd.value_or(QString()), QLatin1String(c.text)) << c.code;
        }
    }
}

// Channel 7 as stored, with a value in every field the write steps read. The tests below start
// from this fixture and change one field at a time.
ChannelFields channel7() {
    return test::channel_of({{fld::kChanNo, ""},
                             {fld::kFreq, "0155.0000"},
                             {fld::kTag, "TOWER"},
                             {fld::kTrunk, "0"},
                             {fld::kRecord785, "1"},
                             {fld::kDelay, "3"},
                             {fld::kRecord, "0"},
                             {fld::kBeep, "1"},
                             {fld::kPlDpl, "150"},
                             {fld::kLockout, "0"},
                             {fld::kAtten, "1"},
                             {fld::kMode, "2"},
                             {fld::kStep, "3"}});
}

QStringList all_steps(int channel, const ChannelFields& f, const ScannerModel& model) {
    QStringList out;
    for (int k = 0; k < kWriteSteps; ++k)
        out << write_step_command(k, channel, f, model).value_or(QStringLiteral("<none>"));
    return out;
}

TEST(ChannelWrite, WriteStepsOfBothFamilies) {
    const ChannelFields f = channel7();
    EXPECT_EQ(all_steps(7, f, ScannerModel::BC785D),
              QStringList({"ST 12.5K", "PM007 01550000", "LOF", "ATN", "ARN", "DLN +4", "BAN C 007",
                           "TA C 007 TOWER", "RM AM", "CS001L"}));
    // The other family takes the record flag from field 6, and has no delay
    // of 4 s: its default delay goes instead.
    EXPECT_EQ(all_steps(7, f, ScannerModel::BC250D),
              QStringList({"ST 12.5K", "PM007 01550000", "LOF", "ATN", "ARF", "DLN +2", "BAN C 007",
                           "TA C 007 TOWER", "RM AM", "CS001L"}));
    // Channel 1000 with trunk "1" gives the "T" flag in PM000T, and beep "0" turns BAN into BAF.
    // The empty tag still sends "TA C 000 " with its trailing blank, and step "x" yields no
    // command at all.
    ChannelFields last = f;
    last[fld::kTag].clear();
    last[fld::kTrunk] = QStringLiteral("1");
    last[fld::kBeep] = QStringLiteral("0");
    last[fld::kStep] = QStringLiteral("x");
    EXPECT_EQ(all_steps(1000, last, ScannerModel::BC796D),
              QStringList({"<none>", "PM000T01550000", "LOF", "ATN", "ARN", "DLN +4", "BAF C 000",
                           "TA C 000 ", "RM AM", "CS001L"}));
    // Step index 10 is one past the last step, so no command is sent for it.
    EXPECT_FALSE(write_step_command(10, 7, f, ScannerModel::BC250D).has_value());
}

// A code the model does not take goes as the field's default; the stored
// code is the caller's and stays.
TEST(ChannelWrite, CodesTheModelDoesNotTakeGoAsTheDefault) {
    // Each case has the model, the field index, the code put in that field, whether
    // replaced_on_send reports that the model swaps the code, and the command the matching step
    // then sends.
    struct Case {
        ScannerModel model;
        int field;
        const char* code;
        bool replaced;
        const char* command;
    } cases[] = {
        {ScannerModel::BC250D, fld::kDelay, "5", true, "DLN +2"},
        {ScannerModel::BC296D, fld::kDelay, "1", true, "DLN +2"},
        {ScannerModel::UBC3300, fld::kDelay, "7", true, "DLN +2"},
        {ScannerModel::BC250D, fld::kDelay, "2", false, "DLN +2"},
        {ScannerModel::BC250D, fld::kDelay, "0", false, "DLF"},
        {ScannerModel::BC785D, fld::kDelay, "5", false, "DLN -2"},
        {ScannerModel::BC785D, fld::kStep, "8", true, "ST 5K"},
        {ScannerModel::BC250D, fld::kStep, "8", true, "ST 5K"},
        {ScannerModel::BC796D, fld::kStep, "8", false, "ST 6.25K"},
        {ScannerModel::BC796D, fld::kStep, "9", true, "ST 5K"},
        {ScannerModel::UBC3300, fld::kStep, "9", false, "ST 20K"},
        {ScannerModel::BC250D, fld::kStep, "7", false, "ST AUTO"},
        // Not a code of any model: the step is left out as before.
        {ScannerModel::BC250D, fld::kStep, "12", false, "<none>"},
        {ScannerModel::BC785D, fld::kMode, "3", false, "RM NFM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model.name().toStdString() + " field " + std::to_string(c.field) + " " +
                     c.code);
        ChannelFields f = channel7();
        f[c.field] = QString::fromLatin1(c.code);
        EXPECT_EQ(replaced_on_send(c.field, f[c.field], c.model), c.replaced);
        // These are the indices of the steps in all_steps' order: 0 is ST, 5 is DLN and 8 is RM.
        // They must follow that order, or the wrong step is compared.
        const int step = c.field == fld::kDelay ? 5 : c.field == fld::kStep ? 0 : 8;
        EXPECT_EQ(write_step_command(step, 7, f, c.model).value_or(QStringLiteral("<none>")),
                  QLatin1String(c.command));
        // The default goes only into the command. The field the caller passed keeps the code it
        // held.
        EXPECT_EQ(f[c.field], QLatin1String(c.code));
    }
}

TEST(ChannelWrite, LogLines) {
    // Bank and ch come from the channel in hundreds. Channel 5 is bank 0, ch 5, and channel 1000
    // is bank 9, ch 100. A third argument of 0 puts "t" between the PM prefix and the command,
    // where 1 puts a blank.
    EXPECT_EQ(upload_log_line(5, QStringLiteral("PM005T08510125"), 1, QStringLiteral("1"),
                              QStringLiteral("1")),
              QStringLiteral("PM005 PM005T08510125 ts:4 chanid:5 bank:0 ch:5 tyes:1 ttype:1 "
                             "ttyper:1"));
    EXPECT_EQ(
        upload_log_line(1000, QStringLiteral("PM000 04620125"), 0, QStringLiteral("0"), QString()),
        QStringLiteral("PM000tPM000 04620125 ts:99 chanid:1000 bank:9 ch:100 tyes:0 "
                       "ttype:0 ttyper:"));
    EXPECT_EQ(not8_log_line(QStringLiteral("senddata"), 2, 17),
              QStringLiteral("Error: NOT_8 senddata txd:00000000 bk:2 ka:17"));
    EXPECT_EQ(skipped_step_log_line(0, QStringLiteral("x"), 1, 3),
              QStringLiteral("Error: NOT_IN_TABLE timer 4 step:0 value:x bk:1 ka:3"));
}

// The commands are for bank 2, which is letter C. Types 1 and 2 swap, as do 8 and 9. Types 4 and 5
// add fixed parameters. Type 0, a fraction and a value outside 1..9 give nothing.
TEST(ChannelWrite, TrunkChangeAndDelete) {
    const struct {
        const char* type;
        const char* command;  // for bank 2; nullptr: none
    } cases[] = {{"1", "TR C 2"},
                 {"2", "TR C 1"},
                 {"3", "TR C 3"},
                 {"4", "TR C 4 04160000 0125 381"},
                 {"5", "TR C 5 01360000 0125 381"},
                 {"6", "TR C 6"},
                 {"7", "TR C 7"},
                 {"8", "TR C 9"},
                 {"9", "TR C 8"},
                 {"0", nullptr},
                 {"", nullptr},
                 {"10", nullptr},
                 {"4.0", nullptr},
                 {"1.5", nullptr}};
    for (const auto& c : cases) {
        const auto cmd = trunk_change_command(2, QLatin1String(c.type));
        if (!c.command) {
            EXPECT_FALSE(cmd.has_value()) << c.type;
        } else {
            EXPECT_EQ(cmd.value_or(QString()), QLatin1String(c.command)) << c.type;
        }
    }
    // A delete is a PM command whose frequency is all zeros. It uses the same three-digit channel
    // form, so channel 1000 is written as 000.
    EXPECT_EQ(delete_command(1), QStringLiteral("PM001 00000000"));
    EXPECT_EQ(delete_command(1000), QStringLiteral("PM000 00000000"));
    // Each set flag names its bank by position, with index 0 as A. An empty list gives an empty
    // string.
    EXPECT_EQ(active_bank_letters({1, 0, 1, 0, 0, 0, 0, 0, 0, 1}), QStringLiteral("ACJ"));
    EXPECT_EQ(active_bank_letters({}), QString());
}

TEST(ChannelWrite, RangeBoxes) {
    // Each case holds the boxes as typed, the boxes after correction, and the range that comes
    // back. The start box is clamped up to 1 and the end box down to 1000. Text that is not a
    // number becomes "1". "12.5" stays in its box but gives 12. The returned start is one less
    // than the box. Nothing is swapped: 50 and 10 give 49 and 10.
    const struct {
        const char *start, *end;
        const char *start_after, *end_after;
        int range_start, range_end;
    } cases[] = {
        {"0", "2000", "1", "1000", 0, 1000},  {"50", "10", "50", "10", 49, 10},
        {"10", "5", "10", "5", 9, 5},         {"abc", "", "1", "1", 0, 1},
        {"12.5", "20", "12.5", "20", 12, 20}, {"-3", "1000", "1", "1000", 0, 1000},
    };
    for (const auto& c : cases) {
        QString start = QLatin1String(c.start), end = QLatin1String(c.end);
        const BoxRange r = correct_range_boxes(start, end);
        EXPECT_EQ(start, QLatin1String(c.start_after)) << c.start;
        EXPECT_EQ(end, QLatin1String(c.end_after)) << c.end;
        EXPECT_EQ(r.start, c.range_start) << c.start;
        EXPECT_EQ(r.end, c.range_end) << c.end;
    }
}

}  // namespace
}  // namespace kyv
