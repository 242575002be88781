/*
 * Builds the lines of the CSV export from the memory, search-range and trunk-id tables and writes
 * them to a file. Depending on the choice, csv_export_lines gives a header and the lines of the
 * current bank or of banks 0 to 9, of every search range, or of the trunk ids. Channel and range
 * columns follow their field tables, and codes become words through codetexts.h. Tags have their
 * commas and semicolons replaced, so each line keeps its field count. The caller gets the path
 * from ask_csv_path, then writes with export_csv.
 */
#include "exchange/csvexport.h"

#include <algorithm>

#include "exchange/codetexts.h"
#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "memory/searchrangefields.h"
#include "memory/tables.h"
#include "memory/trunkidfields.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace kyv {

namespace {

const char* const kTrunkHeader = "Index,ID,Tag";

// Bank, Channel, then the fields of the channel-field table's CSV columns.
constexpr int kCsvBankColumns = [] {
    // The highest csv_column of any channel field, computed at compile time. If the fields use
    // columns 3 to 12, it is 12, with Bank and Channel in columns 1 and 2.
    int last = 0;
    for (const ChannelField& f : kChannelFields) last = std::max(last, f.csv_column);
    return last;
}();

// "Bank,Channel,Frequency,Tag,...": the headings of the channel-field
// table's CSV columns.
QString bank_header() {
    QStringList headings{QStringLiteral("Bank"), QStringLiteral("Channel")};
    // A column no field claims gets an empty heading, so later headings keep their places. The
    // first field that claims a column names it.
    for (int column = 3; column <= kCsvBankColumns; ++column) {
        QString heading;
        for (const ChannelField& f : kChannelFields) {
            if (f.csv_column != column) continue;
            heading = QLatin1String(f.csv_heading);
            break;
        }
        headings << heading;
    }
    return headings.join(u',');
}

}  // namespace

QString csv_field_text(const QString& text) {
    QString t = text;
    // Commas and semicolons become spaces, so a tag cannot split a field: "A,B;C" gives "A B C".
    t.replace(u',', u' ');
    t.replace(u';', u' ');
    return t;
}

QStringList csv_bank_lines(int bank) {
    QStringList lines;
    if (bank < 0 || bank > kDummyBank) return lines;
    const auto& channels = state().memdata[bank];
    // Each column holds the field the channel-field table gives it for the
    // model's family: the Record column the record flag the grid shows.
    const Family family = state().model.family();
    for (int slot = 1; slot <= 100; ++slot) {
        const auto& ch = channels[slot];
        // A channel whose frequency val reads as zero or less, including a text that is no number,
        // counts as empty.
        if (val(ch[fld::kFreq]) <= 0) {
            // The word and a comma for each column but Bank and Channel's
            // first: one field less than a used channel's line.
            lines << QStringLiteral("Empty") + QString(kCsvBankColumns - 2, u',');
            continue;
        }
        // The bank is written counting from 1, and the channel as 100 * bank + slot: bank index 2,
        // slot 5 gives "3" and "205".
        QStringList fields = {QString::number(bank + 1), QString::number(100 * bank + slot)};
        for (int column = 3; column <= kCsvBankColumns; ++column) {
            const auto field = csv_column_field(family, column);
            // A column the model's family has no field for is written empty.
            if (!field) {
                fields << QString();
                continue;
            }
            const QString text = channel_field_text(*field, ch[*field]);
            // Only the tag has its separators replaced; the other fields are code texts or stored
            // numbers.
            fields << (*field == fld::kTag ? csv_field_text(text) : text);
        }
        lines << fields.join(u',');
    }
    return lines;
}

