/*
 * Keeps a picture's pixels in step with a GL rectangle texture while holding them, wherever it
 * can, in one place: plain memory, a run-length packed buffer, or the texture alone. Locks and
 * GetPixelData first bring the pixels back to plain memory, whichever place they are in. Write
 * locks gather what changed, and BindTexture, the point where data flows to GL, sends the whole
 * picture or one rectangle, then may drop the memory copy. m_Residence records the place and
 * steers each of these steps, so it has to change together with m_Pixels, m_Packed and
 * m_TextureID.
 */
#include "graphics/ImageDataOpenGL.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "graphics/GLTextureID.h"
#include "graphics/OpenGL.h"
#include "graphics/PixelRuns.h"
#include "platform/MutexLock.h"
#include "platform/Platform.h"

namespace TZ2
{
namespace
{
// The width is widened before the multiplication, because two 32-bit factors would wrap: 65536 by
// 65536 would give 0 pixels.
PixelBuffer NewPixels(unsigned width, unsigned height, bool zeroed = true)
{
    return NewPixelBuffer(static_cast<size_t>(width) * height, zeroed);
}

// ANDs the pixels together, so an alpha bit survives only if it is set in each one: 0xFF102030 and
// 0x80FFFFFF leave 0x80 in the top byte, which is not opaque. A count of 0 gives true.
bool AllOpaque(const uint32_t* pixels, size_t count)
{
    // One pass without early exit, so that it vectorises.
    uint32_t all = 0xFF000000u;
    for (size_t i = 0; i < count; ++i)
        all &= pixels[i];
    return (all & 0xFF000000u) == 0xFF000000u;
}
} // namespace

ImageDataOpenGL::ImageDataOpenGL(ImageManager* manager, const std::string& name, unsigned imageWidth,
                                 unsigned imageHeight, unsigned textureWidth, unsigned textureHeight, bool managed,
                                 bool noBuffer, bool pictureUnset)
    : ImageData(manager, name, static_cast<int>(imageWidth), static_cast<int>(imageHeight),
                static_cast<int>(textureWidth), static_cast<int>(textureHeight), managed),
      m_Changed(true)
{
    // Without a buffer the residence stays None, so a lock is refused and GetPixelData gives null.
    if (noBuffer)
        return;
    // The pitch is in bytes at four per pixel: a texture 256 wide has a pitch of 1024.
    m_Pitch = static_cast<int>(textureWidth) * 4;
    // A picture larger than its texture also takes the zeroed path: the unsigned subtractions
    // below would wrap to huge counts and write far outside the buffer.
    if (!pictureUnset || imageWidth > textureWidth || imageHeight > textureHeight)
    {
        HoldInMemory(NewPixels(textureWidth, textureHeight));
        return;
    }
    // Zeroing pixels that are about to be written costs a pass over memory
    // the size of the picture.
    HoldInMemory(NewPixels(textureWidth, textureHeight, false));
    // HoldInMemory has already set the residence to None when the allocation failed.
    if (!m_Pixels)
        return;
    // The padding must be cleared because uploads send the full texture, and the opacity and
    // visibility scans read it too. For a 100x50 picture in a 128x64 texture this loop clears 28
    // pixels at the end of each of 50 rows, and the fill after it clears the 14 rows below, 1792
    // pixels.
    for (unsigned y = 0; y < imageHeight; ++y)
        std::fill_n(m_Pixels.get() + static_cast<size_t>(y) * textureWidth + imageWidth, textureWidth - imageWidth,
                    0u);
    std::fill_n(m_Pixels.get() + static_cast<size_t>(imageHeight) * textureWidth,
                static_cast<size_t>(textureHeight - imageHeight) * textureWidth, 0u);
}

// A null source gives an image of size 0 without pixels. Otherwise the copy starts with a texture
// of its own still to be made; only pixels and settings are taken over, not the source's texture.
ImageDataOpenGL::ImageDataOpenGL(ImageManager* manager, const std::string& name,
                                 const std::shared_ptr<ImageData>& source, bool noBuffer)
    : ImageData(manager, name, source ? source->GetImageWidth() : 0, source ? source->GetImageHeight() : 0,
                source ? source->GetTextureWidth() : 0, source ? source->GetTextureHeight() : 0, true),
      m_Changed(true)
{
    if (!source)
        return;
    m_UsesAlpha = source->UsesAlpha();
    m_BytesPerPixel = source->GetBytesPerPixel();
    if (noBuffer)
        return;
    // Zeroed, since the source may have no pixels to give, or rows shorter than this texture's,
    // and whatever is not copied must still be defined.
    HoldInMemory(NewPixels(static_cast<unsigned>(m_TextureWidth), static_cast<unsigned>(m_TextureHeight)));
    m_Pitch = m_TextureWidth * 4;
    if (!m_Pixels)
        return;
    if (const uint32_t* from = source->GetPixelData())
    {
        // Row by row, in case the source keeps a different pitch.
        const int sourceStride = source->GetPitch() / 4;
        // The shorter of the two row lengths, so that neither the source row is overread nor the
        // target row overrun. A source pitch of 0 gives 0 here and the loop copies nothing.
        const int rowPixels = std::min(m_TextureWidth, sourceStride);
        for (int y = 0; y < m_TextureHeight && rowPixels > 0; ++y)
            std::memcpy(m_Pixels.get() + static_cast<size_t>(y) * m_TextureWidth,
                        from + static_cast<size_t>(y) * sourceStride, static_cast<size_t>(rowPixels) * 4);
    }
}

ImageDataOpenGL::~ImageDataOpenGL() = default;

uint64_t ImageDataOpenGL::NextContentVersion()
{
    // Shared by all images. The first number handed out is 1, so the initial m_ContentVersion of 0
    // stands for a texture that was never filled.
    static std::atomic<uint64_t> s_Last{0};
    return ++s_Last;
}

// Taking the pointer marks nothing as changed: what is written through it goes up only if a write
// lock or SetChanged also marks the data.
uint32_t* ImageDataOpenGL::GetPixelData()
{
    if (m_Residence == Residence::Packed && !Unpack())
        return nullptr;
    if (m_Residence == Residence::OnlyInTexture && !ReadPixelsBack())
        return nullptr;
    return m_Pixels.get();
}

// Takes over the buffer. A null one leaves the image with no pixels at all, packed copy included,
// so Unpack and ReadPixelsBack check theirs before they call this.
void ImageDataOpenGL::HoldInMemory(PixelBuffer pixels)
{
    m_Pixels = std::move(pixels);
    m_Packed.reset();
    m_PackedWords = 0;
    m_Residence = m_Pixels ? Residence::InMemory : Residence::None;
}

void ImageDataOpenGL::PackUntilUsed()
{
    if (m_Residence != Residence::InMemory || m_TextureID || m_KeepPixels || m_UploadLock || IsLocked() ||
        !MayLeavePixelsInTexture())
        return;
    if (!Pack(m_Pixels.get()))
        return;
    // Released only once Pack has succeeded; a failed Pack leaves the plain pixels and the
    // residence as they were.
    m_Pixels.reset();
    m_Residence = Residence::Packed;
}

bool ImageDataOpenGL::PackTextureAway()
{
    // Only pixels given back after a whole upload: nothing reads or writes them.
    if (m_Residence != Residence::OnlyInTexture || !m_TextureID || m_KeepPixels || m_UploadLock || IsLocked() ||
        std::this_thread::get_id() != m_DrawingThread)
        return false;
    // Uses ReadTexture rather than ReadPixelsBack, which would set m_KeepPixels and so prevent the
    // picture from ever being given back or packed again.
    const PixelBuffer pixels = ReadTexture();
    if (!pixels || !Pack(pixels.get()))
        return false;
    // The texture goes only after the packed copy exists, since until then it is the only one.
    // With no texture, the next BindTexture unpacks and builds a new one.
    m_TextureID.reset();
    m_Changed = true;
    m_WholeChanged = true;
    m_Residence = Residence::Packed;
    return true;
}

bool ImageDataOpenGL::Pack(const uint32_t* pixels)
{
    const size_t count = static_cast<size_t>(m_TextureWidth) * static_cast<size_t>(m_TextureHeight);
    const size_t words = PixelRuns::PackedWords(pixels, count);
    // Dividing first keeps the product from overflowing. 4096 pixels may take at most 3584 words;
    // one more and packing is refused.
    if (words > count / 8 * 7)
        return false;
    PixelBuffer packed = PixelRuns::Pack(pixels, count, words);
    if (!packed)
        return false;
    m_Packed = std::move(packed);
    m_PackedWords = words;
    return true;
}

bool ImageDataOpenGL::Unpack()
{
    const size_t count = static_cast<size_t>(m_TextureWidth) * static_cast<size_t>(m_TextureHeight);
    // Unpacks into a separate buffer, so that a failure leaves m_Packed intact for a later try. It
    // need not be zeroed, because it is used only if the unpacking succeeds.
    PixelBuffer pixels = NewPixelBuffer(count, false);
    // Packed here from exactly these pixels: a mismatch is a fault, not a picture.
    const bool unpacked = pixels && PixelRuns::Unpack(m_Packed.get(), m_PackedWords, pixels.get(), count);
    if (!unpacked)
    {
        // A null buffer means the allocation failed, any other failure means the packed words did
        // not fit the picture; the flag is never cleared, so one message is all an image gives.
        if (!m_UnpackRefusalSaid)
            Platform::OutputDebugStringFormat(pixels ? "Image \"%s\": its packed %dx%d pixels are damaged\n"
                                                     : "Image \"%s\": no memory to unpack its %dx%d pixels\n",
                                              m_Name.c_str(), m_TextureWidth, m_TextureHeight);
        m_UnpackRefusalSaid = true;
        return false;
    }
    HoldInMemory(std::move(pixels));
    return true;
}

void ImageDataOpenGL::DestroyTexture()
{
    // The texture is the only copy; without it the picture would be lost.
    if (m_Residence == Residence::OnlyInTexture)
        ReadPixelsBack();
    m_TextureID.reset();
    // m_WholeChanged need not be set: with no texture, BindTexture takes its creating path, which
    // uploads everything regardless of the rectangles.
    m_Changed = true;
}

void ImageDataOpenGL::GenerateGLTextureID() { m_TextureID = std::make_shared<GLTextureID>(); }

unsigned int ImageDataOpenGL::GetTextureName() const { return m_TextureID ? m_TextureID->GetName() : 0; }

bool ImageDataOpenGL::DoLock(eLockType type)
{
    if (m_Residence == Residence::Packed && !Unpack())
        return false;
    // Even a write lock reads them back: writers change only part of a picture.
    if (m_Residence == Residence::OnlyInTexture && !ReadPixelsBack())
        return false;
    if (!m_Pixels)
        return false;
    // A read lock leaves m_WriteLockOpen false, so DoUnlock then records no change. Each write
    // lock starts out unlimited, and counts as a change to the whole texture unless
    // LimitWriteToRect is called before the unlock.
    if (type & LOCK_WRITE)
    {
        m_Changed = true;
        m_WriteLockOpen = true;
        m_WriteLockLimited = false;
    }
    return true;
}

// Folds the closing lock's rectangle into the one box kept since the last upload. Boxes
// (10,10)-(20,20) and (30,5)-(40,15) become (10,5)-(40,20), so texels between them are sent as
// well.
bool ImageDataOpenGL::DoUnlock()
{
    if (!m_WriteLockOpen)
        return true;
    m_WriteLockOpen = false;
    if (!m_WriteLockLimited)
        m_WholeChanged = true;
    else
        m_LimitedChangesOnly = true;
    // A whole change needs no rectangle, and an empty one must not be merged: its zeros would
    // stretch the box to the texture's origin. With m_LimitedChangesOnly set and no rectangle,
    // BindTexture sends nothing.
    if (!m_WriteLockLimited || m_LockRight <= m_LockLeft || m_LockBottom <= m_LockTop)
    {
    }
    else if (!m_HasChangedRect)
    {
        m_HasChangedRect = true;
        m_ChangedLeft = m_LockLeft;
        m_ChangedTop = m_LockTop;
        m_ChangedRight = m_LockRight;
        m_ChangedBottom = m_LockBottom;
    }
    else
    {
        m_ChangedLeft = std::min(m_ChangedLeft, m_LockLeft);
        m_ChangedTop = std::min(m_ChangedTop, m_LockTop);
        m_ChangedRight = std::max(m_ChangedRight, m_LockRight);
        m_ChangedBottom = std::max(m_ChangedBottom, m_LockBottom);
    }
    return true;
}

void ImageDataOpenGL::LimitWriteToRect(int x, int y, int w, int h)
{
    if (!m_WriteLockOpen)
        return;
    // The far edges are worked out from the unclamped x and y, so that clipping the near side does
    // not shift them: x = -5 with w = 20 gives 0 to 15, not 0 to 20. A negative size counts as 0.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + std::max(w, 0), static_cast<int>(m_TextureWidth));
    const int bottom = std::min(y + std::max(h, 0), static_cast<int>(m_TextureHeight));
    if (right <= left || bottom <= top)
    {
        // Nothing of the texture: the lock changes nothing it shows.
        if (!m_WriteLockLimited)
        {
            m_WriteLockLimited = true;
            m_LockLeft = m_LockTop = m_LockRight = m_LockBottom = 0;
        }
        return;
    }
    // The first real rectangle replaces an empty one; later calls under the same lock widen it.
    if (!m_WriteLockLimited || m_LockRight <= m_LockLeft || m_LockBottom <= m_LockTop)
    {
        m_LockLeft = left;
        m_LockTop = top;
        m_LockRight = right;
        m_LockBottom = bottom;
    }
    else
    {
        m_LockLeft = std::min(m_LockLeft, left);
        m_LockTop = std::min(m_LockTop, top);
        m_LockRight = std::max(m_LockRight, right);
        m_LockBottom = std::max(m_LockBottom, bottom);
    }
    m_WriteLockLimited = true;
}

void ImageDataOpenGL::UploadChangedRect()
{
    const int w = m_ChangedRight - m_ChangedLeft;
    const int h = m_ChangedBottom - m_ChangedTop;
    if (w <= 0 || h <= 0)
        return;
    // The row length and skips let GL pick the rectangle out of the full-width buffer, starting at
    // its top left pixel, without a copy.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, m_TextureWidth);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, m_ChangedLeft);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, m_ChangedTop);
    glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, m_ChangedLeft, m_ChangedTop, w, h, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, m_Pixels.get());
    // These settings belong to the GL context, not to the texture. Left set, they would make the
    // next whole upload read from the wrong place.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    if (m_VisibleTexelsKnown)
        FindVisibleTiles(m_ChangedLeft, m_ChangedTop, m_ChangedRight, m_ChangedBottom);
    // Only a loss of opacity is seen here; a texture thought see-through stays so.
    if (m_OnlyOpaqueTexels)
        for (int row = m_ChangedTop; row < m_ChangedBottom && m_OnlyOpaqueTexels; ++row)
            m_OnlyOpaqueTexels =
                AllOpaque(m_Pixels.get() + static_cast<size_t>(row) * m_TextureWidth + m_ChangedLeft, w);
}

