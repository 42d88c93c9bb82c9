/*
 * Turns a PNG or a frame's alpha into a block of mask pixels and packs it to single bits for
 * MASK_BIT. SetProperties and Setup choose the file, type and threshold, which Load uses later.
 * Load and the frame constructor both start from unpacked pixels and leave the threshold to
 * ToBitMask. Packing cannot be undone, so the threshold and any cropping have to come before it;
 * GetBit answers only from packed data.
 */
#include "graphics/Mask.h"

#include <cmath>
#include <cstring>

#include "core/Keywords.h"
#include "core/MemoryBuffer.h"
#include "core/ObjectFactory.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/ImageLoader.h"
#include "io/AbstractProperty.h"
#include "io/FileArchive.h"
#include "io/FileUtils.h"
#include "io/PropertyNode.h"
#include "platform/Platform.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
const float DEFAULT_THRESHOLD = 0.5f;

// The byte value from which a pixel is solid: 128 for 0.5.
int ThresholdByte(float threshold)
{
    const float value = 255.0f * threshold + 0.5f;
    // Negated so that a NaN threshold also ends at 0, where every pixel counts as solid.
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255 : static_cast<int>(value);
}
} // namespace

// Scripts may hand masks to hit tests by address.
Mask::Mask() : m_Type(MASK_ALPHA), m_Threshold(DEFAULT_THRESHOLD) { MakeScriptVisible(this); }

Mask::Mask(const std::string& file, eMaskType type, float threshold)
    : ResourceObject(file), m_Type(type), m_Threshold(threshold)
{
    MakeScriptVisible(this);
}

Mask::Mask(const std::shared_ptr<ImageFrame>& frame, eMaskType type, float threshold)
    : m_Type(type), m_Threshold(threshold)
{
    MakeScriptVisible(this);
    if (!frame)
        return;
    const int width = frame->GetWidth(), height = frame->GetHeight();
    // The zeroed block exists before the pixels are read, so after a refused lock the mask still
    // has a size but is not marked finished here.
    m_Data.reset(new MaskData(width, height, 8));
    ImageData* data = frame->GetImageData().get();
    if (!data || !data->Lock(LOCK_READ))
        return;
    const int pitch = data->GetPitch();
    const unsigned char* row = frame->GetPixelData<unsigned char>(0, 0);
    unsigned char* out = m_Data->GetData();
    // The pitch counts bytes, since row is a byte pointer, and may exceed width * 4; the output
    // has no padding. A pixel 0x80FFFFFF leaves 0x80.
    for (int y = 0; y < height; ++y, row += pitch)
    {
        const uint32_t* pixels = reinterpret_cast<const uint32_t*>(row);
        for (int x = 0; x < width; ++x)
            *out++ = static_cast<unsigned char>(pixels[x] >> 24);
    }
    data->Unlock();
    if (m_Type == MASK_BIT)
        ToBitMask();
    SetFinished();
}

Mask::~Mask() = default;

void Mask::SetFileAndType(const std::string& file, eMaskType type)
{
    m_File = MakeStandardFileName(file);
    m_Type = type;
}

void Mask::SetProperties(PropertyNode* node)
{
    ResourceObject::SetProperties(node);
    if (!node)
        return;
    // The tests run in this fixed order, so a node with both an alpha mask and a bit mask file
    // becomes a bit mask, whatever order its keys stand in.
    if (node->HasProperty(PROP_ALPHAMASK))
        SetFileAndType(node->GetPropString(PROP_ALPHAMASK), MASK_ALPHA);
    if (node->HasProperty(PROP_BITMASK))
        SetFileAndType(node->GetPropString(PROP_BITMASK), MASK_BIT);
    if (node->HasProperty(PROP_COLORLUT))
        SetFileAndType(node->GetPropString(PROP_COLORLUT), MASK_COLOR_LUT);
    if (node->HasProperty(PROP_HITMASK_THRESHOLD))
        m_Threshold = AbstractProperty::AsFloat(node->GetProp(PROP_HITMASK_THRESHOLD));
}

void Mask::Setup(const LuaVar& table)
{
    ResourceObject::Setup(table);
    std::string file;
    if (table.QueryKey(PROP_LUA_ALPHAMASK, file))
        SetFileAndType(file, MASK_ALPHA);
    if (table.QueryKey(PROP_LUA_BITMASK, file))
        SetFileAndType(file, MASK_BIT);
    if (table.QueryKey(PROP_LUA_COLORLUT, file))
        SetFileAndType(file, MASK_COLOR_LUT);
    table.QueryKey(PROP_LUA_HITMASK_THRESHOLD, m_Threshold);
}