QStringList csv_search_lines() {
    // "Start,End,Tag,Mode,Step": the search-range field table's CSV columns.
    QStringList headings;
    // Columns run from 1 until search_csv_field returns a negative value, so the heading count
    // follows the field table.
    for (int column = 1; search_csv_field(column) >= 0; ++column)
        headings << QLatin1String(search_range_field(search_csv_field(column)).csv_heading);
    QStringList lines{headings.join(u',')};
    for (const auto& range : state().sd_table) {
        QStringList fields;
        const bool used = val(range[rng::kLower]) > 0;
        for (int column = 1; column <= headings.size(); ++column) {
            const int f = search_csv_field(column);
            const QString& v = range[static_cast<std::size_t>(f)];
            if (!used) {
                // An unused range writes "Empty" in its lower-limit column and leaves every other
                // column empty, keeping the column count.
                fields << (f == rng::kLower ? QStringLiteral("Empty") : QString());
                continue;
            }
            switch (search_range_field(f).kind) {
                case RangeFieldKind::Limit:
                    fields << v;
                    break;
                case RangeFieldKind::Mode:
                    fields << search_mode_text(v);
                    break;
                case RangeFieldKind::Step:
                    fields << search_step_text(v);
                    break;
                case RangeFieldKind::Tag:
                    fields << csv_field_text(v);
                    break;
            }
        }
        lines << fields.join(u',');
    }
    return lines;
}

QStringList csv_trunk_lines(int bank) {
    QStringList lines;
    if (bank < 0 || bank > kDummyBank) return lines;
    const auto& ids = state().trunk_id_table[bank];
    for (int n = 1; n <= 10; ++n) {
        for (int k = 1; k <= 10; ++k) {
            // Each group n holds its ten ids with k = 10 stored first: 1_10 is ids[0] and 1_1 is
            // ids[1], while 2_10 is ids[10] and 2_1 is ids[11].
            const auto& entry = ids[10 * (n - 1) + (k == 10 ? 0 : k)];
            QStringList fields{QString::number(n) + u'_' + QString::number(k)};
            for (const TrunkIdField& f : kTrunkIdFields) {
                if (!f.csv_column) continue;
                const QString& v = entry[static_cast<std::size_t>(f.field)];
                // Each field with a csv_column is inserted at position csv_column - 1 of the list
                // that starts with the "n_k" label. Fields with column 0 are left out.
                fields.insert(f.csv_column - 1, f.field == tid::kTag ? csv_field_text(v) : v);
            }
            lines << fields.join(u',');
        }
    }
    return lines;
}

QStringList csv_export_lines(int choice) {
    const int bank = state().current_bank;
    QStringList lines;
    switch (choice) {
        case kCsvCurrentBank:
            lines << bank_header() << csv_bank_lines(bank);
            break;
        case kCsvAllBanks:
            lines << bank_header();
            // All banks means indices 0 to 9 under a single header, each written through
            // csv_bank_lines.
            for (int b = 0; b <= 9; ++b) lines << csv_bank_lines(b);
            break;
        case kCsvSearchRanges:
            lines = csv_search_lines();
            break;
        case kCsvTrunkIdsCurrent:
            lines << QString::fromLatin1(kTrunkHeader) << csv_trunk_lines(bank);
            break;
        case kCsvTrunkIdsAll:
            lines << QString::fromLatin1(kTrunkHeader);
            for (int b = 0; b <= 9; ++b) lines << csv_trunk_lines(b);
            break;
        // An unknown choice gives no lines, and export_csv then hands write_lines an empty list.
        default:
            break;
    }
    return lines;
}

QString csv_file_name(const QString& chosen) {
    return name_with_extension(chosen, QStringLiteral(".CSV"));
}

QString ask_csv_path() {
    FileDialogRequest req;
    req.kind = FileDialogRequest::Kind::Save;
    // The filter carries the pattern; the name box starts empty, so a name
    // typed there is the file's name.
    req.filter = QStringLiteral("Comma Separated Files (*.csv)|*.csv");
    req.flags = dlgflag::kOverwritePrompt | dlgflag::kHideReadOnly;
    req.adjust_name = csv_file_name;
    const FileDialogResult r = ui().file_dialog(req);
    // A cancelled dialog and an empty name both give an empty path.
    if (r.cancelled || r.file_name.isEmpty()) return {};
    return r.file_name;
}

bool export_csv(int choice, const QString& path) {
    const QStringList lines = csv_export_lines(choice);
    // A failed write shows the file-access problem message and returns false.
    if (!write_lines(path, lines)) {
        msgbox(problem_message(QStringLiteral("Problem in export routine 1."), err::kPathFileAccess,
                               error_description(err::kPathFileAccess)));
        return false;
    }
    return true;
}

}  // namespace kyv
