// The kinds table of the transfer window: its rows, and a kind that is only
// a row and its work, laid out and run in its place in the chain.
#include <QCheckBox>
#include <QSet>
#include <algorithm>
#include <map>
#include <set>
#include <span>

#include "link/channelwrite.h"
#include "link/kindhost.h"
#include "link/kyvomm8.h"
#include "link/transfer_fixture.h"
#include "link/transferkinds.h"
#include "link/transferreplies.h"
#include "memory/channelfields.h"
#include "memory/scannermodel.h"
#include "memory/tables.h"

namespace kyv {
namespace {

using Mode = TransferEngine::Mode;

TEST(KindsTable, RowsAreComplete) {
    // The names of the tables a read may store: the channels and the tables
    // a memory file carries.
    QSet<QString> tables{QStringLiteral("memdata"), QStringLiteral("memcomment")};
#define KYV_TABLE_NAME(name, carried, ...) tables << QStringLiteral(#name);
    KYV_FILE_TABLES(KYV_TABLE_NAME)
#undef KYV_TABLE_NAME
    const std::vector<DataKindRow>& rows = data_kinds();
    ASSERT_FALSE(rows.empty());
    std::set<int> read_places, send_places;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DataKindRow& row = rows[i];
        SCOPED_TRACE(row.caption);
        // The boxes are numbered from 0 without gaps: the window lays out
        // one per row.
        EXPECT_EQ(row.kind.box, static_cast<int>(i));
        EXPECT_NE(QLatin1String(row.caption), QLatin1String(""));
        EXPECT_TRUE(QLatin1String(row.read_step).startsWith(QLatin1String("the ")));
        EXPECT_TRUE(QLatin1String(row.send_step).startsWith(QLatin1String("the ")));
        EXPECT_TRUE(read_places.insert(row.read_place).second) << "read place shared";
        EXPECT_TRUE(send_places.insert(row.send_place).second) << "send place shared";
        EXPECT_FALSE(row.read_commands.empty());
        EXPECT_FALSE(row.send_commands.empty());
        EXPECT_FALSE(row.stores.empty());
        for (const char* table : row.stores)
            EXPECT_TRUE(tables.contains(QLatin1String(table))) << table;
        EXPECT_NE(row.make, nullptr);
        EXPECT_EQ(data_kind_row(row.kind), &row);
    }
    EXPECT_EQ(data_kind_row(DataKind{static_cast<int>(rows.size())}), nullptr);
}

// The channels' row lists what the channel-field table makes the read and
// the write steps send: every reply's command of the read, and every write
// step of every model with every code of its field (each flag on and off, a
// frequency, a tag, a tone), so a field added to the table takes its
// commands into the row.
TEST(KindsTable, TheChannelRowListsTheCommandsOfTheFieldTable) {
    const DataKindRow* row = data_kind_row(DataKind::Frequencies);
    ASSERT_NE(row, nullptr);
    const auto listed = [](std::span<const char* const> heads, const QString& command) {
        return std::any_of(heads.begin(), heads.end(), [&](const char* head) {
            return command.startsWith(QLatin1String(head));
        });
    };
    for (const ChannelRead read : kChannelReads)
        for (const int channel : {1, 1000}) {
            const QString command = channel_read_command(read, channel);
            EXPECT_FALSE(command.isEmpty()) << read_number(read);
            EXPECT_TRUE(listed(row->read_commands, command)) << command.toStdString();
        }
    // What a field holds for its write step, besides its codes.
    const std::map<FieldKind, QStringList> values = {
        {FieldKind::Frequency, {QStringLiteral("0155.1250"), QStringLiteral("Empty")}},
        {FieldKind::Tag, {QStringLiteral("TAG"), QString()}},
        {FieldKind::PlDpl, {QStringLiteral("0"), QStringLiteral("67"), QStringLiteral("001L")}},
    };
    for (int code = 0; code < ScannerModel::kCount; ++code) {
        const ScannerModel model = ScannerModel::from_code(code);
        for (int step = 0; step < kWriteSteps; ++step) {
            const auto field = write_step_field(model.family(), step);
            ASSERT_TRUE(field) << step;
            const ChannelField& cf = channel_field(*field);
            QStringList sent = values.count(cf.kind) ? values.at(cf.kind) : QStringList();
            for (const CodeText& c : cf.codes) sent << QLatin1String(c.code);
            ASSERT_FALSE(sent.isEmpty()) << cf.caption;
            for (const QString& value : sent) {
                ChannelFields fields;
                fields.fill(QStringLiteral("0"));
                fields[static_cast<std::size_t>(*field)] = value;
                const auto command = write_step_command(step, 101, fields, model);
                EXPECT_TRUE(command) << cf.caption << " " << value.toStdString();
                if (!command) continue;
                EXPECT_TRUE(listed(row->send_commands, *command))
                    << model.name().toStdString() << ": " << command->toStdString();
            }
        }
    }
}

// A kind of its own: what it was asked to do, and how many commands had
// gone to the scanner when it was.
struct Call {
    QString what;
    qsizetype sent_before = 0;
};
std::vector<Call>* g_calls = nullptr;
const QStringList* g_sent = nullptr;

class NoteKind : public KindWork {
  public:
    NoteKind(KindHost& host, DataKind kind) : host_(host), kind_(kind) {}
    void read() override { note(QStringLiteral("read")); }
    void send() override {
        // An upload sends the active banks before its first command.
        host_.send_active_banks();
        note(QStringLiteral("send"));
    }

