#include "memory/memimage.h"

#include "memory/cellcodes.h"
#include "memory/helpers.h"
#include "memory/listmessage.h"
#include "memory/trunkidfields.h"
#include "platform/fileerror.h"
#include "platform/numbers.h"
#include "platform/ui.h"

#include <string_view>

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

// `tag` with a blank in place of every character no memory file keeps in a
// tag; named in `named` as `place` when it changed.
void blank_unstorable(QString& tag, const QString& place, QStringList& named) {
    if (unstorable_chars(tag).isEmpty()) return;
    QString clean = tag;
    for (QChar& c : clean)
        if (!storable_char(c)) c = u' ';
    named << place + QStringLiteral(": \"") + tag + QStringLiteral("\" comes in as \"") + clean +
                 u'"';
    tag = clean;
}

}  // namespace

QStringList blank_unstorable_tags(MemImage& img, unsigned kinds) {
    QStringList named;
    for (int b = 0; b <= 9; ++b) {
        if (kinds & kChannelTags) {
            for (int slot = 1; slot <= 100; ++slot)
                blank_unstorable(img.memdata[b][slot][fld::kTag],
                                 QStringLiteral("Channel %1").arg(100 * b + slot), named);
        }
        // A bank the image does not hold yet stands for the state's.
        if ((kinds & kTrunkIdTags) && !img.trunk_banks_pending[static_cast<std::size_t>(b)]) {
            for (int slot = 0; slot <= 99; ++slot)
                blank_unstorable(img.trunk_id_table[b][slot][tid::kTag],
                                 QStringLiteral("Bank %1, ID slot %2").arg(b + 1).arg(slot), named);
        }
        if (kinds & kScanListTags) {
            for (int l = 0; l <= 9; ++l)
                blank_unstorable(img.list_tags[b][l],
                                 QStringLiteral("Bank %1, scan list %2").arg(b + 1).arg(l + 1),
                                 named);
        }
    }
    if (!named.isEmpty()) {
        QStringList unused;
        for (auto& [tag, bank] : img.tags) blank_unstorable(tag, QString(), unused);
    }
    return named;
}

void tell_blanked_tags(const QStringList& named) {
    if (named.isEmpty()) return;
    ui().message(list_message(QStringLiteral("These tags of the file hold characters a tag cannot "
                                             "hold; each comes in with a blank in its place:"),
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
