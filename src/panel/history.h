// The panel's hit history: the hundred newest log lines, split into their
// fields, as the History page shows them; "Save current history" writes them
// as a CSV file, "Clear History" empties them. The history attaches itself
// to the engine, which hands it every log line after the running log.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

namespace kyv::panel {

class PanelEngine;

inline constexpr int kHistoryRows = 100;
inline constexpr int kHistoryFields = 10;
// Fields 0..8 are shown; field 9, the date, is kept and saved.
inline constexpr int kHistoryShownFields = 9;
inline constexpr const char* kHistoryCsvHeader = "KYV250,logdata,Quorvin,Veldoria";

class HitHistory : public QObject {
    Q_OBJECT
  public:
    explicit HitHistory(PanelEngine& engine, QObject* parent = nullptr);
    ~HitHistory() override;

    // A new line in row 1; the others move down one row and the oldest one
    // goes. Its fields are the texts between commas, blanks kept; fields
    // past the tenth are dropped.
    void add_log_line(const QString& line);
    // Empties every row, and the logger's lists of hits already logged (the
    // frequency logged last is kept).
    void clear_history();
    // "Save current history": asks for a file name and writes the CSV file;
    // a failure shows a message naming the file.
    void save_history_csv();

    // Row 1 (newest) .. 100, field 0..9.
    const QString& cell(int row, int field) const { return hit_log_[row][field]; }
    // The header line and one line per row, each field followed by ",".
    QStringList csv_lines() const;

  signals:
    // The rows changed (the window redraws its grid).
    void changed();

  private:
    PanelEngine& engine_;
    // Row 0 is not used.
    std::array<std::array<QString, kHistoryFields>, kHistoryRows + 1> hit_log_;
};

}  // namespace kyv::panel
