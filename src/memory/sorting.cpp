#include "memory/sorting.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "memory/channelfields.h"
#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/fileerror.h"
#include "platform/numbers.h"
#include "platform/ui.h"

namespace kyv {

namespace {

// One channel under sort: fields 1..12 of `memdata` (field 0 stays empty)
// and, in the last place, the channel's comment.
constexpr int kCommentField = kFieldCount;
using SortRow = std::array<QString, kFieldCount + 1>;

enum class Order { Ascending, Descending };

int progress_of(int i, int n) {
    return static_cast<int>(round_half_even(i / (n / 100.0)));
}

void sort_range(Order order) {
    State& s = state();
    const QString error_prefix = order == Order::Ascending
                                     ? QStringLiteral("System Error - sort_all: ")
                                     : QStringLiteral("System Error - sort_alld: ");
    const int bank = s.current_bank;
    const int from = std::min(s.sort_from, s.sort_to);
    const int to = std::max(s.sort_from, s.sort_to);
    if (bank < 0 || bank > 10 || from < 1 || to > 100) {
        msgbox(error_prefix + QString::number(err::kSubscript) + u' ' +
               error_description(err::kSubscript));
        return;
    }
    const int n = to - from;
    auto& chans = s.memdata[bank];

    // Copy in; row n + 1 stays empty.
    std::vector<SortRow> rows(n + 2);
    for (int i = 0; i <= n; ++i) {
        for (int f = fld::kFreq; f < kFieldCount; ++f) rows[i][f] = chans[from + i][f];
        rows[i][kCommentField] = s.memcomment[bank][from + i];
    }
    ui().set_busy(true);

    // A bubble sort: rows of equal frequency never change places.
    for (int p = 1; p <= n; ++p) {
        show_progress(progress_of(p, n));
        for (int j = 0; j <= n - p; ++j) {
            const double a = val(rows[j][fld::kFreq]);
            const double b = val(rows[j + 1][fld::kFreq]);
            if (order == Order::Ascending ? b < a : b > a) std::swap(rows[j], rows[j + 1]);
        }
    }

    // The empty channels stand at the top after an ascending sort: move the
    // used ones up and put empty channels, every field blank, below them.
    int r = 0;
    while (r <= n + 1 && val(rows[r][fld::kFreq]) == 0) ++r;
    const bool found = r <= n;
    if (!found) r = n;
    std::vector<QString> empty_comments;
    if (found) {
        for (int i = 0; i < r; ++i) empty_comments.push_back(rows[i][kCommentField]);
        for (int i = 0; i <= n - r; ++i) {
            show_progress(100 - i);
            rows[i] = rows[i + r];
        }
    }
    if (r > 0) {
        for (int i = n + 1 - r, k = 0; i <= n; ++i, ++k) {
            show_progress(progress_of(i, n));
            // The comment written on an empty line goes with that line.
            const QString comment = found ? empty_comments[k] : rows[i][kCommentField];
            for (auto& f : rows[i]) f.clear();
            rows[i][fld::kFreq] = QStringLiteral("Empty");
            rows[i][kCommentField] = comment;
        }
    }
    hide_progress();

    for (int i = 0; i <= n; ++i) {
        for (int f = fld::kFreq; f < kFieldCount; ++f) chans[from + i][f] = std::move(rows[i][f]);
        s.memcomment[bank][from + i] = std::move(rows[i][kCommentField]);
    }
    ui().set_busy(false);
}

}  // namespace

void sort_all() {
    sort_range(Order::Ascending);
}
void sort_alld() {
    sort_range(Order::Descending);
}

}  // namespace kyv
