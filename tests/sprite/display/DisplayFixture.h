#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "graphics/Graphics.h"
#include "media/display/SuiteWindow.h"
#include "scene/TestFrameDriver.h"

const int WIDTH = SuiteWindow::WIDTH;
const int HEIGHT = SuiteWindow::HEIGHT;

struct Rgb
{
    int r, g, b;
    bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

// Channels equal within the tolerance.
::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance = 3);

// The back buffer, rows from the top.
class Shot
{
public:
    Shot();

    Rgb At(int x, int y) const;
    // The same as 0xRRGGBB.
    uint32_t Hex(int x, int y) const;
    bool IsBlack(int x, int y) const;
    // Pixels that are not black inside the rectangle.
    int Lit(int left, int top, int right, int bottom) const;
    // The most frequent bright colour in the rectangle: a caption's body,
    // without its dark outline and the blends at the edges.
    Rgb Dominant(int left, int top, int right, int bottom) const;

    // Into the build tree's test output; opaque as the window shows it, or
    // with the alpha GL read back.
    std::string Save(const std::string& name, bool opaque = false) const;

private:
    std::vector<unsigned char> m_Pixels;
};

// A sprite fixture on the suite's window and renderer.
template <class Fixture>
class DisplayFixture : public Fixture
{
protected:
    static void TearDownTestSuite() { SuiteWindow::Close(); }

    // Fails without a display; else makes the window's context current and
    // gives the renderer to the application.
    void UseDisplay()
    {
        ASSERT_TRUE(SuiteWindow::Ready()) << "these tests need a display (xvfb-run or SDL_VIDEODRIVER=offscreen)";
        ASSERT_TRUE(SuiteWindow::s_Window->GLMakeCurrent());
        TZ2::g_App->m_Renderer = SuiteWindow::s_Renderer;
    }

    void TearDown() override
    {
        // The renderer is the suite's: the application's teardown must not clean it up.
        if (TZ2::g_App)
            TZ2::g_App->m_Renderer.reset();
        Fixture::TearDown();
    }

    // The background, then the tree through the driver's render step; check
    // looks at the graphics before the batch ends.
    void DrawTree(TestFrameDriver& driver, const TZ2::Color& background,
                  const std::function<void(TZ2::Graphics&)>& check = nullptr)
    {
        TZ2::Graphics& g = *SuiteWindow::s_Renderer->GetBackBufferGraphics();
        ASSERT_TRUE(g.BeginBatch());
        g.ResetSettings();
        g.SetColorAndAlpha(background);
        g.Clear();
        driver.Render(g);
        if (check)
            check(g);
        ASSERT_TRUE(g.EndBatch());
    }
};

// A widget fixture whose input comes through the suite's window and bus.
template <class Fixture>
class WidgetDisplayFixture : public DisplayFixture<Fixture>
{
protected:
    std::shared_ptr<TZ2::MessageSender> MakeBus() override
    {
        return SuiteWindow::s_Bus ? SuiteWindow::s_Bus : Fixture::MakeBus();
    }
    std::shared_ptr<TZ2::GameWindow> MakeWindow(const std::shared_ptr<TZ2::MessageSender>& bus) override
    {
        return SuiteWindow::s_Window ? SuiteWindow::s_Window : Fixture::MakeWindow(bus);
    }
};
