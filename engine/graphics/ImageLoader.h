#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "graphics/MaskData.h"
#include "resources/Loader.h"

namespace TZ2
{
class ImageData;

// Decodes a PNG or JPEG file, from disk or from a buffer in memory, into rows
// of pixels and copies rectangles of them into image data or mask data as
// 0xAARRGGBB pixels. Preloading reads only the header; loading decodes every
// row and keeps them until Unload. Resources on one file share one loader.
class ImageLoader : public Loader
{
public:
    enum eImageType
    {
        IMAGE_TYPE_UNKNOWN = -1,
        IMAGE_TYPE_PNG = 0,
        IMAGE_TYPE_JPEG = 1,
        IMAGE_TYPE_J2K = 2,
    };

    struct PngData;
    struct JpegData;
    struct J2kData;

    // A null buffer makes the loader read the file itself; a buffer is not
    // owned and must outlive the loader's use.
    ImageLoader(const std::string& name, unsigned char* buffer, int size);
    ~ImageLoader() override;
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // Opens the source and reads the header; true when already preloaded.
    bool Preload() override;
    // Decodes every row; true when already loaded. A failure unloads.
    bool Load() override;
    // Back to new: states dropped, file closed.
    bool Unload() override;
    // Another image loader of the same name (byte for byte).
    bool Equals(Loader* other) override;

    // The size the header gives; false when the file cannot be preloaded.
    bool GetImageSize(int& width, int& height);
    // Why the last Preload or Load failed: the decoding library's own message
    // where it gave one; empty while nothing failed.
    const std::string& GetErrorText() const { return m_ErrorText; }
    // From the buffer's first bytes when there is one, else from the file's.
    int DetermineImageType();
    static int DetermineImageTypeByFileHeader(const unsigned char* bytes, int count);
    static int DetermineImageTypeByExtension(const std::string& name);

    // Copies the decoded rectangle (srcX, srcY, width, height) to (dstX, dstY)
    // of data. With fromMask the file is a mask: each pixel is colour with the
    // file's first channel (or its alpha) as alpha. alphaFound is set (never
    // cleared) when a copied pixel is not opaque. False when the loader is not
    // loaded, the data cannot be locked, or a rectangle (with its border when
    // padding) leaves the picture or the data.
    bool CopyFileToImage(int srcX, int srcY, int width, int height, std::shared_ptr<ImageData> data, int dstX,
                         int dstY, bool padding, bool fromMask, unsigned int colour, bool& alphaFound,
                         bool opaqueInner);
    // The per-format copies; data is locked by the caller. False when a
    // rectangle leaves the picture or the data.
    bool CopyFromPng(int srcX, int srcY, int width, int height, ImageData* data, int dstX, int dstY, bool fromMask,
                     unsigned int colour, bool& alphaFound);
    bool CopyFromJpeg(int srcX, int srcY, int width, int height, ImageData* data, int dstX, int dstY,
                      bool fromMask, unsigned int colour, bool& alphaFound);
    bool CopyFromJ2k(int srcX, int srcY, int width, int height, ImageData* data, int dstX, int dstY, bool fromMask,
                     unsigned int colour, bool& alphaFound);

    // Whether DecodePngInto can run: a PNG that is preloaded but not loaded.
    bool CanDecodePngInto();
    // Decodes the PNG straight into the rows of data, from (0, 0), with no
    // rows of the loader's own in between, then unloads (a later Load decodes
    // again). The pixels, alphaFound and the opaque inner pixels are what
    // CopyFileToImage without padding gives for each frame of a grid of
    // columns x rows equal frames that covers the picture. False when the
    // grid does not divide the picture, the picture does not fit the data,
    // the data cannot be locked or decoding fails (GetErrorText says why;
    // rows decoded so far stay written).
    bool DecodePngInto(ImageData* data, int columns, int rows, bool fromMask, unsigned int colour, bool opaqueInner,
                       bool& alphaFound);

    // Mask data of the whole picture, owned by the caller; null unless a PNG is loaded.
    MaskData* CreateMaskFromPng(eMaskType type);
    // Mask data of width x height with the source rectangle at (dstX, dstY);
    // null when a rectangle leaves the picture or the mask.
    MaskData* CreateMaskFromPng(int srcX, int srcY, int width, int height, eMaskType type, int dstX, int dstY);

    bool PreloadPng();
    bool PreloadJpeg();
    // JPEG 2000 is not supported: these make an empty state and fail.
    bool PreloadJ2k();
    bool LoadPng();
    bool LoadJpeg();
    bool LoadJ2k();

    const std::string& GetName() const { return m_Name; }
    bool IsLoaded() const { return m_Loaded; }

private:
    bool HasState() const { return m_Png || m_Jpeg || m_J2k; }

    std::string m_Name;
    FILE* m_File;
    unsigned char* m_Buffer;
    int m_BufferSize;
    bool m_Loaded;
    std::unique_ptr<PngData> m_Png;
    std::unique_ptr<JpegData> m_Jpeg;
    std::unique_ptr<J2kData> m_J2k;
    std::string m_ErrorText;

    // Keeps the decoder's message of a failed stage before its state goes.
    void KeepErrorText(const char* otherwise);
    // libpng's part of DecodePngInto, under its own setjmp: the picture's
    // rows as finished 0xAARRGGBB pixels at rowPointers, and found[r * columns
    // + c] set for each frame of the grid with a pixel that is not opaque.
    bool ReadPngInto(unsigned char** rowPointers, bool fromMask, unsigned int colour, int columns, int frameWidth,
                     int frameHeight, unsigned char* found);
};
} // namespace TZ2
