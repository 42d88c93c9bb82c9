/*
 * Renders the game tree through the engine's batch, reads the pixels back with OpenGL and hands
 * them on twice: as a saved picture and as a returned array a test can compare. It works on the
 * global application, so that needs its window, renderer and game tree set up first. OpenGL counts
 * rows from the bottom, so both outputs have to turn the image over.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "framework/Application.h"
#include "framework/TaskRender.h"
#include "graphics/Graphics.h"
#include "graphics/Renderer.h"
#include "math/Color.h"
#include "media/display/SuiteWindow.h"
#include "node/GameTree.h"
#include "support/TestSupport.h"
#include "window/GameWindow.h"

// The application's game tree drawn into its window's back buffer over
// magenta and kept as a picture (a copy among the test artefacts too, when
// asked); the pixels as 0xRRGGBB rows from the top.
inline std::vector<uint32_t> DrawGameTree(const std::string& picture, int width, int height,
                                          bool keepAmongArtefacts = false)
{
    using namespace TZ2;
    EXPECT_TRUE(g_App->m_GameWindow->GLMakeCurrent());
    const std::shared_ptr<Graphics> graphics = g_App->m_Renderer->GetBackBufferGraphics();
    EXPECT_TRUE(graphics && graphics->BeginBatch());
    graphics->ResetSettings();
    graphics->SetColorAndAlpha(Color(0xFFFF00FFu));
    graphics->Clear();
    TaskRender::Render(nullptr, g_App->m_GameTree.get(), *graphics);
    EXPECT_TRUE(graphics->EndBatch());
    // Four bytes a pixel keep every row a multiple of four, so OpenGL's default pack alignment
    // adds no padding.
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    glFinish();
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The negative stride marks the rows as running bottom up.
    const std::string saved = SaveTestPicture(picture, width, height, rgba.data(), -width * 4);
    if (keepAmongArtefacts && !saved.empty())
    {
        namespace fs = std::filesystem;
        const std::string artefacts = TestSupport::BinaryDir() + "/tests/artefacts";
        std::error_code error;
        fs::create_directories(artefacts, error);
        TestSupport::WriteInPlace(artefacts + "/" + fs::path(saved).filename().string(),
                                  [&](const std::string& temporary) {
                                      return fs::copy_file(saved, temporary, fs::copy_options::overwrite_existing,
                                                           error);
                                  });
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // With height 600, y = 0 reads OpenGL row 599 and y = 599 reads row 0.
            const unsigned char* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
            // Alpha is dropped: bytes FF 00 FF become 0xFF00FF, so untouched background compares
            // equal to that.
            pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
        }
    return pixels;
}