void ImageDataOpenGL::BindTexture()
{
    // Pixels written meanwhile on another thread would be half uploaded, or
    // marked uploaded without being so.
    MutexLock lock(m_UploadLock.get());
    // Without the memory to unpack them the texture is made empty and stays
    // marked changed, so that the pixels go up at a later bind that can unpack.
    const bool pixelsMissing = m_Residence == Residence::Packed && !Unpack();
    if (!m_TextureID)
    {
        GenerateGLTextureID();
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, m_TextureID->GetName());
        glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Keeps the remembered filter in line with the new texture; otherwise SetNearestSampling
        // could take a needed change for one already made.
        m_NearestSampling = false;
        UploadPixels(true);
        m_ContentVersion = NextContentVersion();
        // The texture now exists, so the next bind takes the path below, tries to unpack again
        // and, being marked wholly changed, fills the storage made here.
        if (pixelsMissing)
        {
            m_Changed = true;
            m_WholeChanged = true;
            return;
        }
        m_Changed = false;
        m_WholeChanged = false;
        m_HasChangedRect = false;
        m_LimitedChangesOnly = false;
        LeavePixelsInTexture();
        return;
    }
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, m_TextureID->GetName());
    if (m_Changed && !pixelsMissing)
    {
        // Only limited write locks since the last upload: their rectangles
        // (none when they changed nothing shown). Any other change, a write
        // lock without a limit or a change marked from outside, sends it all.
        const bool partial = !m_WholeChanged && m_LimitedChangesOnly && m_Pixels && !IsTextureBottomUp();
        // A partial update without a rectangle uploads nothing, yet the content version still
        // moves on.
        if (!partial)
            UploadPixels(false);
        else if (m_HasChangedRect)
            UploadChangedRect();
        m_ContentVersion = NextContentVersion();
        m_Changed = false;
        m_WholeChanged = false;
        m_HasChangedRect = false;
        m_LimitedChangesOnly = false;
        if (!partial)
            LeavePixelsInTexture();
    }
}

