/*
 * Turns a clip held in memory into the bytes of a sound file, as 16-bit PCM WAV or as Ogg Vorbis.
 * The WAV path works out its sizes first, then appends the header and the interleaved samples. The
 * Ogg path runs the whole signal through libvorbis and holds the packets back, then pages them in
 * a second pass that picks the closing packet by its position. Both clamp samples to -1..1 before
 * coding them.
 */
#include "tools/soundgen/Encode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundgen {

namespace {

// Low byte first whatever the host's byte order, as WAV needs: 0x1234 goes out as 34 12. Bits
// above the low 16 are dropped.
void put16(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A loop is coded with its start running on past its end, so the coder
// sees the signal go on rather than stop and the last samples come out as
// clean as the rest. The stream then ends at the first packet that reaches
// the loop's end, marked last with the loop's length as its position, and
// the decoder cuts the lead-on off.
constexpr std::size_t LEAD_ON = 2048;

// Owns a copy of the bytes, because libvorbis reuses its packet memory once the next block is
// coded.
struct Packet {
    std::string bytes;
    ogg_int64_t granulepos;
    ogg_int64_t packetno;
};

// Clamping comes before scaling, so the cast cannot overflow. The range is symmetric: -1 gives
// -32767, and 0.5 gives 16384.
std::int16_t toPcm(float v) {
    const double c = std::clamp(static_cast<double>(v), -1.0, 1.0);
    return static_cast<std::int16_t>(std::lround(c * 32767.0));
}

}  // namespace

std::string wavBytes(const Clip& clip) {
    const std::uint32_t channels = clip.stereo() ? 2 : 1;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(clip.frames()) * channels * 2;
    std::string s;
    s.reserve(44 + dataSize);
    s += "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    put32(s, 36 + dataSize);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // PCM
    put16(s, channels);
    put32(s, RATE);
    put32(s, RATE * channels * 2);
    put16(s, channels * 2);
    put16(s, 16);
    s += "data";
    put32(s, dataSize);
    for (std::size_t i = 0; i < clip.frames(); ++i) {
        put16(s, static_cast<std::uint16_t>(toPcm(clip.left[i])));
        if (channels == 2) {
            put16(s, static_cast<std::uint16_t>(toPcm(clip.right[i])));
        }
    }
    return s;
}

std::string oggBytes(const Clip& clip, float quality, bool loop) {
    const int channels = clip.stereo() ? 2 : 1;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // On failure only vi has been set up, so it alone is cleared, and the caller gets an empty
    // string.
    if (vorbis_encode_init_vbr(&vi, channels, RATE, quality) != 0) {
        vorbis_info_clear(&vi);
        return std::string();
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x64776B73);

    std::string out;
    ogg_page page;
    auto writePage = [&]() {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces the headers out now, so that audio starts on a fresh page, as Vorbis in Ogg
    // requires.
    while (ogg_stream_flush(&os, &page) != 0) {
        writePage();
    }
    const std::size_t n = clip.frames();
    // The lead-on is at most one more pass of the loop: 1000 frames become 2000, 50000 become
    // 52048.
    const std::size_t total = n + (loop ? std::min(LEAD_ON, n) : 0);
    std::vector<Packet> packets;
    auto drain = [&]() {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                packets.push_back(Packet{
                    std::string(reinterpret_cast<const char*>(packet.packet), static_cast<std::size_t>(packet.bytes)),
                    packet.granulepos, packet.packetno});
            }
        }
    };
    const std::size_t step = 4096;
    for (std::size_t done = 0; done < total; done += step) {
        const std::size_t count = std::min(step, total - done);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(count));
        for (std::size_t i = 0; i < count; ++i) {
            // Past the end this wraps to the loop's start. An empty clip has a total of 0, so the
            // modulo never sees n as 0.
            const std::size_t at = (done + i) % n;
            buffer[0][i] = std::clamp(clip.left[at], -1.0f, 1.0f);
            if (channels == 2) {
                buffer[1][i] = std::clamp(clip.right[at], -1.0f, 1.0f);
            }
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(count));
        drain();
    }
    // Writing zero samples tells libvorbis the input is over, and the second drain collects the
    // blocks it still held.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    const ogg_int64_t end = static_cast<ogg_int64_t>(n);
    for (Packet& p : packets) {
        ogg_packet packet{};
        packet.packet = reinterpret_cast<unsigned char*>(&p.bytes[0]);
        packet.bytes = static_cast<long>(p.bytes.size());
        packet.packetno = p.packetno;
        // With n at 50000, a packet ending at 50176 is written as 50000, and the decoder drops the
        // extra 176 frames.
        packet.granulepos = std::min(p.granulepos, end);
        packet.e_o_s = p.granulepos >= end || &p == &packets.back();
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
            writePage();
        }
        if (packet.e_o_s) {
            break;
        }
    }
    while (ogg_stream_flush(&os, &page) != 0) {
        writePage();
    }
    // Torn down in reverse order of setup, since the block refers to the dsp state and that to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace soundgen
