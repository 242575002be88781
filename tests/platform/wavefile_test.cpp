/*
 * Tests WAV output. wave_header builds the 44-byte RIFF/PCM header for a format and a data length,
 * and write_wave_file writes the header, the samples and a pad byte to a path. An existing file is
 * replaced only when the whole write succeeds. The test helper read_wave parses the bytes back
 * into fields for checking.
 */
#include "platform/wavefile.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/wave_check.h"

namespace kyv {
namespace {

// An odd data length adds one pad byte to the RIFF size, but the data chunk still states 3.
TEST(WaveFile, HeaderOfLowAndMediumSound) {
    // Low: 8 bits, 6000 Hz, mono; three bytes of samples need a pad byte.
    EXPECT_EQ(wave_header(WaveFormat{1, 6000, 8}, 3).toHex(),
              QByteArray("52494646"  // RIFF
                         "28000000"  // 36 + 3 + 1 pad
                         "57415645"  // WAVE
                         "666d7420"  // fmt
                         "10000000"  // 16
                         "0100"
                         "0100"      // PCM, mono
                         "70170000"  // 6000 samples/s
                         "70170000"  // 6000 bytes/s
                         "0100"
                         "0800"      // align 1, 8 bits
                         "64617461"  // data
                         "03000000"));
    // Medium: 16 bits, 11025 Hz, mono.
    const test::WaveFields m =
        test::read_wave(wave_header(WaveFormat{1, 11025, 16}, 4410) + QByteArray(4410, '\0'));
    EXPECT_TRUE(m.ok);
    // 4410 is even, so no pad is added and the RIFF size is 36 + 4410.
    EXPECT_EQ(m.riff_size, 36u + 4410u);
    EXPECT_EQ(m.sample_rate, 11025u);
    // Bytes per second are rate × channels × bits / 8, so 11025 × 1 × 2 gives 22050.
    EXPECT_EQ(m.byte_rate, 22050u);
    EXPECT_EQ(m.block_align, 2);
    EXPECT_EQ(m.bits, 16);
    EXPECT_EQ(m.data_size, 4410u);
}

TEST(WaveFile, WritesSamplesAndThePadByteAndReplacesAFile) {
    QTemporaryDir dir;
    // The space in the name checks that paths containing spaces work.
    const QString path = dir.filePath(QStringLiteral("a b.wav"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old 1000-byte file must be replaced whole: the new file is 50 bytes, not 1000.
        old.write(QByteArray(1000, 'x'));
    }
    const QByteArray samples("\x01\x02\x03\x04\x05", 5);
    QString error;
    ASSERT_TRUE(write_wave_file(path, WaveFormat{1, 6000, 8}, samples, &error))
        << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.size(), 44 + 5 + 1);
    EXPECT_EQ(bytes.mid(44), samples + QByteArray(1, '\0'));
    // 36 + 5 samples + 1 pad gives 42.
    EXPECT_EQ(test::read_wave(bytes).riff_size, 42u);
}

TEST(WaveFile, FailuresLeaveNoFileAndKeepTheOldOne) {
    QTemporaryDir dir;
    const WaveFormat low{1, 6000, 8};
    QString error;
    // A missing folder, a folder in the file's place.
    EXPECT_FALSE(write_wave_file(dir.filePath(QStringLiteral("none/x.wav")), low, "ab", &error));
    EXPECT_FALSE(error.isEmpty());
    // A folder occupies the path where the file should go.
    QDir(dir.path()).mkdir(QStringLiteral("folder.wav"));
    EXPECT_FALSE(write_wave_file(dir.filePath(QStringLiteral("folder.wav")), low, "ab", &error));

    // Fewer sample bytes than promised: the old file stays as it was.
    const QString path = dir.filePath(QStringLiteral("keep.wav"));
    ASSERT_TRUE(write_wave_file(path, low, QByteArray("old"), &error));
    QByteArray two("ab");
    QBuffer short_source(&two);
    short_source.open(QIODevice::ReadOnly);
    // This form reads the 10 promised bytes from a QIODevice. The buffer holds only 2, so the
    // write fails and the file keeps its earlier "old" data.
    EXPECT_FALSE(write_wave_file(path, low, short_source, 10, &error));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(test::read_wave(f.readAll()).data, QByteArray("old"));
}

}  // namespace
}  // namespace kyv
