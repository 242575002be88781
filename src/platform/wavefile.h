// WAVE files of PCM sound: the RIFF header and a writer that puts a header
// and the sample bytes into a file. Samples are little-endian, as the format
// keeps them: unsigned bytes at 8 bits, signed 16-bit words at 16 bits.
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace kyv {

struct WaveFormat {
    int channels = 1;
    int sample_rate = 6000;
    int bits = 8;

    // Bytes of one sample frame (all channels).
    int block_align() const { return channels * ((bits + 7) / 8); }
    int bytes_per_second() const { return sample_rate * block_align(); }
    bool operator==(const WaveFormat&) const = default;
};

// The most sample bytes one file can hold (the RIFF sizes are 32 bits).
inline constexpr qint64 kMaxWaveData = 0xFFFFFFFFLL - 36 - 1;

// The 44 bytes before the samples: "RIFF", the size of the rest, "WAVE", the
// "fmt " chunk of PCM `f` and the head of the "data" chunk for `data_bytes`
// bytes. An odd `data_bytes` is followed by one pad byte, which the RIFF
// size counts and the data size does not.
QByteArray wave_header(const WaveFormat& f, quint32 data_bytes);

// Writes a WAVE file of `f` to `path`, replacing it: the header, the
// `data_bytes` bytes read from `samples` (from its present position) and the
// pad byte. False, with the reason in `error`, when it could not be written;
// an existing file of that name is then left as it was.
bool write_wave_file(const QString& path, const WaveFormat& f, QIODevice& samples,
                     qint64 data_bytes, QString* error = nullptr);
bool write_wave_file(const QString& path, const WaveFormat& f, const QByteArray& samples,
                     QString* error = nullptr);

}  // namespace kyv
