/*
 * Turns Ogg Vorbis data into 16-bit PCM. _openDecoder must run first; it sets myDecoderOpen, and
 * the reads, seeks and positions give up while that is false. read stops at the end of the stream,
 * whereas readLooping goes back to the start through seek and carries on until the buffer is full.
 * Byte counts are derived from sample frames with the block size in myFormat.
 */
#include "sound/VorbisStream.h"

#include <cmath>

namespace sound {

VorbisStream::~VorbisStream() {
    _closeDecoder();
}

void VorbisStream::_closeDecoder() {
    // The flag allows a second call: derived destructors close first, then the base destructor
    // calls this again.
    if (myDecoderOpen) {
        ov_clear(&myState);
        myDecoderOpen = false;
    }
}

bool VorbisStream::_openDecoder(void* dataSource, const ov_callbacks& callbacks) {
    if (ov_open_callbacks(dataSource, &myState, nullptr, 0, callbacks) != 0) {
        return false;
    }
    // Set before the channel check, so that a source rejected there still has its decoder cleared
    // on destruction.
    myDecoderOpen = true;
    const vorbis_info* info = ov_info(&myState, -1);
    if (info == nullptr || info->channels < 1 || info->channels > 2) {
        return false;
    }
    const WORD channels = static_cast<WORD>(info->channels);
    const DWORD rate = static_cast<DWORD>(info->rate);
    myFormat.wFormatTag = WAVE_FORMAT_PCM;
    myFormat.nChannels = channels;
    myFormat.nSamplesPerSec = rate;
    myFormat.wBitsPerSample = 16;
    // Two bytes per sample: 44100 Hz stereo gives a block of 4 bytes and 176400 bytes per second.
    myFormat.nBlockAlign = static_cast<WORD>(channels * 2);
    myFormat.nAvgBytesPerSec = myFormat.nBlockAlign * rate;
    myFormat.cbSize = 0;
    const ogg_int64_t total = ov_pcm_total(&myState, -1);
    myTotalBytes = total == OV_EINVAL || total < 0 ? 0 : static_cast<std::uint32_t>(total * myFormat.nBlockAlign);
    return true;
}

bool VorbisStream::read(void* buffer, std::uint32_t bytes, std::uint32_t& got) {
    got = 0;
    if (!myDecoderOpen) {
        return false;
    }
    auto* out = static_cast<char*>(buffer);
    while (got < bytes) {
        int section = 0;
        const long n = ov_read(&myState, out + got, static_cast<int>(bytes - got), 0, 2, 1, &section);
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            // End of stream counts as success; the caller sees it as got being smaller than bytes.
            return true;
        }
        got += static_cast<std::uint32_t>(n);
    }
    return true;
}

bool VorbisStream::readLooping(void* buffer, std::uint32_t bytes) {
    if (!myDecoderOpen) {
        return false;
    }
    auto* out = static_cast<char*>(buffer);
    std::uint32_t got = 0;
    // A stream that yields nothing right after going back to its start would
    // otherwise make this loop for ever.
    bool emptySinceSeek = false;
    while (got < bytes) {
        int section = 0;
        const long n = ov_read(&myState, out + got, static_cast<int>(bytes - got), 0, 2, 1, &section);
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            if (emptySinceSeek || !seek(0.0f)) {
                return false;
            }
            emptySinceSeek = true;
            continue;
        }
        emptySinceSeek = false;
        got += static_cast<std::uint32_t>(n);
    }
    return true;
}

bool VorbisStream::seek(float seconds) {
    if (!myDecoderOpen) {
        return false;
    }
    const double total = ov_time_total(&myState, -1);
    if (total == OV_EINVAL) {
        return false;
    }
    // Positions past the end wrap: 65 seconds into a 30-second stream seeks to 5.
    return ov_time_seek(&myState, std::fmod(static_cast<double>(seconds), total)) == 0;
}

std::uint32_t VorbisStream::tellBytes() {
    if (!myDecoderOpen) {
        return 0;
    }
    const ogg_int64_t position = ov_pcm_tell(&myState);
    if (position == OV_EINVAL || position < 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(position * myFormat.nBlockAlign);
}

}  // namespace sound
