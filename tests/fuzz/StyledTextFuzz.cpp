// Styled-text mark-up: any text laid out by a styled label with a box font,
// once with each wrap style, and again after escaping, which must show the
// text as one run of words without running a tag. Each word is a label of its
// own, measured as it is placed, so a long input costs thousands of labels:
// only the first MAX_TEXT bytes are laid out (scripts/test and scripts/fuzz
// also keep inputs that short), which reaches every tag at hundreds of inputs
// a second instead of a few dozen.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/BitmapFont.h"
#include "graphics/FontLayer.h"
#include "io/PropertyStore.h"
#include "sprite/LabelStyle.h"
#include "FuzzSupport.h"

namespace
{
const size_t MAX_TEXT = 1024;

std::shared_ptr<TZ2::BitmapFont> MakeFont()
{
    std::string glyphs;
    for (unsigned code = 0x21; code <= 0x7E; ++code)
        glyphs += "<Node c=\"#" + std::to_string(code) + "\" width=\"8\" sw=\"8\" sh=\"8\" bx=\"0\" by=\"0\" />";
    const std::string text = "<root><Node id=\"font\"><Float id=\"spacewidth\">8</Float>"
                             "<Float id=\"lineheight\">14</Float><Float id=\"baseline\">10</Float>"
                             "<Vector id=\"chars\">" +
                             glyphs + "</Vector><Vector id=\"layers\" /></Node></root>";
    TZ2::PropertyStore store;
    if (!store.ParseFromBuffer(text.c_str()))
        std::abort();
    auto font = std::make_shared<TZ2::BitmapFont>(store.GetNode("font").get(), nullptr);
    font->AddLayer(std::make_shared<TZ2::FontLayer>(nullptr, 2.0f, TZ2::Color::White));
    return font;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A colour tag for a layer the font lacks says so each time; a run would
    // write millions of lines.
    static const bool quiet = (FuzzSupport::InstallQuietPlatform(), true);
    (void)quiet;
    static const std::shared_ptr<TZ2::BitmapFont> font = MakeFont();
    const TZ2::UTF8String text(std::string(reinterpret_cast<const char*>(data), std::min(size, MAX_TEXT)));
    for (int wrap : {TZ2::WRAP_AUTO_WIDTH, TZ2::WRAP_WORD, TZ2::WRAP_TRUNCATE})
    {
        TZ2::SmartPtr<TZ2::LabelStyle> label(new TZ2::LabelStyle(font, 0, 0, 120, 0, wrap));
        label->SetAutoFitHeight(wrap == TZ2::WRAP_WORD);
        label->SetText(text);
        label->Update();
    }

    TZ2::SmartPtr<TZ2::LabelStyle> escaped(new TZ2::LabelStyle(font, 0, 0, 0, 0));
    escaped->SetText(TZ2::LabelStyle::EscapeMarkup(text));
    // An empty text is no change, and a second pass must see the escapes too.
    escaped->Update();
    // No tag ran: no image, nothing pushed, the width as it was (0 becomes 1).
    if (!escaped->GetInlineImages().empty() || !escaped->GetColorStack().empty() ||
        !escaped->GetFontStack().empty() || !escaped->GetWrapStyleStack().empty() ||
        !escaped->GetAlignVStack().empty() || !escaped->GetAlignHStack().empty() ||
        !escaped->GetTabStops().empty() || escaped->GetCurrentFont() != font || escaped->GetWidth() != 1)
        std::abort();
    return 0;
}
