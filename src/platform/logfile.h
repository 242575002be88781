// The transfer logs: `LogFile` starts a file afresh and puts each line into
// it as it is written (8-bit text, CR LF), so that after a crash or a kill
// the file shows what happened up to then.
#pragma once

#include <QString>

namespace kyv {

class LogFile {
  public:
    LogFile() = default;
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Creates `path` anew (an older file's content is dropped). A path that
    // is there but is no regular file, or a read-only file, is refused. False
    // when the log cannot be written; its lines are then dropped.
    bool open(const QString& path);
    bool is_open() const { return fd_ >= 0; }
    // Writes `text` and CR LF to the file at once (see `encode_8bit`). A
    // line that cannot be written closes the log.
    void line(const QString& text);
    void close();
    // Why the last open or line failed ("" when nothing failed).
    const QString& error() const { return error_; }

  private:
    int fd_ = -1;
    QString error_;
};

}  // namespace kyv
