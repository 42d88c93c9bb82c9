/*
 * Loads a picture, an optional mask file and a grid of frames into an Image whose frames are
 * rectangles in the renderer's textures. The constructor, SetProperties or Setup take in names,
 * grid and source rectangle and finish with Init. LoadData then checks them against the picture's
 * size, chooses one shared texture or one per frame, fills the pixels and lets MergeMask put a
 * mask file into the alpha. Load either does this itself or takes over what a decode step made in
 * a private copy. Failures go to SetError, and Load calls SetFinished in either case.
 */
#include "resources/ResourceImage.h"

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "core/Utils.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/ImageLoader.h"
#include "graphics/ImageUtils.h"
#include "graphics/Mask.h"
#include "graphics/Renderer.h"
#include "io/AbstractProperty.h"
#include "io/FileUtils.h"
#include "io/PropertyNode.h"
#include "math/Point.h"
#include "math/Rectangle.h"
#include "resources/ResourceManager.h"
#include "script/LuaVar.h"

namespace TZ2
{
namespace
{
// Frames of a picture that is only a mask are white, the mask giving the alpha.
const unsigned int MASK_COLOUR = 0x00FFFFFF;

// Makes images from a property node or a Lua table. The renderer is not owned; it is handed to the
// images, and LoadData refuses to work when it is null.
class ResourceImageFactory : public SharedFactory
{
public:
    explicit ResourceImageFactory(Renderer* renderer) : m_Renderer(renderer) {}

    std::shared_ptr<BaseObject> CreateObject(AbstractProperty* property) override
    {
        auto image = std::make_shared<ResourceImage>(m_Renderer);
        image->SetProperties(StaticGetPropertyNode(property));
        return image;
    }

