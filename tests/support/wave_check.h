// Reads a PCM WAVE file back field by field, to check what the program
// wrote.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

namespace kyv::test {

struct WaveFields {
    bool ok = false;  // "RIFF", "WAVE", "fmt " of 16 bytes, "data" all where they belong
    quint32 riff_size = 0;
    quint16 format_tag = 0;
    quint16 channels = 0;
    quint32 sample_rate = 0;
    quint32 byte_rate = 0;
    quint16 block_align = 0;
    quint16 bits = 0;
    quint32 data_size = 0;
    QByteArray data;
    qsizetype file_size = 0;
};

inline WaveFields read_wave(const QByteArray& b) {
    WaveFields w;
    w.file_size = b.size();
    if (b.size() < 44) return w;
    const char* p = b.constData();
    const auto u32 = [p](int at) { return qFromLittleEndian<quint32>(p + at); };
    const auto u16 = [p](int at) { return qFromLittleEndian<quint16>(p + at); };
    w.riff_size = u32(4);
    w.format_tag = u16(20);
    w.channels = u16(22);
    w.sample_rate = u32(24);
    w.byte_rate = u32(28);
    w.block_align = u16(32);
    w.bits = u16(34);
    w.data_size = u32(40);
    w.data = b.mid(44, w.data_size);
    w.ok = b.startsWith("RIFF") && b.mid(8, 8) == "WAVEfmt " && u32(16) == 16 &&
           b.mid(36, 4) == "data";
    return w;
}

inline WaveFields read_wave_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return read_wave(f.readAll());
}

}  // namespace kyv::test
