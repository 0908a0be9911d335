#pragma once
// One looping streaming buffer fed from a stream source: filled whole at the
// start, then every frame the half behind the play cursor is refilled.

#include "platform/audio/DirectSound.h"

#include <cstdint>

namespace sound {

class Device;
class IStreamSource;

class StreamVoice {
public:
    static constexpr std::uint32_t CHUNKS = 100;
    static constexpr std::uint8_t FADE_IN = 1;
    static constexpr std::uint8_t FADE_OUT = 255;

    // Takes the source; null (with the source deleted) when the buffer
    // cannot be made.
    static StreamVoice* create(Device* device, IStreamSource* source);
    ~StreamVoice();
    StreamVoice(const StreamVoice&) = delete;
    StreamVoice& operator=(const StreamVoice&) = delete;

    bool start(float volume, float seconds, bool loop);
    bool startIfIdle(float volume, float seconds, bool loop);
    // The per-frame refill; false when it stopped the voice or failed.
    bool update();
    // Applies the fade and the volume; false when a finished fade-out
    // stopped the voice or the volume could not be set.
    bool updateVolume(float now, float volume);
    void stop();
    // Seconds into the source; 0 when unknown.
    float position();

    void setFade(float start, float duration, std::uint8_t direction);

    bool isPlaying() const { return myPlaying != 0; }
    bool isFading() const { return myFading != 0; }
    bool hasEnded() const { return myEnded != 0; }
    std::uint32_t bufferSize() const { return myBufferSize; }
    std::uint32_t bytesPlayed() const { return myBytesPlayed; }
    std::uint32_t endOffset() const { return myEndOffset; }
    IDirectSoundBuffer* buffer() const { return myBuffer; }
    IStreamSource* source() const { return mySource; }

private:
    explicit StreamVoice(IStreamSource* source);
    bool _createBuffer(Device* device);
    // 0 filled, 1 failed, 2 end of the stream (bytes says how far).
    int _fill(std::uint32_t offset, std::uint32_t& bytes);
    void _silence(std::uint32_t offset, std::uint32_t bytes);
    bool _failRefill();
    // The source's file name for log lines.
    const char* _name() const;

    IStreamSource* mySource;
    std::uint8_t myFading = 0;
    std::uint8_t myPlaying = 0;
    std::uint8_t myLoop = 0;
    std::uint8_t myEnded = 0;
    IDirectSoundBuffer* myBuffer = nullptr;
    std::uint32_t myLastCursor = 0;
    std::uint32_t myBufferSize = 0;
    std::uint32_t myBytesPlayed = 0;
    float myFadeStart = 0.0f;
    float myFadeDuration = 0.0f;
    std::uint8_t myFadeDirection = 0;
    std::uint32_t myEndOffset = 0;
    bool myRefillFailed = false;
};

}  // namespace sound
