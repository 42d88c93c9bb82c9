/*
 * Reads WAV files by walking their chunks once at opening and then converting samples to 16 bits
 * on demand. Open records the layout, the offset of the first sample and the number of whole
 * frames; Read and Seek work from these. m_Position counts frames and has to stay in step with the
 * byte position of the source, which the decoder owns.
 */
#include "sound/mixer/WavDecoder.h"

#include <cstring>

#include "sound/mixer/ByteSource.h"

namespace TZ2
{
namespace
{
const int WAVE_FORMAT_PCM = 1;
// Rates beyond this are not sound files but damage.
const uint32_t MAX_RATE = 1000000;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Le32(const uint8_t* p)
{
    // Each byte is widened before shifting, since a top byte of 128 or more shifted by 24 would
    // not fit a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
} // namespace

WavDecoder::WavDecoder(std::unique_ptr<iByteSource> source) : m_Source(std::move(source)) {}

WavDecoder::~WavDecoder() = default;

std::unique_ptr<WavDecoder> WavDecoder::Open(std::unique_ptr<iByteSource> source)
{
    std::unique_ptr<WavDecoder> wav(new WavDecoder(std::move(source)));
    // The source must not be null here; iAudioDecoder::Open checks that before it hands the source
    // over.
    iByteSource& in = *wav->m_Source;

    uint8_t header[12];
    if (in.Read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return nullptr;

    bool haveFormat = false;
    bool haveData = false;
    int64_t dataSize = 0;
    uint8_t chunk[8];
    // Stops at the first data chunk, leaving the source at its first sample; chunks after it are
    // not looked at.
    while (!haveData && in.Read(chunk, 8) == 8)
    {
        // The size field leaves out the pad byte: a chunk of size 5 is followed by one more byte,
        // so 6 are skipped.
        const uint32_t size = Le32(chunk + 4);
        // Chunks are padded to an even size.
        const int64_t skip = static_cast<int64_t>(size) + (size & 1);
        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            uint8_t fmt[16];
            if (size < 16 || in.Read(fmt, 16) != 16)
                return nullptr;
            const int format = Le16(fmt);
            const int channels = Le16(fmt + 2);
            const uint32_t rate = Le32(fmt + 4);
            const int bits = Le16(fmt + 14);
            if (format != WAVE_FORMAT_PCM || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
                rate == 0 || rate > MAX_RATE)
                return nullptr;
            wav->m_Channels = channels;
            wav->m_Rate = static_cast<int>(rate);
            wav->m_BytesPerSample = bits / 8;
            haveFormat = true;
            // Steps over what a longer format chunk holds beyond the 16 bytes used: with size 18,
            // 2 more bytes.
            if (!in.Seek(skip - 16, SEEK_CUR))
                return nullptr;
        }
        else if (std::memcmp(chunk, "data", 4) == 0)
        {
            // Without the format the frame size is unknown, and the division below would be by
            // zero.
            if (!haveFormat)
                return nullptr;
            wav->m_DataOffset = in.Tell();
            dataSize = size;
            haveData = true;
        }
        else if (!in.Seek(skip, SEEK_CUR))
            return nullptr;
    }
    if (!haveData)
        return nullptr;

    // A data chunk that claims more than the file holds is cut to what is there.
    if (!in.Seek(0, SEEK_END))
        return nullptr;
    const int64_t available = in.Tell() - wav->m_DataOffset;
    if (available < dataSize)
        dataSize = available < 0 ? 0 : available;
    // Bytes that do not fill a frame are dropped: 1001 bytes of 16-bit stereo make 250 frames.
    wav->m_Frames = dataSize / (wav->m_Channels * wav->m_BytesPerSample);
    if (!in.Seek(wav->m_DataOffset, SEEK_SET))
        return nullptr;
    return wav;
}

int WavDecoder::Read(int16_t* dst, int frames)
{
    const int frameBytes = m_Channels * m_BytesPerSample;
    int done = 0;
    uint8_t buffer[8192];
    while (done < frames && m_Position < m_Frames)
    {
        int64_t want = frames - done;
        if (want > m_Frames - m_Position)
            want = m_Frames - m_Position;
        // The buffer takes whole frames only, for example 2048 frames of 16-bit stereo per pass.
        if (want > static_cast<int64_t>(sizeof buffer) / frameBytes)
            want = sizeof buffer / frameBytes;
        const size_t got = m_Source->Read(buffer, static_cast<size_t>(want * frameBytes));
        const int count = static_cast<int>(got / frameBytes);
        if (count == 0)
            break;
        int16_t* out = dst + done * m_Channels;
        const int values = count * m_Channels;
        // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        if (m_BytesPerSample == 1)
            for (int i = 0; i < values; ++i)
                out[i] = static_cast<int16_t>((buffer[i] - 128) * 256);
        else
            for (int i = 0; i < values; ++i)
                out[i] = static_cast<int16_t>(Le16(buffer + 2 * i));
        done += count;
        m_Position += count;
        // Lowering m_Frames also shortens what GetLength reports and what Seek accepts from then
        // on.
        if (got % frameBytes != 0)
        {
            // A torn frame at the end of a short file: nothing more to read.
            m_Frames = m_Position;
            break;
        }
    }
    return done;
}

bool WavDecoder::Seek(int64_t frame)
{
    // Seeking to m_Frames is allowed; the next Read then returns 0.
    if (frame < 0 || frame > m_Frames)
        return false;
    if (!m_Source->Seek(m_DataOffset + frame * m_Channels * m_BytesPerSample, SEEK_SET))
        return false;
    // Set only after the source has moved, so a failed seek does not change the frame count.
    m_Position = frame;
    return true;
}
} // namespace TZ2
