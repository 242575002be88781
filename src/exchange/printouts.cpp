#include "exchange/printouts.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "exchange/codetexts.h"
#include "memory/cellcodes.h"
#include "memory/channelfields.h"
#include "memory/searchrangefields.h"
#include "memory/tables.h"
#include "memory/trunkidfields.h"
#include "platform/clock.h"
#include "platform/datetext.h"
#include "platform/numbers.h"
#include "platform/print.h"
#include "platform/ui.h"

namespace kyv {

namespace {

constexpr double kTopMargin = 500;
constexpr double kBankMargin = 1000;   // memory banks and trunk IDs
constexpr double kSearchMargin = 800;  // search ranges
// How far short of the paper's width the rule under the headings ends.
constexpr double kBankRule = 2000;  // memory banks and search ranges
constexpr double kTrunkRule = 1500;

const char* const kTitlePage1 = "Zentrakon for Uniden  - ";
const char* const kTitle = "Zentrakon for Uniden BC250/296/785/796 - ";

void set_up_page(Printer& p, double left) {
    p.set_origin(left, kTopMargin);
    p.set_font(QStringLiteral("Arial"), 8.25);
}

QString today() {
    return short_date_text(clock().calendar_time().date());
}

// One line of items, each at its column. An item whose column lies left of
// where the text before it ends goes to that column of the next line, so
// texts never run into each other; the first item of a line goes there too
// when the print position stands past its column (the rule ends there).
//
// The text before counts up to its last visible character: the blank that
// ends a channel label ("1001: ") reaches past column 7 in this font, and
// counting it would push the frequency of every four-digit channel to a
// line of its own and the Dummy bank off its two pages.
struct Item {
    int column;
    QString text;
};
using Items = std::vector<Item>;

// Where `print_line` puts each item: `at(item, line)`, line 0 being the line
// of the print position; returns how many lines the items take.
template <typename At>
int place_line(const Printer& p, const Items& items, At&& at) {
    double ends_at = p.current_x();
    int line = 0;
    for (const Item& item : items) {
        const double x = p.column_x(item.column);
        // A small tolerance: positions are sums of fractional widths.
        if (x < ends_at - 1e-6) ++line;
        at(item, line);
        qsizetype visible = item.text.size();
        while (visible > 0 && item.text[visible - 1] == u' ') --visible;
        ends_at = x + p.text_width(item.text.left(visible));
    }
    return line + 1;
}

void print_line(Printer& p, const Items& items) {
    int current = 0;
    place_line(p, items, [&p, &current](const Item& item, int line) {
        if (line > current) {
            p.new_line();
            current = line;
        }
        p.set_current_x(p.column_x(item.column));
        p.print(item.text);
    });
    p.new_line();
}

void text_line(Printer& p, const QString& text) {
    p.print_at(1, text);
    p.new_line();
}

// `lead` and `name` as one line that ends no further right than the rule
// under the headings (`short_of` twips short of the paper's width) and
// inside the printable area: a name too wide loses characters from its
// middle, shown as "…", so that its start and its end stay readable.
void name_line(Printer& p, const QString& lead, const QString& name, double short_of) {
    const double room = std::min(p.width() - short_of, p.printable_right());
    if (p.text_width(lead + name) <= room) {
        text_line(p, lead + name);
        return;
    }
    const auto shortened = [&name](qsizetype kept) {
        return name.left(kept - kept / 2) + QChar(0x2026) + name.right(kept / 2);
    };
    qsizetype lo = 0;
    qsizetype hi = name.size() - 1;
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (p.text_width(lead + shortened(mid)) <= room) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    text_line(p, lead + shortened(lo));
}

// 100 twips below the line just ended, from x = 0 to `right` twips short of
// the paper's width; the print position stays at the rule's right end.
void rule(Printer& p, double short_of) {
    p.set_current_y(p.current_y() + 100);
    p.line(0, p.current_y(), p.width() - short_of, p.current_y());
}

QString bank_number(int bank) {
    return bank == kDummyBank ? QStringLiteral("Dummy") : QString::number(bank + 1);
}

// Title, empty line, bank line (when asked), bank name, file name (ending
// where the rule `rule_short_of` does), empty line.
void header_block(Printer& p, const char* title, int bank, bool bank_line, double rule_short_of) {
    const State& s = state();
    text_line(p, QString::fromLatin1(title) + today());
    p.new_line();
    if (bank_line) text_line(p, QStringLiteral("Bank: ") + bank_number(bank));
    text_line(p, QStringLiteral("Bankname: ") + s.bank_tags[bank]);
    name_line(p, QStringLiteral("Filename: "), s.fnaam, rule_short_of);
    p.new_line();
}

// The headings of the channel-field table's print columns, each once (the
// two record flags share a column).
void bank_headings(Printer& p) {
    Items headings;
    for (const ChannelField& f : kChannelFields) {
        if (f.print_column == 0) continue;
        const bool placed = std::any_of(headings.begin(), headings.end(), [&f](const Item& i) {
            return i.column == f.print_column;
        });
        if (!placed) headings.push_back({f.print_column, QLatin1String(f.print_heading)});
    }
    std::stable_sort(headings.begin(), headings.end(),
                     [](const Item& a, const Item& b) { return a.column < b.column; });
    print_line(p, headings);
    rule(p, kBankRule);
}

QString print_step_text(const QString& code) {
    // Steps print with one decimal except 100 kHz.
    return code == QLatin1String("6") ? QStringLiteral("100") : step_text(code);
}

QString print_tone_text(const QString& code) {
    const QString t = channel_tone_text(code);
    return t.isEmpty() ? QStringLiteral("--") : t;
}

Items channel_items(int bank, int slot) {
    const auto& ch = state().memdata[bank][slot];
    const QString label = QString::number(100 * bank + slot) + QStringLiteral(": ");
    if (val(ch[fld::kFreq]) <= 0) return {{1, label}, {8, QStringLiteral("Empty")}};
    // Each column holds the field the channel-field table gives it for the
    // model's family: the Record column the record flag the grid shows.
    const FamilySet family = family_bit(state().model.family());
    Items items{{1, label}};
    for (const ChannelField& f : kChannelFields) {
        if (f.print_column == 0 || (f.families & family) == 0) continue;
        const QString& value = ch[static_cast<std::size_t>(f.field)];
        QString text;
        if (f.field == fld::kPlDpl) {
            text = print_tone_text(value);
        } else if (f.field == fld::kStep) {
            text = print_step_text(value);
        } else {
            text = channel_field_text(f.field, value);
        }
        items.push_back({f.print_column, text});
    }
    // In heading order (the table runs by field).
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.column < b.column; });
    return items;
}

