#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "graphics/ImageData.h"
#include "graphics/PixelBuffer.h"

namespace TZ2
{
class GLTextureID;

// Image data with its pixels in memory and a rectangle texture made from them
// when it is first drawn. Every write lock marks the pixels for upload.
// Once the whole picture is uploaded, the pixels are given back and live only
// in the texture: most pictures are never read again, and the driver keeps a
// copy of its own. A lock or a look at the pixels reads them back from the
// texture, on the thread that drew them, and they stay in memory from then on.
class ImageDataOpenGL : public ImageData
{
public:
    // Without noBuffer, owns a zeroed texture-sized pixel buffer; with
    // pictureUnset only what lies outside the picture is zeroed, for a caller
    // that writes every pixel of the picture before the data is used.
    ImageDataOpenGL(ImageManager* manager, const std::string& name, unsigned imageWidth, unsigned imageHeight,
                    unsigned textureWidth, unsigned textureHeight, bool managed, bool noBuffer,
                    bool pictureUnset = false);
    // A managed copy of source: its sizes, flags and pixels.
    ImageDataOpenGL(ImageManager* manager, const std::string& name, const std::shared_ptr<ImageData>& source,
                    bool noBuffer);
    ~ImageDataOpenGL() override;

    bool HasPixelData() const override { return m_Residence != Residence::None; }
    // Null when there are none, or when they are only in the texture and
    // cannot be read back on this thread (said once on stderr).
    uint32_t* GetPixelData() override;
    // Drops the texture; the pixels are uploaded again when next drawn.
    void DestroyTexture() override;
    // Whether the pixels were given back after their upload and are now only
    // in the texture.
    bool ArePixelsOnlyInTexture() const { return m_Residence == Residence::OnlyInTexture; }
    // The pixels stay in memory after every upload.
    void KeepPixelsInMemory() { m_KeepPixels = true; }
    // Pictures loaded ahead of their first draw (a section holds those of
    // scenes still to come) keep their pixels run-length packed until then:
    // most are flat art with transparent margins. A look at the pixels, a
    // lock or the upload unpacks them first, exactly. Left as they are: data
    // with a texture, locked or written from another thread, kept in memory,
    // or whose packed form would not save an eighth.
    void PackUntilUsed() override;
    bool ArePixelsPacked() const { return m_Residence == Residence::Packed; }
    // Gives back the texture of a picture whose pixels live only in it, for
    // a picture nothing shows any more: they are read back and kept packed,
    // as before its first draw, which its next draw repeats. On the thread
    // that drew it. False, with all left as it was, for any other picture or
    // when the packed form would not save an eighth.
    bool PackTextureAway();

    // Replaces the texture name by a new one; main thread.
    void GenerateGLTextureID();
    const std::shared_ptr<GLTextureID>& GetTextureID() const { return m_TextureID; }
    // The texture's GL name, 0 when there is none.
    unsigned int GetTextureName() const;
    bool IsChanged() const { return m_Changed; }
    // Marked changed from outside, the whole texture is sent again.
    void SetChanged(bool changed)
    {
        m_Changed = changed;
        if (changed)
            m_WholeChanged = true;
    }

    // Makes the texture current on the rectangle target, creating and
    // uploading it first or uploading changed pixels. Main thread, with a context.
    void BindTexture();
    // Whether the first draw would make the texture: pixels, no texture, and
    // not a texture that GL draws into.
    bool NeedsTextureAhead() const { return !m_TextureID && HasPixelData() && MayLeavePixelsInTexture(); }
    // Makes the texture now, as the first draw would, when it needs one; the
    // rectangle target's binding is left as it was. False when it made none.
    // Main thread, with a context.
    bool MakeTextureAhead();
    // Nearest or linear sampling of the bound texture; GL is told only of a
    // change. A new texture samples linearly.
    void SetNearestSampling(bool nearest);
    bool IsNearestSampling() const { return m_NearestSampling; }
    // Whether every texel of the texture, padding included, was opaque when
    // the pixels were last uploaded. Main thread.
    bool HasOnlyOpaqueTexels() const { return m_OnlyOpaqueTexels; }
    // The visible texels (alpha above 0) of the texture as GL holds it
    // (columns, and rows in GL's order) inside a box of texels, half open:
    // the box is narrowed to a box around them, in whole tiles of
    // VISIBILITY_TILE texels found at each upload of pixels; empty when none
    // is visible. False when not known (a texture drawn into by GL, or made
    // without pixels). Main thread.
    bool NarrowToVisibleTexels(int& left, int& top, int& right, int& bottom) const;
    bool KnowsVisibleTexels() const { return m_VisibleTexelsKnown; }
    static const int VISIBILITY_TILE = 4;
    // Said while a write lock is held: that lock changes only pixels inside
    // the rectangle (texture pixels), so the next upload may send only the
    // rectangles so marked since the last one. A write lock that says nothing
    // still sends the whole texture.
    void LimitWriteToRect(int x, int y, int w, int h);
    // Changes whenever the texture's texels may have changed (made, uploaded
    // or drawn into); never the same for two different contents. Main thread.
    uint64_t GetContentVersion() const { return m_ContentVersion; }

protected:
    bool DoLock(eLockType type) override;
    bool DoUnlock() override;
    // Uploads the pixel buffer into the bound texture: the whole texture when
    // allocate is set (made from nothing when there are no pixels).
    virtual void UploadPixels(bool allocate);
    // Whether the pixels may be given back after a whole upload; not for
    // textures that GL draws into, whose memory copy is merged with them.
    virtual bool MayLeavePixelsInTexture() const { return true; }

