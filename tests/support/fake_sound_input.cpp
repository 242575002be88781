/*
 * A fake sound input that must go through `open`, `set_format` and `record` in that order. Each
 * step fails if the one before it is missing or if its switch in the shared `FakeSoundState` is
 * off. While recording, `deliver` works out from the clock how many frames are due since the
 * start. It sends only the frames after `delivered_`, so the pieces join into one unbroken
 * pattern.
 */
#include "support/fake_sound_input.h"

#include <QtEndian>
#include <cmath>
#include <limits>

namespace kyv::test {

QByteArray fake_samples(const WaveFormat& f, qint64 first, qint64 count) {
    QByteArray out;
    out.reserve(count * f.block_align());
    for (qint64 k = first; k < first + count; ++k) {
        for (int c = 0; c < f.channels; ++c) {
            if (f.bits == 8) {
                // Frame k holds (7k+3) mod 256 in 8 bits; k=1 gives 10. In 16 bits it holds (331k
                // mod 65536) − 32768, so k=0 gives −32768. Every channel of a frame holds the same
                // value.
                out.append(static_cast<char>((k * 7 + 3) % 256));
            } else {
                char b[2];
                qToLittleEndian(static_cast<qint16>((k * 331) % 65536 - 32768), b);
                out.append(b, 2);
            }
        }
    }
    return out;
}

FakeSoundInput::FakeSoundInput(std::shared_ptr<FakeSoundState> state) : state_(std::move(state)) {}

FakeSoundInput::~FakeSoundInput() = default;

bool FakeSoundInput::open() {
    // Reopening counts a close of the earlier session first.
    close();
    if (!state_->device) return false;
    ++state_->opens;
    open_ = true;
    return true;
}

bool FakeSoundInput::set_format(const WaveFormat& format) {
    if (!open_ || !state_->format_ok) return false;
    format_ = format;
    has_format_ = true;
    state_->format = format;
    return true;
}

bool FakeSoundInput::record(Sink sink) {
    // A recording already running is stopped first, so its last piece is delivered and counted.
    stop();
    if (!open_ || !has_format_ || !state_->record_ok) return false;
    ++state_->records;
    sink_ = std::move(sink);
    started_ = last_ = clock().now();
    delivered_ = 0;
    state_->recording = true;
    if (auto* manual = dynamic_cast<ManualClock*>(&clock()); manual && source_clock() != manual)
        manual->add_source(this);
    return true;
}

void FakeSoundInput::deliver() {
    last_ = clock().now();
    // At 8000 Hz and 0.05 s after the start, 400 frames are due. With none sent yet, that gives
    // one piece of 400 frames.
    const qint64 due = std::llround((last_ - started_) * format_.sample_rate);
    if (due <= delivered_) return;
    const QByteArray piece = fake_samples(format_, delivered_, due - delivered_);
    delivered_ = due;
    sink_(piece);
}

void FakeSoundInput::stop() {
    if (!sink_) return;
    // The remainder up to now is sent before the sink is dropped, so d seconds give rate × d
    // frames.
    deliver();
    sink_ = nullptr;
    ++state_->stops;
    state_->recording = false;
    if (ManualClock* c = source_clock()) c->remove_source(this);
}

void FakeSoundInput::close() {
    stop();
    if (open_) ++state_->closes;
    open_ = false;
    has_format_ = false;
}

double FakeSoundInput::next_due() const {
    // The next piece falls due 50 ms after the last delivery.
    return sink_ ? last_ + 0.05 : std::numeric_limits<double>::infinity();
}

void FakeSoundInput::act() {
    if (sink_) deliver();
}

FakeSoundFactory::FakeSoundFactory() {
    // Every fake shares the factory's one state object.
    set_sound_input_factory([s = state] { return std::make_unique<FakeSoundInput>(s); });
}

FakeSoundFactory::~FakeSoundFactory() {
    set_sound_input_factory(nullptr);
}

}  // namespace kyv::test
