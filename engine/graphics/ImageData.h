#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/Lockable.h"

namespace TZ2
{
class ImageManager;
class Mutex;

// One block of pixels and its texture. Pixels are 0xAARRGGBB words, rows from
// the top, each row GetPitch() bytes; the picture is the top-left image size
// of the texture-sized buffer. Made and filled on the loader thread, drawn on
// the main thread, released on either.
class ImageData : public Lockable
{
public:
    ImageData(ImageManager* manager, const std::string& name, int imageWidth, int imageHeight, int textureWidth,
              int textureHeight, bool managed);
    ~ImageData() override;
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    // Marks the data flushed and drops its locks without unlocking.
    virtual void Flush();
    virtual void Restore();
    virtual void DestroyTexture();
    virtual bool HasPixelData() const;
    virtual uint32_t* GetPixelData() = 0;
    // Whether the texture keeps its rows bottom-up (filled by drawing into it).
    virtual bool IsTextureBottomUp() const { return false; }
    // Said once the pixels are filled and nothing looks at them before they
    // are first drawn: until then the data may hold them in a smaller form.
    virtual void PackUntilUsed() {}

    // The image manager's current time becomes the last use time.
    void UpdateLastUseTime();
    // Writes transparent white over the picture plus one more column and row
    // where the texture is larger, so that filtering at its edges meets
    // transparent pixels. False when the data cannot be locked.
    bool ClearImageArea();

    const std::string& GetName() const { return m_Name; }
    int GetBytesPerPixel() const { return m_BytesPerPixel; }
    int GetPitch() const { return m_Pitch; }
    int GetImageWidth() const { return m_ImageWidth; }
    int GetImageHeight() const { return m_ImageHeight; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }
    bool IsManaged() const { return m_Managed; }
    bool IsFlushed() const { return m_Flushed; }
    bool UsesAlpha() const { return m_UsesAlpha; }
    void SetUsesAlpha(bool usesAlpha) { m_UsesAlpha = usesAlpha; }
    bool IsMaskOnly() const { return m_MaskOnly; }
    void SetMaskOnly(bool maskOnly) { m_MaskOnly = maskOnly; }
    uint64_t GetLastUseTime() const { return m_LastUseTime; }
    void SetLastUseTime(uint64_t time) { m_LastUseTime = time; }
    ImageManager* GetImageManager() const { return m_ImageManager; }
    // For data that another thread writes into while it is drawn (the particle
    // atlases): the writer holds this lock from its write lock to its unlock,
    // and the renderer holds it while it uploads the pixels and clears the
    // changed state. Set before the data is shared.
    void SetUploadLock(std::shared_ptr<Mutex> lock) { m_UploadLock = std::move(lock); }
    const std::shared_ptr<Mutex>& GetUploadLock() const { return m_UploadLock; }

protected:
    int m_BytesPerPixel;
    int m_Pitch;
    bool m_Managed;
    bool m_Flushed;
    std::string m_Name;
    int m_ImageWidth;
    int m_ImageHeight;
    int m_TextureWidth;
    int m_TextureHeight;
    bool m_UsesAlpha;
    bool m_MaskOnly;
    uint64_t m_LastUseTime;
    ImageManager* m_ImageManager;
    std::shared_ptr<Mutex> m_UploadLock;
};
} // namespace TZ2
