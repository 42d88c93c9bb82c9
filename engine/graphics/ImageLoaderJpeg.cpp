// JPEG stages of ImageLoader. libjpeg's exit routine jumps back to the setjmp
// of the running stage, which then fails; the decompressor is only destroyed
// afterwards, never driven on.
#include <algorithm>
#include <cstring>

#include "graphics/ImageLoaderFormats.h"

#include <jerror.h>

namespace TZ2
{
namespace
{
void JpegErrorExit(j_common_ptr info)
{
    JpegErrorManager* error = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// libjpeg's texts stay quiet; the resource reports the failure.
void JpegOutputMessage(j_common_ptr) {}

void JpegEmitMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    JpegErrorManager* error = reinterpret_cast<JpegErrorManager*>(info->err);
    ++error->manager.num_warnings;
    switch (error->manager.msg_code)
    {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_MUST_RESYNC: error->corrupt = true; break;
    default: break;
    }
}

JpegMemorySource* SourceOf(j_decompress_ptr info) { return reinterpret_cast<JpegMemorySource*>(info->src); }

void InitSource(j_decompress_ptr info) { SourceOf(info)->startOfFile = true; }

boolean FillInputBuffer(j_decompress_ptr info)
{
    static const JOCTET END_OF_IMAGE[2] = {0xFF, JPEG_EOI};
    JpegMemorySource* source = SourceOf(info);
    const size_t count = std::min(source->left, JpegMemorySource::WINDOW);
    if (count == 0)
    {
        // Out of data: a fake end marker lets libjpeg finish what it has.
        WARNMS(info, JWRN_JPEG_EOF);
        source->manager.next_input_byte = END_OF_IMAGE;
        source->manager.bytes_in_buffer = 2;
    }
    else
    {
        std::memcpy(source->window, source->cursor, count);
        source->cursor += count;
        source->left -= count;
        source->manager.next_input_byte = source->window;
        source->manager.bytes_in_buffer = count;
    }
    source->startOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    JpegMemorySource* source = SourceOf(info);
    size_t skip = static_cast<size_t>(count);
    if (skip <= source->manager.bytes_in_buffer)
    {
        source->manager.next_input_byte += skip;
        source->manager.bytes_in_buffer -= skip;
        return;
    }
    skip -= source->manager.bytes_in_buffer;
    source->manager.bytes_in_buffer = 0;
    skip = std::min(skip, source->left);
    source->cursor += skip;
    source->left -= skip;
}

void TermSource(j_decompress_ptr) {}
} // namespace

ImageLoader::JpegData::JpegData() : info(), error(), source(), rows(nullptr) {}

// Destroying frees the decoded rows with the rest of libjpeg's pools; it is
// safe in any state, also after a failed create.
ImageLoader::JpegData::~JpegData() { jpeg_destroy_decompress(&info); }

bool ImageLoader::PreloadJpeg()
{
    m_Jpeg.reset(new JpegData);
    JpegData* data = m_Jpeg.get();
    data->info.err = jpeg_std_error(&data->error.manager);
    data->error.manager.error_exit = JpegErrorExit;
    data->error.message[0] = '\0';
    data->error.manager.output_message = JpegOutputMessage;
    data->error.manager.emit_message = JpegEmitMessage;
    if (setjmp(data->error.jump))
        return false;
    jpeg_create_decompress(&data->info);
    if (m_Buffer)
    {
        JpegMemorySource& source = data->source;
        source.cursor = m_Buffer;
        source.left = m_BufferSize > 0 ? static_cast<size_t>(m_BufferSize) : 0;
        source.manager.init_source = InitSource;
        source.manager.fill_input_buffer = FillInputBuffer;
        source.manager.skip_input_data = SkipInputData;
        source.manager.resync_to_restart = jpeg_resync_to_restart;
        source.manager.term_source = TermSource;
        source.manager.next_input_byte = nullptr;
        source.manager.bytes_in_buffer = 0;
        data->info.src = &source.manager;
    }
    else
    {
        jpeg_stdio_src(&data->info, m_File);
    }
    jpeg_read_header(&data->info, TRUE);
    if (data->error.corrupt)
        return false;
    // Colour and grey pictures are decoded to RGB; CMYK ones are refused.
    switch (data->info.jpeg_color_space)
    {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB: data->info.out_color_space = JCS_RGB; return true;
    default: return false;
    }
}

// Decompression starts here rather than in the preload, so that the size can
// be checked before a progressive picture is decoded into memory.
bool ImageLoader::LoadJpeg()
{
    JpegData* data = m_Jpeg.get();
    if (!data)
        return false;
    if (setjmp(data->error.jump))
        return false;
    jpeg_start_decompress(&data->info);
    if (data->info.output_components != 3)
        return false;
    const JDIMENSION rowSize = data->info.output_width * 3;
    const JDIMENSION height = data->info.output_height;
    // The permanent pool keeps the rows past jpeg_finish_decompress, which
    // reads on to the end marker so that a cut-off file is noticed.
    data->rows = (*data->info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&data->info), JPOOL_PERMANENT,
                                                 rowSize, height);
    while (data->info.output_scanline < height)
    {
        if (jpeg_read_scanlines(&data->info, data->rows + data->info.output_scanline, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&data->info);
    return !data->error.corrupt;
}

bool ImageLoader::CopyFromJpeg(int srcX, int srcY, int width, int height, ImageData* image, int dstX, int dstY,
                               bool fromMask, unsigned int colour, bool& alphaFound)
{
    const JpegData* data = m_Jpeg.get();
    if (!m_Loaded || !data || !data->rows)
        return false;
    if (!SourceRectFits(srcX, srcY, width, height, static_cast<int>(data->info.output_width),
                        static_cast<int>(data->info.output_height)) ||
        !DataRectFits(image, dstX, dstY, width, height))
        return false;
    const int pitch = image->GetPitch();
    unsigned char* base = reinterpret_cast<unsigned char*>(image->GetPixelData());
    const uint32_t rgb = colour & 0x00FFFFFF;
    bool found = false;
    for (int j = 0; j < height; ++j)
    {
        const JSAMPLE* s = data->rows[srcY + j] + static_cast<size_t>(srcX) * 3;
        uint32_t* d = reinterpret_cast<uint32_t*>(base + static_cast<std::ptrdiff_t>(dstY + j) * pitch) + dstX;
        for (int i = 0; i < width; ++i, s += 3)
        {
            if (fromMask)
            {
                found |= s[0] != 255;
                d[i] = rgb | (static_cast<uint32_t>(s[0]) << 24);
            }
            else
            {
                d[i] = 0xFF000000u | (static_cast<uint32_t>(s[0]) << 16) | (static_cast<uint32_t>(s[1]) << 8) | s[2];
            }
        }
    }
    if (found)
        alphaFound = true;
    return true;
}
} // namespace TZ2
