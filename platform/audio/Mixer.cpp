/*
 * Sums the playing buffers into a float accumulator and converts the result to 16-bit output, one
 * block per render call. Buffers add and remove themselves through _attach and _detach, and the
 * list holds plain pointers that it does not own. One recursive mutex guards the list, the frame
 * counter, the event log and the buffers' play state.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/MixBuffer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Upper limit of the event log; once it is full, further events are dropped until takeEvents or
// setEventLog(false) empties it.
constexpr std::size_t locMaxEvents = 65536;

}  // namespace

Mixer::Mixer() = default;

Mixer::~Mixer() = default;

void Mixer::render(std::int16_t* out, std::uint32_t frames) {
    std::lock_guard<std::recursive_mutex> guard(myMutex);
    const std::size_t samples = static_cast<std::size_t>(frames) * CHANNELS;
    // Grows to the largest block seen and is then reused, which avoids an allocation for each
    // block.
    if (myAccum.size() < samples) {
        myAccum.resize(samples);
    }
    std::fill(myAccum.begin(), myAccum.begin() + static_cast<std::ptrdiff_t>(samples), 0.0f);
    // A one-shot that ends inside the block is finished by _mix, which only
    // changes its own state: the list itself is stable here.
    for (MixBuffer* buffer : myBuffers) {
        if (!buffer->myPlaying) {
            continue;
        }
        // Inaudible buffers still have to move on, so their cursors and END events stay in time.
        if (buffer->myGainLeft == 0.0f && buffer->myGainRight == 0.0f) {
            buffer->_advance(frames, myFrames);
        } else {
            buffer->_mix(myAccum.data(), frames, myFrames);
        }
    }
    for (std::size_t i = 0; i < samples; ++i) {
        // Clamped after summing, since loud buffers can exceed the 16-bit range together: 20000 +
        // 20000 becomes 32767.
        const float v = std::clamp(myAccum[i], -32768.0f, 32767.0f);
        out[i] = static_cast<std::int16_t>(std::lrint(v));
    }
    // Advanced last, because the buffers above need the block's first frame for their events.
    myFrames += frames;
}

std::uint64_t Mixer::framesRendered() const {
    std::lock_guard<std::recursive_mutex> guard(myMutex);
    return myFrames;
}

std::size_t Mixer::bufferCount() const {
    std::lock_guard<std::recursive_mutex> guard(myMutex);
    return myBuffers.size();
}

std::size_t Mixer::playingCount() const {
    std::lock_guard<std::recursive_mutex> guard(myMutex);
    return static_cast<std::size_t>(
        std::count_if(myBuffers.begin(), myBuffers.end(), [](const MixBuffer* b) { return b->myPlaying; }));
}

void Mixer::setEventLog(bool on) {
    std::lock_guard<std::recursive_mutex> guard(myMutex);
    myLogEvents = on;
    if (!on) {
        myEvents.clear();
    }
}

std::vector<MixEvent> Mixer::takeEvents() {
    std::lock_guard<std::recursive_mutex> guard(myMutex);
    std::vector<MixEvent> events;
    // Swapping hands over the log and leaves an empty one behind in a single step under the lock.
    events.swap(myEvents);
    return events;
}

void Mixer::_attach(MixBuffer* buffer) {
    std::lock_guard<std::recursive_mutex> guard(myMutex);
    myBuffers.push_back(buffer);
}

void Mixer::_detach(MixBuffer* buffer) {
    std::lock_guard<std::recursive_mutex> guard(myMutex);
    myBuffers.erase(std::remove(myBuffers.begin(), myBuffers.end(), buffer), myBuffers.end());
}

// Takes no lock itself; its callers, Stop and the render path, already hold the mutex.
void Mixer::_event(MixEvent::Kind kind, std::uint32_t buffer, std::uint64_t frame) {
    if (myLogEvents && myEvents.size() < locMaxEvents) {
        myEvents.push_back(MixEvent{kind, buffer, frame});
    }
}

std::uint32_t Mixer::_nextId() {
    std::lock_guard<std::recursive_mutex> guard(myMutex);
    // Incremented before use, so the first id is 1.
    return ++myIds;
}

}  // namespace platform
