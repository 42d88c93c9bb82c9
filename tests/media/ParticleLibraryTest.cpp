/*
 * Tests the layer between the particle kit and the game: a memory-backed file reader, libraries
 * loaded through a manager, and a driver that ticks and draws emitters. The fixture supplies a
 * recording renderer, its graphics, a seeded manager and a scratch folder. Tests write or pick an
 * XML file, load it, and create emitters from it. Drawing goes through the driver between
 * BeginBatch and EndBatch, after which the recorded slices show what reached the vertex buffer.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageFrame.h"
#include "graphics/VertexBufferOpenGL.h"
#include "io/Cipher.h"
#include "io/FileArchive.h"
#include "media/ParticleEffectDriver.h"
#include "media/ParticleTestSupport.h"
#include "particles/ParticleDevice.h"
#include "particles/ParticleLibrary.h"
#include "particles/ParticleManager.h"
#include "particles/PyroMemFile.h"
#include "particles/kit/Library.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// Returns the bytes unchanged, thanks to binary mode. A file that cannot be opened gives an empty
// string rather than an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file, so it can be read as soon as the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The file as the encrypted archive type reads it: scrambled, under the name with ".!".
void WriteScrambled(const std::string& path, std::string bytes)
{
    // Works in place on bytes, which was passed by value, so the caller's text stays readable.
    Cipher(reinterpret_cast<unsigned char*>(&bytes[0]), 0, static_cast<int64_t>(bytes.size()));
    WriteFile(path + ".!", bytes);
}

// Copies the bytes into a buffer of exactly their length, so the end of the buffer is the end of
// the file for the reader under test.
std::shared_ptr<MemoryBuffer_t<unsigned char>> Buffer(const std::string& bytes)
{
    auto buffer = std::make_shared<MemoryBuffer_t<unsigned char>>();
    buffer->CreateBuffer(static_cast<int>(bytes.size()));
    std::memcpy(buffer->GetData(), bytes.data(), bytes.size());
    return buffer;
}

std::string Sample(const std::string& name) { return TestSupport::SourceDir() + "/data/particles/" + name + ".xml"; }

// Builds a fresh renderer, manager and folder for each test. Tests may reset or replace manager
// themselves, since TearDown copes with an empty pointer.
class ParticleLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renderer = RecordingRenderer::Create<ParticleRenderer>();
        g = renderer->GetBackBufferGraphics();
        manager = NewManager();
        // Naming the folder after the running test keeps the files of different tests apart.
        folder = TestSupport::MakeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    void TearDown() override
    {
        // The graphics stack is global, so an entry left behind by one test would leak into the
        // next.
        EXPECT_TRUE(Graphics::g_GraphicsStack.empty());
        // The manager was initialised with the renderer, so it is let go before the renderer is
        // cleaned up.
        manager.reset();
        g.reset();
        renderer->Cleanup();
    }

    std::shared_ptr<ParticleManager> NewManager()
    {
        auto made = std::make_shared<ParticleManager>();
        EXPECT_TRUE(made->Initialize(renderer));
        // Every manager gets the same seed, which is what lets two of them play identical
        // particles. The seed can only be set once Initialize has succeeded in making the library.
        made->GetLibrary()->SetSeed(11);
        return made;
    }

    // Plays the emitter for a while, drawing every frame; all vertices drawn.
    std::vector<Vertex> Play(ParticleManager& by, ParticleLibrary& library, const std::string& emitter)
    {
        std::vector<Vertex> all;
        ParticleEffectDriver driver(by, library.CreateEmitter(emitter));
        driver.x = 300;
        driver.y = 200;
        for (int frame = 0; frame < 40; ++frame)
        {
            driver.Tick(20);
            // Drops the slices of the previous frame, so that the loop below collects each frame's
            // vertices once.
            renderer->Reset();
            g->BeginBatch();
            driver.Render(g);
            g->EndBatch();
            // Read after EndBatch and before the next Reset, while the buffer still holds this
            // frame. The cast is unchecked and relies on the renderer using an OpenGL vertex
            // buffer.
            const Vertex* vertices =
                static_cast<VertexBufferOpenGL*>(renderer->GetVertexBuffer().get())->GetVertices();
            // A slice names a start and a count within the shared buffer. Copying slice by slice
            // keeps the drawing order and leaves out unused space.
            for (const VertexBufferSlice& slice : renderer->Drawn())
                all.insert(all.end(), vertices + slice.m_VertexStart,
                           vertices + slice.m_VertexStart + slice.m_VertexCount);
        }
        return all;
    }

    std::shared_ptr<ParticleRenderer> renderer;
    std::shared_ptr<Graphics> g;
    std::shared_ptr<ParticleManager> manager;
    std::string folder;
};
} // namespace

TEST(PyroMemFile, ReadsAndSeeksWithinItsBuffer)
{
    // Each byte equals its own index, so reading from a wrong position shows up in the content.
    std::string bytes(100, '\0');
    for (int i = 0; i < 100; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(i);
    PyroMemFile file(Buffer(bytes));
    EXPECT_EQ(file.Tell(), 0);

    struct Case
    {
        int32_t offset, origin, result, position;
    };
    // The cases run in order on one file, each starting where the last one stopped. Origin 0
    // counts from the start and 1 from the current position, but 2 counts backwards from the end:
    // offset 4 gives 100 - 4 = 96. An unknown origin returns 0 and leaves the position at 96. Then
    // 10, 10 + 5 = 15 and 15 - 15 = 0 follow.
    const Case seeks[] = {{4, 2, 96, 96}, {0, 7, 0, 96}, {-1, 3, 0, 96}, {10, 0, 10, 10}, {5, 1, 15, 15},
                          {-15, 1, 0, 0}, {0, 2, 100, 100}};
    for (const Case& c : seeks)
    {
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.result) << c.offset << ", " << c.origin;
        EXPECT_EQ(file.Tell(), c.position) << c.offset << ", " << c.origin;
    }

    char out[200] = {};
    file.Seek(96, 0);
    EXPECT_EQ(file.Read(out, 200), 4) << "a read past the end is cut at the end";
    EXPECT_EQ(std::string(out, 4), bytes.substr(96));
    EXPECT_EQ(file.Tell(), 100);
    EXPECT_EQ(file.Read(out, 1), 0);
    file.Seek(3, 0);
    EXPECT_EQ(file.Read(out, 5), 5);
    EXPECT_EQ(std::string(out, 5), bytes.substr(3, 5));
    EXPECT_EQ(file.Tell(), 8);
    // Positions outside the buffer read nothing.
    for (int32_t position : {-4, 150})
    {
        // Seek accepts such a position as it is, and the failed read does not pull it back into
        // range.
        file.Seek(position, 0);
        EXPECT_EQ(file.Read(out, 10), 0) << position;
        EXPECT_EQ(file.Tell(), position);
    }
    // The file is read-only: a write reports 0 bytes.
    EXPECT_EQ(file.Write(out, 10), 0);
}

// Pins the result codes: 0 for success, -1 when a file is already loaded, -2 without a manager,
// and -3 when the load itself fails. A caller can tell these apart, but not a missing file from a
// malformed one.
TEST_F(ParticleLibraryTest, LoadLibraryReportsWhatWentWrong)
{
    WriteFile(folder + "/broken.xml", "<particles version=\"1\"><emitter name=\"e\"><layer max=\"0\"/></emitter></particles>");
    const ArchiveFlags none;
    struct Case
    {
        const char* what;
        ParticleManager* by;
        std::string name;
        int result;
    };
    // Never initialised, so it has no kit library to load with. That counts as a failed load (-3),
    // not as a missing manager (-2).
    ParticleManager uninitialised;
    const Case cases[] = {
        {"no manager", nullptr, Sample("sparkle"), -2},
        {"missing file", manager.get(), folder + "/missing.xml", -3},
        {"bad value", manager.get(), folder + "/broken.xml", -3},
        {"manager without library", &uninitialised, Sample("sparkle"), -3},
        {"sample", manager.get(), Sample("sparkle"), 0},
    };
    for (const Case& c : cases)
    {
        ParticleLibrary library(c.by);
        // LoadLibrary writes to the flags it is given, so each case starts from its own copy.
        ArchiveFlags flags = none;
        EXPECT_EQ(library.LoadLibrary(c.name, flags), c.result) << c.what;
        EXPECT_EQ(static_cast<bool>(library.GetFile()), c.result == 0) << c.what;
    }

    ParticleLibrary library(manager.get());
    ArchiveFlags flags(ARCHIVETYPE_CURRENT);
    ASSERT_EQ(library.LoadLibrary(Sample("sparkle"), flags), 0);
    EXPECT_EQ(flags, FileArchive::g_CurrentArchiveType) << "the flags are completed";
    const auto loaded = library.GetFile();
    ArchiveFlags again = none;
    // A library loads once. The refused second load must leave the first file and its emitters as
    // they were, which the next two checks confirm.
    EXPECT_EQ(library.LoadLibrary(Sample("bubbles"), again), -1);
    EXPECT_EQ(library.GetFile(), loaded);
    EXPECT_EQ(library.GetEmitterName(0), "sparkle");
}

TEST_F(ParticleLibraryTest, EmittersByIndexAndByExactName)
{
    // The three names differ only in case or a trailing space, so a lookup that trims or ignores
    // case would return the wrong index.
    WriteFile(folder + "/names.xml", "<particles version=\"1\">"
                                     "<emitter name=\"spark\"><layer/></emitter>"
                                     "<emitter name=\"Spark\"><layer/></emitter>"
                                     "<emitter name=\"spark \"><layer/></emitter>"
                                     "</particles>");
    ParticleLibrary library(manager.get());
    // Before a load, every query must give its empty answer instead of failing: 0, false, -1, an
    // empty name or a null emitter.
    EXPECT_EQ(library.GetNumEmitters(), 0);
    EXPECT_FALSE(library.HasEmitter("spark"));
    EXPECT_FALSE(library.HasEmitter(0));
    EXPECT_EQ(library.GetEmitterIndex("spark"), -1);
    EXPECT_EQ(library.GetEmitterName(0), "");
    EXPECT_FALSE(library.CreateEmitter("spark"));
    EXPECT_FALSE(library.CreateEmitter(0));

    ArchiveFlags flags;
    ASSERT_EQ(library.LoadLibrary(folder + "/names.xml", flags), 0);
    EXPECT_EQ(library.GetNumEmitters(), 3);
    EXPECT_EQ(library.GetEmitterIndex("spark"), 0);
    EXPECT_EQ(library.GetEmitterIndex("Spark"), 1);
    EXPECT_EQ(library.GetEmitterIndex("spark "), 2);
    EXPECT_EQ(library.GetEmitterIndex("SPARK"), -1);
    // The nearest indices outside the valid range of 0 to 2.
    for (int bad : {-1, 3})
    {
        EXPECT_EQ(library.GetEmitterName(bad), "");
        EXPECT_FALSE(library.HasEmitter(bad));
        EXPECT_FALSE(library.CreateEmitter(bad));
    }
    EXPECT_TRUE(library.HasEmitter("Spark"));
    EXPECT_FALSE(library.HasEmitter("sparks"));
    EXPECT_FALSE(library.CreateEmitter("sparks"));
    auto byIndex = library.CreateEmitter(1);
    ASSERT_TRUE(byIndex);
    EXPECT_EQ(byIndex->GetEmitter().GetName(), "Spark");
    auto byName = library.CreateEmitter("spark ");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->GetEmitter().GetName(), "spark ");
}

TEST_F(ParticleLibraryTest, SamplesLoadAlikeByNameAndThroughMemory)
{
    for (const char* name : {"sparkle", "bubbles"})
    {
        SCOPED_TRACE(name);
        const std::string path = folder + "/" + name + ".xml";
        WriteScrambled(path, ReadFile(Sample(name)));
        // A new manager for each sample restarts the seed and begins with no atlases, so the
        // counts below concern this sample alone.
        manager = NewManager();
        std::shared_ptr<ParticleManager> other = NewManager();

        ParticleLibrary byName(manager.get()), fromMemory(other.get());
        ArchiveFlags plain, scrambled(ARCHIVETYPE_ENCRYPTED);
        ASSERT_EQ(byName.LoadLibrary(Sample(name), plain), 0);
        // The path is given without the \".!\" that WriteScrambled added, because the encrypted
        // archive type looks for the file under the longer name.
        ASSERT_EQ(fromMemory.LoadLibrary(path, scrambled), 0);
        EXPECT_EQ(fromMemory.GetEmitterName(0), name);
        EXPECT_EQ(manager->GetDevice()->GetAtlases().size(), 1);
        EXPECT_EQ(other->GetDevice()->GetAtlases().size(), 1);

        const std::vector<Vertex> a = Play(*manager, byName, name);
        const std::vector<Vertex> b = Play(*other, fromMemory, name);
        ASSERT_FALSE(a.empty());
        ASSERT_EQ(a.size(), b.size());
        // Compares raw bytes, so positions, colours and texture coordinates must match exactly,
        // not nearly. The size check above has to pass first, or memcmp could run past the shorter
        // list.
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)), 0);
    }
}

TEST_F(ParticleLibraryTest, TextureFilesAreFoundNextToAFileReadThroughMemory)
{
    // A 6 x 4 picture: opaque green.
    std::vector<uint8_t> rgba(6 * 4 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        rgba[i + 1] = 0xC0;
        rgba[i + 3] = 0xFF;
    }
    png_image image;
    // libpng's simplified interface expects a zeroed structure with the version filled in before
    // use.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = 6;
    image.height = 4;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, (folder + "/leaf.png").c_str(), 0, rgba.data(), 0, nullptr));
    // Only the XML is scrambled, while the picture stays a plain PNG. Its name is relative, so the
    // loader must remember the folder even though the XML itself came from memory.
    WriteScrambled(folder + "/leaves.xml", "<particles version=\"1\"><texture name=\"leaf\" file=\"leaf.png\"/>"
                                           "<emitter name=\"fall\"><layer texture=\"leaf\"/></emitter></particles>");

    ParticleLibrary library(manager.get());
    ArchiveFlags scrambled(ARCHIVETYPE_ENCRYPTED);
    ASSERT_EQ(library.LoadLibrary(folder + "/leaves.xml", scrambled), 0);
    const auto atlases = manager->GetDevice()->GetAtlases();
    ASSERT_EQ(atlases.size(), 1);
    ASSERT_EQ(atlases[0]->GetFrameCount(), 1);
    const std::shared_ptr<ImageFrame> frame = atlases[0]->GetFrame(0);
    EXPECT_EQ(frame->GetWidth(), 6);
    EXPECT_EQ(frame->GetHeight(), 4);
    // Reads as alpha FF, red 00, green C0, blue 00. The point (3, 2) lies inside the 6 x 4
    // picture, and the colour shows that the pixels arrived, not just the size.
    EXPECT_EQ(static_cast<TestAtlasData&>(*frame->GetImageData()).Pixel(3, 2), 0xFF00C000u);
}

// Tries the owners in awkward orders of destruction: library before emitter, manager before
// emitter, and manager before library.
TEST_F(ParticleLibraryTest, TexturesGoWithTheLibraryAndOutliveNothing)
{
    auto library = std::make_shared<ParticleLibrary>(manager.get());
    ArchiveFlags flags;
    ASSERT_EQ(library->LoadLibrary(Sample("bubbles"), flags), 0);
    EXPECT_EQ(manager->GetDevice()->GetAtlases().size(), 1);
    ParticleEffectDriver driver(*manager, library->CreateEmitter("bubbles"));
    library.reset();
    EXPECT_EQ(manager->GetDevice()->GetAtlases().size(), 0);

    // The instance outlives its textures, and then the manager too: it draws nothing.
    driver.Tick(200);
    renderer->Reset();
    g->BeginBatch();
    driver.Render(g);
    g->EndBatch();
    // Shows that nothing was drawn because the textures are gone, and not because there were no
    // particles to draw.
    EXPECT_TRUE(driver.Emitter().HasParticles());
    EXPECT_TRUE(renderer->Drawn().empty());
    manager.reset();
    driver.Tick(200);
    // With the manager gone, the emitter's own Render is called directly instead of driver.Render.
    driver.Emitter().Render();
    EXPECT_TRUE(driver.Emitter().HasParticles());

    // A library that outlives its manager.
    manager = NewManager();
    library = std::make_shared<ParticleLibrary>(manager.get());
    ASSERT_EQ(library->LoadLibrary(Sample("sparkle"), flags), 0);
    // The manager goes first, so the library's destructor on the next line has to cope without it.
    // Reaching the end of the test is the check.
    manager.reset();
    library.reset();
}

TEST_F(ParticleLibraryTest, TheDriverDrawsEveryParticleInCallsOfAtMost2000Quads)
{
    // The layer's maximum of 5000 is above the burst of 4500, so the burst is not cut short and
    // the count must be exact.
    WriteFile(folder + "/crowd.xml", "<particles version=\"1\"><texture name=\"dot\" shape=\"disc\" size=\"8\"/>"
                                     "<emitter name=\"crowd\"><layer texture=\"dot\" max=\"5000\">"
                                     "<emission burst=\"4500\" duration=\"0\"/>"
                                     "<spawn shape=\"rectangle\" width=\"600\" height=\"400\"/>"
                                     "<life min=\"5\" max=\"5\"/><size start=\"4\"/></layer></emitter></particles>");
    ParticleLibrary library(manager.get());
    ArchiveFlags flags;
    ASSERT_EQ(library.LoadLibrary(folder + "/crowd.xml", flags), 0);

    ParticleEffectDriver quiet(*manager, library.CreateEmitter("crowd"));
    // Must be set before the first Tick, because the burst would otherwise be released in that
    // tick.
    quiet.emitNew = false;
    quiet.Tick(20);
    EXPECT_FALSE(quiet.Emitter().HasParticles());

    ParticleEffectDriver driver(*manager, library.CreateEmitter("crowd"));
    driver.x = 400;
    driver.y = 300;
    driver.Tick(20);
    ASSERT_EQ(driver.Emitter().GetNumParticles(), 4500);
    renderer->Reset();
    g->BeginBatch();
    driver.Render(g);
    // Counted while the batch is still open, before EndBatch hands the slices to the renderer.
    EXPECT_EQ(g->GetUsedSlices(), 3u) << "2000, 2000 and 500 quads";
    g->EndBatch();
    EXPECT_FALSE(manager->GetDevice()->GetGraphics()) << "the context is handed back";
    int quads = 0;
    for (const VertexBufferSlice& slice : renderer->Drawn())
    {
        // A quad is two triangles, so 6 indices. The slices of 2000, 2000 and 500 quads add up to
        // 27000 indices, or 4500 quads.
        quads += slice.m_IndexCount / 6;
        EXPECT_EQ(slice.m_ImageData, manager->GetDevice()->GetTextureFrame()->GetImageData());
    }
    EXPECT_EQ(quads, 4500);
}
