/*
 * Checks when a link button hands its address to the browser, in what order this happens relative
 * to its callback, and how it takes its address and image from data. The headless platform keeps a
 * list of the addresses it was asked to open; the fixture notes its length during setup, and tests
 * look only at what was added since. The callback stores the length of that list at the moment it
 * runs, which proves the order. Most presses go through simulated input at a fixed point, while
 * the address rules are tested by calling the button's action directly.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/Image.h"
#include "io/PropertyStore.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/ResourceManager.h"
#include "script/LuaTableRef.h"
#include "sprite/ButtonURL.h"
#include "sprite/WidgetFixture.h"
#include "support/TestSupport.h"

using namespace TZ2;

namespace
{
// What the browser had been asked to open when the callback ran.
std::vector<size_t> g_OpenedAtCallback;
// A plain function has no access to the fixture, so it leaves its result in the global vector.
void RecordCallback(BaseObject*, BaseObject*)
{
    g_OpenedAtCallback.push_back(TestSupport::Headless().GetOpenedAddresses().size());
}

class ButtonURLTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        UseWidgetResources();
        // The global outlives each test, so entries from an earlier one must be dropped.
        g_OpenedAtCallback.clear();
        // Image files load through the application's renderer.
        g_App->m_Renderer = m_Renderer;
        m_Before = TestSupport::Headless().GetOpenedAddresses().size();
    }

    // The addresses handed to the browser during this test.
    std::vector<std::string> Opened() const
    {
        // The list is held in a local so that both iterators belong to the same vector. With 3
        // addresses noted at setup and 5 now, the last two are returned.
        const std::vector<std::string> all = TestSupport::Headless().GetOpenedAddresses();
        return std::vector<std::string>(all.begin() + static_cast<long>(m_Before), all.end());
    }

    // The attributes go into the XML text as they are, so a value holding a double quote would end
    // its attribute early; such addresses have to be set with SetURL.
    SmartPtr<ButtonURL> FromStore(const std::string& attributes)
    {
        PropertyStore store;
        const std::string text = "<root><ButtonURL id=\"b\" " + attributes + " /></root>";
        EXPECT_TRUE(store.ParseFromBuffer(text.c_str())) << text;
        return safe_dynamic_cast<ButtonURL>(g_App->m_ObjectFactory->CreateObject(store.GetNode("b").get()));
    }

    // A link button of the generated button strip at (100, 100), in the tree.
    SmartPtr<ButtonURL> AddLink(const std::string& url)
    {
        SmartPtr<ButtonURL> button =
            FromStore("x=\"100\" y=\"100\" image=\"button\" section=\"widgets\" url=\"" + url + "\"");
        EXPECT_TRUE(button);
        if (button)
            m_Root->AddChild(button.get());
        return button;
    }

    // The point lies 20 right of and 10 below the corner where AddLink puts its buttons. The click
    // takes effect in the frame that follows.
    void ClickIt()
    {
        m_Input->Click(120, 110);
        Frame();
    }

    void TearDown() override
    {
        // The fixture lent its renderer to the application in SetUp, and this gives up that
        // reference before the base class tears down.
        if (g_App)
            g_App->m_Renderer.reset();
        WidgetFixture::TearDown();
    }

    size_t m_Before = 0;
};
} // namespace

TEST_F(ButtonURLTest, AClickOpensTheAddressThenRunsTheCallback)
{
    SmartPtr<ButtonURL> button = AddLink("https://example.org/quarrix?a=1");
    button->SetFunction(&RecordCallback);
    ClickIt();
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://example.org/quarrix?a=1"});
    // With 3 addresses noted at setup the callback must see 4. Had it run before the browser call,
    // it would have recorded 3.
    EXPECT_EQ(g_OpenedAtCallback, std::vector<size_t>{m_Before + 1}) << "the browser first, then the callback";

    // A fire key takes the same path.
    button->SetFireKeys("o");
    m_Input->PressKey('o');
    Frame();
    EXPECT_EQ(Opened().size(), 2u);
}

TEST_F(ButtonURLTest, OnlyTheNativePathOpens)
{
    // Outside a dialog, without a callback: nothing.
    SmartPtr<ButtonURL> bare = AddLink("https://example.org/");
    ClickIt();
    EXPECT_TRUE(Opened().empty());
    // The next button is placed on the same spot, so this one must not be there to take the click.
    bare->SetVisible(false);

    // A Lua "onClick" replaces the native path, the browser included.
    SmartPtr<ButtonURL> scripted = AddLink("https://example.org/");
    scripted->SetFunction(&RecordCallback);
    // Makes the button reachable from Lua under the name "link", which the next script needs to
    // attach its handler.
    Expose("link", scripted.get());
    ASSERT_TRUE(Run("clicked = 0; link.onClick = function() clicked = clicked + 1 end"));
    ClickIt();
    EXPECT_EQ(Show("clicked"), "1");
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(g_OpenedAtCallback.empty());
}

TEST_F(ButtonURLTest, OnlyWebAddressesReachTheBrowser)
{
    struct Case
    {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"http://example.org/", true},
        {"HTTPS://example.org/x", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"www.example.org/x", true},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"ftp://example.org/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\"; rm -rf ~", false},
    };
    for (const Case& c : cases)
    {
        SmartPtr<ButtonURL> button(new ButtonURL());
        button->SetURL(c.url);
        button->SetFunction(&RecordCallback);
        // Taken anew for each case, since the list keeps growing through the loop.
        const size_t before = Opened().size();
        // Runs the native action at once, so the button needs no image, no place in the tree and
        // no frame.
        button->TryExecuteMethod(button.get());
        EXPECT_EQ(Opened().size() - before, c.opens ? 1u : 0u) << c.url;
        if (c.opens)
        {
            EXPECT_NE(Opened().back().find(c.url), std::string::npos) << c.url;
        }
    }
    EXPECT_EQ(g_OpenedAtCallback.size(), std::size(cases)) << "the callback runs either way";
    // A refusal leaves a message: one for the empty address, and one that quotes the refused
    // address.
    EXPECT_NE(AllDiagnostics().find("no address to open"), std::string::npos);
    EXPECT_NE(AllDiagnostics().find("javascript:alert(1)"), std::string::npos);
}

TEST_F(ButtonURLTest, SaveResetAndLuaKeys)
{
    SmartPtr<ButtonURL> button = FromStore("url=\"https://example.org/\"");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->GetURL(), "https://example.org/");
    LuaVar saved(m_Lua);
    button->Save(saved);
    EXPECT_EQ(static_cast<std::string>(saved.QueryVar("URL")), "https://example.org/");

    // Reset empties the address, and saving then writes no "URL" key at all instead of an empty
    // string.
    button->Reset();
    EXPECT_EQ(button->GetURL(), "");
    LuaVar empty(m_Lua);
    button->Save(empty);
    EXPECT_TRUE(empty.QueryVar("URL").IsNil());

    for (const char* key : {"url", "URL"})
    {
        // The key is also the end of the address, so each pass expects a different result and the
        // table from the previous pass cannot satisfy it.
        ASSERT_TRUE(Run(std::string("made = { class = 'ButtonURL', ") + key + " = 'https://example.org/" + key +
                        "' }"));
        SmartPtr<ButtonURL> made = safe_dynamic_cast<ButtonURL>(g_App->m_ObjectFactory->CreateObject(Eval("made")));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetURL(), std::string("https://example.org/") + key);
    }
}

TEST_F(ButtonURLTest, AnImageFileFromTheDataFolder)
{
    // Four frames by default; "frames" gives the count.
    SmartPtr<ButtonURL> strip = FromStore("file=\"widgets/thumb.png\"");
    ASSERT_TRUE(strip && strip->GetImage());
    EXPECT_EQ(strip->GetImage()->GetFrameCount(), 4);
    EXPECT_EQ(strip->GetWidth(), 20);
    SmartPtr<ButtonURL> single = FromStore("file=\"widgets/track.png\" frames=\"1\"");
    ASSERT_TRUE(single && single->GetImage());
    EXPECT_EQ(single->GetImage()->GetFrameCount(), 1);
    EXPECT_EQ(single->GetWidth(), 200);

    ASSERT_TRUE(Run("made = { class = 'ButtonURL', file = 'widgets/step.png', frames = 2 }"));
    SmartPtr<ButtonURL> made = safe_dynamic_cast<ButtonURL>(g_App->m_ObjectFactory->CreateObject(Eval("made")));
    ASSERT_TRUE(made && made->GetImage());
    EXPECT_EQ(made->GetImage()->GetFrameCount(), 2);

    // "frames" alone does nothing.
    SmartPtr<ButtonURL> framesOnly = FromStore("frames=\"2\"");
    ASSERT_TRUE(framesOnly);
    EXPECT_EQ(framesOnly->GetImage(), nullptr);

    // A file that does not load, or lies outside the data folder, keeps the image.
    const std::string keep = "image=\"button\" section=\"widgets\" ";
    // The first name lies inside the folder but does not exist. The others lead out of it:
    // directly upwards, by two steps up after one step down, by an absolute path and by the home
    // shorthand.
    for (const char* file : {"widgets/missing.png", "../widgets/thumb.png", "widgets/../../thumb.png",
                             "/etc/passwd", "~/thumb.png"})
    {
        SmartPtr<ButtonURL> button = FromStore(keep + "file=\"" + file + "\"");
        ASSERT_TRUE(button && button->GetImage()) << file;
        // The yardstick is the resource manager's own image, so a substitute made from the file
        // would be noticed.
        EXPECT_EQ(button->GetImage(), m_Resources->GetImage("button", "widgets")) << file;
    }
    EXPECT_NE(AllDiagnostics().find("outside the data folder"), std::string::npos);
    // Inside, even through "..": taken.
    SmartPtr<ButtonURL> inside = FromStore("file=\"widgets/../widgets/thumb.png\"");
    // One step down, one up and one down again ends at widgets/thumb.png, the same four-frame
    // strip as above.
    ASSERT_TRUE(inside && inside->GetImage());
    EXPECT_EQ(inside->GetImage()->GetFrameCount(), 4);
}
