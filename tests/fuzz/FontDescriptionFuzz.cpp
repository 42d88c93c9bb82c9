// Font descriptions: the store's "font" node read into a bitmap font, then
// texts laid out, measured and shaped with it, whether or not the check
// accepts it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Keywords.h"
#include "graphics/BitmapFont.h"
#include "graphics/FontLayer.h"
#include "io/PropertyStore.h"
#include "math/Quad.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each refused description says why; a run would write thousands of lines.
    static const bool quiet = (FuzzSupport::InstallQuietPlatform(), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TZ2::PropertyStore store;
    if (!store.ParseFromBuffer(text.c_str()))
        return 0;
    std::shared_ptr<TZ2::PropertyNode> node = store.GetNode(TZ2::PROP_FONT);
    TZ2::BitmapFont::CheckDescription(node.get());
    TZ2::BitmapFont font(node.get(), nullptr);
    font.AddLayer(std::make_shared<TZ2::FontLayer>(nullptr, 2.0f, TZ2::Color::White));
    const TZ2::UTF8String samples[] = {"Hello, AV \xE2\x80\x9C\xE2\x80\x94\xE4\xB8\x80",
                                       TZ2::UTF8String(text.substr(0, 64))};
    for (const TZ2::UTF8String& sample : samples)
    {
        TZ2::FontCharPositions positions;
        font.GetCharacterDrawOffsets(sample, positions, 0.5f, -1, -1);
        if (positions.size() != sample.Length())
            std::abort();
        for (TZ2::eFontWidth kind : {TZ2::FONT_WIDTH_RIGHT, TZ2::FONT_WIDTH_PADDED, TZ2::FONT_WIDTH_ADVANCE})
            font.GetStringWidth(sample, 0, kind, 1, 3);
        TZ2::Quad quad;
        for (int i = 0; i < sample.Length(); ++i)
            font.GetCharacterShape(quad, *font.GetLayers()[0], static_cast<uint32_t>(sample.GetCharacter(i)));
    }
    return 0;
}