// Where the footer line stands: 3000 twips above the paper's lower edge, or
// higher when the printable area ends above its end.
double footer_y(const Printer& p) {
    return std::min(p.height() - 3000, p.printable_bottom() - p.line_height());
}

void bank_footer(Printer& p, int page, int page_total) {
    p.set_current_y(footer_y(p));
    p.print_at(1, QStringLiteral("   ---   Page ") + QString::number(page) + QStringLiteral(" / ") +
                      QString::number(page_total));
    p.new_line();
}

// Slots `first_slot` .. `first_slot` + 49 of the bank from a new page, whose
// number is `page` (counted on by the pages the slots take). A row whose
// lines would not all end an empty line above the footer line begins the
// next page, under the header block and the headings again.
void bank_pages(Printer& p, const char* title, int bank, int first_slot, int& page, int total) {
    header_block(p, title, bank, true, kBankRule);
    bank_headings(p);
    const double rows_end = footer_y(p) - p.line_height();
    bool rows_on_page = false;
    for (int slot = first_slot; slot < first_slot + 50; ++slot) {
        const Items row = channel_items(bank, slot);
        const int lines = place_line(p, row, [](const Item&, int) {});
        if (rows_on_page && p.current_y() + lines * p.line_height() > rows_end + 1e-6) {
            bank_footer(p, page, total);
            p.new_page();
            ++page;
            header_block(p, kTitle, bank, true, kBankRule);
            bank_headings(p);
        }
        print_line(p, row);
        rows_on_page = true;
        // An empty line after every tenth slot, but none after the last.
        if (slot % 10 == 0 && slot != 100) p.new_line();
    }
    p.new_line();
    p.new_line();
    bank_footer(p, page, total);
}

void report(const QString& lead, const PrintError& e) {
    msgbox(problem_message(lead, e.number, e.text));
}

QString trunk_entry_label(int list, int entry) {
    return QString::number(list) + u'-' + QString::number(entry) + QStringLiteral(": ");
}

// Entry `entry` (1..10) of scan list `list` (1..10): entries 1..9 follow the
// list's first slot, the tenth is kept in it.
int trunk_slot(int list, int entry) {
    return 10 * (list - 1) + (entry == 10 ? 0 : entry);
}

}  // namespace

void print_memory_bank(Printer& p, int bank, int first_page, int page_total) {
    if (bank < 0 || bank > kDummyBank) return;
    try {
        set_up_page(p, kBankMargin);
        int page = first_page;
        bank_pages(p, kTitlePage1, bank, 1, page, page_total);
        p.new_page();
        ++page;
        bank_pages(p, kTitle, bank, 51, page, page_total);
    } catch (const PrintError& e) {
        report(QStringLiteral("Problem in printerroutine bank: ") + QString::number(bank), e);
    }
}

int memory_bank_pages(const Printer& p, int bank) {
    if (bank < 0 || bank > kDummyBank) return 0;
    const std::unique_ptr<Printer> measure = p.measuring_copy();
    print_memory_bank(*measure, bank, 1, 0);
    return measure->pages();
}

