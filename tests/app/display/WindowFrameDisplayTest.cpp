// The frame loop's drawing on a real window: a frame equal to the one shown is
// neither drawn nor presented, one that changes a little is drawn again only
// around the change, and either way the window is given what a whole frame
// gives it, pixel for pixel.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/display/FilledSprite.h"
#include "framework/TaskRender.h"
#include "graphics/Graphics.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/OpenGL.h"
#include "graphics/RendererOpenGL.h"
#include "message/Message.h"
#include "message/MessageSender.h"
#include "message/MessageData.h"
#include "node/GameTree.h"
#include "platform/PlatformBackend.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlPlatform.h"
#include "sprite/Sprite.h"
#include "window/GameWindowSDL.h"

using namespace TZ2;

namespace
{
const int WIDTH = 320;
const int HEIGHT = 240;
const double WINDOW_PIXELS = static_cast<double>(WIDTH) * HEIGHT;

// Counts what the window presents; the age of its back buffer may be set,
// as a driver that swaps between more buffers reports it.
class CountingWindow : public GameWindowSDL
{
public:
    explicit CountingWindow(std::shared_ptr<MessageSender> bus) : GameWindowSDL(std::move(bus), nullptr) {}
    void GLFlush() override
    {
        ++m_Presented;
        GameWindowSDL::GLFlush();
    }
    int GetBackBufferAge() override { return m_BackBufferAge >= 0 ? m_BackBufferAge : GameWindowSDL::GetBackBufferAge(); }
    int m_Presented = 0;
    int m_BackBufferAge = -1;
};

// Clears the window to its colour: the frame's base under everything.
class Backdrop : public Sprite
{
public:
    void Render(Graphics& graphics) override
    {
        graphics.ResetSettings();
        graphics.SetColorAndAlpha(GetColor());
        graphics.Clear();
    }
};

// Draws its picture at its place.
class PictureSprite : public Sprite
{
public:
    explicit PictureSprite(std::shared_ptr<ImageFrame> frame) : m_Frame(std::move(frame)) {}
    void Render(Graphics& graphics) override
    {
        graphics.ResetSettings();
        graphics.SetImageFrameAndShape(m_Frame);
        graphics.Draw(GetX(), GetY());
    }

private:
    std::shared_ptr<ImageFrame> m_Frame;
};

class WindowFrameDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<Platform::SdlPlatform>();
        ASSERT_TRUE(backend->IsVideoAvailable()) << "this test needs a display (xvfb-run)";
        Platform::InstallBackend(std::move(backend));
        m_Window = std::make_shared<CountingWindow>(std::make_shared<MessageSender>());
        m_Window->SetSize(WIDTH, HEIGHT);
        m_Window->Center();
        ASSERT_TRUE(m_Window->Create());
        m_Window->SetTitle("Quarrix window frames");
        m_Window->Show();
        m_Renderer = std::make_shared<RendererOpenGL>(nullptr, m_Window);
        ASSERT_EQ(m_Renderer->Initialize(), 0);
        ASSERT_TRUE(m_Window->GLMakeCurrent());

