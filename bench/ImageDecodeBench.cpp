// Decoding pictures as the image resources do: Preload, Load and
// CopyFileToImage into managed image data, without GL. Reports Mpixel/s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "graphics/ImageData.h"
#include "graphics/ImageLoader.h"
#include "graphics/RendererOpenGL.h"

using namespace TZ2;

namespace
{
// MakeArt's ramps rely on this size: halving a coordinate of 0 to 511 gives 0 to 255, a full byte.
const int SIDE = 512;
const int PICTURES_PER_KIND = 8;

enum eArt
{
    ART_FLAT,
    ART_GRADIENT,
    ART_NOISE,
};

// Flat art: a few coloured shapes on a plain ground. Gradients: smooth ramps
// of colour and alpha. Noise: every pixel random.
std::vector<uint32_t> MakeArt(eArt art, unsigned seed)
{
    // Pixels are packed as alpha, red, green, blue from the highest byte down, the layout the
    // shifts in WritePng and WriteJpeg take apart.
    std::vector<uint32_t> pixels(static_cast<size_t>(SIDE) * SIDE);
    // The added 1 gives seed 0 a nonzero start. Unsigned arithmetic wraps at 32 bits, and the same
    // seed gives the same picture in every run.
    uint32_t random = seed * 2654435761u + 1;
    for (int y = 0; y < SIDE; ++y)
    {
        for (int x = 0; x < SIDE; ++x)
        {
            uint32_t p = 0;
            switch (art)
            {
            case ART_FLAT:
            {
                // The disc test compares squared distances, so no root is needed: the radius is
                // 512 / 3 = 170 and the limit 28900. Bars are 48 pixels wide and repeat every 144;
                // with seed 0 they cover x 0 to 47, then 144 to 191. The disc wins where both
                // apply, and the rest is fully transparent.
                const int cx = x - SIDE / 2, cy = y - SIDE / 2;
                const bool disc = cx * cx + cy * cy < (SIDE / 3) * (SIDE / 3);
                const bool bar = ((x + static_cast<int>(seed) * 13) / 48) % 3 == 0;
                p = disc ? 0xFFE04020u : bar ? 0xC02060E0u : 0x00000000u;
                break;
            }
            case ART_GRADIENT:
                // Alpha falls from 255 in the top row to 0 in the bottom one. The division binds
                // tighter than the mask, which keeps green inside its byte: with seed 3 the last
                // pixel gives (511 + 511 + 3) / 4 = 256, which wraps to 0.
                p = (static_cast<uint32_t>(255 - y / 2) << 24) | (static_cast<uint32_t>(x / 2) << 16) |
                    (static_cast<uint32_t>((x + y + seed) / 4 & 0xFF) << 8) | static_cast<uint32_t>(y / 2);
                break;
            case ART_NOISE:
                random = random * 1664525u + 1013904223u;
                p = random;
                break;
            }
            pixels[static_cast<size_t>(y) * SIDE + x] = p;
        }
    }
    return pixels;
}

// Writes one picture as an 8-bit PNG, row by row. Without alpha the colour bytes are stored as
// they are, not blended, so the transparent ground of the flat art turns black.
void WritePng(const std::string& path, const std::vector<uint32_t>& pixels, bool alpha)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this has to be set before the writing calls
    // that follow. A failed write ends the program instead of leaving a broken picture to be
    // measured.
    if (setjmp(png_jmpbuf(png)))
        std::abort();
    png_init_io(png, file);
    png_set_IHDR(png, info, SIDE, SIDE, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Sized for four bytes a pixel; without alpha the first 1536 of the 2048 bytes are used.
    std::vector<png_byte> row(SIDE * 4);
    for (int y = 0; y < SIDE; ++y)
    {
        png_byte* out = row.data();
        for (int x = 0; x < SIDE; ++x)
        {
            const uint32_t p = pixels[static_cast<size_t>(y) * SIDE + x];
            *out++ = static_cast<png_byte>(p >> 16);
            *out++ = static_cast<png_byte>(p >> 8);
            *out++ = static_cast<png_byte>(p);
            if (alpha)
                *out++ = static_cast<png_byte>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Writes the same pixels as a JPEG of quality 85, leaving out alpha, which the format does not
// hold.
void WriteJpeg(const std::string& path, const std::vector<uint32_t>& pixels)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager must be in place before the compressor is created, because creating it can
    // already report errors. The standard one ends the process on a fatal error.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = SIDE;
    info.image_height = SIDE;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality comes
    // afterwards, or the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(SIDE * 3);
    // jpeg_write_scanlines advances next_scanline itself, so it serves both as the loop's counter
    // and as the row to fetch.
    while (info.next_scanline < info.image_height)
    {
        JSAMPLE* out = row.data();
        for (int x = 0; x < SIDE; ++x)
        {
            const uint32_t p = pixels[static_cast<size_t>(info.next_scanline) * SIDE + x];
            *out++ = static_cast<JSAMPLE>(p >> 16);
            *out++ = static_cast<JSAMPLE>(p >> 8);
            *out++ = static_cast<JSAMPLE>(p);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

// These are constructed before main, and RemovePictures is registered later, so at exit it runs
// while they still exist.
std::string g_Folder;
std::vector<std::string> g_Rgba, g_Rgb, g_Jpeg;

void RemovePictures()
{
    for (const std::vector<std::string>* files : {&g_Rgba, &g_Rgb, &g_Jpeg})
        for (const std::string& file : *files)
            std::remove(file.c_str());
    // rmdir removes only an empty folder, so the files have to be deleted first.
    rmdir(g_Folder.c_str());
}

// The set of one kind: flat art, gradients and noise, written once per run.
const std::vector<std::string>& Pictures(const std::string& kind)
{
    std::string& folder = g_Folder;
    std::vector<std::string>&rgba = g_Rgba, &rgb = g_Rgb, &jpeg = g_Jpeg;
    // An empty folder name means that nothing has been written yet. The first call writes all
    // three sets, 24 files, whichever kind it asks for; later calls just pick a list.
    if (folder.empty())
    {
        // mkdtemp replaces the six X characters in place, so the name has to be a writable array.
        char name[] = "/tmp/quarrix-image-bench-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        folder = name;
        std::atexit(RemovePictures);
        // Three flat pictures, three gradients and two of noise. The index also serves as the
        // seed, so pictures of the same art differ.
        const eArt arts[PICTURES_PER_KIND] = {ART_FLAT,     ART_FLAT,     ART_FLAT,  ART_GRADIENT,
                                              ART_GRADIENT, ART_GRADIENT, ART_NOISE, ART_NOISE};
        for (int i = 0; i < PICTURES_PER_KIND; ++i)
        {
            const std::vector<uint32_t> pixels = MakeArt(arts[i], static_cast<unsigned>(i));
            const std::string base = folder + "/" + std::to_string(i);
            rgba.push_back(base + "-rgba.png");
            WritePng(rgba.back(), pixels, true);
            rgb.push_back(base + "-rgb.png");
            WritePng(rgb.back(), pixels, false);
            jpeg.push_back(base + ".jpg");
            WriteJpeg(jpeg.back(), pixels);
        }
    }
    // Any kind other than "rgba" or "rgb" yields the JPEG set.
    return kind == "rgba" ? rgba : kind == "rgb" ? rgb : jpeg;
}

void DecodeFiles(benchmark::State& state, const std::vector<std::string>& files);

// Pictures runs before the measuring loop starts, so writing the files is not timed.
void Decode(benchmark::State& state, const std::string& kind) { DecodeFiles(state, Pictures(kind)); }

// Decodes the whole list once per iteration, with a new loader for each file so that nothing
// carries over from the previous pass. The first failure marks the benchmark as failed and ends
// it.
void DecodeFiles(benchmark::State& state, const std::vector<std::string>& files)
{
    RendererOpenGL renderer(nullptr, std::shared_ptr<GameWindow>());
    int64_t pixels = 0;
    int64_t beyondTextures = 0;
    for (auto _ : state)
    {
        for (const std::string& file : files)
        {
            ImageLoader loader(file, nullptr, 0);
            int width = 0, height = 0;
            if (!loader.Preload() || !loader.GetImageSize(width, height))
            {
                state.SkipWithError("decoding failed");
                return;
            }
            // As an image resource of one frame does it: PNGs straight into
            // the image's pixels, other pictures through the loader's rows;
            // a picture beyond the largest texture as separate frames of at
            // most that size, as a resource then makes them.
            bool alphaFound = false;
            std::shared_ptr<ImageData> data;
            if (!renderer.CheckMaxTextureSize(width, height))
            {
                if (!loader.Load())
                {
                    state.SkipWithError("decoding failed");
                    return;
                }
                const int side = Renderer::MAX_TEXTURE_SIZE;
                // Walks the picture in tiles, row by row. The last column and row take what
                // remains: a picture two and a half sides wide gives widths of side, side and half
                // a side. Assigning data drops this loop's hold on the previous tile, and the last
                // one stays for the use after the branches.
                for (int y = 0; y < height; y += side)
                    for (int x = 0; x < width; x += side)
                    {
                        const int w = std::min(side, width - x), h = std::min(side, height - y);
                        data = renderer.CreateImageDataManaged(file, w, h, false, false);
                        if (!data ||
                            !loader.CopyFileToImage(x, y, w, h, data, 0, 0, false, false, 0x00FFFFFF, alphaFound, true))
                        {
                            state.SkipWithError("copying a frame failed");
                            return;
                        }
                        benchmark::DoNotOptimize(data->GetPixelData());
                    }
                ++beyondTextures;
            }
            else if (loader.CanDecodePngInto())
            {
                // The image is created first because the decoder writes directly into its pixels,
                // with no copying step afterwards.
                data = renderer.CreateImageDataManagedToFill(file, width, height);
                if (!loader.DecodePngInto(data.get(), 1, 1, false, 0x00FFFFFF, true, alphaFound))
                {
                    state.SkipWithError("decoding failed");
                    return;
                }
            }
            else
            {
                data = renderer.CreateImageDataManaged(file, width, height, false, false);
                if (!loader.Load() ||
                    !loader.CopyFileToImage(0, 0, width, height, data, 0, 0, false, false, 0x00FFFFFF, alphaFound, true))
                {
                    state.SkipWithError("decoding failed");
                    return;
                }
            }
            benchmark::DoNotOptimize(data->GetPixelData());
            // Counts the picture's own size, however many frames it was cut into, so the rates of
            // the three branches compare.
            pixels += static_cast<int64_t>(width) * height;
        }
    }
    // The rate divides by the measured time: eight pictures of 512x512 are about 2.1 Mpixel, so a
    // pass of 10 ms reports about 210.
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsRate);
    // Each pass sees the same files, so the division leaves the number of oversized pictures in
    // one pass. The check avoids dividing by zero.
    if (state.iterations() > 0)
        state.counters["beyond_texture"] = static_cast<double>(beyondTextures / state.iterations());
}

// Every PNG of the game's data folder and of the demo's beside it.
const std::vector<std::string>& DataPngs()
{
    // The initializer of a static local runs once, so the folders are searched on the first call
    // and later calls return the same list.
    static const std::vector<std::string> files = [] {
        namespace fs = std::filesystem;
        std::vector<std::string> found;
        const fs::path data(QUARRIX_DATA_DIR);
        for (const fs::path& root : {data, data.parent_path() / "demo" / "data"})
        {
            // A missing folder is passed over, since the iterator would throw on it.
            if (!fs::is_directory(root))
                continue;
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
            {
                // The comparison is case-sensitive, so a file ending in .PNG is not picked up.
                if (entry.is_regular_file() && entry.path().extension() == ".png")
                    found.push_back(entry.path().string());
            }
        }
        // Directory order is unspecified; sorting gives both benchmarks the same fixed sequence.
        std::sort(found.begin(), found.end());
        return found;
    }();
    return files;
}

// The baseline: libpng's simplified API decoding the same files to RGBA into
// one buffer sized as needed.
void BM_DecodeDataPngs_PlainLibpng(benchmark::State& state)
{
    const std::vector<std::string>& files = DataPngs();
    if (files.empty())
    {
        state.SkipWithError("no PNG in the build's data folder");
        return;
    }
    // Kept outside the loop: shrinking a vector keeps its capacity, so once the largest picture
    // has been read no further allocation is needed.
    std::vector<png_byte> buffer;
    int64_t pixels = 0;
    for (auto _ : state)
    {
        for (const std::string& file : files)
        {
            // libpng requires the structure to be zeroed and its version set before reading
            // begins.
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_file(&image, file.c_str()))
            {
                state.SkipWithError("decoding failed");
                return;
            }
            // The format has to be chosen before the size is computed, as it decides the bytes per
            // pixel: 512x512 in RGBA takes 1048576 bytes.
            image.format = PNG_FORMAT_RGBA;
            buffer.resize(PNG_IMAGE_SIZE(image));
            if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr))
            {
                state.SkipWithError("decoding failed");
                return;
            }
            benchmark::DoNotOptimize(buffer.data());
            pixels += static_cast<int64_t>(image.width) * image.height;
        }
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsRate);
}

// The same files through the engine's loader into managed image data.
void BM_DecodeDataPngs_Loader(benchmark::State& state)
{
    if (DataPngs().empty())
    {
        state.SkipWithError("no PNG in the build's data folder");
        return;
    }
    DecodeFiles(state, DataPngs());
    state.counters["files"] = static_cast<double>(DataPngs().size());
}

void BM_DecodePngRgba(benchmark::State& state) { Decode(state, "rgba"); }
void BM_DecodePngRgb(benchmark::State& state) { Decode(state, "rgb"); }
void BM_DecodeJpeg(benchmark::State& state) { Decode(state, "jpeg"); }
} // namespace

// With real time the rates are taken from the wall clock, so time spent waiting for file reads
// counts as well.
BENCHMARK(BM_DecodePngRgba)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodePngRgb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeDataPngs_PlainLibpng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeDataPngs_Loader)->Unit(benchmark::kMillisecond)->UseRealTime();
