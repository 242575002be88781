#include "memory/memimage.h"

#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "memory/listmessage.h"
#include "memory/memfile.h"
#include "memory/searchrangefields.h"
#include "memory/tablecheck.h"
#include "memory/tableforms.h"
#include "memory/trunkidfields.h"
#include "platform/fileerror.h"
#include "platform/numbers.h"
#include "platform/ui.h"

#include <iterator>
#include <string_view>
#include <vector>

namespace kyv {

namespace {

// How the working copy takes a table of KYV_FILE_TABLES from the state.
enum class Carried { kWhole, kByBank };

// Only the trunk ID table comes bank by bank: `trunk_banks_pending`,
// `trunk_ids` and `trunk_id_bank` are its own.
#define KYV_OTHER_BY_BANK(name, carried, ...) \
    || (Carried::carried == Carried::kByBank && std::string_view(#name) != "trunk_id_table")
static_assert(!(false KYV_FILE_TABLES(KYV_OTHER_BY_BANK)),
              "a table carried bank by bank needs pending banks of its own");
#undef KYV_OTHER_BY_BANK

}  // namespace

namespace {

// `tag` in its form (a blank for each character a tag cannot hold, at most
// `kTagLength` characters); named in `named` as `place` when it changed.
void form_tag(QString& tag, const QString& place, QStringList& named) {
    if (tag.size() <= kTagLength && unstorable_chars(tag).isEmpty()) return;
    const QString formed = storable_text(tag.left(kTagLength));
    named << place + QStringLiteral(": \"") + visible_text(tag) + QStringLiteral("\" became \"") +
                 formed + QStringLiteral("\" (") +
                 QLatin1String(unstorable_chars(tag).isEmpty() ? why::kTagLength : why::kTagChar) +
                 u')';
    tag = formed;
}

QString bank_tag_place(int item) {
    if (item == kDummyBank) return QStringLiteral("Bank tag of Dummy");
    if (item == kDummyBank + 1) return QStringLiteral("Search bank tag");
    return QStringLiteral("Bank %1 tag").arg(item + 1);
}

// The tables of `img` beside the channels, for their forms: a bank of trunk
// IDs the image does not hold yet stands for the state's.
ItemTables image_item_tables(MemImage& img) {
    ItemTables t = item_tables_of(img);
    for (std::size_t b = 0; b < t.trunk_id_banks.size(); ++b)
        t.trunk_id_banks[b] = !img.trunk_banks_pending[b];
    return t;
}

}  // namespace

QStringList form_file_tags(MemImage& img, unsigned kinds) {
    QStringList named;
    for (int b = 0; b <= 9; ++b) {
        if (kinds & kChannelTags) {
            for (int slot = 1; slot <= 100; ++slot)
                form_tag(img.memdata[b][slot][fld::kTag],
                         QStringLiteral("Channel %1, Tag").arg(100 * b + slot), named);
        }
        // A bank the image does not hold yet stands for the state's.
        if ((kinds & kTrunkIdTags) && !img.trunk_banks_pending[static_cast<std::size_t>(b)]) {
            for (int slot = 0; slot <= 99; ++slot)
                form_tag(img.trunk_id_table[b][slot][tid::kTag],
                         QStringLiteral("Bank %1, ID %2, Tag").arg(b + 1).arg(id_slot_label(slot)),
                         named);
        }
        if (kinds & kScanListTags) {
            for (int l = 0; l <= 9; ++l)
                form_tag(img.list_tags[b][l],
                         QStringLiteral("Bank %1, scan list %2 tag").arg(b + 1).arg(l + 1), named);
        }
    }
    if (kinds & kBankTags) {
        for (int i = 0; i <= kDummyBank + 1; ++i)
            form_tag(img.bank_tags[i], bank_tag_place(i), named);
    }
    if (kinds & kSearchTags) {
        for (int r = 0; r <= 9; ++r)
            form_tag(img.sd_table[r][rng::kTag], search_range_place(r) + QStringLiteral(", Tag"),
                     named);
    }
    if ((kinds & kChannelTags) && !named.isEmpty()) {
        QStringList unused;
        for (auto& [tag, bank] : img.tags) form_tag(tag, QString(), unused);
    }
    return named;
}

QStringList take_over_opened(MemImage& img) {
    // The channels, in the order of the file: what the table cannot keep as
    // it stands.
    std::vector<CheckedValue> formed;
    for (int b = 0; b <= 9; ++b) {
        for (int slot = 1; slot <= 100; ++slot) {
            auto& ch = img.memdata[b][slot];
            for (int f = fld::kFreq; f < kFieldCount; ++f) {
                QString& v = ch[f];
                const QString before = v;
                const char* reason = why::kFileChar;
                if (f == fld::kFreq) {
                    if (is_plain_frequency(v) || is_empty_frequency_text(v)) continue;
                    v = val(v) == 0 ? QStringLiteral("0000.0000") : table_frequency(v);
                    reason = why::kNoNumber;
                } else if (f == fld::kTag) {
                    v = storable_text(v.left(kTagLength));
                    reason = unstorable_chars(before).isEmpty() ? why::kTagLength : why::kTagChar;
                } else {
                    v = memfile_item_text(v);
                }
                if (v != before) formed.push_back({b, slot, f, before, v, QLatin1String(reason)});
            }
            QString& comment = img.memcomment[b][slot];
            const QString before = comment;
            comment = storable_text(comment.left(kCommentLength));
            if (comment != before)
                formed.push_back(
                    {b, slot, fld::kComment, before, comment,
                     QLatin1String(unstorable_chars(before).isEmpty() ? why::kCommentLength
                                                                      : why::kTagChar)});
        }
    }
    QStringList others =
        form_file_tags(img, kTrunkIdTags | kScanListTags | kBankTags | kSearchTags);
    // Every other item of the tables holds what its row allows: a code of
    // its list, a number in its range, or a text the file can keep.
    // A value the file did not bring (the image holds the table's own where
    // a file of another product carries none) is left to the road out.
    const ItemTables table = file_item_tables();
    others << checked_value_lines(form_table_items(image_item_tables(img), &table));
    // The pick-lists offer the tags as the channels hold them.
    QStringList unused;
    for (auto& [tag, bank] : img.tags) form_tag(tag, QString(), unused);
    img.take_over();

    // Then the check every save runs, on the banks the file carries (with the
    // file's trunk types and the settings as they are now): a code that is no
    // whole number of its list, a frequency out of range, a tone on AM, a
    // trunk flag outside its band, a step the step logic sets. So the grid
    // shows what the next save writes, and that save finds nothing to change.
    // A file this program saved with these settings passed the same check
    // then, and the check changes nothing of a table it has checked.
    std::vector<CheckedValue> checked;
    for (int b = 0; b <= 9; ++b) {
        std::vector<CheckedValue> bank = check_channels(b, 1, 100);
        checked.insert(checked.end(), std::make_move_iterator(bank.begin()),
                       std::make_move_iterator(bank.end()));
    }
    QStringList named;
    for (const CheckedValue& v : merged_changes(formed, checked)) named << checked_value_line(v);
    return named << others;
}

void tell_opened_values(const QStringList& named) {
    if (named.isEmpty()) return;
    ui().message(list_message(QStringLiteral("These values of the file come in changed, as the "
                                             "table keeps them and the next save writes them:"),
                              named));
}

std::unique_ptr<MemImage> MemImage::cleared() {
    // Default-initialised: every member has its own initialiser, so the
    // zeroing of the whole half megabyte that value-initialisation does
    // first would be done twice.
    std::unique_ptr<MemImage> img(new MemImage);
    // A new image holds null texts only: of what `clear_channels` does, the
    // frequencies of "0" are left to do.
    const QString zero = QStringLiteral("0");
    for (auto& bank : img->memdata) {
        for (auto& ch : bank) ch[fld::kFreq] = zero;
    }
    return img;
}

std::unique_ptr<MemImage> MemImage::from_state() {
    const State& s = state();
    auto img = cleared();
#define KYV_COPY_WHOLE(name, carried, ...) \
    if constexpr (Carried::carried == Carried::kWhole) img->name = s.name;
    KYV_FILE_TABLES(KYV_COPY_WHOLE)
#undef KYV_COPY_WHOLE
    img->trunk_banks_pending.fill(true);
    return img;
}

Table3<QString, 11, 111, 5>& MemImage::trunk_ids(bool whole_block) {
    const auto& from = state().trunk_id_table;
    for (std::size_t b = 0; b < from.size(); ++b) {
        if (!trunk_banks_pending[b]) continue;
        trunk_banks_pending[b] = false;
        for (std::size_t slot = whole_block && b <= 9 ? 100 : 0; slot < from[b].size(); ++slot)
            trunk_id_table[b][slot] = from[b][slot];
    }
    return trunk_id_table;
}

std::array<std::array<QString, 5>, 111>& MemImage::trunk_id_bank(int bank) {
    if (trunk_banks_pending[bank]) {
        trunk_banks_pending[bank] = false;
        trunk_id_table[bank] = state().trunk_id_table[bank];
    }
    return trunk_id_table[bank];
}

void MemImage::clear_channels() {
    const QString zero = QStringLiteral("0");
    for (int b = 0; b <= 11; ++b) {
        for (int slot = 0; slot <= 100; ++slot) {
            auto& ch = memdata[b][slot];
            for (auto& f : ch) f.clear();
            ch[fld::kFreq] = zero;
            memcomment[b][slot].clear();
        }
    }
}

void MemImage::clear_bank(int bank) {
    clear_bank_tables(memdata, memcomment, sd_table, bank);
}

void MemImage::take_over() {
    State& s = state();
    for (int b = 0; b <= 11; ++b) {
        for (int slot = 0; slot <= 100; ++slot) {
            s.memdata[b][slot] = std::move(memdata[b][slot]);
            s.memcomment[b][slot] = std::move(memcomment[b][slot]);
        }
    }
#define KYV_TAKE(name, carried, ...)                                  \
    if constexpr (Carried::carried == Carried::kWhole) {              \
        s.name = std::move(name);                                     \
    } else {                                                          \
        for (std::size_t b = 0; b < name.size(); ++b)                 \
            if (!trunk_banks_pending[b]) s.name[b] = std::move(name[b]); \
    }
    KYV_FILE_TABLES(KYV_TAKE)
#undef KYV_TAKE
}

QString ReadCounters::message(int error_number) const {
    // Put together in one text: every broken file shows it.
    QString text;
    text.reserve(64);
    const auto add_counter = [&](const std::optional<int>& c) {
        if (c) append_number(text, *c);
    };
    text += QLatin1String("Not a valid file! Line: ");
    add_counter(first);
    text += QLatin1String(" / ");
    add_counter(second);
    text += QLatin1String(" / ");
    add_counter(third);
    text += QLatin1String(" Error: ");
    append_number(text, error_number);
    return text;
}

void take_bank_tag_line(QString& tag, const QString& line, int item) {
    if (!line.contains(QLatin1String("#$BT"))) return;
    if (item <= 9) {
        if (line.size() > 5) tag = line.mid(6);
    } else {
        if (line.size() > 6) tag = line.mid(7);
    }
}

void take_trunk_type_line(QString& type, const QString& line) {
    if (line.contains(QLatin1String("#$TT"))) type = line.mid(6, 1);
}

i16 item_to_int16(const QString& text) {
    const auto v = to_int16(val(text));
    if (!v) throw FileError(err::kOverflow);
    return *v;
}

void expect_record_end(const TextReader& r) {
    if (!r.at_line_start()) throw FileError(kBadRecordLength, QStringLiteral("Bad record length"));
}

}  // namespace kyv
