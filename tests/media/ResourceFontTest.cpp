/*
 * Loads fonts from XML descriptions on disk and checks what the resource then holds: layers, base
 * image, sheets, error code and text form. The fixture makes a scratch folder the working folder,
 * so the tests write descriptions and sheets under relative paths and hand the same paths to the
 * resource. A load runs to its end within the call, so its result can be checked on the next line.
 * A font with a missing sheet still exists beside its error code, while a broken description gives
 * no font, which is why the two are checked apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "ImageFiles.h"
#include "core/ObjectFactory.h"
#include "graphics/BitmapFont.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageFrame.h"
#include "graphics/RendererOpenGL.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceImage.h"
#include "script/LuaState.h"
#include "io/PropertyStore.h"
#include "script/LuaVar.h"

using namespace TZ2;

namespace
{
// One glyph, the given layer nodes and any other children of the font node.
std::string TinyDescription(const std::string& layers, const std::string& children = "")
{
    // The glyph is complete, so a test that passes odd layers sees the effect of the layers alone.
    // children lands inside the font node, where a base image is described.
    return "<root><Node id=\"font\">" + children +
           "<Vector id=\"chars\"><Node c=\"A\" width=\"5\" sw=\"4\" sh=\"4\" bx=\"0\" by=\"0\"/></Vector>"
           "<Vector id=\"layers\">" +
           layers + "</Vector></Node></root>";
}

void WriteText(const std::string& path, const std::string& text)
{
    // A bare name such as tiny.xml has an empty parent path, for which there is no folder to
    // create.
    std::filesystem::path file(path);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // load reads it.
    std::ofstream(path) << text;
}

void WriteSheet(const std::string& path)
{
    std::filesystem::path file(path);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    ImageFiles::WriteFile(path, ImageFiles::EncodeArgb(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFF)));
}

class ResourceFontTest : public ::testing::Test
{
protected:
    ResourceFontTest()
        : m_Dir(ImageFiles::ScratchDirOfThisTest("ResourceFont")), m_WorkPath(m_Dir),
          m_Renderer(std::make_shared<RendererOpenGL>(nullptr, nullptr))
    {
    }

    // The generator's "ui" font in the subfolder fonts/ui of the working folder.
    void CopyGeneratedFont()
    {
        // The target is relative to the scratch folder. copy_file refuses to overwrite, so this
        // can run only once per test.
        std::filesystem::create_directories("fonts/ui");
        for (const auto& entry : std::filesystem::directory_iterator(FontTest::GeneratedFontDir("ui")))
            std::filesystem::copy_file(entry.path(), "fonts/ui/" + entry.path().filename().string());
    }

    // Checks that the load ended, not that it succeeded; the error code is left to the caller.
    std::shared_ptr<ResourceFont> Load(const std::string& file)
    {
        auto resource = std::make_shared<ResourceFont>(file, m_Renderer.get());
        resource->Load(nullptr);
        EXPECT_TRUE(resource->IsFinished()) << file;
        return resource;
    }

    // Has to stand before m_WorkPath, which is built from it: members are initialised in the order
    // of their declaration.
    std::string m_Dir;
    ImageFiles::ScopedWorkPath m_WorkPath;
    std::shared_ptr<RendererOpenGL> m_Renderer;
};
} // namespace

TEST_F(ResourceFontTest, GeneratedFontInASubfolder)
{
    CopyGeneratedFont();
    auto resource = Load("fonts/ui/font.xml");
    ASSERT_EQ(resource->GetError(), RESOURCE_ERROR_NONE) << resource->ToString();
    std::shared_ptr<BitmapFont> font = std::dynamic_pointer_cast<BitmapFont>(resource->GetResource());
    ASSERT_TRUE(font);
    ASSERT_EQ(font->GetLayerCount(), 2);
    // Both sheets are masks of the description's folder, read as mask-only images.
    for (const std::shared_ptr<FontLayer>& layer : font->GetLayers())
    {
        ASSERT_TRUE(layer->GetImage());
        EXPECT_TRUE(layer->GetImage()->GetFrame(0)->GetImageData()->IsMaskOnly());
    }
    EXPECT_EQ(font->GetLayers()[0]->GetColor(), Color(static_cast<int>(0xFFFFFFFF)));
    EXPECT_EQ(font->GetPadding(), 3);

    // The same as the font built by hand from the generator's folder.
    std::shared_ptr<BitmapFont> reference = FontTest::LoadFont(m_Renderer.get(), FontTest::GeneratedFontDir("ui"));
    ASSERT_TRUE(reference);
    EXPECT_FLOAT_EQ(font->GetStringWidth("Hello", 0, FONT_WIDTH_ADVANCE),
                    reference->GetStringWidth("Hello", 0, FONT_WIDTH_ADVANCE));
    EXPECT_FLOAT_EQ(font->GetStringWidth("Hello", 0, FONT_WIDTH_PADDED),
                    reference->GetStringWidth("Hello", 0, FONT_WIDTH_PADDED));
    // Without this, two fonts that both measure 0 would pass the comparisons above.
    EXPECT_GT(font->GetStringWidth("Hello", 0, FONT_WIDTH_ADVANCE), 0);
    EXPECT_NE(resource->ToString().find("\"fonts/ui/font.xml\" Loaded. Object: not 0; "), std::string::npos)
        << resource->ToString();

    // Drops the resource's own share only; the local pointer keeps the font alive.
    resource->FreeResource();
    EXPECT_FALSE(resource->IsFinished());
    EXPECT_EQ(resource->GetResource(), nullptr);
    EXPECT_EQ(font->GetLayerCount(), 2) << "a holder keeps the font it has";
    EXPECT_NE(resource->ToString().find("Object: NULL; "), std::string::npos) << resource->ToString();
    resource->Load(nullptr);
    ASSERT_TRUE(resource->GetResource());
    // The old font is still held, so its address cannot be reused and different pointers do mean
    // different fonts.
    EXPECT_NE(resource->GetResource(), font) << "a new load builds a new font";
}

TEST_F(ResourceFontTest, AFailedLayerImageKeepsWhatLoadedButMarksTheFont)
{
    CopyGeneratedFont();
    std::filesystem::remove("fonts/ui/outline.png");
    auto resource = Load("fonts/ui/font.xml");
    EXPECT_EQ(resource->GetError(), RESOURCE_ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(resource->GetFont());
    // The layer whose sheet is gone keeps its place and its padding from the description and lacks
    // only the image.
    ASSERT_EQ(resource->GetFont()->GetLayerCount(), 2);
    EXPECT_TRUE(resource->GetFont()->GetLayers()[0]->GetImage());
    EXPECT_FALSE(resource->GetFont()->GetLayers()[1]->GetImage());
    EXPECT_EQ(resource->GetFont()->GetLayers()[1]->GetPadding(), 3);
}

TEST_F(ResourceFontTest, SheetsAreNamedRelativeToTheDescriptionsFolder)
{
    struct Case
    {
        const char* description;
        const char* layers;
        std::vector<const char*> sheets;
        eResourceError error;
    };
    // A sheet name is resolved against the folder of the description: F/tiny.xml naming sheet.png
    // reads F/sheet.png. It does not fall back to a sheet.png in the working folder, and tiny.xml
    // does not find one in F. With picture and mask both named, a missing mask gives the
    // sub-resource code instead of the file-not-found code.
    const Case cases[] = {
        {"tiny.xml", "<Node image=\"sheet.png\" padding=\"0\" color=\"-1\"/>", {"sheet.png"}, RESOURCE_ERROR_NONE},
        {"tiny.xml", "<Node mask=\"sheet.png\" padding=\"0\" color=\"-1\"/>", {"sheet.png"}, RESOURCE_ERROR_NONE},
        {"F/tiny.xml", "<Node image=\"sheet.png\" padding=\"0\" color=\"-1\"/>", {"F/sheet.png"}, RESOURCE_ERROR_NONE},
        {"F/G/tiny.xml", "<Node mask=\"sheet.png\" padding=\"0\" color=\"-1\"/>", {"F/G/sheet.png"},
         RESOURCE_ERROR_NONE},
        {"F/tiny.xml", "<Node image=\"sheet.png\" padding=\"0\" color=\"-1\"/>", {"sheet.png"},
         RESOURCE_ERROR_FILE_NOT_FOUND},
        {"tiny.xml", "<Node image=\"sheet.png\" padding=\"0\" color=\"-1\"/>", {"F/sheet.png"},
         RESOURCE_ERROR_FILE_NOT_FOUND},
        {"F/tiny.xml", "<Node image=\"colour.png\" mask=\"sheet.png\" padding=\"0\" color=\"-1\"/>",
         {"F/colour.png", "F/sheet.png"}, RESOURCE_ERROR_NONE},
        {"F/tiny.xml", "<Node image=\"colour.png\" mask=\"sheet.png\" padding=\"0\" color=\"-1\"/>",
         {"F/colour.png"}, RESOURCE_ERROR_SUB_RESOURCE},
    };
    for (const Case& c : cases)
    {
        // Leftovers would hide failures: the third case writes F/sheet.png, which the fifth must
        // not find, and the fifth writes sheet.png, which the sixth must not find.
        std::filesystem::remove_all("F");
        std::filesystem::remove("sheet.png");
        WriteText(c.description, TinyDescription(c.layers));
        for (const char* sheet : c.sheets)
            WriteSheet(sheet);
        auto resource = Load(c.description);
        const std::string what = std::string(c.description) + " " + c.layers;
        EXPECT_EQ(resource->GetError(), c.error) << what;
        ASSERT_TRUE(resource->GetFont()) << what;
        // A layer image is all or nothing: when only the mask is missing, the picture that did
        // load is not kept either.
        EXPECT_EQ(resource->GetFont()->GetLayers()[0]->GetImage() != nullptr, c.error == RESOURCE_ERROR_NONE)
            << what;
    }

    // The base image follows the same rule; a layer without a sheet draws from it.
    WriteSheet("F/base.png");
    // The layer names no sheet, so its own image stays null without being an error. The base has a
    // mask and no picture, which makes the whole font mask-only.
    WriteText("F/tiny.xml",
              TinyDescription("<Node padding=\"2\" color=\"-1\"/>", "<Node id=\"image\" mask=\"base.png\"/>"));
    auto resource = Load("F/tiny.xml");
    ASSERT_EQ(resource->GetError(), RESOURCE_ERROR_NONE);
    ASSERT_TRUE(resource->GetFont()->GetBaseImage());
    EXPECT_TRUE(resource->GetFont()->IsOnlyMask());
    EXPECT_FALSE(resource->GetFont()->GetLayers()[0]->GetImage());
    std::filesystem::remove("F/base.png");
    resource = Load("F/tiny.xml");
    // The missing base image passes its own code on to the font, which still exists.
    EXPECT_EQ(resource->GetError(), RESOURCE_ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(resource->GetFont()->GetBaseImage());
}

TEST_F(ResourceFontTest, DescriptionsThatAreNoFontFinishWithACode)
{
    WriteSheet("sheet.png");
    const std::string layer = "<Node image=\"sheet.png\" padding=\"0\" color=\"-1\"/>";
    struct Case
    {
        const char* what;
        std::string text; // empty: no file at all
        eResourceError error;
    };
    // A description that is absent or does not parse gives the sub-resource code; one that parses
    // but lacks a part gives the invalid-format code. The last case joins the same layer with the
    // complete glyph and loads, so the rejections come from the part left out.
    const Case cases[] = {
        {"no store", "", RESOURCE_ERROR_SUB_RESOURCE},
        {"not XML", "<root><Node id=\"font\">", RESOURCE_ERROR_SUB_RESOURCE},
        {"no font node", "<root><Node id=\"typeface\"/></root>", RESOURCE_ERROR_INVALID_FORMAT},
        {"font is a value", "<root><String id=\"font\">x</String></root>", RESOURCE_ERROR_INVALID_FORMAT},
        {"no layers",
         "<root><Node id=\"font\"><Vector id=\"chars\"><Node c=\"A\" width=\"5\" sw=\"4\" sh=\"4\" bx=\"0\" "
         "by=\"0\"/></Vector></Node></root>",
         RESOURCE_ERROR_INVALID_FORMAT},
        {"no chars", "<root><Node id=\"font\"><Vector id=\"layers\">" + layer + "</Vector></Node></root>",
         RESOURCE_ERROR_INVALID_FORMAT},
        {"layer without colour", TinyDescription("<Node image=\"sheet.png\" padding=\"0\"/>"),
         RESOURCE_ERROR_INVALID_FORMAT},
        {"glyph without bx",
         "<root><Node id=\"font\"><Vector id=\"chars\"><Node c=\"A\" width=\"5\" sw=\"4\" sh=\"4\" "
         "by=\"0\"/></Vector><Vector id=\"layers\">" +
             layer + "</Vector></Node></root>",
         RESOURCE_ERROR_INVALID_FORMAT},
        {"a font", TinyDescription(layer), RESOURCE_ERROR_NONE},
    };
    for (const Case& c : cases)
    {
        // Otherwise a case without a file would load the description of the case before it.
        std::filesystem::remove("font.xml");
        if (!c.text.empty())
            WriteText("font.xml", c.text);
        auto resource = Load("font.xml");
        EXPECT_EQ(resource->GetError(), c.error) << c.what;
        EXPECT_EQ(resource->GetFont() != nullptr, c.error == RESOURCE_ERROR_NONE) << c.what;
    }
}

TEST_F(ResourceFontTest, FactoriesAndEquality)
{
    std::shared_ptr<SharedFactory> factory = ResourceFont::Factory(m_Renderer.get());
    auto store = std::make_shared<PropertyStore>();
    ASSERT_TRUE(store->ParseFromBuffer("<root><Font id=\"f\" file=\"/fonts//ui/font.xml\" archive=\"zip\"/></root>"));
    auto fromNode = std::dynamic_pointer_cast<ResourceFont>(factory->CreateObject(store->GetNode("f").get()));
    ASSERT_TRUE(fromNode);
    // The path is normalised: the leading slash goes and the double slash becomes one.
    EXPECT_EQ(fromNode->GetFile(), "fonts/ui/font.xml");
    EXPECT_TRUE(fromNode->GetArchiveType().Has(ARCHIVETYPE_ZIP));
    // The factory only describes the font and loads nothing, so this test needs no files.
    EXPECT_FALSE(fromNode->IsFinished());

    std::shared_ptr<LuaState> lua = LuaState::Create();
    auto fromTable = std::dynamic_pointer_cast<ResourceFont>(
        factory->CreateObject(lua->RunFromString("return {file = 'fonts/ui/font.xml'}", LuaState::NOT_RELOADABLE)));
    ASSERT_TRUE(fromTable);
    EXPECT_EQ(fromTable->GetFile(), "fonts/ui/font.xml");

    // Equal although only the node gives an id and an archive type.
    EXPECT_TRUE(fromNode->Equals(fromTable.get()));
    ResourceFont other("fonts/title/font.xml", m_Renderer.get());
    EXPECT_FALSE(fromNode->Equals(&other));
    ResourceImage image(m_Renderer.get(), "fonts/ui/font.xml", "", 1, 1, THREEWAY_NO);
    EXPECT_FALSE(fromNode->Equals(&image)) << "an image resource of the same file is no font";
}