        m_Root = new GameTree(nullptr);
        Backdrop* backdrop = new Backdrop();
        backdrop->SetColor(Color(0.1f, 0.2f, 0.3f));
        GameTree::LinkNodeUnder(m_Root.get(), backdrop);
        const float boxes[3][4] = {{20, 20, 120, 90}, {90, 60, 150, 120}, {200, 150, 90, 70}};
        const Color colours[3] = {Color(0.6f, 1, 0.2f, 0.2f), Color(0.5f, 0.2f, 0.9f, 0.3f), Color(1, 1, 1, 0)};
        for (int i = 0; i < 3; ++i)
        {
            FilledSprite* box = new FilledSprite(boxes[i][0], boxes[i][1], boxes[i][2], boxes[i][3]);
            box->SetColor(colours[i]);
            GameTree::LinkNodeUnder(m_Root.get(), box);
        }
        m_Mover = new FilledSprite(40, 160, 30, 30);
        m_Mover->SetColor(Color(0.7f, 0.9f, 0.9f, 0.1f));
        GameTree::LinkNodeUnder(m_Root.get(), m_Mover);
        m_Task = std::make_shared<TaskRender>(m_Root.get(), m_Renderer);
    }

    void TearDown() override
    {
        m_Task.reset();
        m_Root = nullptr;
        if (m_Renderer)
            m_Renderer->Cleanup();
        m_Renderer.reset();
        if (m_Window)
            m_Window->RemoveWindow();
        m_Window.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
    }

    // One frame of the loop's drawing; the pixels it drew.
    double Frame()
    {
        m_Renderer->TakePixelsDrawn();
        m_Task->OnUpdate(20);
        return m_Renderer->TakePixelsDrawn();
    }

    // The back buffer, which holds what the window was last given; rows from the bottom.
    std::vector<unsigned char> Read(GLenum buffer)
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(WIDTH) * HEIGHT * 3);
        glFinish();
        glReadBuffer(buffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The same frame drawn whole, as the loop drew every frame before.
    std::vector<unsigned char> Whole()
    {
        m_Renderer->ForgetShownFrame();
        Frame();
        return Read(GL_BACK);
    }

    std::shared_ptr<CountingWindow> m_Window;
    std::shared_ptr<RendererOpenGL> m_Renderer;
    SmartPtr<GameTree> m_Root;
    FilledSprite* m_Mover = nullptr;
    std::shared_ptr<TaskRender> m_Task;
};

TEST_F(WindowFrameDisplay, AStillFrameIsNeitherDrawnNorPresentedAndTheWindowKeepsItsPicture)
{
    EXPECT_GE(Frame(), WINDOW_PIXELS) << "the first frame is drawn whole";
    ASSERT_EQ(m_Window->m_Presented, 1);
    const std::vector<unsigned char> shown = Read(GL_BACK);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Frame(), 0.0) << "frame " << i << " draws nothing";
    EXPECT_EQ(m_Window->m_Presented, 1) << "nor is it presented: the window keeps what it shows";
    EXPECT_TRUE(Read(GL_BACK) == shown) << "the back buffer holds the picture still, for a read-back";
    EXPECT_TRUE(Whole() == shown) << "the same as a frame drawn whole";
}

TEST_F(WindowFrameDisplay, WhatTheWindowLosesOrMayHaveLostMakesTheNextFrameWhole)
{
    const std::pair<int, const char*> messages[] = {{MSG_FOCUS_CHANGED, "the focus"},
                                                    {MSG_MINIMIZED_CHANGED, "minimising"},
                                                    {MSG_FULLSCREEN_CHANGED, "full screen"},
                                                    {MSG_WINDOW_RESIZED, "a new size"}};
    Frame();
    for (const auto& message : messages)
    {
        const int presented = m_Window->m_Presented;
        EXPECT_EQ(Frame(), 0.0) << message.second;
        m_Renderer->ProcessMessage(Message(message.first, std::make_shared<TemplateMessageData<bool>>(false)));
        EXPECT_GE(Frame(), WINDOW_PIXELS) << "after " << message.second << " the frame is drawn whole";
        EXPECT_EQ(m_Window->m_Presented, presented + 1) << "and presented";
    }

    // A drawing into the window outside the loop's frame leaves a picture
    // the loop did not draw.
    Graphics& graphics = *m_Renderer->GetBackBufferGraphics();
    ASSERT_TRUE(graphics.BeginBatch());
    graphics.ResetSettings();
    graphics.SetColorAndAlpha(Color(1, 1, 0, 0));
    graphics.Clear();
    ASSERT_TRUE(graphics.EndBatch());
    EXPECT_GE(Frame(), WINDOW_PIXELS) << "the frame after a drawing of another's is whole";
    const std::vector<unsigned char> frame = Read(GL_BACK);
    EXPECT_TRUE(Whole() == frame);
}

