#pragma once

#include <memory>
#include <string>
#include <vector>

#include "window/GameWindowHeadless.h"
#include "input/InputHandler.h"
#include "message/MessageSender.h"
#include "scene/SyntheticInput.h"
#include "scene/TestFrameDriver.h"
#include "sprite/SpriteFixture.h"

namespace TZ2
{
class Button;
class Label;
class Sound;
} // namespace TZ2

// The sprite fixture with the widgets: the factories "Button", "Label" and
// "LabelStyle", the application's message bus, a focused game window of 1024
// by 768 (the headless one unless a test installs another) and the input
// handler on the game tree, so that widgets get their input through the real
// handler in the frame driver's input step. Every sound play is recorded.
//
// UseWidgetResources adds to the strip resources the section "widgets": the
// generated button strip "button" (four 96 by 40 frames: normal, hover,
// pressed, disabled), the box fonts "box" (with U+2026) and "boxdots"
// (without it), the game's generated DejaVu font "ui", the generated caret
// "caret" (2 by 16, white) and the generated click sound three times, as
// "click", "over" and "denied".
//
// The box fonts: every glyph 8 pixels wide and 8 high with a glyph padding
// of 2, so a character height of 12; line height 14; baseline 10; a space as
// wide as a glyph. A text of n characters measures 8n + 4.
//
// For styled text the section also holds "bigbox", a box font of 12 by 16
// glyphs with a padding of 2 (character height 20, line height 24, baseline
// 16; n characters measure 12n + 4), whose sheet is a mask, so that layer
// colours show, and the images "icon" (16 by 16, green)
// and "tall" (16 by 48, blue).
class WidgetFixture : public SpriteFixture
{
public:
    struct Play
    {
        const TZ2::Sound* sound;
        float volume;
        float panning;
        float pitch;
        bool loop;
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // The strip resources and the widget section, loaded through the renderer.
    void UseWidgetResources(const std::shared_ptr<TZ2::Renderer>& renderer = nullptr);
    // Writes the box font's description store and sheet into dir.
    static void WriteBoxFont(const std::string& dir, bool withEllipsis);
    // The same for a box font of another sheet, glyph size, line height and
    // baseline; a mask sheet takes the layer colours a label gives it.
    static void WriteBoxFont(const std::string& dir, bool withEllipsis, const std::string& sheet, int glyphWidth,
                             int glyphHeight, int lineHeight, int baseline, bool mask);

    // The plays since the last call.
    std::vector<Play> TakePlays();
    // The same as names of the widget section's sounds ("?" for another sound).
    std::vector<std::string> TakePlayedNames();

    // The bus and the window the input comes through; display tests give their own.
    virtual std::shared_ptr<TZ2::MessageSender> MakeBus();
    virtual std::shared_ptr<TZ2::GameWindow> MakeWindow(const std::shared_ptr<TZ2::MessageSender>& bus);
    // The cursor type the window shows now.
    int CursorType() const;

    // Sends nothing: runs one frame of the driver (input, tick, purge).
    void Frame() { m_Driver.Frame(16); }

    std::shared_ptr<TZ2::MessageSender> m_Bus;
    std::shared_ptr<TZ2::GameWindow> m_Window;
    std::shared_ptr<TZ2::InputHandler> m_InputHandler;
    std::unique_ptr<SyntheticInput> m_Input;
    TestFrameDriver m_Driver;

private:
    static std::vector<Play>& Plays();
};
