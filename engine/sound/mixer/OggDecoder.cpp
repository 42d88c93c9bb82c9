#include "sound/mixer/OggDecoder.h"

#include <cstring>
#include <string>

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
} // namespace

std::unique_ptr<OggDecoder> OggDecoder::Open(std::unique_ptr<iByteSource> source)
{
    std::unique_ptr<OggDecoder> ogg(new OggDecoder(std::move(source)));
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