TEST_F(WindowFrameDisplay, AMovedSpriteIsDrawnAgainOnlyAroundItsOldAndNewPlaceWithTheSamePixels)
{
    Frame();
    for (int step = 1; step <= 4; ++step)
    {
        m_Mover->SetX(40.0f + 9 * step);
        m_Mover->SetY(160.0f - 5 * step);
        const int presented = m_Window->m_Presented;
        const double drawn = Frame();
        EXPECT_GT(drawn, 0.0) << "step " << step;
        EXPECT_LT(drawn, WINDOW_PIXELS / 4) << "step " << step << ": only around the sprite";
        EXPECT_EQ(m_Window->m_Presented, presented + 1);
        const std::vector<unsigned char> partial = Read(GL_BACK);
        EXPECT_TRUE(Whole() == partial) << "step " << step << ": the pixels of a whole frame";
    }

    // Off, every frame is drawn and presented whole.
    m_Renderer->SetRetainedFrames(false);
    const int presented = m_Window->m_Presented;
    EXPECT_GE(Frame(), WINDOW_PIXELS);
    EXPECT_GE(Frame(), WINDOW_PIXELS);
    EXPECT_EQ(m_Window->m_Presented, presented + 2);
}
// The picture's texture stays the same and so does its place: only its
// content tells the frame apart from the one shown.
TEST_F(WindowFrameDisplay, APictureRedrawnInPlaceIsDrawnAgainWithItsNewPixels)
{
    const int left = 250, top = 20, width = 40, height = 30;
    std::shared_ptr<ImageData> data = m_Renderer->CreateImageDataManaged("redrawn", width, height, true, false);
    ASSERT_NE(data, nullptr);
    auto paint = [&](uint32_t argb) {
        ASSERT_TRUE(data->Lock(LOCK_WRITE));
        const int stride = data->GetPitch() / 4;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                data->GetPixelData()[y * stride + x] = argb;
        data->Unlock();
    };
    // The pixel at the picture's middle, from the back buffer's rows from the bottom.
    auto middle = [&](const std::vector<unsigned char>& rows) {
        const size_t at = (static_cast<size_t>(HEIGHT - 1 - (top + height / 2)) * WIDTH + left + width / 2) * 3;
        return std::vector<int>{rows[at], rows[at + 1], rows[at + 2]};
    };
    paint(0xFFFF0000u);
    PictureSprite* picture = new PictureSprite(std::make_shared<ImageFrame>(data));
    picture->SetX(left);
    picture->SetY(top);
    GameTree::LinkNodeUnder(m_Root.get(), picture);
    Frame();
    EXPECT_EQ(Frame(), 0.0) << "nothing changed yet";
    EXPECT_EQ(middle(Read(GL_BACK)), (std::vector<int>{255, 0, 0}));

    paint(0xFF0000FFu);
    const int presented = m_Window->m_Presented;
    const double drawn = Frame();
    EXPECT_GT(drawn, 0.0) << "the new pixels are drawn";
    EXPECT_LT(drawn, WINDOW_PIXELS / 4) << "only around the picture";
    EXPECT_EQ(m_Window->m_Presented, presented + 1);
    const std::vector<unsigned char> shown = Read(GL_BACK);
    EXPECT_EQ(middle(shown), (std::vector<int>{0, 0, 255})) << "the new picture, not the old";
    EXPECT_TRUE(Whole() == shown) << "the pixels of a whole frame";
}

// Only a back buffer that holds the frame presented last can be drawn in
// part; one that holds an older frame (or is of unknown age) is drawn whole.
TEST_F(WindowFrameDisplay, OnlyABackBufferHoldingTheLastFrameIsDrawnInPart)
{
    struct Case
    {
        int age;
        bool partial;
    };
    const Case cases[] = {{1, true}, {2, false}, {3, false}, {0, false}, {1, true}};
    Frame();
    int step = 0;
    for (const Case& c : cases)
    {
        m_Window->m_BackBufferAge = c.age;
        ++step;
        m_Mover->SetX(40.0f + 9 * step);
        const double drawn = Frame();
        if (c.partial)
        {
            EXPECT_LT(drawn, WINDOW_PIXELS / 4) << "age " << c.age << ": only around the sprite";
        }
        else
        {
            EXPECT_GE(drawn, WINDOW_PIXELS) << "age " << c.age << ": drawn whole";
        }
        const std::vector<unsigned char> shown = Read(GL_BACK);
        EXPECT_TRUE(Whole() == shown) << "age " << c.age << ": the pixels of a whole frame";
    }
}
} // namespace
