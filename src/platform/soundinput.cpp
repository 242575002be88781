/*
 * Captures sound from the default audio input and hands it, in pieces, to a sink callback in the
 * requested WaveFormat. `QtSoundInput` is used in order: `open` takes the default device,
 * `set_format` captures the wanted format directly or else the device's preferred one with a
 * `PcmConverter`, and `record` makes a `SinkDevice` that the `QAudioSource` writes into. `close`
 * drops the capture format, so `set_format` is needed again before `record`. `make_sound_input`
 * gives this input unless a factory was set.
 */
#include "platform/soundinput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kyv {

// ================================================================ converter

int PcmLayout::bytes_per_frame() const {
    const int size = sample == Sample::U8 ? 1 : sample == Sample::S16 ? 2 : 4;
    return size * channels;
}

PcmConverter::PcmConverter(const PcmLayout& in, const WaveFormat& out)
    : in_(in), out_(out), step_(static_cast<double>(in.rate) / out.sample_rate) {}

// Averages the frame's channels into one mono value; each integer format is scaled to about -1..1,
// and floats are taken as they are.
double PcmConverter::frame_value(const char* frame) const {
    double sum = 0;
    for (int c = 0; c < in_.channels; ++c) {
        switch (in_.sample) {
            case PcmLayout::Sample::U8:
                sum += (static_cast<unsigned char>(frame[c]) - 128) / 128.0;
                break;
            case PcmLayout::Sample::S16:
                sum += qFromLittleEndian<qint16>(frame + 2 * c) / 32768.0;
                break;
            case PcmLayout::Sample::S32:
                sum += qFromLittleEndian<qint32>(frame + 4 * c) / 2147483648.0;
                break;
            case PcmLayout::Sample::Float:
                sum += qFromLittleEndian<float>(frame + 4 * c);
                break;
        }
    }
    return sum / in_.channels;
}

// Writes the same value to every output channel. In 8 bits, -1 becomes 0 and 1 becomes 255; in 16
// bits, ±1 becomes ±32767.
void PcmConverter::put(double value, QByteArray& out) const {
    value = std::clamp(value, -1.0, 1.0);
    for (int c = 0; c < out_.channels; ++c) {
        if (out_.bits == 8) {
            out.append(static_cast<char>(std::lround(value * 127.5 + 127.5)));
        } else {
            char b[2];
            qToLittleEndian(static_cast<qint16>(std::lround(value * 32767)), b);
            out.append(b, 2);
        }
    }
}

QByteArray PcmConverter::convert(const QByteArray& piece) {
    // Bytes short of a whole frame wait in `partial_` for the next piece: with 4-byte frames and
    // 10 bytes, 2 frames are used and 2 bytes are kept.
    const QByteArray data = partial_ + piece;
    const int frame = in_.bytes_per_frame();
    const qsizetype frames = data.size() / frame;
    partial_ = data.mid(frames * frame);
    QByteArray out;
    if (frames == 0) return out;

    // Values of this piece, after the last value of the piece before
    // (index 0); the very first frame takes that place itself.
    std::vector<double> v;
    v.reserve(frames + 1);
    qsizetype first = 0;
    // Without this, the first frame would be counted twice.
    if (!started_) {
        previous_ = frame_value(data.constData());
        started_ = true;
        first = 1;
    }
    v.push_back(previous_);
    for (qsizetype i = first; i < frames; ++i)
        v.push_back(frame_value(data.constData() + i * frame));
    const double last = static_cast<double>(v.size() - 1);
    out.reserve(static_cast<qsizetype>((last + 1) / step_ + 2) * out_.block_align());
    // `step_` is input frames per output frame. For 48000 to 8000 it is 6, so each sixth input
    // position gives one output, linearly interpolated between its neighbours.
    while (position_ <= last) {
        const auto at = static_cast<qsizetype>(position_);
        const double f = position_ - static_cast<double>(at);
        const double value =
            at + 1 < static_cast<qsizetype>(v.size()) ? v[at] + (v[at + 1] - v[at]) * f : v[at];
        put(value, out);
        position_ += step_;
    }
    // Carries the leftover position into the next piece, whose index 0 is this piece's last value.
    // With `last` 4 and `step_` 6, the output at 0 is followed by position 6, kept as 2.
    position_ -= last;
    previous_ = v.back();
    return out;
}

// ================================================================ Qt input

