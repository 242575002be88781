#include "platform/soundinput.h"

#include <gtest/gtest.h>
#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QtEndian>
#include <cmath>

namespace kyv {
namespace {

QByteArray s16_frames(const std::vector<std::vector<qint16>>& frames) {
    QByteArray out;
    for (const auto& f : frames)
        for (qint16 v : f) {
            char b[2];
            qToLittleEndian(v, b);
            out.append(b, 2);
        }
    return out;
}

qint16 word(const QByteArray& b, int i) {
    return qFromLittleEndian<qint16>(b.constData() + 2 * i);
}

TEST(PcmConverter, RateChangeCountsAndPiecesSplitAnywhere) {
    // One second of 48000 Hz stereo in pieces that cut frames apart.
    const PcmLayout in{PcmLayout::Sample::S16, 2, 48000};
    const QByteArray second = s16_frames(std::vector<std::vector<qint16>>(48000, {16384, 16384}));
    for (const WaveFormat out : {WaveFormat{1, 6000, 8}, WaveFormat{1, 11025, 16}}) {
        PcmConverter c(in, out);
        QByteArray got;
        for (qsizetype at = 0; at < second.size(); at += 1001)
            got += c.convert(second.mid(at, 1001));
        const qsizetype samples = got.size() / out.block_align();
        EXPECT_NEAR(samples, out.sample_rate, 1) << out.sample_rate;
        if (out.bits == 8) {
            EXPECT_EQ(static_cast<unsigned char>(got[10]), 191);  // half scale
        } else {
            EXPECT_EQ(word(got, 10), 16384);
        }
    }
}

TEST(PcmConverter, ChannelsMixAndSampleKinds) {
    const WaveFormat medium{1, 11025, 16};
    // Left full up, right full down: silence.
    PcmConverter mix({PcmLayout::Sample::S16, 2, 11025}, medium);
    const QByteArray out = mix.convert(s16_frames({{32767, -32768}, {32767, -32768}}));
    ASSERT_EQ(out.size(), 4);
    EXPECT_NEAR(word(out, 0), 0, 1);

    // Floats and unsigned bytes at the same rate pass sample for sample.
    PcmConverter floats({PcmLayout::Sample::Float, 1, 6000}, WaveFormat{1, 6000, 8});
    QByteArray f(8, '\0');
    qToLittleEndian(-1.0f, f.data());
    qToLittleEndian(0.0f, f.data() + 4);
    EXPECT_EQ(floats.convert(f).toHex(), "0080");
    PcmConverter bytes({PcmLayout::Sample::U8, 1, 11025}, medium);
    const QByteArray b = bytes.convert(QByteArray("\x80\xc0", 2));
    EXPECT_EQ(word(b, 0), 0);
    EXPECT_EQ(word(b, 1), 16384);
}

TEST(PcmConverter, InterpolatesBetweenPieces) {
    // 8000 Hz to 16000 Hz: every second output lies halfway, also across
    // the cut between two pieces.
    PcmConverter c({PcmLayout::Sample::S16, 1, 8000}, WaveFormat{1, 16000, 16});
    QByteArray out = c.convert(s16_frames({{0}, {1000}}));
    out += c.convert(s16_frames({{3000}}));
    ASSERT_GE(out.size() / 2, 5);
    EXPECT_EQ(word(out, 0), 0);
    EXPECT_NEAR(word(out, 1), 500, 1);
    EXPECT_NEAR(word(out, 2), 1000, 1);
    EXPECT_NEAR(word(out, 3), 2000, 1);
    EXPECT_NEAR(word(out, 4), 3000, 1);
}

// The real input records where the machine has one.
TEST(QtSoundInput, RecordsFromTheDefaultInput) {
    if (QMediaDevices::audioInputs().isEmpty()) GTEST_SKIP() << "no sound input on this machine";
    set_sound_input_factory(nullptr);
    std::unique_ptr<SoundInput> input = make_sound_input();
    ASSERT_TRUE(input->open());
    ASSERT_TRUE(input->set_format(WaveFormat{1, 11025, 16}));
    qint64 bytes = 0;
    ASSERT_TRUE(input->record([&](const QByteArray& s) { bytes += s.size(); }));
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    input->stop();
    const double seconds = t.elapsed() / 1000.0;
    input->close();
    EXPECT_EQ(bytes % 2, 0);  // whole 16-bit samples
    // No more than the time allows (the loop may have run long on a busy
    // machine), with half a second to spare for what the device buffers.
    EXPECT_LE(bytes, 2 * 11025 * (seconds + 0.5));
}

}  // namespace
}  // namespace kyv
