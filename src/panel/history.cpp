/*
 * Keeps the hundred newest log lines, split on commas, in a fixed grid of rows 1..100. The
 * engine's logged signal feeds add_log_line, which shifts the rows down and fills row 1. Each
 * change emits changed so the window redraws. csv_lines turns the grid into a header and one line
 * per row, which save_history_csv writes to a file the user picks.
 */
#include "panel/history.h"

#include <algorithm>

#include "memory/tables.h"
#include "panel/engine.h"
#include "panel/runninglog.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace kyv::panel {

HitHistory::HitHistory(PanelEngine& engine, QObject* parent) : QObject(parent), engine_(engine) {
    connect(&engine_, &PanelEngine::logged, this, &HitHistory::add_log_line);
}

HitHistory::~HitHistory() = default;

void HitHistory::add_log_line(const QString& line) {
    // Rows 1..99 move to 2..100, overwriting the old row 100; row 0 is never touched.
    std::move_backward(hit_log_.begin() + 1, hit_log_.end() - 1, hit_log_.end());
    const QStringList fields = line.split(u',');
    auto& row = hit_log_[1];
    // All ten cells are assigned, so a short line such as "a,b" leaves cells 2..9 empty rather
    // than holding leftovers.
    for (int k = 0; k < kHistoryFields; ++k) row[k] = k < fields.size() ? fields[k] : QString();
    emit changed();
}

void HitHistory::clear_history() {
    for (auto& row : hit_log_)
        for (QString& cell : row) cell.clear();
    engine_.logger().clear_lists();
    emit changed();
}

QStringList HitHistory::csv_lines() const {
    QStringList lines;
    lines.reserve(kHistoryRows + 1);
    lines << QLatin1String(kHistoryCsvHeader);
    for (int r = 1; r <= kHistoryRows; ++r) {
        QString line;
        // Each line ends with a comma, ten in all.
        for (const QString& cell : hit_log_[r]) line += cell + u',';
        lines << line;
    }
    return lines;
}

void HitHistory::save_history_csv() {
    PanelEngine::Entry entry(engine_);
    const auto path = ask_csv_file_name(true);
    // A cancelled file dialog gives no path, so nothing is written.
    if (!path) return;
    QString error;
    if (!write_lines(*path, csv_lines(), &error))
        msgbox(QStringLiteral("Saving the history failed, file name was: ") + *path + state().crlf +
               error);
}

}  // namespace kyv::panel
