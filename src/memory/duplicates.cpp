#include "memory/duplicates.h"

#include <vector>

#include "memory/helpers.h"
#include "memory/tables.h"
#include "platform/numbers.h"
#include "platform/programfolder.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace kyv {

namespace {

// dupl.txt, emptied when a report starts. A report goes on with its message
// boxes when the file cannot be written (a read-only file, a pipe or a
// device in its place is left as it is).
class DuplicateReport {
  public:
    DuplicateReport() { file_.open(program_file(QStringLiteral("dupl.txt"))); }

    // Writes and shows one pair; false when the user ends the report.
    bool pair(int first, int second, const QString& freq) {
        const QString text = QStringLiteral("Duplicate Channel Found: ") + QString::number(first) +
                             QStringLiteral(" and ") + QString::number(second) +
                             QStringLiteral(" / Frequency: ") + freq;
        file_.line(text);  // in the file while its message is shown
        return msgbox(text, Buttons::OkCancel, Icon::Information) != Answer::Cancel;
    }

  private:
    LogFile file_;
};

const std::array<QString, kFieldCount>& channel(int number) {
    const int bank = (number - 1) / 100;
    return state().memdata[bank][number - 100 * bank];
}

// Walks every pair of channels `first`..`last` (numbers as `at` takes them;
// `shown` is added for the report), the lower number first. With `subtone`
// the PL/DPL codes must match as well.
template <typename ChannelAt>
void report_pairs(int first, int last, int shown, bool subtone, ChannelAt at) {
    DuplicateReport report;
    std::vector<bool> used(last + 1, false);
    for (int a = first; a <= last; ++a) used[a] = val(at(a)[fld::kFreq]) != 0;
    for (int a = first; a <= last; ++a) {
        if (!used[a]) continue;
        const auto& ca = at(a);
        if (subtone && val(ca[fld::kPlDpl]) == 0) continue;
        const QString& freq = ca[fld::kFreq];
        for (int c = a + 1; c <= last; ++c) {
            if (!used[c]) continue;
            const auto& cc = at(c);
            if (!same_frequency(cc[fld::kFreq], freq)) continue;
            if (subtone && cc[fld::kPlDpl] != ca[fld::kPlDpl]) continue;
            if (!report.pair(shown + a, shown + c, freq)) return;
        }
    }
}

}  // namespace

void find_dupl_bank() {
    const int bank = state().current_bank;
    if (bank < 0 || bank > 10) return;
    report_pairs(1, 100, 100 * bank, false,
                 [bank](int slot) -> const std::array<QString, kFieldCount>& {
                     return state().memdata[bank][slot];
                 });
}

void find_dupl_all() {
    report_pairs(1, 1000, 0, false, channel);
}

void find_dupl_subtone() {
    report_pairs(1, 1000, 0, true, channel);
}

}  // namespace kyv
