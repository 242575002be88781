#include "memory/memfile.h"

#include <optional>

#include "memory/cutsaves.h"
#include "memory/filecommands.h"
#include "memory/helpers.h"
#include "memory/hooks.h"
#include "memory/memimage.h"
#include "memory/searchrangefields.h"
#include "memory/tables.h"
#include "memory/taglist.h"
#include "memory/trunkidfields.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace kyv {

const char* const kMemfileHeader = "KYV250 MEM V1.02 - KYV250 scanner memory data";

namespace {

// Whether `value` holds a line break or a double quote, which a quoted item
// cannot carry as they stand.
bool needs_item_change(const QString& value) {
    return value.contains(u'"') || value.contains(u'\r') || value.contains(u'\n');
}

// A value on a line of its own: a line break would start a new line.
QString one_line(const QString& value) {
    if (!value.contains(u'\r') && !value.contains(u'\n')) return value;
    QString v = value;
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

// The text of a value that a quoted item cannot carry as it stands: line
// breaks become blanks, double quotes single quotes.
[[gnu::noinline]] QString changed_item_text(const QString& value) {
    QString v = one_line(value);
    v.replace(u'"', u'\'');
    return v;
}

// Kept out of `add_item` and `memfile_item_text`, which then make no text of
// their own for the values that are written as they stand (nearly all).
[[gnu::noinline]] void add_changed_item(QString& line, const QString& value) {
    line += changed_item_text(value);
}

// Appends a quoted item: a comma and the value in double quotes. A double
// quote inside the value would end it early and shift every later item, so
// it is written as a single quote.
void add_item(QString& line, const QString& value) {
    if (value.isEmpty()) {
        // Most items of a table are empty.
        line += QLatin1String(",\"\"");
        return;
    }
    line += QLatin1String(",\"");
    if (needs_item_change(value)) {
        add_changed_item(line, value);
    } else {
        line += value;
    }
    line += u'"';
}

// Starts `line` anew with `text` and `number` ("TD512"), keeping the
// line's memory for the next line.
void start_line(QString& line, const char* text, int number) {
    line.resize(0);
    line += QLatin1String(text);
    append_number(line, number);
}

}  // namespace

QString memfile_item_text(const QString& value) {
    if (!needs_item_change(value)) return value;
    return changed_item_text(value);
}

namespace {

// Every line of the file into `w`.
void put_memfile_lines(LineWriter& w) {
    const State& s = state();
    QString line;
    line.reserve(512);
    // A table of mostly empty channels is about 70 kB, a full one a few
    // times that.
    w.reserve(128 * 1024);

    w.line(QString::fromLatin1(kMemfileHeader));

    for (int b = 0; b <= 9; ++b) {
        for (int slot = 1; slot <= 100; ++slot) {
            const auto& ch = s.memdata[b][slot];
            start_line(line, "", 100 * b + slot);
            for (int f = fld::kFreq; f < kFieldCount; ++f) add_item(line, ch[f]);
            add_item(line, s.memcomment[b][slot]);
            w.line(line);
        }
    }
    w.line(QStringLiteral(" "));

    for (int i = 0; i <= 11; ++i) {
        start_line(line, "#$BT", i);
        line += s.cfg.savenames == 1 ? QStringLiteral(" ") + one_line(s.bank_tags[i])
                                     : QStringLiteral(" None");
        w.line(line);
    }
    for (int k = 0; k <= 9; ++k) {
        start_line(line, "SR", k);
        line += u' ';
        for (int f = edge::kLower; f <= edge::kTag; ++f) add_item(line, s.memdata[kEdgeBank][k][f]);
        w.line(line);
    }
    for (int b = 0; b <= 9; ++b) {
        for (int slot = 0; slot <= 99; ++slot) {
            start_line(line, "TD", 100 * b + slot);
            line += u' ';
            for (const QString& v : s.trunk_id_table[b][slot]) add_item(line, v);
            w.line(line);
        }
    }
    for (int b = 0; b <= 9; ++b) {
        start_line(line, "TID", b);
        line += u' ';
        for (int l = 0; l <= 9; ++l) add_item(line, s.list_tags[b][l]);
        w.line(line);
    }
    for (int b = 0; b <= 9; ++b) {
        start_line(line, "TSI", b);
        line += u' ';
        for (int i = 0; i <= 9; ++i) add_item(line, s.trunk_bank_settings[b][i]);
        w.line(line);
    }
    for (int b = 0; b <= 9; ++b) {
        start_line(line, "#$TT", b);
        line += u' ';
        line += one_line(s.trunk_type[b]);
        w.line(line);
    }
    for (int b = 0; b <= 9; ++b) {
        for (int c = 0; c <= 2; ++c) {
            start_line(line, "#$TBS", b);
            for (const QString& v : s.fleetmap_table[b][c]) add_item(line, v);
            w.line(line);
        }
    }
    for (int r = 0; r <= 9; ++r) {
        start_line(line, "#$SD", r);
        for (const QString& v : s.sd_table[r]) add_item(line, v);
        w.line(line);
    }
    line = QStringLiteral("#$LKM");
    for (i16 v : s.scan_bank_active) add_item(line, QString::number(v));
    w.line(line);
    line = QStringLiteral("#$LKS");
    for (i16 v : s.search_bank_active) add_item(line, QString::number(v));
    w.line(line);
    line = QStringLiteral("FIPS");
    for (const QString& v : s.fips_table) add_item(line, v);
    w.line(line);
    for (int b = 0; b <= 9; ++b) {
        start_line(line, "PRCH", b);
        line += u' ';
        line += QString::number(s.priority_channel[b]);
        w.line(line);
    }
}

}  // namespace

bool write_memfile(const QString& path_in, QString* error) {
    QString path = path_in;
    if (path.size() == 4 && path.startsWith(u'.')) path.prepend(QStringLiteral("bc250"));

    LineWriter w;
    auto failed = [&] {
        if (error) *error = w.error();
        return false;
    };
    if (!w.open(path)) return failed();
    put_memfile_lines(w);
    if (!w.commit()) return failed();
    if (error) error->clear();
    state().datachanged = 0;
    return true;
}

QByteArray memfile_bytes() {
    LineWriter w;
    w.open_in_memory();
    put_memfile_lines(w);
    return w.take_bytes();
}

namespace {

int memfile_version(const QString& header) {
    int version = 0;
    if (header.contains(QLatin1String("KYV250 MEM V1.00"))) version = 1;
    if (header.contains(QLatin1String("KYV250 MEM V1.01"))) version = 2;
    if (header.contains(QLatin1String("KYV250 MEM V1.02"))) version = 2;
    return version;
}

// Reads everything after the header into `img`, up to and including `part`.
// `n` follows the reader's loop counters for the failure message: each loop
// leaves its last value plus one when it ends.
void read_body(TextReader& r, int version, MemImage& img, ReadCounters& n, MemfilePart part) {
    const bool collect_tags = cfg().easy_tags == 1;
    if (collect_tags) img.tags.reserve(1000);

    for (int b = 0; b <= 9; ++b) {
        n.first = b;
        for (int slot = 1; slot <= 100; ++slot) {
            n.second = slot;
            show_progress(slot);
            auto& ch = img.memdata[b][slot];
            for (int f = fld::kChanNo; f < kFieldCount; ++f) {
                n.third = f;
                ch[f] = r.read_item();
                if (f == fld::kTag && collect_tags) img.tags.emplace_back(ch[f], b);
            }
            n.third = fld::kComment;
            img.memcomment[b][slot] = r.read_item();
            expect_record_end(r);
        }
        n.second = 101;
    }
    n.first = 10;
    r.skip_items(1);  // the line holding a blank
    expect_record_end(r);
    hide_progress();

    for (int i = 0; i <= 11; ++i) {
        n.second = i;
        take_bank_tag_line(img.bank_tags[i], r.read_line(), i);
    }
    n.second = 11;  // the caption loop over tabs 0..10 follows the tags
    if (part == MemfilePart::BankTags) return;

    for (int k = 0; k <= 9; ++k) {
        n.second = k;
        r.skip_lines(1);  // the search-range mirror is not read back
    }
    n.second = 10;

    auto& trunk_ids = img.trunk_ids(true);
    for (int b = 0; b <= 9; ++b) {
        n.first = b;
        for (int slot = 0; slot <= 99; ++slot) {
            n.second = slot;
            r.skip_items(1);  // label
            for (int f = tid::kId; f < kTrunkIdFieldCount; ++f) {
                n.third = f;
                trunk_ids[b][slot][f] = r.read_item();
            }
            expect_record_end(r);
            n.third = kTrunkIdFieldCount;
        }
        n.second = 100;
    }
    n.first = 10;

    for (auto* table : {&img.list_tags, &img.trunk_bank_settings}) {
        for (int b = 0; b <= 9; ++b) {
            n.first = b;
            r.skip_items(1);  // label
            for (int i = 0; i <= 9; ++i) {
                n.third = i;
                (*table)[b][i] = r.read_item();
            }
            expect_record_end(r);
            n.third = 10;
        }
        n.first = 10;
        if (part == MemfilePart::TrunkLists) return;
    }

    for (int b = 0; b <= 9; ++b) {
        n.second = b;
        take_trunk_type_line(img.trunk_type[b], r.read_line());
    }
    n.second = 10;

    for (int b = 0; b <= 9; ++b) {
        n.second = b;
        for (int c = 0; c <= 2; ++c) {
            n.third = c;
            r.skip_items(1);  // label
            for (auto& v : img.fleetmap_table[b][c]) v = r.read_item();
            expect_record_end(r);
        }
        n.third = 3;
    }
    n.second = 10;

    for (int row = 0; row <= 9; ++row) {
        n.second = row;
        r.skip_items(1);  // label
        for (int f = rng::kLower; f < kSearchRangeFieldCount; ++f)
            img.sd_table[row][f] = r.read_item();
        // The items after the range's fields keep their values.
        r.skip_items(static_cast<int>(img.sd_table[row].size()) - kSearchRangeFieldCount);
        expect_record_end(r);
    }
    n.second = 10;

    for (auto* active : {&img.scan_bank_active, &img.search_bank_active}) {
        r.skip_items(1);  // label
        for (auto& v : *active) v = item_to_int16(r.read_item());
        expect_record_end(r);
    }

    if (version != 2) return;

    r.skip_items(1);  // label
    for (int i = 0; i <= 15; ++i) {
        n.second = i;
        img.fips_table[i] = r.read_item();
    }
    expect_record_end(r);
    n.second = 16;
    for (int b = 0; b <= 9; ++b) {
        n.second = b;
        // The whole line: "PRCH", the bank digit, a blank and the channel.
        const QString item = r.read_item();
        expect_record_end(r);
        const qsizetype at = item.indexOf(u'H' + QString::number(b));
        if (at >= 0) img.priority_channel[b] = item_to_int16(item.mid(at + 2));
    }
}

}  // namespace

MemfileRead read_memfile_image(const QString& path, MemImage& img, MemfilePart part,
                               ReadCounters* counters) {
    ReadCounters local;
    ReadCounters& n = counters ? *counters : local;
    MemfileRead result;
    std::optional<TextReader> file;
    try {
        file.emplace(path, kMemfileLimit);
    } catch (const FileError& e) {
        hide_progress();
        result.error = e.number();
        result.refusal = e;
        return result;
    }
    try {
        TextReader& r = *file;
        const int version = memfile_version(r.read_item());
        if (version == 0) {
            result.status = MemfileRead::Status::NotCompatible;
            return result;
        }
        read_body(r, version, img, n, part);
    } catch (const FileError& e) {
        hide_progress();
        result.status = MemfileRead::Status::Broken;
        result.error = e.number();
        if (e.too_large()) result.refusal = e;
        return result;
    }
    result.status = MemfileRead::Status::Ok;
    return result;
}

bool read_memfile(const QString& file_name) {
    State& s = state();
    // A file a save was cut in, or a copy kept of one, is named before its
    // table is shown.
    tell_cut_file_opened(file_name);
    ReadCounters n;
    // The pick-lists are emptied only when the file is taken over; the
    // counters show the emptying loop as run.
    n.second = 10;

    std::unique_ptr<MemImage> img = MemImage::from_state();
    const MemfileRead read = read_memfile_image(file_name, *img, MemfilePart::Whole, &n);
    if (read.status == MemfileRead::Status::NotCompatible) {
        msgbox(QStringLiteral("File is not compatible with this version."));
        return false;
    }
    if (read.status == MemfileRead::Status::Broken) {
        if (read.error == err::kFileNotFound) s.cfg.loadlast = 0;
        // A file that could not be read at all is named with the reason.
        msgbox(read.refusal
                   ? unreadable_file_message(n.message(read.error), file_name, *read.refusal)
                   : n.message(read.error));
        return false;
    }

    // Every value comes in with the form the table keeps (a tag without the
    // characters a tag cannot hold and no longer than the scanner keeps, a
    // frequency that is no number in the table's form, ...), so that the
    // grid, the next save, an export and a send show one text; the table
    // then differs from the file.
    const QStringList changed = take_over_opened(*img);
    auto tags = std::move(img->tags);
    img.reset();
    reset_tag_counts();
    for (auto& [tag, bank] : tags) add_tag_list(tag, bank);
    if (hooks().bank_captions_changed) hooks().bank_captions_changed();
    set_fnaam(file_name);
    s.single_bank_read = 0;
    if (hooks().show_bank) hooks().show_bank();
    fill_tag_combos();
    // The table is the file's unless the opening changed a value: then it
    // differs from the file until it is saved.
    if (changed.isEmpty()) {
        note_table_saved();
    } else {
        s.saved_table.clear();
        s.datachanged = 1;
    }
    tell_opened_values(changed);
    return true;
}

}  // namespace kyv
