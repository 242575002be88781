// Every form of trunk ID the ID editor takes, in a bank of each trunk system
// that has an ID notation, sent and read back on every model: the table read
// is the table sent, ID for ID (an EDACS agency "05----" goes out as "05-"
// and comes back as "05----"; "05-15-" and "05-15", which go out alike, each
// as it was), and a second Send names nothing. Read into an empty table
// (the scanner's IDs alone), every ID is one the editor takes, and a Send of
// it sends the scanner the same IDs again.
#include <QRegularExpression>
#include <set>

#include "job_fixture.h"
#include "memory/trunkidfields.h"
#include "trunk/idrules.h"

namespace kyv {
namespace {

using Mode = TransferEngine::Mode;

// What users type into the ID editor, for every notation: the forms of its
// legend, short entries the editor fills out, individual calls, dashes
// standing for a whole fleet or subfleet, values at the ends of each range.
const char* const kTyped[] = {
    "0",      "1",      "5",      "12",     "42",     "123",    "1234",   "2047",   "65535",
    "65536",  "700000", "765535", "7",      "7123",   "i5",     "I12",    "i1234",  "i12345",
    "i16383", "i65536", "123-45", "1-2",    "999-99", "1-1",    "5-153",  "15-153", "012-345",
    "05----", "05--------", "15----", "05-15-", "05-15",  "5-15-",  "15-157", "00-151", "101254",
    "120254", "001005", "100300", "12345",  "212345", "1001",   "0012345"};

// The IDs the editor keeps for `type_code`: each typed form as the editor
// stores it, those it takes, each once.
QStringList stored_forms(const QString& type_code) {
    QStringList out;
    for (const char* typed : kTyped) {
        const QString cell = QString::fromLatin1(typed);
        if (!id_refusal(type_code, cell).isEmpty()) continue;
        const QString stored = check_id_cell(type_code, cell);
        if (!stored.isEmpty() && !out.contains(stored)) out << stored;
    }
    return out;
}

class IdForms : public test::JobTest, public testing::WithParamInterface<sim::Model> {};

TEST_P(IdForms, ReadBackAsSentAndASecondSendNamesNothing) {
    const sim::Model model = GetParam();
    cfg().delid = 1;
    cfg().synctagst = 0;
    use_scanner(model);
    State& s = state();
    int notations = 0;
    for (int b = 0; b < 10; ++b) {
        // The sample's bank b holds trunk type b.
        s.trunk_type[b] = QString::number(b);
        for (auto& entry : s.trunk_id_table[b]) entry = {};
        for (QString& tag : s.list_tags[b]) tag = QStringLiteral("-");
        // EDACS SCT (its IDs are never read) and a bank of no trunk system
        // have no notation.
        if (!trunk_legend(s.trunk_type[b]) || b == 9) continue;
        const QStringList forms = stored_forms(s.trunk_type[b]);
        ASSERT_LE(forms.size(), 100);
        EXPECT_GE(forms.size(), 5) << b;
        ++notations;
        for (int k = 0; k < forms.size(); ++k) {
            // Entry digit 1..9, 0 for the tenth.
            const int slot = 10 * (k / 10) + (k % 10 + 1) % 10;
            s.trunk_id_table[b][slot] = {forms[k], QStringLiteral("FORM %1").arg(k),
                                         QString(), k % 2 ? QStringLiteral("1")
                                                          : QStringLiteral("0"),
                                         QString()};
        }
    }
    EXPECT_EQ(notations, 8);
    const auto sent_table = s.trunk_id_table;
    const qsizetype shown = ui_.messages().size();
    ASSERT_TRUE(run(Mode::Send, DataKind::TrunkIds, 0));
    EXPECT_EQ(ui_.messages().mid(shown), QStringList());
    const QStringList id_writes = sent.filter(QRegularExpression(QStringLiteral("^TG . [A-J][0-9] ")));
    // Read back.
    ASSERT_TRUE(run(Mode::Read, DataKind::TrunkIds, 0));
    for (int b = 0; b < 9; ++b)
        for (int slot = 0; slot < 100; ++slot) {
            const auto& got = s.trunk_id_table[b][slot];
            const auto& want = sent_table[b][slot];
            EXPECT_EQ(got[tid::kId], want[tid::kId]) << "bank " << b + 1 << " slot " << slot;
            EXPECT_EQ(got[tid::kTag], want[tid::kTag].isEmpty() && !want[tid::kId].isEmpty()
                                          ? QStringLiteral("--")
                                          : want[tid::kTag])
                << "bank " << b + 1 << " slot " << slot;
            EXPECT_EQ(got[tid::kBeep], want[tid::kId].isEmpty() ? QString() : want[tid::kBeep])
                << "bank " << b + 1 << " slot " << slot;
        }
    // Sent again, nothing is refused or left out.
    const qsizetype read_shown = ui_.messages().size();
    ASSERT_TRUE(run(Mode::Send, DataKind::TrunkIds, 0));
    EXPECT_EQ(ui_.messages().mid(read_shown), QStringList());
    // The scanner's IDs alone, read into an empty table: each one the
    // editor takes, and sent as they came.
    for (int b = 0; b < 9; ++b)
        for (auto& entry : s.trunk_id_table[b]) entry = {};
    ASSERT_TRUE(run(Mode::Read, DataKind::TrunkIds, 0));
    for (int b = 0; b < 9; ++b)
        for (int slot = 0; slot < 100; ++slot)
            EXPECT_EQ(id_refusal(s.trunk_type[b], s.trunk_id_table[b][slot][tid::kId]), QString())
                << "bank " << b + 1 << " slot " << slot;
    const qsizetype alone_shown = ui_.messages().size();
    ASSERT_TRUE(run(Mode::Send, DataKind::TrunkIds, 0));
    EXPECT_EQ(ui_.messages().mid(alone_shown), QStringList());
    EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^TG . [A-J][0-9] "))), id_writes);
}

INSTANTIATE_TEST_SUITE_P(Models, IdForms, testing::ValuesIn(test::kLineModels),
                         [](const auto& info) { return sim::model_name(info.param).toStdString(); });

}  // namespace
}  // namespace kyv
