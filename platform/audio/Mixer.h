#pragma once
// The software mixer behind the DirectSound-shaped buffers: one output at
// 44100 Hz, 16-bit stereo. It has no device of its own: the SDL audio device
// (or a test) calls render() for each block, and the play cursor of every
// buffer advances exactly as far as it has been mixed.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

class MixBuffer;

// One entry of the optional event log that tests read.
struct MixEvent {
    enum Kind : std::uint8_t {
        START,  // a buffer's first frame was mixed at this output frame
        END,    // a one-shot's last frame was mixed; the frame after it
        STOP    // Stop() was called before this output frame
    };
    Kind kind;
    std::uint32_t buffer;  // the buffer's id
    std::uint64_t frame;   // output frame counted from the mixer's creation
};

class Mixer {
public:
    static constexpr std::uint32_t RATE = 44100;
    static constexpr std::uint32_t CHANNELS = 2;
    // The block the device asks for: 23.2 ms, far shorter than half of any
    // streaming buffer.
    static constexpr std::uint32_t BLOCK_FRAMES = 1024;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Held by render() for a whole block, and by every buffer call that reads
    // or changes a cursor or a state. Holding it across several Play calls
    // makes them start on the same output sample.
    std::recursive_mutex& mutex() { return myMutex; }

    // Mixes the next frames of output into out (interleaved left, right).
    // Silence when nothing plays.
    void render(std::int16_t* out, std::uint32_t frames);

    std::uint64_t framesRendered() const;
    std::size_t bufferCount() const;
    std::size_t playingCount() const;

    void setEventLog(bool on);
    std::vector<MixEvent> takeEvents();

private:
    friend class MixBuffer;
    void _attach(MixBuffer* buffer);
    void _detach(MixBuffer* buffer);
    void _event(MixEvent::Kind kind, std::uint32_t buffer, std::uint64_t frame);
    std::uint32_t _nextId();

    mutable std::recursive_mutex myMutex;
    std::vector<MixBuffer*> myBuffers;
    std::vector<float> myAccum;
    std::uint64_t myFrames = 0;
    std::uint32_t myIds = 0;
    bool myLogEvents = false;
    std::vector<MixEvent> myEvents;
};

}  // namespace platform
