// Random walks of clicks and keys over the main grid, as a user goes about
// a bank: clicks on cells, Shift+arrows stretching the block clicked,
// value letters and digits alone, with Shift, with Ctrl and with Alt, and
// text typed over the block and ended by Enter. Each walk is seeded, so a
// fault found is found again. After every step the block is the one the
// user chose (a click starts a new one where it lands, Shift+arrows stretch
// that one), and no cell outside it changed: no row outside the block, and
// in its rows no column outside it, but for what a frequency entered gives
// its channel (the band's mode and step, the default data). A key held with
// Ctrl or Alt changes nothing. At the end the table is saved: every coded
// item of every channel, used or empty, holds a code, and every value the
// save's check changed is named.
#include <QFile>
#include <random>

#include "app/commands.h"
#include "editor/editor_fixture.h"
#include "editor/gridbank.h"
#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "memory/filecommands.h"
#include "memory/memfile.h"
#include "memory/memimage.h"
#include "support/channels.h"

namespace kyv {
namespace random_keys {
namespace {

struct Walk {
    const char* name;
    int bc785d, x96, ubc33;
    unsigned seed;
};
void PrintTo(const Walk& w, std::ostream* os) {
    *os << w.name << " seed " << w.seed;
}

constexpr Walk kWalks[] = {
    {"BC250D", 0, 0, 0, 1},    {"BC250D", 0, 0, 0, 86},  {"BC250D", 0, 0, 0, 2024},
    {"BC796D", 1, 1, 0, 7},    {"BC796D", 1, 1, 0, 250}, {"UBC3300", 0, 1, 1, 31},
};

// The keys that are values in some column, and the texts typed.
constexpr int kValueKeys[] = {Qt::Key_F, Qt::Key_M, Qt::Key_W, Qt::Key_A,
                              Qt::Key_N, Qt::Key_O, Qt::Key_1, Qt::Key_0};
const char* const kTexts[] = {"2.0", "abc", "146.52", "-1", "453.2125", "ABC DEF", "1.3965", "On"};

// Whether `value` is a code of coded field `field`'s list, as the list
// writes it.
bool is_code(int field, const QString& value) {
    if (field != fld::kPlDpl) return code_entry(field, value) != nullptr;
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && value == QString::number(n) && n >= 0 && (n <= 142 || (n >= 150 && n <= 291));
}

class RandomKeys : public test::EditorWindowTest, public ::testing::WithParamInterface<Walk> {
  protected:
    // The block as the user chose it: the cursor and the other corner.
    struct Block {
        int row, col, row_sel, col_sel;
        int top() const { return std::min(row, row_sel); }
        int bottom() const { return std::max(row, row_sel); }
        int left() const { return std::min(col, col_sel); }
        int right() const { return std::max(col, col_sel); }
        bool has_row(int r) const { return r >= top() && r <= bottom(); }
        bool has(int r, int c) const { return has_row(r) && c >= left() && c <= right(); }
    };
    QString block_text(const Block& b) const {
        return QStringLiteral("%1,%2-%3,%4").arg(b.row).arg(b.col).arg(b.row_sel).arg(b.col_sel);
    }
    std::vector<QString> cells() {
        std::vector<QString> out;
        for (int r = 1; r <= 100; ++r)
            for (int c = 1; c < grid().cols(); ++c) out.push_back(grid().text_matrix(r, c));
        return out;
    }
    QString at(const std::vector<QString>& cs, int r, int c) {
        return cs[static_cast<std::size_t>((r - 1) * (grid().cols() - 1) + (c - 1))];
    }
    // A key with these modifiers runs a command of the window (Ctrl+A,
    // Ctrl+F, ...): not a key this walk is about.
    bool is_command_key(int k, Qt::KeyboardModifiers mods) {
        const QKeySequence typed(QKeyCombination(mods, static_cast<Qt::Key>(k)));
        for (QAction* a : w->findChildren<QAction*>())
            if (a->isEnabled() && a->shortcuts().contains(typed)) return true;
        return false;
    }