bool ImageDataOpenGL::MakeTextureAhead()
{
    if (!NeedsTextureAhead())
        return false;
    // BindTexture leaves this image's texture bound, so the caller's binding is saved here and put
    // back afterwards.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE_ARB, &bound);
    BindTexture();
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, static_cast<GLuint>(bound));
    return true;
}

void ImageDataOpenGL::LeavePixelsInTexture()
{
    // Data shared with a writer on another thread, still locked, or read
    // back once already (so read or written after its upload) keeps them.
    if (m_Residence != Residence::InMemory || m_KeepPixels || m_UploadLock || IsLocked() || !MayLeavePixelsInTexture())
        return;
    m_Pixels.reset();
    // Set before the residence: the atomic store publishes it, so a thread that sees OnlyInTexture
    // also sees the right thread id.
    m_DrawingThread = std::this_thread::get_id();
    m_Residence = Residence::OnlyInTexture;
}

bool ImageDataOpenGL::ReadPixelsBack()
{
    const char* refusal = nullptr;
    if (!m_TextureID)
        refusal = "its texture is gone";
    else if (std::this_thread::get_id() != m_DrawingThread)
        refusal = "they can be read back only on the thread that draws";
    if (refusal)
    {
        if (!m_ReadBackRefusalSaid)
            Platform::OutputDebugStringFormat("Image \"%s\": its pixels are only in its texture and %s; not read\n",
                                              m_Name.c_str(), refusal);
        m_ReadBackRefusalSaid = true;
        return false;
    }
    PixelBuffer pixels = ReadTexture();
    if (!pixels)
    {
        // The residence is unchanged, so the texture remains the valid copy and a later call may
        // succeed.
        Platform::OutputDebugStringFormat("Image \"%s\": no memory to read its %dx%d pixels back from its texture\n",
                                          m_Name.c_str(), m_TextureWidth, m_TextureHeight);
        return false;
    }
    HoldInMemory(std::move(pixels));
    // One read-back is taken as a sign of more to come: without this, each upload would drop the
    // pixels and the next lock would have to fetch them from GL again. m_Changed is left alone, as
    // the texture already matches.
    m_KeepPixels = true;
    return true;
}

