// The code page of the program's files: 8-bit text in Windows-1252. This is
// the one place where file bytes become text and text becomes file bytes:
// every reader and writer of the program's files goes through these (the
// line writer, the log file and the text reader use them).
#pragma once

#include <QByteArray>
#include <QString>

namespace kyv {

// Bytes of a file as text, in the Windows-1252 code page. The five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the
// characters of the same number, so they come back unchanged when written.
QString decode_8bit(const char* data, qsizetype size);
inline QString decode_8bit(const QByteArray& bytes) {
    return decode_8bit(bytes.constData(), bytes.size());
}
// Text as file bytes in the same code page; a character it cannot hold
// becomes "?".
QByteArray encode_8bit(const QString& text);
// The same, written to `out`, which has room for text.size() bytes: for a
// writer that encodes straight into the bytes of its file.
void encode_8bit_into(const QString& text, char* out);

}  // namespace kyv
