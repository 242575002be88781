// A sound input for tests. While it records it delivers a known pattern of
// samples (`fake_samples`) for the time of the test clock that passes, in
// pieces every 50 ms of a `ManualClock` and the rest when it stops; so a
// recording of d seconds holds rate x d samples. It can be made to lack a
// device, to refuse the format or to refuse to start.
//
//   FakeSoundFactory sound;             // make_sound_input() now gives fakes
//   sound.state->device = false;        // no input device at all
#pragma once

#include <QByteArray>
#include <memory>

#include "platform/clock.h"
#include "platform/soundinput.h"

namespace kyv::test {

// Frames `first` .. `first + count - 1` of the pattern in format `f`.
QByteArray fake_samples(const WaveFormat& f, qint64 first, qint64 count);

// What every fake of one factory shares: the switches and what happened.
struct FakeSoundState {
    bool device = true;     // an input device is there
    bool format_ok = true;  // it takes the format
    bool record_ok = true;  // it starts recording
    int opens = 0;
    int closes = 0;
    int records = 0;
    int stops = 0;
    WaveFormat format;  // the last format taken
    bool recording = false;
};

class FakeSoundInput : public SoundInput, private ManualClock::Source {
  public:
    explicit FakeSoundInput(std::shared_ptr<FakeSoundState> state);
    ~FakeSoundInput() override;

    bool open() override;
    bool set_format(const WaveFormat& format) override;
    bool record(Sink sink) override;
    void stop() override;
    void close() override;

  private:
    void deliver();
    double next_due() const override;
    void act() override;

    std::shared_ptr<FakeSoundState> state_;
    bool open_ = false;
    bool has_format_ = false;
    WaveFormat format_;
    Sink sink_;
    double started_ = 0;
    double last_ = 0;
    qint64 delivered_ = 0;
};

class FakeSoundFactory {
  public:
    FakeSoundFactory();
    ~FakeSoundFactory();
    std::shared_ptr<FakeSoundState> state = std::make_shared<FakeSoundState>();
};

}  // namespace kyv::test
