/*
 * Buffers port text and hands it out a line at a time: pump and finish_line take text in through
 * feed, pop cuts a line at each CR, and discard, take_text and reset empty the buffer.
 */
#include "link/linereader.h"

#include <utility>

#include "platform/clock.h"
#include "platform/serialport.h"

namespace kyv {

bool LineReader::pump(SerialPort& port) {
    if (!port.is_open()) return false;
    const QString got = port.input();
    feed(got);
    return !got.isEmpty();
}

bool LineReader::finish_line(SerialPort& port, double limit) {
    QString rest;
    port.read_until_cr(rest, limit);
    feed(rest);
    return !rest.isEmpty();
}

void LineReader::discard(SerialPort& port) {
    port.input();
    reset();
}

void LineReader::feed(const QString& got) {
    if (got.isEmpty()) return;
    // The time is taken only when the buffer was empty, so it marks where the pending text began.
    if (partial_.isEmpty()) since_ = clock().now();
    partial_ += got;
}

std::optional<QString> LineReader::pop(bool& old) {
    const qsizetype cr = partial_.indexOf(u'\r');
    if (cr < 0) return std::nullopt;
    QString line = partial_.left(cr);
    partial_.remove(0, cr + 1);
    since_ = clock().now();
    // Only the first line popped after mark_old can report old; any later line began after the
    // command went out.
    old = old_;
    old_ = false;
    while (line.startsWith(u'\n')) line.remove(0, 1);
    return line;
}

QString LineReader::take_text() {
    QString text = std::exchange(partial_, QString());
    old_ = false;
    return text;
}

void LineReader::reset() {
    partial_.clear();
    old_ = false;
}

}  // namespace kyv
