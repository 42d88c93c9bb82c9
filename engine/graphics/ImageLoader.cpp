/*
 * Takes a picture through type detection, header reading, decoding and copying, passing each stage
 * to the one format state that exists. Preload picks that state from the first bytes of the
 * content, Load decodes into it, and CopyFileToImage needs a successful Load before it. When
 * either stage fails, its message is kept and then the state and the file are dropped, so the next
 * call starts from the beginning.
 */
#include "graphics/ImageLoader.h"

#include <algorithm>
#include <cstring>

#include "graphics/ImageLoaderFormats.h"
#include "graphics/ImageUtils.h"
#include "io/Cipher.h"
#include "io/FileArchive.h"
#include "io/FileUtils.h"

namespace TZ2
{
namespace
{
// The longest test, for JPEG, looks at bytes 6 to 9 and asks for more than 10 bytes, so 11 is the
// least that serves both formats.
const int HEADER_BYTES = 11;
} // namespace

ImageLoader::ImageLoader(const std::string& name, unsigned char* buffer, int size)
    : m_Name(name), m_File(nullptr), m_Buffer(buffer), m_BufferSize(buffer ? std::max(size, 0) : 0), m_Loaded(false)
{
}

ImageLoader::~ImageLoader() { Unload(); }

// The JPEG tag sits at byte 6, after two bytes each of start marker, segment marker and segment
// length. A buffer too short for a test simply fails it.
int ImageLoader::DetermineImageTypeByFileHeader(const unsigned char* bytes, int count)
{
    if (!bytes)
        return IMAGE_TYPE_UNKNOWN;
    if (count > 3 && png_sig_cmp(bytes, 0, 4) == 0)
        return IMAGE_TYPE_PNG;
    if (count > 10 && bytes[0] == 0xFF && bytes[1] == 0xD8 &&
        (std::memcmp(bytes + 6, "JFIF", 4) == 0 || std::memcmp(bytes + 6, "Exif", 4) == 0))
        return IMAGE_TYPE_JPEG;
    return IMAGE_TYPE_UNKNOWN;
}

int ImageLoader::DetermineImageTypeByExtension(const std::string& name)
{
    const std::string extension = GetExtension(name);
    if (extension.find("png") != std::string::npos)
        return IMAGE_TYPE_PNG;
    if (extension.find("jpg") != std::string::npos || extension.find("jpeg") != std::string::npos)
        return IMAGE_TYPE_JPEG;
    if (extension.find("j2k") != std::string::npos || extension.find("jp2") != std::string::npos)
        return IMAGE_TYPE_J2K;
    return IMAGE_TYPE_UNKNOWN;
}

int ImageLoader::DetermineImageType()
{
    // A buffer is the file's content: its own first bytes tell the type, with
    // no need for the file on disk.
    if (m_Buffer)
        return DetermineImageTypeByFileHeader(m_Buffer, std::min(m_BufferSize, HEADER_BYTES));
    if (!m_File)
        m_File = FOpen(m_Name, "rb");
    if (!m_File)
        return IMAGE_TYPE_UNKNOWN;
    unsigned char header[HEADER_BYTES];
    const int count = static_cast<int>(std::fread(header, 1, sizeof(header), m_File));
    // The decoder later reads through this same m_File, so it must stand at the start again.
    std::fseek(m_File, 0, SEEK_SET);
    if (FileArchive::g_CurrentArchiveType.Has(ARCHIVETYPE_ENCRYPTED))
        Cipher(header, 0, count);
    return DetermineImageTypeByFileHeader(header, count);
}

bool ImageLoader::Preload()
{
    if (HasState())
        return true;
    m_ErrorText.clear();
    if (!m_Buffer && !m_File)
    {
        // Opened here and not left to DetermineImageType, so that a file that cannot be opened
        // gets its own message and not the one for an unknown format.
        m_File = FOpen(m_Name, "rb");
        if (!m_File)
        {
            m_ErrorText = "cannot be opened";
            return false;
        }
    }
    bool result = false;
    const char* otherwise = "not a PNG or JPEG picture";
    switch (DetermineImageType())
    {
    case IMAGE_TYPE_PNG: result = PreloadPng(); otherwise = "bad PNG header"; break;
    case IMAGE_TYPE_JPEG: result = PreloadJpeg(); otherwise = "bad JPEG header"; break;
    case IMAGE_TYPE_J2K: result = PreloadJ2k(); otherwise = "JPEG 2000 is not supported"; break;
    default: break;
    }
    if (!result)
    {
        // The message lives inside the decoder state that Unload destroys, so it has to be copied
        // out first.
        KeepErrorText(otherwise);
        Unload();
    }
    return result;
}

bool ImageLoader::Load()
{
    if (m_Loaded)
        return true;
    if (!Preload())
        return false;
    bool result = false;
    if (m_Png)
        result = LoadPng();
    else if (m_Jpeg)
        result = LoadJpeg();
    else if (m_J2k)
        result = LoadJ2k();
    m_Loaded = result;
    if (!result)
    {
        KeepErrorText("the picture could not be decoded");
        Unload();
    }
    return result;
}

// The fallback serves when no decoder state exists or the decoder gave no message: a CMYK JPEG is
// refused without a libjpeg error, so its text becomes "bad JPEG header".
void ImageLoader::KeepErrorText(const char* otherwise)
{
    m_ErrorText.clear();
    if (m_Png)
        m_ErrorText = m_Png->error;
    else if (m_Jpeg)
        m_ErrorText = m_Jpeg->error.message;
    if (m_ErrorText.empty())
        m_ErrorText = otherwise;
}

// The error text is left alone, so GetErrorText still answers after a failed stage has unloaded.
// Name and buffer stay too, which lets a later Preload start over.
bool ImageLoader::Unload()
{
    m_Loaded = false;
    m_Png.reset();
    m_Jpeg.reset();
    m_J2k.reset();
    if (m_File)
    {
        FClose(m_File);
        m_File = nullptr;
    }
    return true;
}

bool ImageLoader::Equals(Loader* other)
{
    const ImageLoader* loader = dynamic_cast<const ImageLoader*>(other);
    return loader && loader->m_Name == m_Name;
}

// Needs only the header, so no row is decoded for it. On failure width and height keep the
// caller's values.
bool ImageLoader::GetImageSize(int& width, int& height)
{
    if (!Preload())
        return false;
    if (m_Png)
    {
        width = m_Png->width;
        height = m_Png->height;
        return true;
    }
    if (m_Jpeg)
    {
        width = static_cast<int>(m_Jpeg->info.image_width);
        height = static_cast<int>(m_Jpeg->info.image_height);
        return true;
    }
    return false;
}

bool ImageLoader::PreloadJ2k()
{
    m_J2k.reset(new J2kData);
    return false;
}

bool ImageLoader::LoadJ2k() { return false; }

bool ImageLoader::CopyFromJ2k(int, int, int, int, ImageData*, int, int, bool, unsigned int, bool&) { return false; }

bool ImageLoader::CopyFileToImage(int srcX, int srcY, int width, int height, std::shared_ptr<ImageData> data,
                                  int dstX, int dstY, bool padding, bool fromMask, unsigned int colour,
                                  bool& alphaFound, bool opaqueInner)
{
    // The lock comes last in the test, so an earlier refusal leaves nothing to unlock; from here
    // on each way out must unlock.
    if (!m_Loaded || !data || !data->Lock(LOCK_WRITE))
        return false;
    // The border that padding writes must lie inside the data as well.
    const int margin = padding ? 1 : 0;
    // With padding, a 30 x 30 copy to (1, 1) is checked as 32 x 32 at (0, 0).
    if (!DataRectFits(data.get(), dstX - margin, dstY - margin, width + 2 * margin, height + 2 * margin))
    {
        data->Unlock();
        return false;
    }
    // Kept apart from alphaFound, which may already be true from an earlier copy; the opaque inner
    // step must depend on this rectangle alone.
    bool found = false;
    bool copied = false;
    if (m_Png)
        copied = CopyFromPng(srcX, srcY, width, height, data.get(), dstX, dstY, fromMask, colour, found);
    else if (m_Jpeg)
        copied = CopyFromJpeg(srcX, srcY, width, height, data.get(), dstX, dstY, fromMask, colour, found);
    if (!copied)
    {
        data->Unlock();
        return false;
    }
    if (found)
        alphaFound = true;
    if (padding)
        ImageUtils::CopyPaddingPixels(data.get(), dstX, dstY, width, height);
    if (found && opaqueInner)
        ImageUtils::CopyOpaqueInnerPixels(data.get(), dstX, dstY, width, height);
    return data->Unlock();
}

// GetImageSize preloads at most, so Load must have run before. A JPEG passes the size query but
// still gives null, as the overload reads only PNG rows.
MaskData* ImageLoader::CreateMaskFromPng(eMaskType type)
{
    int width = 0, height = 0;
    if (!GetImageSize(width, height))
        return nullptr;
    return CreateMaskFromPng(0, 0, width, height, type, 0, 0);
}
} // namespace TZ2