// The caller must have checked that there is a texture and that this is the thread that draws. The
// format gives words with alpha in the top byte, the layout used for uploads and expected by the
// scans.
PixelBuffer ImageDataOpenGL::ReadTexture() const
{
    PixelBuffer pixels =
        NewPixels(static_cast<unsigned>(m_TextureWidth), static_cast<unsigned>(m_TextureHeight), false);
    if (!pixels)
        return pixels;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE_ARB, &bound);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, m_TextureID->GetName());
    glGetTexImage(GL_TEXTURE_RECTANGLE_ARB, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.get());
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, static_cast<GLuint>(bound));
    return pixels;
}

void ImageDataOpenGL::SetNearestSampling(bool nearest)
{
    // Acts on whatever rectangle texture is bound, so this image's must be bound first. Without a
    // texture the request is dropped, not remembered.
    if (nearest == m_NearestSampling || !m_TextureID)
        return;
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, filter);
    m_NearestSampling = nearest;
}

// Rescans whole tiles, not just the rectangle: a tile's flag is cleared first, and a visible texel
// outside the rectangle but in the same tile would otherwise be forgotten.
void ImageDataOpenGL::FindVisibleTiles(int left, int top, int right, int bottom)
{
    const uint32_t* pixels = m_Pixels.get();
    if (!pixels)
        return;
    const int T = VISIBILITY_TILE;
    // The near edge rounds down and the far edge up: with tiles of 4, columns 5 to 9 touch tiles 1
    // and 2, so columns 4 to 12 are scanned.
    const int firstColumn = std::max(left, 0) / T, lastColumn = (std::min(right, m_TextureWidth) + T - 1) / T;
    const int firstRow = std::max(top, 0) / T, lastRow = (std::min(bottom, m_TextureHeight) + T - 1) / T;
    for (int tileRow = firstRow; tileRow < lastRow && tileRow < m_TileRows; ++tileRow)
    {
        uint8_t* tiles = m_VisibleTiles.data() + static_cast<size_t>(tileRow) * static_cast<size_t>(m_TileColumns);
        std::fill(tiles + firstColumn, tiles + std::min(lastColumn, m_TileColumns), uint8_t{0});
        // The last tile may be cut short: in a texture 10 rows high, tile row 2 covers only rows 8
        // and 9.
        const int rowEnd = std::min((tileRow + 1) * T, m_TextureHeight);
        const int columnEnd = std::min(lastColumn * T, m_TextureWidth);
        for (int row = tileRow * T; row < rowEnd; ++row)
        {
            const uint32_t* line = pixels + static_cast<size_t>(row) * static_cast<size_t>(m_TextureWidth);
            for (int column = firstColumn * T; column < columnEnd; ++column)
                tiles[column / T] |= (line[column] >> 24) != 0 ? 1 : 0;
        }
    }
}

