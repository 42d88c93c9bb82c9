/*
 * Checks how particle XML becomes emitters, layers and textures, and how these live and die with
 * the library and its device. The tests follow the path a caller takes: initialise a library with
 * a device, load a file from disk or a stream, create its textures, create an emitter instance,
 * step it and render. Tests of parsing alone skip the device, because loading works without one.
 * Results are read from the parsed layers, the error text, or the recording device's bitmaps,
 * batches and counters.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <fstream>
#include <sstream>

#include "ParticleKitFakes.h"
#include "support/TestSupport.h"

using namespace ParticleKitTest;

namespace
{
std::string SamplePath(const std::string& name) { return TestSupport::SourceDir() + "/data/particles/" + name; }

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The pixels are rows of four bytes each, width * height * 4 in total. A failed ASSERT leaves just
// this helper; the calling test goes on and fails later at the load.
void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    png_image image;
    // libpng's simplified API expects the structure zeroed and its version set before use.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The first 0 asks for no conversion to 8 bits, the second lets libpng work out the row stride
    // from the width.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) << image.message;
}

// Plays an emitter for a while and returns every quad drawn along the way.
std::vector<Vertex> Play(ParticleFile& file, const std::string& emitter, RecordingDevice& device)
{
    // Textures must have been created beforehand, since textured layers draw nothing without them.
    auto instance = file.CreateEmitter(emitter);
    EXPECT_TRUE(instance);
    if (!instance)
        return {};
    // Drops batches from earlier use of the device, so the result holds this run alone.
    device.Clear();
    for (int i = 1; i <= 40; ++i)
    {
        // Forty frames of 0.02 cover 0.8 seconds while x moves from 101 to 140, so the comparison
        // also covers an emitter in motion.
        Step(*instance, static_cast<float>(i) * 0.02f, 0.02f, 100.0f + static_cast<float>(i), 50.0f);
        instance->Render();
    }
    return device.AllVertices();
}
} // namespace

// Each route gets its own library and device, so neither the random numbers nor the recorded calls
// of one can affect the other.
TEST(ParticleKitLoad, SamplesLoadAlikeFromFileAndFromMemory)
{
    for (const char* name : {"sparkle", "bubbles"})
    {
        SCOPED_TRACE(name);
        const std::string path = SamplePath(std::string(name) + ".xml");

        RecordingDevice fromFileDevice, fromMemoryDevice;
        Library fromFileLibrary, fromMemoryLibrary;
        ASSERT_TRUE(fromFileLibrary.Init(&fromFileDevice));
        ASSERT_TRUE(fromMemoryLibrary.Init(&fromMemoryDevice));
        // Spawning draws on random numbers; without equal seeds the two runs could not match byte
        // for byte.
        fromFileLibrary.SetSeed(99);
        fromMemoryLibrary.SetSeed(99);

        std::string error;
        auto fromFile = fromFileLibrary.LoadFile(path, &error);
        ASSERT_TRUE(fromFile) << error;
        // A stream that hands out a few bytes at a time must still be read whole.
        MemoryStream stream(ReadFile(path), 7);
        auto fromMemory = fromMemoryLibrary.LoadFile(stream, std::string(), &error);
        ASSERT_TRUE(fromMemory) << error;

        ASSERT_EQ(fromFile->GetNumEmitters(), 1);
        ASSERT_EQ(fromMemory->GetNumEmitters(), 1);
        EXPECT_EQ(fromFile->GetEmitter(0)->GetName(), name);
        EXPECT_TRUE(fromFile->CreateTextures());
        EXPECT_TRUE(fromMemory->CreateTextures());
        // Bitmaps are recorded in creation order, so equal indices below also check that both
        // routes create the textures in the same order.
        ASSERT_EQ(fromFileDevice.bitmaps.size(), 2u);
        ASSERT_EQ(fromMemoryDevice.bitmaps.size(), 2u);
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ(fromFileDevice.bitmaps[i].pixels, fromMemoryDevice.bitmaps[i].pixels);

        std::vector<Vertex> a = Play(*fromFile, name, fromFileDevice);
        std::vector<Vertex> b = Play(*fromMemory, name, fromMemoryDevice);
        // Two empty lists count as equal, so this check keeps a run that drew nothing from
        // passing.
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(SameVertices(a, b));
    }
}

// Names are compared exactly: a change of case or a trailing space gives no match, and UTF-8 names
// match by their bytes. That is also why "pop" and "Pop" can share a file although repeated names
// are refused.
TEST(ParticleKitLoad, EmittersAreFoundByIndexAndByExactName)
{
    Library library;
    auto file = LoadText(library, "<particles version=\"1\">"
                                  "<emitter name=\"pop\"><layer/></emitter>"
                                  "<emitter name=\"Pop\"><layer/></emitter>"
                                  "<emitter name=\"p\xC3\xB6p\"><layer/><layer/></emitter>"
                                  "</particles>");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->GetNumEmitters(), 3);
    EXPECT_EQ(file->GetEmitter(1)->GetName(), "Pop");
    EXPECT_EQ(file->GetEmitter(2)->GetNumLayers(), 2);
    // Indices just outside 0 to 2 on either side give null instead of reading past the list.
    EXPECT_EQ(file->GetEmitter(-1), nullptr);
    EXPECT_EQ(file->GetEmitter(3), nullptr);

    EXPECT_EQ(file->FindEmitter("Pop"), file->GetEmitter(1));
    EXPECT_EQ(file->FindEmitter("p\xC3\xB6p"), file->GetEmitter(2));
    EXPECT_EQ(file->FindEmitter("POP"), nullptr);
    EXPECT_EQ(file->FindEmitter("pop "), nullptr);

    auto instance = file->CreateEmitter("Pop");
    ASSERT_TRUE(instance);
    // Compares addresses: the instance refers to the file's own emitter, not to a copy.
    EXPECT_EQ(&instance->GetEmitter(), file->GetEmitter(1));
    EXPECT_FALSE(instance->HasParticles());
    EXPECT_FALSE(file->CreateEmitter("nothing"));
}

// The layer has neither attributes nor settings, so each value read here comes from the loader.
// Changing a default changes the look of files that leave the key out.
TEST(ParticleKitLoad, LeftOutKeysTakeTheDocumentedDefaults)
{
    Library library;
    auto file = LoadText(library, OneLayer("", ""));
    ASSERT_TRUE(file);
    const Layer& layer = file->GetEmitter(0)->GetLayer(0);
    // No texture is chosen; otherwise this is an index.
    EXPECT_EQ(layer.m_Texture, -1);
    // The same pair that blend="alpha" gives.
    EXPECT_EQ(layer.m_BlendSource, 4);
    EXPECT_EQ(layer.m_BlendDestination, 5);
    EXPECT_EQ(layer.m_MaxParticles, 100);
    EXPECT_EQ(layer.m_Burst, 0);
    EXPECT_EQ(layer.m_Rate, 0.0);
    EXPECT_EQ(layer.m_Duration, 1.0);
    EXPECT_FALSE(layer.m_Loop);
    EXPECT_EQ(layer.m_Shape, SPAWN_POINT);
    EXPECT_EQ(layer.m_LifeMin, 1.0f);
    EXPECT_EQ(layer.m_LifeMax, 1.0f);
    EXPECT_EQ(layer.m_SizeStart, 16.0f);
    EXPECT_EQ(layer.m_SizeEnd, 16.0f);
    EXPECT_FALSE(layer.IsTurned());
    for (const auto& c : layer.m_Colors)
        EXPECT_EQ(c, (std::array<uint8_t, 4>{255, 255, 255, 255}));

    // One bound of the life, or the start size alone, fixes the other.
    file = LoadText(library, OneLayer("", "<life max=\"3\"/><size start=\"5\"/>"));
    ASSERT_TRUE(file);
    // The minimum follows the given 3; had it stayed at its default of 1, lives would vary between
    // 1 and 3.
    EXPECT_EQ(file->GetEmitter(0)->GetLayer(0).m_LifeMin, 3.0f);
    EXPECT_EQ(file->GetEmitter(0)->GetLayer(0).m_LifeMax, 3.0f);
    // Likewise the end size follows the start, so the particle keeps size 5 instead of growing to
    // 16.
    EXPECT_EQ(file->GetEmitter(0)->GetLayer(0).m_SizeEnd, 5.0f);
}

// Files store names but the layer holds numeric factors, which reach the device through
// SetBlendFunc. A swapped source and destination would show here: "add" must give 4 and 1, not 1
// and 4.
TEST(ParticleKitLoad, BlendNamesGiveTheirFactorPairs)
{
    struct Case
    {
        const char* name;
        int source, destination;
    };
    const Case cases[] = {{"alpha", 4, 5}, {"add", 4, 1}, {"plainadd", 1, 1}, {"multiply", 2, 0}, {"copy", 1, 0}};
    Library library;
    for (const Case& c : cases)
    {
        auto file = LoadText(library, OneLayer(std::string("blend=\"") + c.name + "\"", ""));
        ASSERT_TRUE(file) << c.name;
        EXPECT_EQ(file->GetEmitter(0)->GetLayer(0).m_BlendSource, c.source) << c.name;
        EXPECT_EQ(file->GetEmitter(0)->GetLayer(0).m_BlendDestination, c.destination) << c.name;
    }
}

// A refused file yields no object and a message. The test does not look at which message, so a new
// case should be valid apart from the one fault it is named after.
TEST(ParticleKitLoad, BadFilesAreRefused)
{
    // Leaves the emitter element open; the cases that use it must close it themselves.
    const std::string layer = "<particles version=\"1\"><emitter name=\"e\">";
    struct Case
    {
        const char* what;
        std::string xml;
    };
    // Several numeric cases sit just past a limit, such as 361 for a spread that may reach 360, or
    // 3601 for a life of at most 3600 seconds. Moving a limit means moving its case.
    const Case cases[] = {
        {"not XML", "particles version=1"},
        {"unclosed element", "<particles version=\"1\"><emitter name=\"e\"><layer/></particles>"},
        {"empty", ""},
        {"wrong top element", "<effects version=\"1\"/>"},
        {"two top elements", "<particles version=\"1\"/><particles version=\"1\"/>"},
        {"no version", "<particles/>"},
        {"version 2", "<particles version=\"2\"/>"},
        {"unknown top attribute", "<particles version=\"1\" author=\"x\"/>"},
        {"unknown element", "<particles version=\"1\"><sound/></particles>"},
        {"text between elements", "<particles version=\"1\">hello</particles>"},
        {"emitter without name", "<particles version=\"1\"><emitter><layer/></emitter></particles>"},
        {"emitter with empty name", "<particles version=\"1\"><emitter name=\"\"><layer/></emitter></particles>"},
        {"emitter without layer", "<particles version=\"1\"><emitter name=\"e\"/></particles>"},
        {"repeated emitter name", layer + "<layer/></emitter><emitter name=\"e\"><layer/></emitter></particles>"},
        {"texture without name", "<particles version=\"1\"><texture shape=\"disc\"/></particles>"},
        {"repeated texture name",
         "<particles version=\"1\"><texture name=\"t\" shape=\"disc\"/><texture name=\"t\" shape=\"ring\"/></particles>"},
        {"texture with shape and file", "<particles version=\"1\"><texture name=\"t\" shape=\"disc\" file=\"a.png\"/></particles>"},
        {"texture with neither", "<particles version=\"1\"><texture name=\"t\"/></particles>"},
        {"unknown shape", "<particles version=\"1\"><texture name=\"t\" shape=\"heart\"/></particles>"},
        {"texture size 0", "<particles version=\"1\"><texture name=\"t\" shape=\"disc\" size=\"0\"/></particles>"},
        {"texture size 1023", "<particles version=\"1\"><texture name=\"t\" shape=\"disc\" size=\"1023\"/></particles>"},
        {"texture size not whole", "<particles version=\"1\"><texture name=\"t\" shape=\"disc\" size=\"3.5\"/></particles>"},
        {"texture file from memory without folder", "<particles version=\"1\"><texture name=\"t\" file=\"a.png\"/></particles>"},
        {"unknown texture", OneLayer("texture=\"nothing\"", "")},
        {"unknown blend", OneLayer("blend=\"screen\"", "")},
        {"max 0", OneLayer("max=\"0\"", "")},
        {"max too large", OneLayer("max=\"100001\"", "")},
        {"unknown layer attribute", OneLayer("colour=\"red\"", "")},
        {"unknown layer setting", OneLayer("", "<wind/>")},
        {"setting twice", OneLayer("", "<life min=\"1\"/><life min=\"2\"/>")},
        {"negative burst", OneLayer("", "<emission burst=\"-1\"/>")},
        {"negative rate", OneLayer("", "<emission rate=\"-5\"/>")},
        {"loop without duration", OneLayer("", "<emission rate=\"5\" duration=\"0\" loop=\"true\"/>")},
        {"loop not boolean", OneLayer("", "<emission loop=\"yes\"/>")},
        {"unknown spawn shape", OneLayer("", "<spawn shape=\"triangle\"/>")},
        {"negative radius", OneLayer("", "<spawn shape=\"circle\" radius=\"-1\"/>")},
        {"spread above 360", OneLayer("", "<motion spread=\"361\"/>")},
        {"negative drag", OneLayer("", "<motion drag=\"-1\"/>")},
        {"trailing garbage in a number", OneLayer("", "<motion speed=\"10px\"/>")},
        {"not a number", OneLayer("", "<motion speed=\"nan\"/>")},
        {"infinite number", OneLayer("", "<motion speed=\"inf\"/>")},
        {"number beyond the limit", OneLayer("", "<motion gravityy=\"2e6\"/>")},
        {"life 0", OneLayer("", "<life min=\"0\" max=\"1\"/>")},
        {"life min above max", OneLayer("", "<life min=\"2\" max=\"1\"/>")},
        {"life above an hour", OneLayer("", "<life max=\"3601\"/>")},
        {"negative size", OneLayer("", "<size start=\"-1\"/>")},
        {"size variation above 1", OneLayer("", "<size variation=\"1.5\"/>")},
        {"colour without keys", OneLayer("", "<color/>")},
        {"colour key without value", OneLayer("", "<color><key at=\"0\"/></color>")},
        {"colour by name", OneLayer("", "<color><key at=\"0\" value=\"red\"/></color>")},
        {"short colour", OneLayer("", "<color><key at=\"0\" value=\"#FFF\"/></color>")},
        {"colour not hex", OneLayer("", "<color><key at=\"0\" value=\"#GG0000\"/></color>")},
        {"key beyond life", OneLayer("", "<color><key at=\"1.5\" value=\"#FF0000\"/></color>")},
        {"keys out of order",
         OneLayer("", "<alpha><key at=\"0.5\" value=\"1\"/><key at=\"0.2\" value=\"0\"/></alpha>")},
        {"alpha above 1", OneLayer("", "<alpha><key at=\"0\" value=\"2\"/></alpha>")},
        {"other element among keys", OneLayer("", "<alpha><value at=\"0\" value=\"1\"/></alpha>")},
        // The parser steps over a whole UTF-8 sequence: a text ending inside one must be read within its buffer.
        {"ends inside a UTF-8 sequence in a name", "<particles version=\"1\"><emitter name=\"e\xF0"},
        {"ends inside a UTF-8 sequence in text", "<particles version=\"1\">\xE6"},
    };
    // One library serves the whole loop, so a refused file must not disturb the loads after it.
    Library library;
    for (const Case& c : cases)
    {
        // Declared inside the loop so a message from an earlier case cannot satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(LoadText(library, c.xml, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// The depth has to be caught by a limit, because recursing once per level for 200000 levels could
// overflow the stack.
TEST(ParticleKitLoad, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    std::string deep = "<particles version=\"1\">";
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    // Closing the tags keeps the text well formed, so an unclosed element cannot be the reason for
    // the refusal.
    for (int i = 0; i < 200000; ++i)
        deep += "</a>";
    deep += "</particles>";
    Library library;
    std::string error;
    EXPECT_FALSE(LoadText(library, deep, &error));
    // The element "a" is unknown as well, so the message is checked to show that the depth was
    // what stopped the load.
    EXPECT_NE(error.find("nest"), std::string::npos) << error;

    // Quoted values, comments and self-closed elements do not count as levels.
    std::string shallow = "<particles version=\"1\"><!-- <<<<<<<< -->";
    // A hundred siblings stay at one level. A count that rose at each tag and missed the
    // self-closing end would see a hundred levels here.
    for (int i = 0; i < 100; ++i)
        shallow += "<texture name=\"t" + std::to_string(i) + "\" shape='disc' size=\"1\"/>";
    // The ">" inside the quoted name must not end the tag early.
    shallow += "<emitter name=\"a>b\"><layer/></emitter></particles>";
    EXPECT_TRUE(LoadText(library, shallow, &error)) << error;
}

TEST(ParticleKitLoad, ErrorsNameTheLine)
{
    Library library;
    std::string error;
    EXPECT_FALSE(LoadText(library, "<particles version=\"1\">\n<emitter name=\"e\">\n<layer max=\"0\"/>\n</emitter>\n</particles>",
                          &error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    // The offending attribute is named too, so the author of a file can find it among several on a
    // line.
    EXPECT_NE(error.find("max"), std::string::npos) << error;
}

// Covers a path that does not exist and a stream that runs dry early, with an intact stream
// between them to show that the text itself loads.
TEST(ParticleKitLoad, UnreadableFilesAndStreamsAreRefused)
{
    Library library;
    std::string error;
    EXPECT_FALSE(library.LoadFile(SamplePath("missing.xml"), &error));
    EXPECT_FALSE(error.empty());

    const std::string xml = OneLayer("", "");
    MemoryStream whole(xml);
    // Folder and error may both be left out.
    EXPECT_TRUE(library.LoadFile(whole));

    class LyingStream : public MemoryStream
    {
    public:
        using MemoryStream::MemoryStream;
        // Reports ten bytes more than it can deliver.
        int32_t Tell() override { return MemoryStream::Tell() + 10; }
    };
    LyingStream longer(xml);
    // Once the text is used up, Read returns 0 while Tell still promises more. The load must
    // report that instead of looping or accepting the short text.
    EXPECT_FALSE(library.LoadFile(longer, std::string(), &error));
    EXPECT_NE(error.find("ended"), std::string::npos) << error;
}

// Texture paths are resolved against the folder of the XML file, or the folder passed along with a
// stream. The PNGs are read at load time, so a missing or damaged one already fails LoadFile.
TEST(ParticleKitLoad, PngTexturesAreReadNextToTheFile)
{
    const std::string dir = TestSupport::MakeScratchDir("particle_png");
    // 2 x 1: opaque red, half-transparent green.
    WritePng(dir + "/two.png", 2, 1, {255, 0, 0, 255, 0, 255, 0, 128});
    // These two widths straddle the limit: 1022 loads and 1023 is refused, with the limit named in
    // the message.
    WritePng(dir + "/wide.png", 1023, 1, std::vector<uint8_t>(1023 * 4, 255));
    WritePng(dir + "/widest.png", 1022, 1, std::vector<uint8_t>(1022 * 4, 255));
    std::ofstream(dir + "/broken.png") << "not a png";

    auto write = [&](const std::string& name, const std::string& file) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned and loaded.
        std::ofstream(dir + "/" + name) << "<particles version=\"1\"><texture name=\"t\" file=\"" << file
                                        << "\"/><emitter name=\"e\"><layer texture=\"t\"/></emitter></particles>";
        return dir + "/" + name;
    };

    RecordingDevice device;
    Library library;
    ASSERT_TRUE(library.Init(&device));
    std::string error;
    auto file = library.LoadFile(write("two.xml", "two.png"), &error);
    ASSERT_TRUE(file) << error;
    EXPECT_TRUE(library.LoadFile(write("widest.xml", "widest.png"), &error)) << error;
    EXPECT_FALSE(library.LoadFile(write("wide.xml", "wide.png"), &error));
    EXPECT_NE(error.find("1022"), std::string::npos) << error;
    // No error string is passed here, so failing without a place for the message must work as
    // well.
    EXPECT_FALSE(library.LoadFile(write("missing.xml", "missing.png")));
    EXPECT_FALSE(library.LoadFile(write("broken.xml", "broken.png")));

    // From memory, the folder must be given for texture files.
    MemoryStream stream(ReadFile(dir + "/two.xml"));
    EXPECT_TRUE(library.LoadFile(stream, dir, &error)) << error;

    ASSERT_TRUE(file->CreateTextures());
    // Several files have been loaded by now, yet one bitmap exists: loading alone sends nothing to
    // the device, CreateTextures does.
    ASSERT_EQ(device.bitmaps.size(), 1u);
    EXPECT_EQ(device.bitmaps[0].width, 2);
    EXPECT_EQ(device.bitmaps[0].height, 1);
    EXPECT_EQ(device.bitmaps[0].bitsPerPixel, 32);
    // The green pixel keeps 255 beside its alpha of 128, so colours are passed on without being
    // multiplied by alpha.
    EXPECT_EQ(device.bitmaps[0].pixels, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 128}));
}

// White pixels let the particle's colour alone decide the tint, with the shape carried by alpha.
TEST(ParticleKitLoad, ShapeTexturesAreWhiteWithTheShapeInAlpha)
{
    RecordingDevice device;
    Library library;
    ASSERT_TRUE(library.Init(&device));
    auto file = LoadText(library, "<particles version=\"1\">"
                                  "<texture name=\"disc\" shape=\"disc\" size=\"16\"/>"
                                  "<texture name=\"glow\" shape=\"glow\" size=\"16\"/>"
                                  "<texture name=\"ring\" shape=\"ring\" size=\"16\"/>"
                                  "<texture name=\"star\" shape=\"star\" size=\"16\"/>"
                                  "<texture name=\"square\" shape=\"square\" size=\"5\"/>"
                                  "<texture name=\"default\" shape=\"disc\"/>"
                                  "</particles>");
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->CreateTextures());
    // One bitmap per texture in the order written, which is what the texture numbers in the cases
    // below rely on.
    ASSERT_EQ(device.bitmaps.size(), 6u);

    auto alpha = [&](int texture, int x, int y) {
        const RecordingDevice::CreatedBitmap& b = device.bitmaps[static_cast<size_t>(texture)];
        // Four bytes a pixel, with alpha last: pixel (8, 4) of a 16-wide texture is at (4 * 16 +
        // 8) * 4 + 3 = 291.
        return b.pixels[(static_cast<size_t>(y) * b.width + x) * 4 + 3];
    };
    for (const auto& b : device.bitmaps)
    {
        // A byte holds at most 255, so the sum reaches 765 only if red, green and blue are all
        // full. This applies to clear pixels too.
        for (size_t i = 0; i < b.pixels.size(); i += 4)
            ASSERT_EQ(b.pixels[i] + b.pixels[i + 1] + b.pixels[i + 2], 3 * 255);
    }
    struct Case
    {
        int texture, x, y;
        bool opaque; // else clear
    };
    // Sizes of 16 put the centre at pixel 8. The square has size 5, so (0, 0) and (4, 4) are its
    // opposite corners.
    const Case cases[] = {
        {0, 8, 8, true}, {0, 0, 0, false}, // disc: full centre, clear corner
        {1, 0, 0, false},                  // glow: clear corner
        {2, 8, 8, false}, {2, 8, 0, true},  // ring: hole in the middle, rim at the edge
        {3, 8, 4, true}, {3, 8, 8, true}, {3, 0, 0, false}, {3, 1, 8, false}, // star: top point and centre
        {4, 0, 0, true}, {4, 4, 4, true},  // square: everything
    };
    for (const Case& c : cases)
        EXPECT_EQ(alpha(c.texture, c.x, c.y), c.opaque ? 255 : 0) << c.texture << " at " << c.x << "," << c.y;
    // The glow fades out from its centre.
    EXPECT_GT(alpha(1, 8, 8), 180);
    // Walks from the centre towards the top edge, so the alpha must fall at both steps.
    EXPECT_GT(alpha(1, 8, 8), alpha(1, 8, 4));
    EXPECT_GT(alpha(1, 8, 4), alpha(1, 8, 1));
    // The last texture leaves its size out and gets 32.
    EXPECT_EQ(device.bitmaps[5].width, 32);
}

// Follows one instance while its textures come and go. The instance needs no rebuilding: what
// Render draws depends on whether the textures exist at that moment.
TEST(ParticleKitLoad, TexturesGoToTheDeviceAndComeBack)
{
    RecordingDevice device;
    Library library;
    ASSERT_TRUE(library.Init(&device));
    auto file = library.LoadFile(SamplePath("sparkle.xml"));
    ASSERT_TRUE(file);

    // Without textures the textured layers are not drawn at all.
    auto instance = file->CreateEmitter("sparkle");
    // Particles are emitted and moved even though nothing can be drawn yet. The later Render calls
    // show this same frame, with no further step between them.
    RunFrames(*instance, 5, 0.02f);
    instance->Render();
    EXPECT_TRUE(device.batches.empty());

    ASSERT_TRUE(file->CreateTextures());
    EXPECT_EQ(device.texturesCreated, 2);
    EXPECT_TRUE(file->CreateTextures()); // nothing more to create
    EXPECT_EQ(device.texturesCreated, 2);
    instance->Render();
    ASSERT_EQ(device.batches.size(), 2u);
    // Ids count up in creation order, so 2 here means the first layer uses the texture created
    // second. Batches follow the order of the layers, not that of the textures.
    EXPECT_EQ(device.batches[0].texture, 2); // glow layer first, as written
    EXPECT_EQ(device.batches[1].texture, 1);

    device.Clear();
    file->DestroyTextures();
    // An explicit DestroyTextures frees them although the instance is still alive.
    EXPECT_EQ(device.texturesDestroyed, 2);
    instance->Render();
    EXPECT_TRUE(device.batches.empty());

    // The textures are gone, so CreateTextures has to ask the device again and must pass its
    // refusal on.
    device.refuseTextures = true;
    EXPECT_FALSE(file->CreateTextures());
}

// The vertex colour must follow the order the device reports through IsRGBA, or red and blue would
// trade places on screen.
TEST(ParticleKitLoad, ADeviceThatWantsBgraGetsBgra)
{
    RecordingDevice device;
    device.rgba = false;
    Library library;
    ASSERT_TRUE(library.Init(&device));
    auto file = LoadText(library, "<particles version=\"1\"><texture name=\"t\" shape=\"square\" size=\"1\"/>"
                                  "<emitter name=\"e\"><layer texture=\"t\"><emission burst=\"1\"/>"
                                  "<color><key at=\"0\" value=\"#102030\"/></color></layer></emitter></particles>");
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->CreateTextures());
    auto instance = file->CreateEmitter("e");
    // A burst of 1 appears in the very first step, so a single frame gives a quad to inspect.
    Step(*instance, 0.01f, 0.01f);
    instance->Render();
    ASSERT_EQ(device.batches.size(), 1u);
    const uint8_t* color = device.batches[0].vertices[0].color;
    // #102030 is red 0x10, green 0x20, blue 0x30. For this device red and blue are exchanged,
    // while green and the default alpha of 255 stay in place.
    EXPECT_EQ(std::vector<uint8_t>(color, color + 4), (std::vector<uint8_t>{0x30, 0x20, 0x10, 255}));
}

// Init fails without a device or when the device refuses buffers, and the same library can be
// initialised again after either failure.
TEST(ParticleKitLoad, InitNeedsTheDevicesBuffers)
{
    RecordingDevice device;
    Library library;
    EXPECT_FALSE(library.Init(nullptr));
    device.refuseBuffers = true;
    EXPECT_FALSE(library.Init(&device));
    device.refuseBuffers = false;
    ASSERT_TRUE(library.Init(&device));
    // The shared index buffer holds the quads' two triangles.
    const std::vector<uint16_t>& indices = device.indexBuffer->data;
    ASSERT_EQ(indices.size(), static_cast<size_t>(MAX_QUADS_PER_CALL * INDICES_PER_QUAD));
    // Quad n uses vertices 4n to 4n + 3, as triangles 0, 1, 2 and 0, 2, 3 from its first vertex.
    // The second quad is the same pattern with 4 added.
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 12),
              (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    // The last index names the last vertex of the last quad. Indices have 16 bits, so this also
    // fails if MAX_QUADS_PER_CALL grows beyond 16384 and they wrap.
    EXPECT_EQ(indices.back(), MAX_QUADS_PER_CALL * 4 - 1);
}

// Takes the owners away one by one: Done, then the library, the file and last the instance. The
// device is declared first and so destroyed last, which the textures need because their
// destructors count on it.
TEST(ParticleKitLoad, FilesAndInstancesOutliveTheLibrarySafely)
{
    RecordingDevice device;
    std::unique_ptr<ParticleFile> file;
    std::unique_ptr<EmitterInstance> instance;
    {
        Library library;
        ASSERT_TRUE(library.Init(&device));
        file = library.LoadFile(SamplePath("bubbles.xml"));
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->CreateTextures());
        instance = file->CreateEmitter("bubbles");
        // After Done the instance can still be stepped, but rendering draws nothing and no
        // textures can be created.
        library.Done();
        RunFrames(*instance, 10, 0.02f);
        instance->Render();
        EXPECT_TRUE(device.batches.empty());
        EXPECT_FALSE(file->CreateTextures());
    }
    file.reset();
    EXPECT_EQ(device.texturesDestroyed, 0); // the instance still holds them
    // Stepping must work with both library and file gone, so the instance has to keep alive
    // whatever emitter data it uses.
    RunFrames(*instance, 2, 0.02f);
    instance.reset();
    // The last holder is gone, so both textures are destroyed now.
    EXPECT_EQ(device.texturesDestroyed, 2);
}
