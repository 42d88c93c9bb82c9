// Decoding PNG and JPEG pictures from memory and copying them into image data and masks.
#include <cstdint>
#include <cstring>
#include <memory>

#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageLoader.h"

namespace
{
// Larger pictures are only preloaded: the image resources check the size
// against the texture limit before they decode anything.
const int64_t MAX_PIXELS = 1 << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    // An exact copy, so that reading past the input is caught.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size ? size : 1]);
    if (size)
        std::memcpy(bytes.get(), data, size);
    TZ2::ImageLoader loader("fuzz", bytes.get(), static_cast<int>(size));
    int width = 0, height = 0;
    if (!loader.GetImageSize(width, height) || width <= 0 || height <= 0 ||
        static_cast<int64_t>(width) * height > MAX_PIXELS)
        return 0;
    if (!loader.Load())
        return 0;
    auto image = std::make_shared<TZ2::ImageDataOpenGL>(nullptr, "fuzz", width + 2, height + 2, width + 2,
                                                        height + 2, true, false);
    bool found = false;
    loader.CopyFileToImage(0, 0, width, height, image, 1, 1, true, false, 0x00FFFFFF, found, true);
    loader.CopyFileToImage(0, 0, width, height, image, 1, 1, false, true, 0x00FFFFFF, found, true);
    delete loader.CreateMaskFromPng(TZ2::MASK_ALPHA);
    delete loader.CreateMaskFromPng(TZ2::MASK_COLOR_LUT);
    return 0;
}