void print_trunk_ids(Printer& p, int bank) {
    if (bank < 0 || bank > kDummyBank) return;
    const State& s = state();
    try {
        set_up_page(p, kBankMargin);
        header_block(p, kTitle, bank, bank != kDummyBank, kTrunkRule);
        // The ID and tag of list k at their columns, and of list k + 5 60
        // columns further right.
        Items headings;
        for (int half : {0, 60})
            for (const TrunkIdField& f : kTrunkIdFields)
                if (f.print_column)
                    headings.push_back({half + f.print_column, QLatin1String(f.caption)});
        print_line(p, headings);
        rule(p, kTrunkRule);
        const auto& ids = s.trunk_id_table[bank];
        for (int k = 1; k <= 5; ++k) {
            if (k > 1) p.new_line();
            print_line(p, {{1, s.list_tags[bank][k - 1]}, {60, s.list_tags[bank][k + 4]}});
            for (int e = 1; e <= 10; ++e) {
                Items items;
                for (const auto& [list, half] : {std::pair{k, 0}, std::pair{k + 5, 60}}) {
                    const auto& entry = ids[trunk_slot(list, e)];
                    items.push_back({half == 0 ? 1 : half, trunk_entry_label(list, e)});
                    for (const TrunkIdField& f : kTrunkIdFields)
                        if (f.print_column)
                            items.push_back(
                                {half + f.print_column, entry[static_cast<std::size_t>(f.field)]});
                }
                print_line(p, items);
            }
        }
        p.new_line();
        p.new_line();
    } catch (const PrintError& e) {
        report(QStringLiteral("Problem in printerroutine trunk: ") + QString::number(bank), e);
    }
}

void print_search_ranges(Printer& p) {
    const State& s = state();
    try {
        set_up_page(p, kSearchMargin);
        text_line(p, QString::fromLatin1(kTitle) + today());
        p.new_line();
        text_line(p, QStringLiteral("Search / Edge data."));
        name_line(p, QStringLiteral("Filename: "), s.fnaam, kBankRule);
        p.new_line();
        // The fields stand in the order of their columns.
        Items headings;
        for (const SearchRangeField& f : kSearchRangeFields)
            headings.push_back({f.print_column, QLatin1String(f.print_heading)});
        print_line(p, headings);
        rule(p, kBankRule);
        for (int r = 0; r <= 9; ++r) {
            const auto& range = s.sd_table[r];
            const QString label = QString::number(r + 1) + QStringLiteral(": ");
            if (val(range[rng::kLower]) <= 0) {
                print_line(p, {{1, label}, {8, QStringLiteral("Empty")}});
                continue;
            }
            Items items{{1, label}};
            for (const SearchRangeField& f : kSearchRangeFields) {
                const QString& v = range[static_cast<std::size_t>(f.field)];
                QString text = v;
                if (f.kind == RangeFieldKind::Mode) text = search_mode_text(v);
                if (f.kind == RangeFieldKind::Step)
                    text = v == QLatin1String("0") ? QStringLiteral("--") : search_step_text(v);
                items.push_back({f.print_column, text});
            }
            print_line(p, items);
        }
        p.end_doc();
    } catch (const PrintError& e) {
        report(QStringLiteral("Problem in search printerroutine"), e);
    }
}

void run_print_job(Printer& p, int choice) {
    // The job's own steps: a failure is reported and the job goes on.
    auto step = [](const auto& action) {
        try {
            action();
        } catch (const PrintError& e) {
            report(QStringLiteral("Problem in printerroutine #1"), e);
        }
    };
    const int bank = state().current_bank;
    switch (choice) {
        case kPrintActiveBank:
            print_memory_bank(p, bank, 1, memory_bank_pages(p, bank));
            step([&] { p.end_doc(); });
            break;
        case kPrintAllBanks: {
            // The footers count the pages the banks really take.
            std::array<int, kDummyBank + 1> pages{};
            int total = 0;
            for (int b = 0; b <= kDummyBank; ++b) total += pages[b] = memory_bank_pages(p, b);
            int first = 1;
            for (int b = 0; b <= kDummyBank; ++b) {
                print_memory_bank(p, b, first, total);
                first += pages[b];
                step([&] { p.new_page(); });
            }
            step([&] { p.end_doc(); });
            break;
        }
        case kPrintTrunkIdsActive:
            print_trunk_ids(p, bank);
            step([&] { p.end_doc(); });
            break;
        case kPrintAllTrunkIds:
            for (int b = 0; b <= 9; ++b) {
                print_trunk_ids(p, b);
                step([&] { p.new_page(); });
            }
            step([&] { p.end_doc(); });
            break;
        case kPrintSearchRanges:
            print_search_ranges(p);
            break;
        default:
            break;
    }
}

}  // namespace kyv
