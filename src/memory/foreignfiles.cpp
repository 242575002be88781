#include "memory/foreignfiles.h"

#include <algorithm>
#include <optional>

#include "memory/filecommands.h"
#include "memory/helpers.h"
#include "memory/hooks.h"
#include "memory/memfile.h"
#include "memory/memimage.h"
#include "memory/searchrangefields.h"
#include "memory/tables.h"
#include "memory/taglist.h"
#include "memory/trunkidfields.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace kyv {

namespace {

// Shows the main window's file dialog in the folder it was last given. An
// import does not set the start folder: Open and Save As keep theirs. Empty
// when the user cancelled.
QString choose_file(const QString& filter) {
    FileDialogRequest req;
    req.kind = FileDialogRequest::Kind::Open;
    req.filter = filter;
    req.initial_dir = state().cmdialog2_dir;
    req.flags = dlgflag::kMainWindow;
    const FileDialogResult result = ui().file_dialog(req);
    if (result.cancelled || result.file_name.isEmpty()) return {};
    return result.file_name;
}

// Opens the file `file_name` for one of the readers here; none, after a
// message that names the file and why, when it cannot be read at all.
// `n` are the reader's counters, which the message shows as they stand.
std::optional<TextReader> open_foreign_file(const QString& file_name, const ReadCounters& n) {
    try {
        return TextReader(file_name, kMemfileLimit);
    } catch (const FileError& e) {
        msgbox(unreadable_file_message(n.message(e.number()), file_name, e));
        return std::nullopt;
    }
}

// The level of a sibling product's memory file by the version tag of its
// first item; the last tag found wins, no tag gives 0.
int level780(const QString& first) {
    static const struct {
        const char* tag;
        int level;
    } tags[] = {{"V1.00", 1}, {"V1.01", 2}, {"V1.02", 2}, {"V1.03", 3},
                {"V1.04", 4}, {"V1.05", 5}, {"V1.06", 6}, {"V1.07", 7}};
    int level = 0;
    for (const auto& t : tags) {
        if (first.contains(QLatin1String(t.tag))) level = t.level;
    }
    return level;
}

// Reads a record of one ignored item, `count` items into `target` and
// `skipped` items more, counting items from 1 in `n.third` (the ignored item
// is item 1).
template <typename Target>
void read_record(TextReader& r, Target& target, int count, ReadCounters& n, int skipped = 0) {
    n.third = 1;
    r.skip_items(1);
    for (int i = 0; i < count; ++i) {
        n.third = i + 2;
        target[i] = r.read_item();
    }
    r.skip_items(skipped);
    expect_record_end(r);
}

static_assert(k780ChannelItems <= kFieldCount,
              "a sibling file's channel record has a place in the channel table for each item");

void read_780_body(TextReader& r, int level, MemImage& img, ReadCounters& n) {
    const bool collect_tags = cfg().easy_tags == 1;
    if (collect_tags) img.tags.reserve(500);

    for (int b = 0; b <= 9; ++b) {
        n.first = b;
        for (int slot = 1; slot <= 50; ++slot) {
            n.second = slot;
            auto& ch = img.memdata[b][slot];
            for (int f = fld::kChanNo; f < k780ChannelItems; ++f) {
                n.third = f + 1;
                ch[f] = r.read_item();
                if (f == fld::kTag && collect_tags) img.tags.emplace_back(ch[f], b);
            }
            if (level == 7) {
                n.third = k780ChannelItems + 1;
                img.memcomment[b][slot] = r.read_item();
            }
            expect_record_end(r);
        }
    }
    if (level < 2) return;

    n.first.reset();
    n.third.reset();
    r.skip_items(1);  // the separator line
    expect_record_end(r);
    for (int k = 0; k <= 11; ++k) {
        n.second = k;
        take_bank_tag_line(img.bank_tags[k], r.read_line(), k);
    }
    if (level < 3) return;

    r.skip_lines(10);
    auto& trunk_ids = img.trunk_ids(true);
    for (int b = 0; b <= 9; ++b) {
        n.first = b;
        for (int slot = 0; slot <= 99; ++slot) {
            n.second = slot;
            read_record(r, trunk_ids[b][slot], kTrunkIdFieldCount, n);
        }
    }
    n.second.reset();
    for (int b = 0; b <= 9; ++b) {
        n.first = b;
        read_record(r, img.list_tags[b], 10, n);
    }
    if (level < 4) return;

    for (int b = 0; b <= 9; ++b) {
        n.first = b;
        read_record(r, img.trunk_bank_settings[b], 10, n);
    }
    n.third.reset();
    for (int b = 0; b <= 9; ++b) {
        n.first = b;
        take_trunk_type_line(img.trunk_type[b], r.read_line());
    }
    for (int b = 0; b <= 9; ++b) {
        n.first = b;
        for (int c = 0; c <= 2; ++c) {
            n.second = c;
            read_record(r, img.fleetmap_table[b][c], level == 4 ? 3 : 8, n);
        }
    }
    if (level < 6) return;

    n.first.reset();
    for (int row = 0; row <= 9; ++row) {
        n.second = row;
        read_record(r, img.sd_table[row], kSearchRangeFieldCount, n,
                    static_cast<int>(img.sd_table[row].size()) - kSearchRangeFieldCount);
    }
    if (level < 7) return;

    n.second.reset();
    for (auto* active : {&img.scan_bank_active, &img.search_bank_active}) {
        n.third = 1;
        r.skip_items(1);
        for (int i = 0; i <= 9; ++i) {
            n.third = i + 2;
            (*active)[i] = item_to_int16(r.read_item());
        }
        expect_record_end(r);
    }
}

void read_special_body(TextReader& r, MemImage& img, ReadCounters& n) {
    const bool collect_tags = cfg().easy_tags == 1;
    if (collect_tags) img.tags.reserve(500);
    for (int b = 0; b <= 9; ++b) {
        n.first = b;
        n.second.reset();
        n.third.reset();
        r.skip_lines(1);
        for (int slot = 1; slot <= 50; ++slot) {
            n.second = slot;
            show_progress(slot);
            auto& ch = img.memdata[b][slot];
            n.third = 1;
            r.skip_items(2);
            n.third = 3;
            ch[fld::kTag] = r.read_item();
            if (collect_tags) img.tags.emplace_back(ch[fld::kTag], b);
            n.third = 4;
            ch[fld::kFreq] = r.read_item();
            n.third = 5;
            r.skip_items(1);
            expect_record_end(r);
        }
        for (int k = 0; k <= 149; ++k) {
            n.second = k;
            // Records beyond slot 101 all land in slot 101, the last one
            // staying.
            auto& id = img.trunk_id_bank(b)[std::min(k, 101)];
            n.third = 1;
            r.skip_items(3);
            n.third = 4;
            id[tid::kTag] = r.read_item();
            n.third = 5;
            id[tid::kId] = r.read_item();
            expect_record_end(r);
            if (val(id[tid::kId]) == 0) id[tid::kId].clear();
        }
    }
}

// Hands an imported table over and redraws the main window. The imported
// file does not become the current file. Until here a failed import has
// changed nothing: neither the tables nor the file name nor the pick-lists.
void take_over_import(std::unique_ptr<MemImage> img, bool captions, bool reset_counts) {
    state().channel_prefix.clear();
    if (reset_counts) {
        reset_tag_counts();
    } else if (hooks().clear_tag_combos) {
        hooks().clear_tag_combos();
    }
    // The values come in with the form the table keeps, as a memory file's
    // do when it is opened.
    const QStringList changed = take_over_opened(*img);
    auto tags = std::move(img->tags);
    img.reset();
    for (auto& [tag, bank] : tags) add_tag_list(tag, bank);
    if (captions && hooks().bank_captions_changed) hooks().bank_captions_changed();
    set_fnaam(QStringLiteral("Untitled"));
    state().single_bank_read = 0;
    if (hooks().show_bank) hooks().show_bank();
    tell_opened_values(changed);
}

}  // namespace

