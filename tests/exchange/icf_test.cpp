#include "exchange/icf.h"

#include <QFile>
#include <QPushButton>
#include <random>

#include "exchange/exchange_fixture.h"
#include "exchange/exchangecommands.h"
#include "exchange/icfwindow.h"
#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "memory/tablecheck.h"
#include "memory/tables.h"
#include "platform/codepage.h"
#include "support/channels.h"
#include "widgets/controls.h"
#include "widgets/flexgrid.h"

namespace kyv {
namespace {

// A record as the layout gives it: a 6-character header, then the frequency
// digits (8), 8 unused digits, the mode digit, 2 unused digits, the step
// digit and six name bytes.
QString record(const char* freq, char mode = '0', char step = '0',
               const char* name = "414243444546") {
    return QStringLiteral("001810") + QString::fromLatin1(freq) + QStringLiteral("00000000") +
           QChar(mode) + QStringLiteral("00") + QChar(step) + QString::fromLatin1(name);
}

// A file: two leading lines, 401 records (record 50 b + c is channel c of
// file bank b).
QByteArray icf_file(const std::map<int, QString>& records, int count = kIcfRecords) {
    QByteArray out = "26240001\r\n#Comment=test\r\n";
    for (int i = 0; i < count; ++i) {
        const auto it = records.find(i);
        out += (it != records.end() ? it->second : record("FFFFFFFF")).toLatin1() + "\r\n";
    }
    return out;
}

TEST(IcfRecord, Decoding) {
    const struct {
        QString record;
        bool khz9;
        const char* freq;
    } freqs[] = {
        {record("01465212"), false, "0146.521250"},
        {record("01465205"), false, "0146.5205"},
        {record("01465219"), false, "0146.5219"},
        {record("04460006"), false, "0446.000625"},
        {record("FFF00000"), false, ""},
        {record("FFF00000"), true, ""},
        {record("01F00000"), false, "01F0.000000"},
        {record("01F00000"), true, "0.50400"},
        {record("7CF00000"), true, "1.61100"},
        {record("51234567"), false, "1123.456750"},
        {record("A1234560"), false, "0123.456000"},
    };
    for (const auto& c : freqs) {
        EXPECT_EQ(decode_icf_record(c.record, c.khz9).freq, QString::fromLatin1(c.freq))
            << c.record.toStdString();
    }

    const struct {
        char digit;
        const char* mode;
    } modes[] = {{'0', "0"}, {'3', "0"}, {'4', "1"}, {'7', "1"},
                 {'8', "2"}, {'B', "2"}, {'C', ""},  {'F', ""}};
    for (const auto& m : modes) {
        EXPECT_EQ(decode_icf_record(record("01465000", m.digit), false).mode,
                  QString::fromLatin1(m.mode))
            << m.digit;
    }
    EXPECT_EQ(decode_icf_record(record("01465000", '0', '6'), false).step, QStringLiteral("6"));

    const struct {
        const char* bytes;
        const char* name;
        const char* file_name;  // null: no character was blanked
    } names[] = {
        {"414243444546", "ABCDEF", nullptr},
        {"FFFFFFFFFFFF", "      ", nullptr},  // 255 is the filler
        {"22412C3B0741", " A,; A",
         "\"A,;\x07"
         "A"},  // a double quote and a control code
        // The code page's signs and letters, the bytes it leaves undefined
        // and DEL are no characters of a tag (the scanner shows none of them).
        {"7E7F80C3E941", "~    A", "~\x7f\u20ac\u00c3\u00e9A"},
        {"8141FF9D4142", " A  AB", "\u0081A \u009dAB"},
        {"4a4B4c4D4e4F", " K M O", nullptr},  // lower-case pairs are no bytes
    };
    for (const auto& n : names) {
        const IcfChannel ch = decode_icf_record(record("01465000", '0', '0', n.bytes), false);
        EXPECT_EQ(ch.name, QString::fromUtf8(n.name)) << n.bytes;
        EXPECT_EQ(ch.file_name, n.file_name ? QString::fromUtf8(n.file_name) : QString())
            << n.bytes;
    }
}

// The record decoding as it was first written, a text for every piece of a
// record; the decoding in use must give the same fields for any record,
// including records cut short and pairs that are no byte. Where the plain
// decoding reports a pair of the wrong length, this one notes the message.
IcfChannel decode_piecewise(const QString& record, bool khz9, QStringList& messages) {
    const auto at = [&](int position, int count) { return record.mid(position - 1, count); };
    const auto byte = [&](const QString& pair) -> std::optional<int> {
        if (pair.size() != 2) {
            messages << QStringLiteral("hexsmeter problem") + pair;
            return std::nullopt;
        }
        const auto hi = hexdigit_value(pair.left(1));
        const auto lo = hexdigit_value(pair.mid(1, 1));
        if (!hi || !lo) return std::nullopt;
        return *hi * 16 + *lo;
    };
    IcfChannel ch;
    const QString first = at(7, 1);
    int thousands = 0;
    if (first.size() == 1 && first[0] >= u'0' && first[0] <= u'9')
        thousands = (first[0].unicode() - u'0') & 3;
    QString freq = QString::number(thousands) + at(8, 3) + u'.' + at(11, 4);
    const bool empty = at(7, 3) == QLatin1String("FFF");
    if (empty) freq.clear();
    if (khz9 && !empty && at(9, 1) == QLatin1String("F")) {
        const QString k = QString::number(9 * byte(at(7, 2)).value_or(0) + 495);
        freq = k.size() == 3 ? QStringLiteral("0.") + k + QStringLiteral("00")
                             : k.left(1) + u'.' + k.mid(1) + QStringLiteral("00");
    } else if (!freq.isEmpty()) {
        switch (freq.back().unicode()) {
            case '0':
                freq += QStringLiteral("00");
                break;
            case '1':
            case '6':
                freq += QStringLiteral("25");
                break;
            case '2':
            case '7':
                freq += QStringLiteral("50");
                break;
            case '3':
            case '8':
                freq += QStringLiteral("75");
                break;
        }
    }
    ch.freq = freq;
    const QString m = at(23, 1);
    if (m.size() == 1) {
        switch (m[0].unicode()) {
            case '0':
            case '1':
            case '2':
            case '3':
                ch.mode = QStringLiteral("0");
                break;
            case '4':
            case '5':
            case '6':
            case '7':
                ch.mode = QStringLiteral("1");
                break;
            case '8':
            case '9':
            case 'A':
            case 'B':
                ch.mode = QStringLiteral("2");
                break;
        }
    }
    ch.step = at(26, 1);
    for (int k = 0; k < 6; ++k) {
        const auto v = byte(at(27 + 2 * k, 2));
        const QChar c = !v || *v == 255 ? QChar(u' ') : decode_8bit(QByteArray(1, char(*v))).at(0);
        ch.name += storable_char(c) ? c : QChar(u' ');
    }
    return ch;
}

using IcfDecoding = test::AppTest;

TEST_F(IcfDecoding, MatchesThePiecewiseDecoding) {
    ui_.answer_all_messages(Answer::Ok);
    // Characters a record may hold: the hexadecimal digits (most of the
    // time, so that pairs, "FFF" and the medium-wave "F" come up often), the
    // neighbours of their ranges, lower case, a quote and 8-bit characters.
    const QString digits = QStringLiteral("0123456789ABCDEF");
    const QString others = QStringLiteral("/:@G`afg \"~,\u00e9\u20ac\u0081");
    std::mt19937 random(250);
    const auto pick = [&](const QString& from) {
        return from[std::uniform_int_distribution<qsizetype>(0, from.size() - 1)(random)];
    };
    for (int i = 0; i < 4000; ++i) {
        // Mostly whole records (38..40 characters), also ones cut anywhere.
        const int length = i % 4 == 0 ? int(random() % 41) : 38 + int(random() % 3);
        QString record;
        for (int k = 0; k < length; ++k) {
            const bool f = k >= 6 && k <= 8 && random() % 3 == 0;
            record += f ? QChar(u'F') : random() % 8 == 0 ? pick(others) : pick(digits);
        }
        for (const bool khz9 : {false, true}) {
            QStringList expected_messages;
            const IcfChannel want = decode_piecewise(record, khz9, expected_messages);
            const size_t before = ui_.prompts.size();
            const IcfChannel got = decode_icf_record(record, khz9);
            const std::string context = record.toStdString() + (khz9 ? " (9 kHz)" : "");
            EXPECT_EQ(got.freq, want.freq) << context;
            EXPECT_EQ(got.freq.isNull(), want.freq.isNull()) << context;
            EXPECT_EQ(got.mode, want.mode) << context;
            EXPECT_EQ(got.step, want.step) << context;
            EXPECT_EQ(got.name, want.name) << context;
            QStringList messages;
            for (size_t p = before; p < ui_.prompts.size(); ++p) messages << ui_.prompts[p].text;
            EXPECT_EQ(messages, expected_messages) << context;
        }
    }
}

TEST(IcfRecord, StepCodes) {
    const char* const expected[] = {"0", "0", "2", "3", "0", "2", "4", "2", "5", "6"};
    for (int d = 0; d <= 9; ++d)
        EXPECT_EQ(icf_step_code(QString::number(d)), QString::fromLatin1(expected[d]));
    EXPECT_FALSE(icf_step_code(QStringLiteral("A")));
    EXPECT_FALSE(icf_step_code(QString()));
}

TEST(IcfFile, ReadsBanksAndRefusesBrokenFiles) {
    const IcfRead ok = read_icf_bytes(
        icf_file({{0, record("01465212", '8', '3')}, {399, record("04460000", '4', '9')}}), false);
    ASSERT_EQ(ok.status, IcfRead::Status::Ok);
    EXPECT_EQ(ok.table[0][0].freq, QStringLiteral("0146.521250"));
    EXPECT_EQ(ok.table[0][0].mode, QStringLiteral("2"));
    EXPECT_EQ(ok.table[0][0].name, QStringLiteral("ABCDEF"));
    EXPECT_EQ(ok.table[7][49].freq, QStringLiteral("0446.000000"));
    EXPECT_EQ(ok.table[0][1].freq, QString());

    const IcfRead short_file = read_icf_bytes(icf_file({}, 400), false);
    EXPECT_EQ(short_file.status, IcfRead::Status::NotValid);
    EXPECT_EQ(short_file.message(), QStringLiteral("Not a valid file!"));
    EXPECT_EQ(read_icf_file(QStringLiteral("/no/such/file.icf"), false).status,
              IcfRead::Status::NotValid);

    const IcfRead bad = read_icf_bytes(icf_file({{7, QStringLiteral("0018100146")}}), false);
    EXPECT_EQ(bad.status, IcfRead::Status::BadRecord);
    EXPECT_EQ(bad.message(), QStringLiteral("Problem in datafile line: 7"));
    // 38 to 40 characters are taken.
    EXPECT_EQ(read_icf_bytes(icf_file({{5, record("01465000") + "AB"}}), false).status,
              IcfRead::Status::Ok);
    EXPECT_EQ(read_icf_bytes(icf_file({{5, record("01465000") + "ABC"}}), false).status,
              IcfRead::Status::BadRecord);
}

class IcfImport : public test::ExchangeTest {
  protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        State& s = state();
        for (int b = 0; b <= 10; ++b)
            s.bank_tags[b] = b == 10 ? QStringLiteral("Dummy") : QStringLiteral("Tag%1").arg(b + 1);
    }
};

TEST_F(IcfImport, RecordsReadOnceDecodeBothWays) {
    // A medium-wave record decodes per coding; the reading is the same.
    const QString path = write_file(QStringLiteral("mw.icf"),
                                    icf_file({{3, record("7CF00000", '8', '1', "414D20202020")}}));
    const IcfRecords records = read_icf_records(path);
    ASSERT_EQ(records.status, IcfRead::Status::Ok);
    for (const bool khz9 : {false, true}) {
        const IcfRead once = decode_icf_records(records, khz9);
        const IcfRead read = read_icf_file(path, khz9);
        ASSERT_EQ(once.status, IcfRead::Status::Ok);
        EXPECT_EQ(once.table[0][3].freq, khz9 ? QStringLiteral("1.61100") : "3CF0.000000");
        for (int b = 0; b < 8; ++b) {
            for (int c = 0; c < 50; ++c) {
                const IcfChannel &x = once.table[b][c], &y = read.table[b][c];
                EXPECT_TRUE(x.freq == y.freq && x.mode == y.mode && x.step == y.step &&
                            x.name == y.name)
                    << b << " " << c;
            }
        }
    }

    // A refusal goes through the decoding with its message.
    const IcfRecords bad =
        read_icf_records(write_file(QStringLiteral("bad.icf"), icf_file({{9, "0018"}})));
    EXPECT_EQ(bad.status, IcfRead::Status::BadRecord);
    EXPECT_EQ(decode_icf_records(bad, true).message(),
              QStringLiteral("Problem in datafile line: 9"));
    const IcfRecords cut = read_icf_records(write_file(QStringLiteral("cut.icf"), icf_file({}, 9)));
    EXPECT_EQ(decode_icf_records(cut, false).message(), QStringLiteral("Not a valid file!"));
}

TEST_F(IcfImport, ApplyIntoABankAndTheDummyBank) {
    State& s = state();
    s.memdata[0][1] = test::channel_of({{fld::kChanNo, ""},
                                        {fld::kFreq, "0146.0000"},
                                        {fld::kTag, "Old"},
                                        {fld::kTrunk, "1"},
                                        {fld::kDelay, "2"},
                                        {fld::kRecord, "1"},
                                        {fld::kBeep, "1"},
                                        {fld::kPlDpl, "12"},
                                        {fld::kLockout, "1"},
                                        {fld::kAtten, "1"},
                                        {fld::kMode, "1"},
                                        {fld::kStep, "7"}});
    s.memdata[kDummyBank][60][fld::kFreq] = "0155.0000";
    const QString path = write_file(
        QStringLiteral("radio.icf"),
        icf_file({{50, record("01465212", '8', '3')}, {51, record("FFF00000", '4', 'A')}}));
    ui_.expect_file(path).expect_modal(QStringLiteral("icfpart2"), [&](QDialog& d) {
        auto& w = static_cast<IcfPart2&>(d);
        EXPECT_TRUE(w.file_read());
        EXPECT_EQ(w.viewer()->text_matrix(0, 2), QStringLiteral("Bank B"));
        EXPECT_EQ(w.viewer()->text_matrix(1, 2), QStringLiteral("0146.521250"));
        EXPECT_EQ(w.viewer()->text_matrix(0, 10), QStringLiteral("Edge End"));
        EXPECT_EQ(w.target_option(0)->text(), QStringLiteral("1: Tag1"));
        EXPECT_EQ(w.target_option(10)->text(), QStringLiteral("11: Dummy"));
        EXPECT_FALSE(w.apply_button()->isEnabled());

        // A click in the viewer's column chooses the file bank.
        w.viewer()->set_col(2);
        w.grid_clicked();
        EXPECT_EQ(w.source_bank(), 1);
        EXPECT_TRUE(w.apply_button()->isEnabled());
        w.apply_button()->click();  // no destination yet
        EXPECT_EQ(ui_.beeps, 1);

        w.target_option(0)->click();  // bank 1 holds data: asked, No
        w.apply_button()->click();
        EXPECT_EQ(s.memdata[0][1][fld::kFreq], QStringLiteral("0146.0000"));
        EXPECT_TRUE(w.apply_button()->isEnabled());
        w.apply_button()->click();  // Yes
        EXPECT_FALSE(w.apply_button()->isEnabled());

        w.target_option(10)->click();  // the Dummy bank is named by the letter K
        w.apply_button()->click();
        return QDialog::Accepted;
    });
    ui_.expect_message(QStringLiteral("Select destination bank."))
        .expect_message(QStringLiteral("Bank A is not empty!"), Answer::No)
        .expect_message(QStringLiteral("Bank A is not empty!"), Answer::Yes)
        // The AM channel the file gives loses the old channel's tone and
        // trunk flag as it goes in, and says so.
        .expect_message(QStringLiteral("Channel 1, Trunk: \"On\" became \"Off\""))
        .expect_message(QStringLiteral("Bank K is not empty!"), Answer::Yes);
    EXPECT_TRUE(show_icf_import());

    const auto& p = ui_.prompts[0].file;
    EXPECT_EQ(p.filter, QStringLiteral("Icom Files|*.icf"));
    EXPECT_EQ(
        ui_.prompts[3].text,
        QStringLiteral("Bank A is not empty!\nDo you want to override the data in this bank?"));
    EXPECT_EQ(ui_.prompts[3].title, QStringLiteral("Override?"));
    EXPECT_EQ(ui_.prompts[3].icon, Icon::Critical);

    // The frequency in the table's form, as the grid shows it.
    const auto& ch1 = s.memdata[0][1];
    EXPECT_EQ(ch1[fld::kFreq], QStringLiteral("0146.5212"));
    EXPECT_EQ(ch1[fld::kTag], QStringLiteral("ABCDEF"));
    EXPECT_EQ(ch1[fld::kMode], QStringLiteral("2"));
    EXPECT_EQ(ch1[fld::kStep], QStringLiteral("3"));
    EXPECT_EQ(ch1[fld::kRecord], QStringLiteral("1"));  // fields 3..10 stay, but
    EXPECT_EQ(ch1[fld::kTrunk], QStringLiteral("0"));   // no trunking and no tone on AM
    EXPECT_EQ(ch1[fld::kPlDpl], QStringLiteral("0"));
    EXPECT_TRUE(ui_.prompts[5].text.contains(QStringLiteral("Channel 1, PL/DPL: ")));
    // An empty file channel is copied as empty; a step digit "A" keeps the step.
    const auto& ch2 = s.memdata[0][2];
    EXPECT_EQ(ch2[fld::kFreq], QStringLiteral("0000.0000"));
    EXPECT_EQ(ch2[fld::kMode], QStringLiteral("1"));
    EXPECT_EQ(s.memdata[kDummyBank][1][fld::kFreq], QStringLiteral("0146.5212"));
    EXPECT_EQ(s.memdata[kDummyBank][60][fld::kFreq], QStringLiteral("0155.0000"));
    EXPECT_EQ(s.memdata[0][51][fld::kFreq], QStringLiteral("Empty"));
    // A channel the import made in the Dummy bank: the file's mode and step,
    // and what a typed frequency gets besides (the default channel data: no
    // trunk, delay on, no beep, no lockout, no attenuator), the rest as the
    // check would have it. The check then finds nothing to do.
    EXPECT_EQ(s.memdata[kDummyBank][1], test::channel_of({{fld::kChanNo, ""},
                                                          {fld::kFreq, "0146.5212"},
                                                          {fld::kTag, "ABCDEF"},
                                                          {fld::kDelay, "2"},
                                                          {fld::kMode, "2"},
                                                          {fld::kStep, "3"}}));
    for (const CheckedValue& v : check_table()) {
        EXPECT_FALSE(v.bank == kDummyBank) << v.slot;
    }
}

// A name keeps every character a tag can hold; a double quote and a
// character beyond code 126 ("é" of the code page) become blanks, and the
// names so changed are named when the file is read.
TEST_F(IcfImport, NamesKeepWhatATagHoldsAndNameTheRest) {
    const QString path = write_file(QStringLiteral("names.icf"),
                                    icf_file({{0, record("01465000", '0', '0', "22414221E945")},
                                              {1, record("01466000", '0', '0', "43414645E920")},
                                              {2, record("01467000", '0', '0', "2C2E21414221")}}));
    ui_.expect_file(path)
        .expect_message(
            QString::fromUtf8("Bank A, channel 1: \"\"AB!\u00e9E\" comes in as \" AB! E\""))
        .expect_modal(QStringLiteral("icfpart2"), [](QDialog& d) {
            auto& w = static_cast<IcfPart2&>(d);
            w.source_option(0)->click();
            w.target_option(2)->click();
            w.apply_button()->click();
            return QDialog::Accepted;
        });
    EXPECT_TRUE(show_icf_import());
    EXPECT_TRUE(ui_.script_done());
    const QString named = ui_.messages().join(u'|');
    EXPECT_TRUE(named.contains(
        QString::fromUtf8("Bank A, channel 2: \"CAFE\u00e9 \" comes in as \"CAFE  \"")));
    EXPECT_FALSE(named.contains(QStringLiteral("channel 3")));
    EXPECT_EQ(state().memdata[2][1][fld::kTag], QStringLiteral(" AB! E"));
    EXPECT_EQ(state().memdata[2][2][fld::kTag], QStringLiteral("CAFE  "));
    EXPECT_EQ(state().memdata[2][3][fld::kTag], QStringLiteral(",.!AB!"));
}

TEST_F(IcfImport, ImportAllAndOk) {
    State& s = state();
    std::map<int, QString> recs;
    for (int b = 0; b < 8; ++b) recs[50 * b] = record(b % 2 ? "04460000" : "01460000");
    const QString path = write_file(QStringLiteral("all.ICF"), icf_file(recs));
    s.memdata[8][1][fld::kFreq] = "0300.0000";
    ui_.expect_file(path).expect_modal(QStringLiteral("icfpart2"), [](QDialog& d) {
        static_cast<IcfPart2&>(d).import_all_button()->click();
        return d.result();
    });
    show_icf_import();
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(s.memdata[b][1][fld::kFreq],
                  QString::fromLatin1(b % 2 ? "0446.0000" : "0146.0000"));
        // An empty file channel, as the check writes an empty channel.
        EXPECT_EQ(s.memdata[b][2][fld::kFreq], QStringLiteral("0000.0000"));
        EXPECT_EQ(s.memdata[b][51][fld::kFreq], QStringLiteral("Empty"));
    }
    EXPECT_EQ(s.memdata[8][1][fld::kFreq], QStringLiteral("0300.0000"));

