#pragma once

// Small real media files of every kind the resource lists name, written into
// a data folder by the targets that load resources. The seed lists name
// exactly these files (scripts/fuzz-corpora maps every file name onto them).
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"

namespace FuzzSamples
{
inline const char* const kParticles = R"(<?xml version="1.0" encoding="UTF-8"?>
<particles version="1">
  <texture name="star" shape="star" size="16"/>
  <emitter name="burst">
    <layer texture="star" blend="add" max="8">
      <emission burst="4" duration="0"/>
      <motion speed="40" spread="360"/>
      <life min="0.2" max="0.4"/>
      <size start="8" end="2"/>
      <color> <key at="0" value="#FFFFE0"/> </color>
    </layer>
  </emitter>
</particles>
)";

inline const char* const kFont = R"(<?xml version="1.0" encoding="utf-8" ?>
<root><Node id="font"><Float id="spacewidth">4</Float><Float id="lineheight">8</Float><Float id="baseline">6</Float>
<Vector id="chars">
<Node c="A" width="4" sw="4" sh="8" bx="0" by="0" />
<Node c="B" width="4" sw="4" sh="8" bx="0" by="0" />
</Vector>
<Vector id="layers">
<Node image="body.png" padding="1" color="-1"><Vector id="chars">
<Node c="A" sx="0" sy="0" /><Node c="B" sx="4" sy="0" />
</Vector></Node>
</Vector></Node></root>
)";

inline const char* const kSyncPoints = R"(<?xml version="1.0" encoding="utf-8" ?>
<root><Vector id="SyncPoints"><Node value="100" /><Node value="300" /></Vector></root>
)";

// A picture of that size with a gradient in every channel, RGBA or grey.
inline std::string Png(int width, int height, bool alpha)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_GRAY;
    const int channels = alpha ? 4 : 1;
    std::vector<png_byte> pixels(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<png_byte>(i * 7);
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        std::abort();
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, &bytes[0], &size, 0, pixels.data(), 0, nullptr))
        std::abort();
    bytes.resize(size);
    return bytes;
}

inline void Put16(std::string& bytes, unsigned value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

inline void Put32(std::string& bytes, unsigned value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// 400 frames of 16-bit mono at 8000 Hz.
inline std::string Wav()
{
    const unsigned frames = 400;
    std::string bytes = "RIFF";
    Put32(bytes, 36 + frames * 2);
    bytes += "WAVEfmt ";
    Put32(bytes, 16);
    Put16(bytes, 1);
    Put16(bytes, 1);
    Put32(bytes, 8000);
    Put32(bytes, 16000);
    Put16(bytes, 2);
    Put16(bytes, 16);
    bytes += "data";
    Put32(bytes, frames * 2);
    for (unsigned i = 0; i < frames; ++i)
        Put16(bytes, (i * 1200) & 0xFFFF);
    return bytes;
}

// images/a.png (RGBA), images/b.png (grey, for masks), fonts/a/font.xml with
// its layer picture, sounds/a.wav, music/points.xml (sync points),
// particles/a.xml and scripts/a.lua.
inline void WriteMediaFiles(const std::string& folder)
{
    const std::string picture = Png(16, 8, true);
    FuzzSupport::WriteFile(folder + "/images/a.png", picture);
    FuzzSupport::WriteFile(folder + "/images/b.png", Png(16, 8, false));
    FuzzSupport::WriteFile(folder + "/fonts/a/body.png", picture);
    FuzzSupport::WriteFile(folder + "/fonts/a/font.xml", kFont);
    FuzzSupport::WriteFile(folder + "/sounds/a.wav", Wav());
    FuzzSupport::WriteFile(folder + "/music/points.xml", kSyncPoints);
    FuzzSupport::WriteFile(folder + "/particles/a.xml", kParticles);
    FuzzSupport::WriteFile(folder + "/scripts/a.lua", "return 1\n");
}
} // namespace FuzzSamples
