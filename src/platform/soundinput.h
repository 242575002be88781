// The PC's sound input, as the panel's wave capture records from it: the
// default input device, opened, given the format to record in, started and
// stopped. The samples reach the caller through a sink as they arrive, in
// the format that was set; writing them into a file is the caller's work.
//
// The program uses the default input device through Qt Multimedia. A device
// that cannot record in the format asked for records in its own preferred
// format, and `PcmConverter` turns that into the format asked for (mixed
// down, resampled, converted sample by sample).
//
// Tests install a factory (`set_sound_input_factory`) that hands out a fake
// input delivering known samples.
#pragma once

#include <QByteArray>
#include <functional>
#include <memory>

#include "platform/wavefile.h"

namespace kyv {

class SoundInput {
  public:
    using Sink = std::function<void(const QByteArray& samples)>;

    virtual ~SoundInput() = default;
    // Takes the default input device; false when there is none.
    virtual bool open() = 0;
    // The format to record in; false when the device is not open or cannot
    // give it.
    virtual bool set_format(const WaveFormat& format) = 0;
    // Starts recording in the format set; each piece of sound goes to `sink`
    // as it arrives. False when recording could not start.
    virtual bool record(Sink sink) = 0;
    // Stops recording; the sink gets nothing more afterwards.
    virtual void stop() = 0;
    // Lets the device go (a recording that runs is stopped).
    virtual void close() = 0;
};

// The sound input of the program (or what the installed factory makes).
std::unique_ptr<SoundInput> make_sound_input();
// Installs a factory for `make_sound_input`; an empty one restores the real
// input.
void set_sound_input_factory(std::function<std::unique_ptr<SoundInput>()> factory);

// Sound as a device delivers it: interleaved frames of `channels` samples.
struct PcmLayout {
    enum class Sample { U8, S16, S32, Float };
    Sample sample = Sample::S16;
    int channels = 1;
    int rate = 48000;

    int bytes_per_frame() const;
};

// Turns sound of one layout into PCM of a wave format: the channels of a
// frame are mixed into one value (given to every channel of the output), the
// rate is changed by linear interpolation and the value is written as an
// unsigned byte (8 bits) or a signed 16-bit word. Pieces may split a frame
// anywhere; the converter keeps what it needs between them.
class PcmConverter {
  public:
    PcmConverter(const PcmLayout& in, const WaveFormat& out);
    QByteArray convert(const QByteArray& piece);

  private:
    double frame_value(const char* frame) const;
    void put(double value, QByteArray& out) const;

    PcmLayout in_;
    WaveFormat out_;
    double step_;          // input frames per output sample
    double position_ = 0;  // of the next output sample, from `previous_`
    double previous_ = 0;  // the last input frame value of the piece before
    bool started_ = false;
    QByteArray partial_;  // the start of a frame cut off at a piece's end
};

}  // namespace kyv