    // Ok with only a file bank chosen: asks for a destination, closes, imports nothing.
    s.memdata[0][1][fld::kFreq] = "Empty";
    ui_.expect_file(path).expect_modal(QStringLiteral("icfpart2"), [](QDialog& d) {
        auto& w = static_cast<IcfPart2&>(d);
        w.source_option(3)->click();
        w.ok_button()->click();
        return d.result();
    });
    ui_.expect_message(QStringLiteral("Select destination bank."));
    show_icf_import();
    EXPECT_EQ(s.memdata[0][1][fld::kFreq], QStringLiteral("Empty"));
}

TEST_F(IcfImport, RefusedFilesAndCancel) {
    State& s = state();
    s.fnaam = QStringLiteral("/data/current.mem");
    s.memdata[0][1][fld::kFreq] = "0146.0000";

    // A cancelled file choice: no window.
    ui_.expect_file(std::nullopt);
    EXPECT_FALSE(show_icf_import());

    const struct {
        QString name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {QStringLiteral("short.icf"), icf_file({}, 100), "Not a valid file!"},
        {QStringLiteral("bad.icf"), icf_file({{3, QStringLiteral("0018")}}),
         "Problem in datafile line: 3"},
        {QStringLiteral("mixed.Icf"), icf_file({}), nullptr},  // not read, no message
    };
    for (const auto& c : cases) {
        const QString path = write_file(c.name, c.bytes);
        ui_.expect_file(path);
        if (c.message) ui_.expect_message(QString::fromLatin1(c.message));
        ui_.expect_modal(QStringLiteral("icfpart2"), [](QDialog& d) {
            auto& w = static_cast<IcfPart2&>(d);
            EXPECT_FALSE(w.file_read());
            EXPECT_FALSE(w.import_all_button()->isEnabled());
            EXPECT_FALSE(w.ok_button()->isEnabled());
            w.target_option(0)->click();
            EXPECT_FALSE(w.apply_button()->isEnabled());
            w.import_all_clicked();  // does nothing without a file
            return QDialog::Rejected;
        });
        show_icf_import();
    }
    EXPECT_EQ(s.memdata[0][1][fld::kFreq], QStringLiteral("0146.0000"));
    EXPECT_EQ(s.fnaam, QStringLiteral("/data/current.mem"));
}

TEST_F(IcfImport, NineKilohertzSettingChoosesTheMediumWaveCoding) {
    State& s = state();
    s.cfg.khz9 = 1;
    const QString path = write_file(QStringLiteral("mw.icf"), icf_file({{0, record("01F00000")}}));
    ui_.expect_file(path).expect_modal(QStringLiteral("icfpart2"), [](QDialog& d) {
        static_cast<IcfPart2&>(d).import_all_clicked();
        return d.result();
    });
    // 504 kHz lies below the scanners' range: clamped to 25 MHz as it goes
    // in, and named.
    ui_.expect_message(
        QStringLiteral("Channel 1, Freq. (MHz): \"0000.5040\" became \"0025.0000\""));
    show_icf_import();
    EXPECT_TRUE(ui_.script_done());
    EXPECT_EQ(s.memdata[0][1][fld::kFreq], QStringLiteral("0025.0000"));
}

}  // namespace
}  // namespace kyv
