#include "platform/linewriter.h"

#include <sys/stat.h>

#include "platform/codepage.h"
#include "platform/posixfile.h"
#include "platform/safesave.h"

namespace kyv {

using namespace posix;

bool LineWriter::open(const QString& path) {
    cancel();
    error_.clear();
    // A device, a pipe or a folder is never replaced by a file, nor is a
    // read-only file: refused here already, as `commit` would refuse it.
    struct stat st;
    bool exists = false;
    error_ = write_refusal(path, native(path), st, exists);
    if (!error_.isEmpty()) return false;
    path_ = path;
    open_ = true;
    return true;
}

// The text is encoded straight into the file's bytes, which grow by
// doubling: no text of its own is made for each line.
char* LineWriter::append(const QString& text, qsizetype extra) {
    const qsizetype at = bytes_.size();
    bytes_.resize(at + text.size() + extra);
    char* out = bytes_.data() + at;
    encode_8bit_into(text, out);
    return out + text.size();
}

void LineWriter::write(const QString& text) {
    if (open_) append(text, 0);
}

void LineWriter::line(const QString& text) {
    if (!open_) return;
    char* end = append(text, 2);
    end[0] = '\r';
    end[1] = '\n';
}

bool LineWriter::commit() {
    if (!open_) return false;
    const bool ok = save_file(path_, bytes_, &error_);
    cancel();
    return ok;
}

void LineWriter::open_in_memory() {
    cancel();
    error_.clear();
    open_ = true;
}

QByteArray LineWriter::take_bytes() {
    QByteArray bytes = std::move(bytes_);
    cancel();
    return bytes;
}

void LineWriter::cancel() {
    open_ = false;
    bytes_.clear();
    path_.clear();
}

bool write_lines(const QString& path, const QStringList& lines, QString* error) {
    LineWriter w;
    bool ok = w.open(path);
    if (ok) {
        for (const QString& l : lines) w.line(l);
        ok = w.commit();
    }
    if (error) *error = w.error();
    return ok;
}

}  // namespace kyv