    std::shared_ptr<BaseObject> CreateObject(const LuaVar& table) override
    {
        auto image = std::make_shared<ResourceImage>(m_Renderer);
        image->Setup(table);
        return image;
    }

private:
    Renderer* m_Renderer;
};

int PropInt(const PropertyNode* node, const char* key) { return AbstractProperty::AsInt(node->GetProp(key)); }

constexpr int MAX_GRID = 65536;

// A flag that was given becomes yes or no; THREEWAY_NOT_SET is left for keys that were absent.
eThreeWayBool ToThreeWay(bool value) { return value ? THREEWAY_YES : THREEWAY_NO; }

// Whether the rectangle lies within a picture of width x height.
bool Within(int x, int y, int w, int h, int width, int height)
{
    // The sums are widened so they cannot overflow: x = 2147483647 with w = 1 gives 2147483648,
    // which is beyond any width, where an int could not hold it. Empty rectangles pass.
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && static_cast<long long>(x) + w <= width &&
           static_cast<long long>(y) + h <= height;
}
} // namespace

// The defaults describe one frame covering the whole picture: a source size of 0 is read by
// LoadData as the picture's own size. Unset padding follows the renderer's default, and unset
// alpha follows what the pixels contain.
ResourceImage::ResourceImage(Renderer* renderer)
    : m_Renderer(renderer), m_FrameCount(1), m_Columns(1), m_Padding(THREEWAY_NOT_SET), m_SeparateFrames(false),
      m_UseAlphaChannel(THREEWAY_NOT_SET), m_SourceX(0), m_SourceY(0), m_SourceWidth(0), m_SourceHeight(0),
      m_OffsetX(0), m_OffsetY(0)
{
}

ResourceImage::ResourceImage(Renderer* renderer, const std::string& file, const std::string& maskFile,
                             int frameCount, int columns, eThreeWayBool padding)
    : ResourceImage(renderer)
{
    // An empty name is left alone, which is how a picture made only of a mask is described.
    if (!file.empty())
        m_File = MakeStandardFileName(file);
    m_MaskFile = maskFile;
    // Stored without a check; LoadData tests both numbers before it divides by them.
    m_FrameCount = frameCount;
    m_Columns = columns;
    m_Padding = padding;
    Init();
}

ResourceImage::~ResourceImage() = default;

void ResourceImage::SetProperties(PropertyNode* node)
{
    ResourceObject::SetProperties(node);
    if (!node)
        return;
    if (node->HasProperty(PROP_MASK))
        m_MaskFile = node->GetPropString(PROP_MASK);
    if (node->HasProperty(PROP_PADDING))
        m_Padding = ToThreeWay(AbstractProperty::AsBool(node->GetProp(PROP_PADDING)));
    if (node->HasProperty(PROP_SEPARATE_FRAMES))
        m_SeparateFrames = AbstractProperty::AsBool(node->GetProp(PROP_SEPARATE_FRAMES));
    int counts[3] = {};
    const char* keys[3] = {PROP_COLUMNCOUNT, PROP_FRAMECOUNT, PROP_ROWCOUNT};
    // A pointer stays null for an absent key, so SetGrid can tell a missing count from a given 0,
    // which it refuses.
    const int* given[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        if (node->HasProperty(keys[i]))
        {
            counts[i] = PropInt(node, keys[i]);
            given[i] = &counts[i];
        }
    }
    SetGrid(given[0], given[1], given[2]);
    if (node->HasProperty(PROP_USEALPHACHANNEL))
        m_UseAlphaChannel = ToThreeWay(AbstractProperty::AsBool(node->GetProp(PROP_USEALPHACHANNEL)));
    if (node->HasProperty(PROP_ATLAS_FILE))
        m_AtlasFile = MakeStandardFileName(node->GetPropString(PROP_ATLAS_FILE));
    if (node->HasProperty(PROP_X))
        m_SourceX = PropInt(node, PROP_X);
    if (node->HasProperty(PROP_Y))
        m_SourceY = PropInt(node, PROP_Y);
    if (node->HasProperty(PROP_WIDTH))
        m_SourceWidth = PropInt(node, PROP_WIDTH);
    if (node->HasProperty(PROP_HEIGHT))
        m_SourceHeight = PropInt(node, PROP_HEIGHT);
    if (node->HasProperty(PROP_OFFSETX))
        m_OffsetX = PropInt(node, PROP_OFFSETX);
    if (node->HasProperty(PROP_OFFSETY))
        m_OffsetY = PropInt(node, PROP_OFFSETY);
    // Has to come after the base class has read the file name, since Init sorts out descriptions
    // by its extension.
    Init();
}

void ResourceImage::Setup(const LuaVar& table)
{
    ResourceObject::Setup(table);
    table.QueryKey(PROP_MASK, m_MaskFile);
    bool flag = false;
    if (table.QueryKey(PROP_PADDING, flag))
        m_Padding = ToThreeWay(flag);
    table.QueryKey(PROP_LUA_SEPARATE_FRAMES, m_SeparateFrames);
    int counts[3] = {};
    const char* keys[3] = {PROP_LUA_COLUMNCOUNT, PROP_LUA_FRAMECOUNT, PROP_LUA_ROWCOUNT};
    const int* given[3] = {};
    for (int i = 0; i < 3; ++i)
        if (table.QueryKey(keys[i], counts[i]))
            given[i] = &counts[i];
    SetGrid(given[0], given[1], given[2]);
    if (table.QueryKey(PROP_LUA_USEALPHACHANNEL, flag))
        m_UseAlphaChannel = ToThreeWay(flag);
    LuaVar rect = table.QueryVar(PROP_LUA_SOURCERECT);
    // A rectangle table takes precedence: the single keys for position and size are read only
    // without one. The offset below follows the same rule.
    if (rect.IsTable())
    {
        Rectangle_t<int> source;
        source = rect;
        m_SourceX = source.x;
        m_SourceY = source.y;
        m_SourceWidth = source.width;
        m_SourceHeight = source.height;
    }
    else
    {
        table.QueryKey(PROP_X, m_SourceX);
        table.QueryKey(PROP_Y, m_SourceY);
        table.QueryKey(PROP_LUA_SOURCE_WIDTH, m_SourceWidth);
        table.QueryKey(PROP_LUA_SOURCE_HEIGHT, m_SourceHeight);
    }
    LuaVar offset = table.QueryVar(PROP_OFFSET);
    if (offset.IsTable())
    {
        Point_t<int> point;
        point = offset;
        m_OffsetX = point.x;
        m_OffsetY = point.y;
    }
    else
    {
        table.QueryKey(PROP_LUA_OFFSETX, m_OffsetX);
        table.QueryKey(PROP_LUA_OFFSETY, m_OffsetY);
    }
    Init();
}

void ResourceImage::SetGrid(const int* columns, const int* frames, const int* rows)
{
    // A grid larger than this has frames narrower than a pixel in any picture a
    // texture can hold; the products and quotients below stay within int.
    if (columns && CheckRange(PROP_COLUMNCOUNT, *columns, 1, MAX_GRID))
        m_Columns = m_FrameCount = *columns;
    const bool rowsFit = rows && CheckRange(PROP_ROWCOUNT, *rows, 1, MAX_GRID);
    if (frames)
    {
        if (CheckRange(PROP_FRAMECOUNT, *frames, 1, MAX_GRID))
        {
            m_FrameCount = *frames;
            // Frames together with rows decide the columns, even over a given column count. 10
            // frames in 3 rows give (10 + 3 - 1) / 3 = 4 columns, rounded up so that all frames
            // have a place.
            if (rowsFit)
                m_Columns = (m_FrameCount + *rows - 1) / *rows;
        }
    }
    else if (rowsFit)
    {
        // Rows without frames fill the grid: 3 rows of 4 columns are 12 frames. The product can
        // reach 65536 * 65536, beyond int, so it is formed as long long and checked before it is
        // narrowed.
        const long long count = static_cast<long long>(*rows) * m_Columns;
        if (CheckRange(PROP_FRAMECOUNT, static_cast<double>(count), 1, MAX_GRID))
            m_FrameCount = static_cast<int>(count);
    }
}

void ResourceImage::Init()
{
    // The name is moved rather than copied: m_File then no longer stands for a picture, and
    // LoadData stops at the description with an error.
    if (GetExtension(m_File) == "xml")
    {
        m_DescriptionFile = m_File;
        m_File.clear();
    }
}

// The file that is really opened. An atlas goes before the picture's own name, and the mask serves
// only when there is no picture name.
std::string ResourceImage::GetMainFileName() const
{
    if (!m_AtlasFile.empty())
        return m_AtlasFile;
    if (!m_File.empty() || m_MaskFile.empty())
        return m_File;
    return m_MaskFile;
}

void ResourceImage::Preload(ResourceManager* manager)
{
    // Keeps the decoder already held, so calling Preload early and again from LoadData makes only
    // one.
    if (m_Decoder)
        return;
    m_Decoder = std::make_shared<ImageLoader>(GetMainFileName(), nullptr, 0);
    // The manager may give back an equal loader that another resource holds, so that one file's
    // decoder is shared.
    if (manager)
        m_Decoder = manager->GetDuplicateLoader(m_Decoder);
}

std::function<void()> ResourceImage::MakeDecodeStep(ResourceManager* manager)
{
    // An empty function means there is nothing to run ahead: another resource shares the decoder,
    // and Load will go through that shared one.
    if (m_Decoder && m_Decoder.use_count() > 1)
        return {};
    std::shared_ptr<ResourceImage> copy(new ResourceImage(*this));
    // Made here and never registered, so no other resource shares it meanwhile.
    copy->m_Decoder = std::make_shared<ImageLoader>(GetMainFileName(), nullptr, 0);
    m_Decoded = copy;
    // The step works on the copy alone, so this resource is not changed from the thread that runs
    // it. The manager is captured as a plain pointer and, unless null, must live until the step
    // has run; Load must wait for the step to end.
    return [copy, manager] {
        copy->LoadData(manager);
        // Released before packing, so that decoded rows held only by this decoder do not take up
        // memory beside the frames being packed.
        copy->m_Decoder.reset();
        copy->PackFrames();
    };
}

void ResourceImage::Load(ResourceManager* manager)
{
    // The move leaves m_Decoded empty: a prepared result serves one Load, and the next one decodes
    // afresh.
    if (const std::shared_ptr<ResourceImage> decoded = std::move(m_Decoded))
    {
        m_Images = decoded->m_Images;
        // LoadData may have switched to separate frames because of the texture limit, so the
        // copy's choice belongs to its images.
        m_SeparateFrames = decoded->m_SeparateFrames;
        m_RangeError = decoded->m_RangeError;
        if (decoded->GetError() != RESOURCE_ERROR_NONE)
            SetError(decoded->GetError(), decoded->GetErrorReason());
        m_Decoder.reset();
    }
    else
    {
        LoadData(manager);
        m_Decoder.reset();
        PackFrames();
    }
    SetFinished();
}

void ResourceImage::PackFrames()
{
    // Sections load pictures ahead of the scenes that draw them; until then
    // nothing needs their pixels at full size.
    for (const auto& named : m_Images)
        if (named.second)
            for (const std::shared_ptr<ImageFrame>& frame : named.second->GetFrames())
                if (frame && frame->GetImageData())
                    frame->GetImageData()->PackUntilUsed();
}

void ResourceImage::LoadData(ResourceManager* manager)
{
    Preload(manager);
    // A grid value refused while the properties were read only comes to light here, before the
    // file is touched.
    if (!m_RangeError.empty())
        return SetError(RESOURCE_ERROR_INVALID_FORMAT, m_RangeError);
    if (!m_DescriptionFile.empty())
        return SetError(RESOURCE_ERROR_PREREQUISITES);
    const std::string name = GetMainFileName();
    if (name.empty())
        return SetError(RESOURCE_ERROR_FILENAME_EMPTY);
    // Two empty names are equal as well; that case gets this far only when an atlas file is named.
    if (m_File == m_MaskFile)
        return SetError(RESOURCE_ERROR_UNSPECIFIED);
    if (!FileExists(name))
        return SetError(RESOURCE_ERROR_FILE_NOT_FOUND);
    if (!m_Renderer)
        return SetError(RESOURCE_ERROR_PREREQUISITES);
    ImageLoader* decoder = dynamic_cast<ImageLoader*>(m_Decoder.get());
    int width = 0, height = 0;
    if (!decoder || !decoder->GetImageSize(width, height))
        return SetError(RESOURCE_ERROR_INVALID_FORMAT, decoder ? decoder->GetErrorText() : std::string());

    // A size below 1 means the picture's full size, not the rest from the source position. In a
    // picture 256 wide, a source x of 16 without a width asks for 16 + 256 = 272 and is refused
    // below.
    const int sourceWidth = m_SourceWidth >= 1 ? m_SourceWidth : width;
    const int sourceHeight = m_SourceHeight >= 1 ? m_SourceHeight : height;
    // Nothing may be read outside the picture, and a grid needs a row and a column.
    if (!Within(m_SourceX, m_SourceY, sourceWidth, sourceHeight, width, height))
        return SetError(RESOURCE_ERROR_INVALID_FORMAT, "source rectangle outside the picture");
    if (!CheckRange(PROP_COLUMNCOUNT, m_Columns, 1, MAX_GRID) || !CheckRange(PROP_FRAMECOUNT, m_FrameCount, 1, MAX_GRID))
        return SetError(RESOURCE_ERROR_INVALID_FORMAT, m_RangeError);
    const int columns = m_Columns;
    // Rounded up so that a last, partly filled row counts: 10 frames in 4 columns give 13 / 4 = 3
    // rows.
    const int rows = (m_FrameCount + columns - 1) / columns;

    bool padding = m_Padding == THREEWAY_NOT_SET ? m_Renderer->GetDefaultPadding() : m_Padding == THREEWAY_YES;
    // An atlas already fixes where its frames lie, so no border is put around them.
    if (!m_AtlasFile.empty())
        padding = false;
    const int p = padding ? 1 : 0;
    if (padding)
    {
        // One pixel on each side of every frame. A 64x32 picture with 4 columns and 2 rows becomes
        // 72x36, which makes cells of 18x18 for frames of 16x16.
        width += 2 * columns;
        height += 2 * rows;
    }

    const bool fits = m_Renderer->CheckMaxTextureSize(width, height);
    const int frameTextureWidth = width / columns, frameTextureHeight = height / rows;
    int textureWidth = width, textureHeight = height;
    if (!fits)
    {
        // When the whole grid does not fit into one texture, each frame gets its own; only a frame
        // that is itself too large is an error.
        m_SeparateFrames = true;
        if (!m_Renderer->CheckMaxTextureSize(frameTextureWidth, frameTextureHeight))
            return SetError(RESOURCE_ERROR_TOO_BIG, "too big: frames of " + std::to_string(frameTextureWidth) + "x" +
                                                        std::to_string(frameTextureHeight) + " pixels");
    }
    if (m_SeparateFrames)
    {
        textureWidth = frameTextureWidth;
        textureHeight = frameTextureHeight;
    }

    // Division drops the remainder: a source 130 wide in 4 columns has frames of 32, and its last
    // 2 pixel columns belong to no frame.
    const int frameWidth = sourceWidth / columns, frameHeight = sourceHeight / rows;
    // Frames in a shared texture lie one cell apart, border included, which is 18 in the example
    // above. Those of an atlas follow each other directly at the frame's own size.
    const int stepX = m_AtlasFile.empty() ? textureWidth / columns : frameWidth;
    const int stepY = m_AtlasFile.empty() ? textureHeight / rows : frameHeight;
    const bool fromMask = m_File.empty() && !m_MaskFile.empty();
    const bool bothFiles = !m_File.empty() && !m_MaskFile.empty();
    // Left out while a mask file is still to come: MergeMask does this step itself once the final
    // alpha is in place.
    const bool opaqueInner = bothFiles ? false : m_UseAlphaChannel != THREEWAY_NO;
    const Point_t<float> offset(static_cast<float>(m_OffsetX), static_cast<float>(m_OffsetY));

    // A grid that covers the whole picture in one texture, frame for frame in
    // place, is decoded straight into the texture's pixels, unless another
    // resource shares the loader and may want its decoded rows.
    const bool straight = !m_SeparateFrames && !padding && m_AtlasFile.empty() && m_SourceX == 0 &&
                          m_SourceY == 0 && frameWidth * columns == width && frameHeight * rows == height &&
                          m_FrameCount == columns * rows && m_Decoder.use_count() == 1 &&
                          decoder->CanDecodePngInto();
    // Copying frames needs the decoded picture first. A 130 pixel wide picture in 4 columns goes
    // this way, since 4 * 32 is 128, and so do 10 frames in a 4 by 3 grid.
    if (!straight && !decoder->Load())
        return SetError(RESOURCE_ERROR_INVALID_FORMAT, decoder->GetErrorText());

    std::shared_ptr<ImageData> shared;
    if (!m_SeparateFrames)
    {
        shared = straight ? m_Renderer->CreateImageDataManagedToFill(name, textureWidth, textureHeight)
                          : m_Renderer->CreateImageDataManaged(name, textureWidth, textureHeight, false, false);
        // The shared texture stays locked across the whole frame loop, while separate ones are
        // locked and unlocked inside it.
        if (!shared || !shared->Lock(LOCK_WRITE))
            return SetError(RESOURCE_ERROR_OUT_OF_MEMORY);
    }

    Image::Frames frames;
    TZVector<ImageCopyCoords> copies;
    TZVector<std::shared_ptr<ImageData>> datas;
    bool anyAlpha = false;
    bool copied = true;
    if (straight &&
        !decoder->DecodePngInto(shared.get(), columns, rows, fromMask, MASK_COLOUR, opaqueInner, anyAlpha))
    {
        // The lock has to be given back on this early return too.
        shared->Unlock();
        return SetError(RESOURCE_ERROR_INVALID_FORMAT, decoder->GetErrorText());
    }
    for (int j = 0, i = 0; j < rows; ++j)
    {
        // i runs on across the rows, so a partly filled last row ends early: with 10 frames in 4
        // columns, row 2 stops after two.
        for (int k = 0; k < columns && i < m_FrameCount; ++k, ++i)
        {
            std::shared_ptr<ImageData> data = shared;
            if (m_SeparateFrames)
            {
                data = m_Renderer->CreateImageDataManaged(name, textureWidth, textureHeight, false, false);
                if (!data || !data->Lock(LOCK_WRITE))
                    continue;
            }
            ImageCopyCoords copy;
            copy.srcX = m_SourceX + k * frameWidth;
            copy.srcY = m_SourceY + j * frameHeight;
            // A texture of its own starts at the border alone. In a shared one, column 1 with
            // cells of 18 and padding starts at 1 + 18 = 19.
            copy.dstX = m_SeparateFrames ? p : p + k * stepX;
            copy.dstY = m_SeparateFrames ? p : p + j * stepY;
            copy.width = frameWidth;
            copy.height = frameHeight;
            frames.push_back(std::make_shared<ImageFrame>(
                data, Rectangle_t<int>(copy.dstX, copy.dstY, copy.width, copy.height), offset));
            copies.push_back(copy);
            datas.push_back(data);
            // The pixels are already in place; the loop only has to record the frames and the
            // regions MergeMask will need.
            if (straight)
                continue;
            bool alphaFound = false;
            // A failed copy does not end the loop, so every locked texture is still unlocked
            // before the failure is reported below.
            copied &= decoder->CopyFileToImage(copy.srcX, copy.srcY, copy.width, copy.height, data, copy.dstX,
                                               copy.dstY, padding, fromMask, MASK_COLOUR, alphaFound, opaqueInner);
            // A shared texture has one alpha flag for all its frames, so a single frame with alpha
            // is enough to set it.
            anyAlpha |= alphaFound;
            if (m_SeparateFrames)
            {
                data->Unlock();
                data->SetUsesAlpha(alphaFound);
                data->SetMaskOnly(fromMask);
            }
        }
    }
    if (shared)
    {
        shared->Unlock();
        shared->SetUsesAlpha(anyAlpha);
        shared->SetMaskOnly(fromMask);
    }
    // An explicit setting overrides what was found in the pixels. A shared texture occurs in the
    // list once per frame and is simply given the same value again.
    if (m_UseAlphaChannel != THREEWAY_NOT_SET)
    {
        for (const std::shared_ptr<ImageData>& data : datas)
            data->SetUsesAlpha(m_UseAlphaChannel == THREEWAY_YES);
    }
    if (frames.empty() || !copied)
        return SetError(RESOURCE_ERROR_INVALID_FORMAT);
    m_Images[""] = std::make_shared<Image>(frames);

    // A picture whose mask could not be merged is dropped instead of being kept with the wrong
    // alpha; MergeMask has set the error by then.
    if (bothFiles && !MergeMask(manager, copies, datas, padding))
        m_Images.clear();
}

// Replaces the alpha of the filled textures with that of the mask file. copies[n] and datas[n]
// describe the same frame, and the textures must be unlocked on entry, as each is locked again
// here.
bool ResourceImage::MergeMask(ResourceManager* manager, const TZVector<ImageCopyCoords>& copies,
                              const TZVector<std::shared_ptr<ImageData>>& datas, bool padding)
{
    auto mask = std::make_shared<Mask>(m_MaskFile, MASK_ALPHA, 0.5f);
    mask->SetArchiveType(m_ArchiveType);
    // Loaded as a sub-resource, with its failure reported below as this picture's own error,
    // naming the mask.
    mask->SetSubResource(true);
    mask->Load(manager);
    if (mask->GetError() != RESOURCE_ERROR_NONE || !mask->GetMaskData())
    {
        const std::string why = mask->GetErrorReason().empty() ? mask->GetErrorMessage() : mask->GetErrorReason();
        SetError(RESOURCE_ERROR_SUB_RESOURCE, "mask \"" + m_MaskFile + "\": " + why);
        return false;
    }
    // The mask has the picture's layout; it must cover every region read.
    for (const ImageCopyCoords& copy : copies)
    {
        if (!Within(copy.srcX, copy.srcY, copy.width, copy.height, mask->GetWidth(), mask->GetHeight()))
        {
            SetError(RESOURCE_ERROR_INVALID_FORMAT);
            return false;
        }
    }
    // Starts only after all regions have passed, so a mask that is too small leaves the textures
    // unchanged.
    for (int n = 0; n < copies.size(); ++n)
    {
        const ImageCopyCoords& copy = copies[n];
        ImageData* data = datas[n].get();
        if (!data->Lock(LOCK_WRITE))
        {
            SetError(RESOURCE_ERROR_SUB_RESOURCE);
            return false;
        }
        unsigned char* pixels = reinterpret_cast<unsigned char*>(data->GetPixelData());
        for (int j = 0; j < copy.height; ++j)
        {
            // The pitch counts bytes, so the row is found on the byte pointer and dstX is added in
            // pixels of four bytes. With a pitch of 256, row 3 and dstX 5, that is byte 768 + 20.
            uint32_t* row = reinterpret_cast<uint32_t*>(pixels + static_cast<std::ptrdiff_t>(copy.dstY + j) *
                                                                     data->GetPitch()) +
                            copy.dstX;
            // The mask is read at the source position and the texture written at the destination,
            // as padding or an atlas moves frames but not the mask.
            const unsigned char* alpha = mask->GetData<unsigned char>(copy.srcX, copy.srcY + j);
            // Colour is kept and only the top byte replaced: 0xFF102030 with a mask value of 0x80
            // becomes 0x80102030.
            for (int i = 0; i < copy.width; ++i)
                row[i] = (row[i] & 0x00FFFFFF) | (static_cast<uint32_t>(alpha[i]) << 24);
        }
        // Must follow the alpha loop: border pixels copied earlier would still carry the alpha
        // from before the merge.
        if (padding)
            ImageUtils::CopyPaddingPixels(data, copy.dstX, copy.dstY, copy.width, copy.height);
        ImageUtils::CopyOpaqueInnerPixels(data, copy.dstX, copy.dstY, copy.width, copy.height);
        data->Unlock();
        // With a mask file, alpha counts as used unless it was expressly turned off, whatever the
        // copy found before.
        data->SetUsesAlpha(m_UseAlphaChannel != THREEWAY_NO);
        data->SetMaskOnly(false);
    }
    return true;
}

// Hands out this resource itself, not an Image; callers reach the pictures through it.
std::shared_ptr<BaseObject> ResourceImage::GetResource() { return shared_this<ResourceImage>(); }

void ResourceImage::FreeResource()
{
    ResourceObject::FreeResource();
    m_Images.clear();
    m_Decoder.reset();
    // Drops a prepared result as well, so the next Load does not revive it. A step still running
    // keeps its copy alive on its own.
    m_Decoded.reset();
}

bool ResourceImage::Equals(ResourceObject* other)
{
    const ResourceImage* image = dynamic_cast<const ResourceImage*>(other);
    // The mask name is part of the identity, so one picture file used with two masks makes two
    // different resources.
    return image && image->m_MaskFile == m_MaskFile && ResourceObject::Equals(other);
}

std::string ResourceImage::ToString() const
{
    std::string text = ResourceObject::ToString();
    if (!m_Images.empty() && m_Images.begin()->second)
    {
        std::shared_ptr<ImageFrame> frame = m_Images.begin()->second->GetFrame(0);
        // Shows the size of the first frame's texture, not of the frame: the padded 64x32 example
        // in one texture adds " 72x36".
        if (frame && frame->GetImageData())
            text += Utils::Printf(" %dx%d", frame->GetImageData()->GetTextureWidth(),
                                  frame->GetImageData()->GetTextureHeight());
    }
    return text;
}

// Compares the address of each frame's pixel data with the first one found. True also when there
// are no images; separate textures for several frames give false.
bool ResourceImage::HasOneImageData() const
{
    const ImageData* first = nullptr;
    for (const auto& entry : m_Images)
    {
        if (!entry.second)
            continue;
        for (const std::shared_ptr<ImageFrame>& frame : entry.second->GetFrames())
        {
            if (!first)
                first = frame->GetImageData().get();
            else if (frame->GetImageData().get() != first)
                return false;
        }
    }
    return true;
}

std::shared_ptr<SharedFactory> ResourceImage::Factory(Renderer* renderer)
{
    return std::make_shared<ResourceImageFactory>(renderer);
}
} // namespace TZ2