void Mask::Load(ResourceManager*)
{
    // Every way out of Load, failures included, ends in SetFinished, with the error set first.
    if (m_File.empty())
    {
        SetError(RESOURCE_ERROR_FILENAME_EMPTY);
        SetFinished();
        return;
    }
    if (!FileExists(m_File))
    {
        SetError(RESOURCE_ERROR_FILE_NOT_FOUND);
        SetFinished();
        return;
    }
    MemoryBuffer_t<unsigned char> buffer;
    if (FileArchive::g_CurrentArchiveType.Any())
        FileArchive::LoadFile(m_File, buffer, m_ArchiveType);
    std::unique_ptr<MaskData> data;
    {
        // With an empty buffer the loader gets a null pointer and has the file name to go by.
        ImageLoader loader(m_File, buffer.IsEmpty() ? nullptr : buffer.GetData(), buffer.GetSize());
        if (loader.Load())
            data.reset(loader.CreateMaskFromPng(m_Type));
    }
    // A failed load stores null here, so pixels from an earlier load do not survive it.
    m_Data = std::move(data);
    if (m_Data)
    {
        if (m_Type == MASK_BIT)
            ToBitMask();
    }
    else
    {
        SetError(RESOURCE_ERROR_UNSPECIFIED);
    }
    SetFinished();
}

std::shared_ptr<BaseObject> Mask::GetResource() { return shared_this<Mask>(); }

void Mask::FreeResource()
{
    ResourceObject::FreeResource();
    m_Data.reset();
}

std::string Mask::ToString() const { return ResourceObject::ToString() + " Mask"; }

void Mask::ToBitMask()
{
    // This also stops a second call: packed data has depth 1, so a changed threshold has no effect
    // until there is 8-bit data again.
    if (!m_Data || m_Data->GetBitsPerPixel() != 8)
    {
        Platform::OutputDebugString("Only 8-bit mask data can become a bit mask; kept " + ToStringForResource(),
                                    "Mask::ToBitMask");
        return;
    }
    const int threshold = ThresholdByte(m_Threshold);
    const int width = m_Data->GetWidth(), height = m_Data->GetHeight();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Zeroed because the loop only sets bits; the extra byte keeps the block non-empty for a mask
    // without pixels.
    std::unique_ptr<unsigned char[]> bits(new unsigned char[MaskData::ByteCount(width, height, 1) + 1]());
    const unsigned char* bytes = m_Data->GetData();
    for (size_t i = 0; i < count; ++i)
    {
        // The pixel number runs on across rows: at width 10, pixel (3, 1) is number 13 and sets
        // 0x80 >> 5 = 0x04 in byte 1.
        if (bytes[i] >= threshold)
            bits[i / 8] |= static_cast<unsigned char>(0x80 >> (i % 8));
    }
    m_Type = MASK_BIT;
    m_Data->Replace(std::move(bits), width, height, 1);
}

int Mask::GetBit(int x, int y) const
{
    if (!m_Data || m_Data->GetBitsPerPixel() != 1 || x < 0 || y < 0 || x >= m_Data->GetWidth() ||
        y >= m_Data->GetHeight())
        return 0;
    const size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * m_Data->GetWidth();
    // Reverses the packing: number 13 reads byte 1 and shifts by 7 - 5 = 2, which brings 0x04 down
    // to 1.
    return (m_Data->GetData()[i / 8] >> (7 - i % 8)) & 1;
}

void Mask::Crop(int frameCount, int columns)
{
    if (!m_Data || (m_Data->GetBitsPerPixel() != 8 && m_Data->GetBitsPerPixel() != 32))
    {
        Platform::OutputDebugString("Only 8- and 32-bit mask data can be cropped; kept " + ToStringForResource(),
                                    "Mask::Crop");
        return;
    }
    if (columns < 1 || frameCount < 1)
        return;
    // Ten frames in 4 columns take ceil(2.5) = 3 rows, so a 256 x 192 mask is cut to 64 x 64.
    const int rows = static_cast<int>(std::ceil(static_cast<float>(frameCount) / static_cast<float>(columns)));
    const int bytesPerPixel = m_Data->GetBitsPerPixel() / 8;
    const int width = m_Data->GetWidth() / columns;
    const int height = m_Data->GetHeight() / rows;
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    const size_t oldRowBytes = static_cast<size_t>(m_Data->GetWidth()) * bytesPerPixel;
    const size_t size = MaskData::ByteCount(width, height, 8 * bytesPerPixel);
    std::unique_ptr<unsigned char[]> cropped(new unsigned char[size + 1]);
    // The source steps by the full old row and the copy by the frame's row, which picks out the
    // top left cell.
    for (int y = 0; y < height; ++y)
        std::memcpy(cropped.get() + y * rowBytes, m_Data->GetData() + y * oldRowBytes, rowBytes);
    m_Data->Replace(std::move(cropped), width, height, m_Data->GetBitsPerPixel());
}

std::shared_ptr<SharedFactory> Mask::Factory() { return std::make_shared<ObjectSharedFactory<Mask>>(); }
} // namespace TZ2
