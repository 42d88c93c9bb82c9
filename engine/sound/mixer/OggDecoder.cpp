#include "sound/mixer/OggDecoder.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sound/mixer/ByteSource.h"

namespace TZ2
{
namespace
{
size_t ReadBytes(void* ptr, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    return static_cast<iByteSource*>(source)->Read(ptr, size * count) / size;
}

int SeekBytes(void* source, ogg_int64_t offset, int whence)
{
    return static_cast<iByteSource*>(source)->Seek(offset, whence) ? 0 : -1;
}

long TellBytes(void* source) { return static_cast<long>(static_cast<iByteSource*>(source)->Tell()); }

const ov_callbacks g_Callbacks = {ReadBytes, SeekBytes, nullptr, TellBytes};

#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
const int HOST_BIG_ENDIAN = 1;
#else
const int HOST_BIG_ENDIAN = 0;
#endif
} // namespace

OggDecoder::OggDecoder(std::unique_ptr<iByteSource> source) : m_Source(std::move(source))
{
    std::memset(&m_File, 0, sizeof m_File);
}

OggDecoder::~OggDecoder()
{
    if (m_Opened)
        ov_clear(&m_File);
}

namespace
{
std::string VorbisErrorText(int code)
{
    switch (code)
    {
    case OV_EREAD: return "Vorbis: read error";
    case OV_ENOTVORBIS: return "Vorbis: not Vorbis data";
    case OV_EVERSION: return "Vorbis: version mismatch";
    case OV_EBADHEADER: return "Vorbis: invalid header";
    case OV_EFAULT: return "Vorbis: internal fault";
    default: return "Vorbis: error " + std::to_string(code);
    }
}

// What is wrong with the end of an Ogg file, read from its tail: the last
// page must end exactly at the end of the file and carry the end-of-stream
// flag; libvorbisfile plays a cut file up to its last whole page without a
// word. Leaves the source at its start.
std::string TailDamage(iByteSource& source)
{
    // A page holds at most a 27-byte header, 255 lacing values and 255 x 255 bytes.
    const int64_t longestPage = 27 + 255 + 255 * 255;
    std::string damage;
    if (source.Seek(0, SEEK_END))
    {
        const int64_t size = source.Tell();
        const int64_t start = size > 2 * longestPage ? size - 2 * longestPage : 0;
        std::vector<unsigned char> tail(static_cast<size_t>(size - start));
        if (source.Seek(start, SEEK_SET) && source.Read(tail.data(), tail.size()) == tail.size())
        {
            // The last page is the one that ends where the file ends; the
            // pattern may also occur inside a page's data, so each match is
            // measured.
            const int64_t n = static_cast<int64_t>(tail.size());
            int64_t last = -1;
            for (int64_t i = n - 27; i >= 0 && last < 0; --i)
            {
                const unsigned char* header = &tail[static_cast<size_t>(i)];
                if (std::memcmp(header, "OggS", 4) != 0 || header[4] != 0)
                    continue;
                const int segments = header[26];
                int64_t end = i + 27 + segments;
                if (end > n)
                    continue;
                for (int k = 0; k < segments; ++k)
                    end += header[27 + k];
                if (end == n)
                    last = i;
            }
            if (last < 0)
                damage = "cut short: the last page is incomplete";
            else if ((tail[static_cast<size_t>(last + 5)] & 0x04) == 0)
                damage = "cut short: the last page does not end the stream";
        }
    }
    source.Seek(0, SEEK_SET);
    return damage;
}
} // namespace

std::unique_ptr<OggDecoder> OggDecoder::Open(std::unique_ptr<iByteSource> source)
{
    std::string damage = source ? TailDamage(*source) : std::string();
    std::unique_ptr<OggDecoder> ogg(new OggDecoder(std::move(source)));
    ogg->m_Damage = std::move(damage);
    const int opened = ov_open_callbacks(ogg->m_Source.get(), &ogg->m_File, nullptr, 0, g_Callbacks);
    if (opened != 0)
    {
        AudioDecodeErrorText() = VorbisErrorText(opened);
        return nullptr;
    }
    ogg->m_Opened = true;
    const vorbis_info* info = ov_info(&ogg->m_File, -1);
    const ogg_int64_t frames = ov_pcm_total(&ogg->m_File, -1);
    if (!info || (info->channels != 1 && info->channels != 2) || info->rate <= 0 || frames < 0)
    {
        AudioDecodeErrorText() = "Vorbis: unsupported channels or rate, or unknown length";
        return nullptr;
    }
    ogg->m_Channels = info->channels;
    ogg->m_Rate = static_cast<int>(info->rate);
    ogg->m_Frames = frames;
    return ogg;
}

int OggDecoder::Read(int16_t* dst, int frames)
{
    const int frameBytes = 2 * m_Channels;
    int done = 0;
    while (done < frames)
    {
        int section = 0;
        char* out = reinterpret_cast<char*>(dst + done * m_Channels);
        const long got = ov_read(&m_File, out, (frames - done) * frameBytes, HOST_BIG_ENDIAN, 2, 1, &section);
        if (got == OV_HOLE)
            continue;
        if (got <= 0)
            break;
        // A chained file whose later part has another layout would be read as noise.
        const vorbis_info* info = ov_info(&m_File, section);
        if (!info || info->channels != m_Channels)
            break;
        done += static_cast<int>(got / frameBytes);
    }
    return done;
}

bool OggDecoder::Seek(int64_t frame)
{
    if (frame < 0 || frame > m_Frames)
        return false;
    return ov_pcm_seek(&m_File, frame) == 0;
}
} // namespace TZ2