    // Bank 1: used channels of every mode, step, tone and flag, with empty
    // ones between them.
    void fill_bank() {
        static const char* const freqs[] = {"0146.5200", "0453.2125", "0027.1850", "0851.0125",
                                            "0162.4000", "0121.5000", "0", ""};
        for (int slot = 1; slot <= 100; ++slot) {
            auto& ch = state().memdata[0][slot];
            const int k = slot % 8;
            ch =
                test::channel_of({{fld::kChanNo, ""},
                                  {fld::kFreq, QLatin1String(freqs[k])},
                                  {fld::kTag, QStringLiteral("CH %1").arg(slot)},
                                  {fld::kTrunk, QString::number(slot % 2)},
                                  {fld::kRecord785, QString::number(slot / 2 % 2)},
                                  {fld::kDelay, QString::number(slot % 3 == 0 ? 2 : 0)},
                                  {fld::kRecord, QString::number(slot / 3 % 2)},
                                  {fld::kBeep, QString::number(slot / 5 % 2)},
                                  {fld::kPlDpl, QString::number(slot % 7 == 0 ? 0 : 5 + slot % 20)},
                                  {fld::kLockout, QString::number(slot / 7 % 2)},
                                  {fld::kAtten, QString::number(slot / 11 % 2)},
                                  {fld::kMode, QString::number(slot % 4)},
                                  {fld::kStep, QString::number(slot % 7)}});
        }
        show_bank(grid());
    }
};

TEST_P(RandomKeys, KeysActOnlyOnTheBlockChosenAndTheSaveNamesWhatItChanges) {
    const Walk& walk = GetParam();
    start_model(walk.bc785d, walk.x96, walk.ubc33);
    cfg().bandplan = 1;
    state().default_field_enabled[2] = 1;  // the default data's beep alert
    const QString path = temp_path(QStringLiteral("walk.mem"));
    set_fnaam(path);
    fill_bank();
    const int last_col = grid().cols() - 1;
    const int freq = col_of(fld::kFreq);
    std::mt19937 random(walk.seed);
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    click(1, 1);
    Block b{1, 1, 1, 1};
    QStringList steps;  // what the walk did, for the fault's trace
    for (int n = 0; n < 160; ++n) {
        const std::vector<QString> before = cells();
        const int what = pick(0, 9);
        QString step;
        bool command_held = false;
        bool typed_frequency = false;
        if (what <= 2) {
            const int r = pick(1, 100), c = pick(1, last_col);
            step = QStringLiteral("click %1,%2").arg(r).arg(c);
            click(r, c);
            b = {r, c, r, c};
        } else if (what <= 5) {
            const int arrows[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
            const int k = arrows[pick(0, 3)];
            step = QStringLiteral("Shift+arrow %1").arg(k);
            key(k, Qt::ShiftModifier);
            b.row_sel = std::clamp(b.row_sel + (k == Qt::Key_Down) - (k == Qt::Key_Up), 1, 100);
            b.col_sel =
                std::clamp(b.col_sel + (k == Qt::Key_Right) - (k == Qt::Key_Left), 1, last_col);
        } else if (what <= 7) {
            const int k = kValueKeys[pick(0, 7)];
            const Qt::KeyboardModifiers held[] = {Qt::NoModifier, Qt::ShiftModifier,
                                                  Qt::ControlModifier, Qt::AltModifier};
            const Qt::KeyboardModifiers mods = held[pick(0, 3)];
            if (is_command_key(k, mods)) continue;
            command_held = mods & (Qt::ControlModifier | Qt::AltModifier);
            QString text = QString(QChar(k));
            if (!(mods & Qt::ShiftModifier)) text = text.toLower();
            if (mods & Qt::ControlModifier) text = QString(QChar(k >= 'A' ? k - 'A' + 1 : k));
            step = QStringLiteral("key %1 mods %2").arg(QChar(k)).arg(mods.toInt());
            key(k, mods, text);
        } else {
            const QString text = QLatin1String(kTexts[pick(0, 7)]);
            step = QStringLiteral("type %1 Enter").arg(text);
            typed_frequency = b.col == freq;
            type(text);
            enter();
        }
        steps << step;
        SCOPED_TRACE(steps.join(QStringLiteral("; ")).toStdString());
        if (step.startsWith(QLatin1String("click")) || step.startsWith(QLatin1String("Shift"))) {
            ASSERT_EQ(sel(), block_text(b));
        }
        const std::vector<QString> after = cells();
        for (int r = 1; r <= 100; ++r) {
            for (int c = 1; c <= last_col; ++c) {
                if (at(after, r, c) == at(before, r, c)) continue;
                const bool may = !command_held &&
                                 (b.has(r, c) || (typed_frequency && b.has_row(r)));
                ASSERT_TRUE(may) << "cell " << r << "," << c << " \""
                                 << at(before, r, c).toStdString() << "\" became \""
                                 << at(after, r, c).toStdString() << "\" outside "
                                 << block_text(b).toStdString();
            }
        }
        // Space in a column of value buttons wrote the next value into the
        // cursor's column and narrowed the block to it, as a value button
        // does. Enter in the frequency or tag column moved the cursor to the
        // row after the block's end row (in the other columns it is no key).
        const int field = column_field_of(grid_family(), b.col).value_or(0);
        const bool buttons = field == fld::kMode || field == fld::kTrunk ||
                             field == fld::kRecord || field == fld::kBeep ||
                             field == fld::kLockout || field == fld::kAtten;
        if (step.startsWith(QLatin1String("type")) && step.section(u' ', 1, -2).contains(u' ') &&
            buttons)
            b.col_sel = b.col;
        if (step.startsWith(QLatin1String("type")) && (field == fld::kFreq || field == fld::kTag)) {
            const int next = b.row_sel + 1 <= 100 ? b.row_sel + 1 : b.row;
            b = {next, b.col, next, b.col};
            ASSERT_EQ(sel(), block_text(b));
        }
    }

    // The save: what the check changes it names, each value by its channel.
    commit_bank(grid());
    const auto committed = state().memdata;
    ui_.answer_all_messages(Answer::Ok);
    const std::size_t from = ui_.prompts.size();
    ASSERT_TRUE(save_command());
    QString told;
    for (std::size_t i = from; i < ui_.prompts.size(); ++i)
        told += ui_.prompts[i].text + u'\n' + ui_.prompts[i].details + u'\n';
    for (int slot = 1; slot <= 100; ++slot) {
        for (int f = fld::kFreq; f < kFieldCount; ++f) {
            if (state().memdata[0][slot][f] == committed[0][slot][f]) continue;
            // A frequency only takes the table's form ("146.52" as 0146.5200),
            // a tone shown as "None" its code.
            if (f == fld::kFreq && val(state().memdata[0][slot][f]) == val(committed[0][slot][f]))
                continue;
            if (f == fld::kPlDpl && committed[0][slot][f] == QLatin1String("None") &&
                state().memdata[0][slot][f] == QLatin1String("0"))
                continue;
            EXPECT_TRUE(told.contains(QStringLiteral("Channel %1, %2:")
                                          .arg(slot)
                                          .arg(QLatin1String(channel_field(f).caption))))
                << "channel " << slot << " field " << f << " \""
                << committed[0][slot][f].toStdString() << "\" became \""
                << state().memdata[0][slot][f].toStdString() << "\" unnamed";
        }
    }
    auto img = MemImage::cleared();
    ASSERT_EQ(read_memfile_image(path, *img, MemfilePart::Whole).status, MemfileRead::Status::Ok);
    for (int slot = 1; slot <= 100; ++slot) {
        const auto& ch = img->memdata[0][slot];
        const bool used = val(ch[fld::kFreq]) != 0;
        for (int f = fld::kTrunk; f < kFieldCount; ++f) {
            EXPECT_TRUE(is_code(f, ch[f]) || (!used && ch[f].isEmpty()))
                << "channel " << slot << " field " << f << " \"" << ch[f].toStdString() << '"';
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomKeys, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<Walk>& info) {
                             return std::string(info.param.name) + "_seed" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace random_keys
}  // namespace kyv