bool ImageDataOpenGL::NarrowToVisibleTexels(int& left, int& top, int& right, int& bottom) const
{
    if (!m_VisibleTexelsKnown)
        return false;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_TextureWidth);
    bottom = std::min(bottom, m_TextureHeight);
    const int T = VISIBILITY_TILE;
    // Reversed starting bounds, so that the first visible tile sets all four; a maxColumn still at
    // -1 means none was found.
    int minColumn = m_TileColumns, maxColumn = -1, minRow = m_TileRows, maxRow = -1;
    // A box wholly outside the texture has its edges crossed by the clamping, and must not be used
    // to index the tiles.
    if (right > left && bottom > top)
    {
        for (int tileRow = top / T; tileRow < (bottom + T - 1) / T; ++tileRow)
        {
            const uint8_t* tiles =
                m_VisibleTiles.data() + static_cast<size_t>(tileRow) * static_cast<size_t>(m_TileColumns);
            for (int tileColumn = left / T; tileColumn < (right + T - 1) / T; ++tileColumn)
            {
                if (!tiles[tileColumn])
                    continue;
                minColumn = std::min(minColumn, tileColumn);
                maxColumn = std::max(maxColumn, tileColumn);
                minRow = std::min(minRow, tileRow);
                maxRow = std::max(maxRow, tileRow);
            }
        }
    }
    if (maxColumn < 0)
    {
        right = left;
        bottom = top;
        return true;
    }
    // Tile edges may lie outside the box asked for, so they only ever shrink it. For a box from 3
    // to 30 with tiles 1 and 2 visible, the columns become 4 to 12; with a left edge of 6, it
    // stays 6.
    left = std::max(left, minColumn * T);
    right = std::min(right, (maxColumn + 1) * T);
    top = std::max(top, minRow * T);
    bottom = std::min(bottom, (maxRow + 1) * T);
    return true;
}

