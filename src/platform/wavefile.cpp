/*
 * Builds the 44-byte PCM WAVE header and writes the header, the sample bytes and any pad byte to a
 * file through QSaveFile, so a failed write leaves an existing file as it was. The byte-array
 * writer wraps a copy of its data in a QBuffer and hands it to the device writer.
 */
#include "platform/wavefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>

namespace kyv {

namespace {

// Appends v as four little-endian bytes, the byte order the RIFF sizes and the fmt fields use.
void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

}  // namespace

QByteArray wave_header(const WaveFormat& f, quint32 data_bytes) {
    // An odd data size is followed by one pad byte, which the RIFF size counts and the data chunk
    // size does not: 7 sample bytes give a RIFF size of 36 + 7 + 1 = 44, and the 36 is the "WAVE"
    // tag, the 24-byte fmt chunk and the 8-byte data chunk head.
    const quint32 pad = data_bytes % 2;
    QByteArray h;
    h.reserve(44);
    h.append("RIFF", 4);
    put32(h, 36 + data_bytes + pad);
    h.append("WAVE", 4);
    h.append("fmt ", 4);
    put32(h, 16);
    put16(h, 1);  // PCM
    put16(h, static_cast<quint16>(f.channels));
    put32(h, static_cast<quint32>(f.sample_rate));
    put32(h, static_cast<quint32>(f.bytes_per_second()));
    put16(h, static_cast<quint16>(f.block_align()));
    put16(h, static_cast<quint16>(f.bits));
    h.append("data", 4);
    put32(h, data_bytes);
    return h;
}

bool write_wave_file(const QString& path, const WaveFormat& f, QIODevice& samples,
                     qint64 data_bytes, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (data_bytes < 0 || data_bytes > kMaxWaveData)
        return fail(QStringLiteral("Too much sound for one file"));
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) return fail(QStringLiteral("Not a file"));

    QSaveFile out(path);
    // Where QSaveFile cannot write a temporary file and rename it, it writes the target directly
    // instead.
    out.setDirectWriteFallback(true);
    if (!out.open(QIODevice::WriteOnly)) return fail(out.errorString());
    bool ok = out.write(wave_header(f, static_cast<quint32>(data_bytes))) == 44;
    qint64 left = data_bytes;
    while (ok && left > 0) {
        const QByteArray chunk = samples.read(std::min<qint64>(left, 1 << 16));
        // A device that runs dry before data_bytes would leave the header's sizes wrong, so the
        // whole file is dropped.
        if (chunk.isEmpty()) {
            out.cancelWriting();
            return fail(QStringLiteral("The recorded sound could not be read back"));
        }
        ok = out.write(chunk) == chunk.size();
        left -= chunk.size();
    }
    // The pad byte comes last, after all the samples.
    if (ok && data_bytes % 2 == 1) ok = out.write("\0", 1) == 1;
    if (!ok) {
        const QString why = out.errorString();
        out.cancelWriting();
        return fail(why);
    }
    if (!out.commit()) return fail(out.errorString());
    return true;
}

bool write_wave_file(const QString& path, const WaveFormat& f, const QByteArray& samples,
                     QString* error) {
    QByteArray copy = samples;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return write_wave_file(path, f, buffer, samples.size(), error);
}

}  // namespace kyv
