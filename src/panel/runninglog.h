// The running hit log: while "Log History Data to disk:" is ticked, every
// log line goes to this file as it is logged. A new file starts with the
// header line; an existing one is continued. Each line is flushed at once,
// so nothing logged is lost when the program ends unexpectedly.
#pragma once

#include <QFile>
#include <QString>
#include <memory>
#include <optional>

namespace kyv::panel {

inline constexpr const char* kRunningLogHeader = "KYV250,Quorvin, Veldoria";

class RunningLog {
  public:
    // Opens `path` for logging; false (and the reason in `error()`) when it
    // cannot be opened or the header cannot be written.
    bool open(const QString& path);
    void close();
    bool is_open() const { return file_ != nullptr; }
    // Writes the line and CR LF; false when the write failed (the file is
    // then closed).
    bool write(const QString& line);
    QString path() const { return path_; }
    QString error() const { return error_; }

  private:
    std::unique_ptr<QFile> file_;
    QString path_;
    QString error_;
};

// The name a file dialog returned, with ".csv" appended when its file name
// has no extension (`name_with_extension`; a dot in a folder name does not
// count).
QString with_csv_extension(const QString& name);

// The Save dialog of a CSV file ("CSV Files|*.csv", with the overwrite
// prompt): the chosen name completed by with_csv_extension, or no value when
// it was cancelled or left empty. With `complete_in_dialog` the dialog
// already checks the completed name.
std::optional<QString> ask_csv_file_name(bool complete_in_dialog);

}  // namespace kyv::panel