void open_780file_command() {
    if (!clear_table_prompt()) return;
    const QString name = choose_file(QStringLiteral("Bank Files|*.mem|All Files|*.*"));
    if (!name.contains(QLatin1String(".MEM")) && !name.contains(QLatin1String(".mem"))) return;
    openfile7(name);
}

void openspecial_command() {
    if (!clear_table_prompt()) return;
    const QString name = choose_file(QStringLiteral("KYV250 Data Files|*.csv|All Files|*.*"));
    if (!name.contains(QLatin1String(".CSV")) && !name.contains(QLatin1String(".csv"))) return;
    open_spfile(name);
}

bool openfile7(const QString& file_name) {
    State& s = state();
    ReadCounters n;
    auto img = MemImage::from_state();
    int level = 0;
    std::optional<TextReader> file = open_foreign_file(file_name, n);
    if (!file) return false;
    try {
        TextReader& r = *file;
        const QString first = r.read_item();
        level = level780(first);
        if (!first.contains(QLatin1String("780"))) {
            msgbox(QStringLiteral(
                "This is not an KYV780 file! For KYV250 mem files select FILE _ OPEN"));
            return false;
        }
        if (level == 0) {
            msgbox(QStringLiteral("File is not compatible."));
            return false;
        }
        img->clear_bank(s.current_bank);
        read_780_body(r, level, *img, n);
    } catch (const FileError& e) {
        msgbox(n.message(e.number()));
        return false;
    }
    // The sibling file's import keeps the tag counts: its tags join the lists.
    take_over_import(std::move(img), level >= 2, false);
    return true;
}

bool open_spfile(const QString& file_name) {
    ReadCounters n;
    auto img = MemImage::from_state();
    std::optional<TextReader> file = open_foreign_file(file_name, n);
    if (!file) return false;
    try {
        TextReader& r = *file;
        r.skip_lines(2);
        read_special_body(r, *img, n);
    } catch (const FileError& e) {
        hide_progress();
        msgbox(n.message(e.number()));
        return false;
    }
    hide_progress();
    take_over_import(std::move(img), false, true);
    fill_tag_combos();
    return true;
}

}  // namespace kyv
