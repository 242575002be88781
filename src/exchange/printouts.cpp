#include "exchange/printouts.h"

#include <QDate>
#include <QString>

#include "exchange/codetexts.h"
#include "memory/cellcodes.h"
#include "memory/tables.h"
#include "platform/datetext.h"
#include "platform/numbers.h"
#include "platform/print.h"
#include "platform/ui.h"

namespace kyv {

namespace {

constexpr double kTopMargin = 500;
constexpr double kBankMargin = 1000;   // memory banks and trunk IDs
constexpr double kSearchMargin = 800;  // search ranges

const char* const kTitlePage1 = "Zentrakon for Uniden  - ";
const char* const kTitle = "Zentrakon for Uniden BC250/296/785/796 - ";

void set_up_page(Printer& p, double left) {
    p.set_origin(left, kTopMargin);
    p.set_font(QStringLiteral("Arial"), 8.25);
}

QString today() {
    return short_date_text(QDate::currentDate());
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
void print_line(Printer& p, std::initializer_list<Item> items) {
    double ends_at = p.current_x();
    for (const Item& item : items) {
        const double x = p.column_x(item.column);
        // A small tolerance: positions are sums of fractional widths.
        if (x < ends_at - 1e-6) p.new_line();
        p.set_current_x(x);
        p.print(item.text);
        qsizetype visible = item.text.size();
        while (visible > 0 && item.text[visible - 1] == u' ') --visible;
        ends_at = x + p.text_width(item.text.left(visible));
    }
    p.new_line();
}

void text_line(Printer& p, const QString& text) {
    p.print_at(1, text);
    p.new_line();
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

// Title, empty line, bank line (when asked), bank name, file name, empty line.
void header_block(Printer& p, const char* title, int bank, bool bank_line) {
    const State& s = state();
    text_line(p, QString::fromLatin1(title) + today());
    p.new_line();
    if (bank_line) text_line(p, QStringLiteral("Bank: ") + bank_number(bank));
    text_line(p, QStringLiteral("Bankname: ") + s.bank_tags[bank]);
    text_line(p, QStringLiteral("Filename: ") + s.fnaam);
    p.new_line();
}

void bank_headings(Printer& p) {
    print_line(p, {{7, QStringLiteral("Frequency")},
                   {21, QStringLiteral("Tag")},
                   {52, QStringLiteral("Trunk")},
                   {60, QStringLiteral("Delay")},
                   {70, QStringLiteral("Record")},
                   {79, QStringLiteral("Beep")},
                   {88, QStringLiteral("PL/DPL")},
                   {97, QStringLiteral("L.out")},
                   {105, QStringLiteral("ATT")},
                   {111, QStringLiteral("Mode")},
                   {118, QStringLiteral("Step")}});
    rule(p, 2000);
}

QString print_step_text(const QString& code) {
    // Steps print with one decimal except 100 kHz.
    return code == QLatin1String("6") ? QStringLiteral("100") : step_text(code);
}

QString print_tone_text(const QString& code) {
    const QString t = channel_tone_text(code);
    return t.isEmpty() ? QStringLiteral("--") : t;
}

void channel_row(Printer& p, int bank, int slot) {
    const auto& ch = state().memdata[bank][slot];
    const QString label = QString::number(100 * bank + slot) + QStringLiteral(": ");
    if (val(ch[fld::kFreq]) <= 0) {
        print_line(p, {{1, label}, {8, QStringLiteral("Empty")}});
        return;
    }
    print_line(p, {{1, label},
                   {7, ch[fld::kFreq]},
                   {21, ch[fld::kTag]},
                   {52, flag_text(ch[fld::kTrunk])},
                   {60, channel_delay_text(ch[fld::kDelay])},
                   {70, flag_text(ch[fld::kRecord])},
                   {79, flag_text(ch[fld::kBeep])},
                   {88, print_tone_text(ch[fld::kPlDpl])},
                   {97, flag_text(ch[fld::kLockout])},
                   {105, flag_text(ch[fld::kAtten])},
                   {111, mode_text(ch[fld::kMode])},
                   {118, print_step_text(ch[fld::kStep])}});
}

void bank_footer(Printer& p, int page, int page_total) {
    p.set_current_y(p.height() - 3000);
    p.print_at(1, QStringLiteral("   ---   Page ") + QString::number(page) + QStringLiteral(" / ") +
                      QString::number(page_total));
    p.new_line();
}

void bank_page(Printer& p, const char* title, int bank, int first_slot, int page, int total) {
    header_block(p, title, bank, true);
    bank_headings(p);
    for (int slot = first_slot; slot < first_slot + 50; ++slot) {
        channel_row(p, bank, slot);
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

void print_memory_bank(Printer& p, int bank, int page_total) {
    if (bank < 0 || bank > kDummyBank) return;
    try {
        set_up_page(p, kBankMargin);
        const bool one_bank = page_total == 2;
        const int first = one_bank ? 1 : 2 * bank + 1;
        bank_page(p, kTitlePage1, bank, 1, first, page_total);
        p.new_page();
        bank_page(p, kTitle, bank, 51, first + 1, page_total);
    } catch (const PrintError& e) {
        report(QStringLiteral("Problem in printerroutine bank: ") + QString::number(bank), e);
    }
}

void print_trunk_ids(Printer& p, int bank) {
    if (bank < 0 || bank > kDummyBank) return;
    const State& s = state();
    try {
        set_up_page(p, kBankMargin);
        header_block(p, kTitle, bank, bank != kDummyBank);
        print_line(p, {{8, QStringLiteral("ID")},
                       {22, QStringLiteral("Tag")},
                       {68, QStringLiteral("ID")},
                       {82, QStringLiteral("Tag")}});
        rule(p, 1500);
        const auto& ids = s.trunk_id_table[bank];
        for (int k = 1; k <= 5; ++k) {
            if (k > 1) p.new_line();
            print_line(p, {{1, s.list_tags[bank][k - 1]}, {60, s.list_tags[bank][k + 4]}});
            for (int e = 1; e <= 10; ++e) {
                const auto& left = ids[trunk_slot(k, e)];
                const auto& right = ids[trunk_slot(k + 5, e)];
                print_line(p, {{1, trunk_entry_label(k, e)},
                               {8, left[0]},
                               {22, left[1]},
                               {60, trunk_entry_label(k + 5, e)},
                               {68, right[0]},
                               {82, right[1]}});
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
        text_line(p, QStringLiteral("Filename: ") + s.fnaam);
        p.new_line();
        print_line(p, {{6, QStringLiteral("Start")},
                       {22, QStringLiteral("End")},
                       {38, QStringLiteral("Mode")},
                       {48, QStringLiteral("Step")},
                       {60, QStringLiteral("Comments")}});
        rule(p, 2000);
        for (int r = 0; r <= 9; ++r) {
            const auto& range = s.sd_table[r];
            const QString label = QString::number(r + 1) + QStringLiteral(": ");
            if (val(range[0]) <= 0) {
                print_line(p, {{1, label}, {8, QStringLiteral("Empty")}});
                continue;
            }
            const QString step =
                range[3] == QLatin1String("0") ? QStringLiteral("--") : search_step_text(range[3]);
            print_line(p, {{1, label},
                           {6, range[0]},
                           {22, range[1]},
                           {38, search_mode_text(range[2])},
                           {48, step},
                           {60, range[4]}});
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
            print_memory_bank(p, bank, 2);
            step([&] { p.end_doc(); });
            break;
        case kPrintAllBanks:
            for (int b = 0; b <= kDummyBank; ++b) {
                print_memory_bank(p, b, 22);
                step([&] { p.new_page(); });
            }
            step([&] { p.end_doc(); });
            break;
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