    std::shared_ptr<GLTextureID> m_TextureID;
    bool m_Changed;
    PixelBuffer m_Pixels;
    bool m_NearestSampling = false;
    bool m_OnlyOpaqueTexels = false;
    // Which tiles of the texture hold a visible texel (see NarrowToVisibleTexels), row by row.
    bool m_VisibleTexelsKnown = false;
    std::vector<uint8_t> m_VisibleTiles;
    int m_TileColumns = 0;
    int m_TileRows = 0;
    uint64_t m_ContentVersion = 0;
    // Finds again whether the tiles that meet the rectangle of the pixel
    // buffer (texture pixels, half open) hold a visible texel.
    void FindVisibleTiles(int left, int top, int right, int bottom);
    // A version no texture had before.
    static uint64_t NextContentVersion();

private:
    // Where the pixels are. The moves between places, each made in one spot:
    //   None, InMemory <- construction (InMemory when it got its buffer)
    //   InMemory -> Packed         PackUntilUsed: no texture, not locked, not kept
    //   Packed -> InMemory         Unpack (a failure leaves them packed)
    //   InMemory -> OnlyInTexture  LeavePixelsInTexture, after a whole upload
    //   OnlyInTexture -> InMemory  ReadPixelsBack, which keeps them from then on
    //   OnlyInTexture -> Packed    PackTextureAway, which lets the texture go
    enum class Residence : uint8_t
    {
        None,          // no pixels: made without a buffer, or refused its memory
        InMemory,      // m_Pixels holds them; nothing else does
        Packed,        // m_Packed holds them run-length packed; m_Pixels is empty
        OnlyInTexture, // the texture on m_DrawingThread is their only copy
    };

    // Sends the changed rectangle only; top-down textures with pixels only.
    void UploadChangedRect();
    // After a whole upload: gives the pixels back unless something may read
    // or write them again. Main thread, with the texture bound.
    void LeavePixelsInTexture();
    // Brings pixels that are only in the texture back into memory, for good.
    // False, said once, without the texture or on another thread than the
    // one that drew it.
    bool ReadPixelsBack();
    // The texture's pixels, read into a new buffer; empty without the memory.
    PixelBuffer ReadTexture() const;
    // Keeps the pixels packed as well; false when that would not save an eighth.
    bool Pack(const uint32_t* pixels);
    // Brings packed pixels back into memory; false, said once, without the
    // memory for them (or with a packed form that does not hold them).
    bool Unpack();
    // Makes pixels the memory copy, the only one: any packed copy is dropped.
    void HoldInMemory(PixelBuffer pixels);

    // Made OnlyInTexture only on the drawing thread; read on any thread that
    // locks the data.
    std::atomic<Residence> m_Residence{Residence::None};
    bool m_KeepPixels = false;
    bool m_ReadBackRefusalSaid = false;
    std::thread::id m_DrawingThread;
    // The pixels while Packed, in PixelRuns' form, and its length in words.
    PixelBuffer m_Packed;
    size_t m_PackedWords = 0;
    bool m_UnpackRefusalSaid = false;

    // What the write locks since the last upload changed.
    bool m_WholeChanged = true;
    bool m_HasChangedRect = false;
    bool m_LimitedChangesOnly = false;
    int m_ChangedLeft = 0, m_ChangedTop = 0, m_ChangedRight = 0, m_ChangedBottom = 0;
    // The open write lock's own rectangle, when it gave one.
    bool m_WriteLockOpen = false;
    bool m_WriteLockLimited = false;
    int m_LockLeft = 0, m_LockTop = 0, m_LockRight = 0, m_LockBottom = 0;
};
} // namespace TZ2