namespace {

// Gives no layout for an invalid format or any other sample type, and `set_format` then fails.
std::optional<PcmLayout> layout_of(const QAudioFormat& f) {
    if (!f.isValid() || f.channelCount() < 1 || f.sampleRate() < 1) return std::nullopt;
    PcmLayout l;
    l.channels = f.channelCount();
    l.rate = f.sampleRate();
    switch (f.sampleFormat()) {
        case QAudioFormat::UInt8:
            l.sample = PcmLayout::Sample::U8;
            break;
        case QAudioFormat::Int16:
            l.sample = PcmLayout::Sample::S16;
            break;
        case QAudioFormat::Int32:
            l.sample = PcmLayout::Sample::S32;
            break;
        case QAudioFormat::Float:
            l.sample = PcmLayout::Sample::Float;
            break;
        default:
            return std::nullopt;
    }
    return l;
}

// Where the audio source writes: each piece goes, converted when needed, to
// the sink.
class SinkDevice : public QIODevice {
  public:
    SinkDevice(std::optional<PcmConverter> converter, SoundInput::Sink sink)
        : converter_(std::move(converter)), sink_(std::move(sink)) {}

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Reports the whole size as taken, even when conversion leaves nothing to pass on. An empty
    // result never reaches the sink.
    qint64 writeData(const char* data, qint64 size) override {
        QByteArray piece(data, static_cast<qsizetype>(size));
        if (converter_) piece = converter_->convert(piece);
        if (!piece.isEmpty() && sink_) sink_(piece);
        return size;
    }

  private:
    std::optional<PcmConverter> converter_;
    SoundInput::Sink sink_;
};

class QtSoundInput : public SoundInput {
  public:
    ~QtSoundInput() override { close(); }

    bool open() override {
        close();
        device_ = QMediaDevices::defaultAudioInput();
        open_ = !device_.isNull();
        return open_;
    }

    // Only 8-bit unsigned and 16-bit signed output are accepted. A device that cannot capture it
    // is read in its preferred format and converted.
    bool set_format(const WaveFormat& f) override {
        if (!open_ || f.channels < 1 || f.sample_rate < 1 || (f.bits != 8 && f.bits != 16))
            return false;
        QAudioFormat wanted;
        wanted.setSampleRate(f.sample_rate);
        wanted.setChannelCount(f.channels);
        wanted.setSampleFormat(f.bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        if (device_.isFormatSupported(wanted)) {
            capture_ = wanted;
            convert_from_.reset();
        } else {
            const QAudioFormat own = device_.preferredFormat();
            const auto layout = layout_of(own);
            if (!layout) return false;
            capture_ = own;
            convert_from_ = layout;
        }
        // Kept for the converter that `record` builds.
        format_ = f;
        return true;
    }

    bool record(Sink sink) override {
        // Each recording gets a new converter, so no partial frame or position carries over from
        // one recording to the next.
        stop();
        if (!open_ || !capture_.isValid()) return false;
        std::optional<PcmConverter> converter;
        if (convert_from_) converter.emplace(*convert_from_, format_);
        sink_ = std::make_unique<SinkDevice>(std::move(converter), std::move(sink));
        sink_->open(QIODevice::WriteOnly);
        source_ = std::make_unique<QAudioSource>(device_, capture_);
        source_->start(sink_.get());
        // A source that fails to start is torn down, and the input stays ready for another
        // `record`.
        if (source_->error() != QAudio::NoError) {
            stop();
            return false;
        }
        return true;
    }

    void stop() override {
        if (source_) source_->stop();
        // The source is released before the sink device it writes into.
        source_.reset();
        sink_.reset();
    }

    void close() override {
        stop();
        open_ = false;
        device_ = QAudioDevice();
        // An invalid capture format makes `record` fail until `set_format` succeeds again.
        capture_ = QAudioFormat();
        convert_from_.reset();
    }

  private:
    QAudioDevice device_;
    bool open_ = false;
    QAudioFormat capture_;
    std::optional<PcmLayout> convert_from_;
    WaveFormat format_;
    // The source goes before the device it writes into.
    std::unique_ptr<SinkDevice> sink_;
    std::unique_ptr<QAudioSource> source_;
};

std::function<std::unique_ptr<SoundInput>()>& sound_input_factory() {
    // Empty until set. Setting an empty function brings back the Qt input.
    static std::function<std::unique_ptr<SoundInput>()> f;
    return f;
}

}  // namespace

std::unique_ptr<SoundInput> make_sound_input() {
    if (sound_input_factory()) return sound_input_factory()();
    return std::make_unique<QtSoundInput>();
}

void set_sound_input_factory(std::function<std::unique_ptr<SoundInput>()> f) {
    sound_input_factory() = std::move(f);
}

}  // namespace kyv