void ImageDataOpenGL::UploadPixels(bool allocate)
{
    m_OnlyOpaqueTexels =
        m_Pixels && AllOpaque(m_Pixels.get(), static_cast<size_t>(m_TextureWidth) * static_cast<size_t>(m_TextureHeight));
    // Rows as they are in memory, which is how this texture holds them.
    m_VisibleTexelsKnown = m_Pixels && !IsTextureBottomUp() && m_TextureWidth > 0 && m_TextureHeight > 0;
    if (m_VisibleTexelsKnown)
    {
        // Rounded up so that a partial tile at the edge gets a flag: 10 texels need 3 tiles.
        m_TileColumns = (m_TextureWidth + VISIBILITY_TILE - 1) / VISIBILITY_TILE;
        m_TileRows = (m_TextureHeight + VISIBILITY_TILE - 1) / VISIBILITY_TILE;
        m_VisibleTiles.assign(static_cast<size_t>(m_TileColumns) * static_cast<size_t>(m_TileRows), 0);
        FindVisibleTiles(0, 0, m_TextureWidth, m_TextureHeight);
    }
    else
    {
        // Swapping with an empty vector gives the memory back, which clear() would not.
        std::vector<uint8_t>().swap(m_VisibleTiles);
    }
    // Allocation goes ahead even with null pixels: GL then reserves storage with undefined
    // contents. Without allocate, null pixels leave the texture as it is.
    if (allocate)
        glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA8, m_TextureWidth, m_TextureHeight, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, m_Pixels.get());
    else if (m_Pixels)
        glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, m_TextureWidth, m_TextureHeight, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, m_Pixels.get());
}
} // namespace TZ2