  private:
    void note(const QString& what) {
        g_calls->push_back({what, g_sent->size()});
        host_.kind_done(kind_);
    }
    KindHost& host_;
    DataKind kind_;
};

constexpr const char* kNoteCommands[] = {"LCD"};
constexpr const char* kNoteTables[] = {"bank_tags"};
// Its row, with the box after the last one of the table.
const DataKindRow kNoteRow = {
     .kind = DataKind{0},
     .caption = "Notes",
     .read_place = 15,  // after the channels, before the trunk IDs
     .send_place = 35,  // after the trunk IDs, before the search ranges
     .read_step = "the note read",
     .send_step = "the note upload",
     .whole_banks = true,
     .read_commands = kNoteCommands,
     .send_commands = kNoteCommands,
     .stores = kNoteTables,
     .make = [](KindHost& host, DataKind kind) -> std::unique_ptr<KindWork> {
         return std::make_unique<NoteKind>(host, kind);
     }};

class KindRow : public test::FakeTransferTest {
  protected:
    void SetUp() override {
        FakeTransferTest::SetUp();
        boxes = static_cast<int>(data_kinds().size());
        note = DataKind{boxes};
        DataKindRow row = kNoteRow;
        row.kind = note;
        add_data_kinds({&row, 1});
        g_calls = &calls;
        g_sent = &sent;
    }
    void TearDown() override {
        remove_data_kind(note);
        g_calls = nullptr;
        g_sent = nullptr;
        FakeTransferTest::TearDown();
    }
    // The boxes of the table before the kind's, and the kind's own.
    int boxes = 0;
    DataKind note;
    std::vector<Call> calls;
    QString box_name() const { return QStringLiteral("Check3D3_%1").arg(note.box); }
};

TEST_F(KindRow, IsLaidOutAndRunsInItsPlace) {
    // The kind runs between the kinds before and after its place; every
    // kind of the chain runs.
    for (Mode mode : {Mode::Read, Mode::Send}) {
        SCOPED_TRACE(mode == Mode::Read ? "read" : "send");
        cfg().expert = 1;
        calls.clear();
        // A send has a trunk bank to send the settings of, and priority
        // channels the scanner takes.
        State& s = state();
        if (mode == Mode::Send) s.trunk_type[0] = QStringLiteral("1");
        for (int b = 0; b < 10; ++b) s.priority_channel[b] = static_cast<i16>(100 * b + 1);
        Kyvomm8 w(mode);
        TransferEngine& e = w.engine();
        e.give_up_opening();
        QCheckBox* box = w.findChild<QCheckBox*>(box_name());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Notes"));
        e.choose_range(0);
        EXPECT_TRUE(box->isEnabled());
        box->click();
        EXPECT_TRUE(e.controls().kinds[static_cast<std::size_t>(note.box)]);
        e.set_kind(DataKind::SearchEvents, true);
        e.set_kind(DataKind::TrunkBankSettings, true);
        sent.clear();
        if (mode == Mode::Read)
            e.read_data();
        else
            e.send_data();
        for (int i = 0; i < 120 && e.controls().running; ++i) clock_.wait_with_events(1);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].what, mode == Mode::Read ? QStringLiteral("read") : QStringLiteral("send"));
        // What went out before it and after it.
        const QStringList before = sent.mid(0, calls[0].sent_before);
        const QStringList after = sent.mid(calls[0].sent_before);
        const auto any = [](const QStringList& list, const char* head) {
            return std::any_of(list.begin(), list.end(), [head](const QString& c) {
                return c.startsWith(QLatin1String(head));
            });
        };
        // The search ranges come last either way; the trunk bank settings
        // come after it in a read, before it in a send.
        EXPECT_FALSE(any(before, "LL"));
        EXPECT_TRUE(any(after, "LL"));
        EXPECT_EQ(any(before, "TBN"), mode == Mode::Send);
        EXPECT_EQ(any(after, "TBN"), mode == Mode::Read);
        // A kind on whole banks: "Channel Range:" unticks and disables it.
        e.choose_range(2);
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(e.controls().kinds[static_cast<std::size_t>(note.box)]);
    }
}

TEST_F(KindRow, StopBeforeItBeganNamesItsStep) {
    // STOP pressed while the scanner is identified: nothing runs, and the
    // status line names the first ticked kind's step.
    Kyvomm8 w(Mode::Read);
    TransferEngine& e = w.engine();
    e.give_up_opening();
    e.choose_range(0);
    e.set_kind(note, true);
    e.set_kind(DataKind::SearchEvents, true);
    clock_.on_events = [&] {
        deliver();
        if (sent.contains(QStringLiteral("SI"))) e.stop();
    };
    e.read_data();
    clock_.on_events = [this] { deliver(); };
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(e.controls().status, QStringLiteral("Stopped before the note read"));
}

TEST_F(KindRow, WindowsMadeWithoutTheRowDoNotOfferIt) {
    remove_data_kind(note);
    Kyvomm8 w(Mode::Read);
    EXPECT_EQ(w.findChild<QCheckBox*>(box_name()), nullptr);
    const auto offered = static_cast<std::size_t>(boxes);
    EXPECT_EQ(w.engine().controls().kinds.size(), offered);
    // A box that is not there cannot be ticked.
    w.engine().set_kind(note, true);
    EXPECT_EQ(w.engine().controls().kinds.size(), offered);
}

}  // namespace
}  // namespace kyv
