/*
 * Drives the help and credits dialogs through a running scene, moving time in small frames and
 * reading the dialogs' state between them. The help test opens its dialog twice and clicks through
 * the pages. The credits tests first call StartWithFonts, which adds a small credits dialog and
 * the real fonts, then SetCredits, which puts the lines into the game's properties. The dialog is
 * built after both, because it makes its lines from those properties and fonts. One credits test
 * checks the layout without running frames, the other the timing and closing.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogCredits.h"
#include "dialogs/DialogHelp.h"
#include "game/OptionsFixture.h"
#include "input/MouseMessageData.h"
#include "io/PropertyStore.h"
#include "io/PropertyVector.h"
#include "math/Fans.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceImage.h"
#include "sprite/Label.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// The credits in a dialog of the test's own: a band from 100, 400 high; a
// 500 ms wait before and after a scroll of 1000 ms; titles in the title face
// with wider spacing, names in the interface face.
const char* const CREDITS_DIALOG =
    "<Node id=\"dialogs\"><DialogCredits id=\"DIALOG_CREDITS_TEST\" width=\"600\" height=\"540\" clipy=\"100\" "
    "clipheight=\"400\" scrollduration=\"1000\" delay=\"500\"><Vector id=\"components\">"
    "<Label name=\"MESSAGE_START\" x=\"300\" y=\"120\" width=\"0\" height=\"0\" anchorpoint=\"top\" alignh=\"center\" "
    "font=\"ui\" section=\"default\" />"
    "<Label name=\"CREDITS_TITLE\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" font=\"title\" section=\"default\" "
    "charspacing=\"3\" visible=\"false\" />"
    "<Label name=\"CREDITS_NAME\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" font=\"ui\" section=\"default\" "
    "charspacing=\"1\" visible=\"false\" />"
    "<Label name=\"VERSION\" x=\"20\" y=\"500\" width=\"100\" height=\"24\" font=\"ui\" section=\"default\" />"
    "<Button name=\"BUTTON_OK\" x=\"220\" y=\"470\" />"
    "</Vector></DialogCredits></Node>";

class HelpCreditsTest : public OptionsFixture
{
protected:
    // The dialog fixture with the two faces of the game loaded in "default".
    void StartWithFonts()
    {
        // The text is set into the middle of the fixture's own node: it closes that node, adds the
        // credits dialog, and opens an "unused" one for the fixture's closing tag to end.
        StartDialogs(std::string("</Node>") + CREDITS_DIALOG + "<Node id=\"unused\">");
        PropertyStore list;
        ASSERT_TRUE(list.ParseFromBuffer(
            "<root><Section id=\"default\" name=\"default\"><Font id=\"ui\" file=\"fonts/ui/font.xml\"/>"
            "<Font id=\"title\" file=\"fonts/title/font.xml\"/>"
            "<Sound id=\"SOUND_DIALOG_HIDE\" file=\"sounds/dialog_hide.wav\"/></Section></root>"));
        // The files named in the list are copied under the test's own data folder before the
        // section is loaded from there.
        std::filesystem::create_directories(m_Root + "/data/sounds");
        std::filesystem::copy_file(std::string(QUARRIX_DATA_DIR) + "/sounds/dialog_hide.wav",
                                   m_Root + "/data/sounds/dialog_hide.wav");
        std::filesystem::create_directories(m_Root + "/data/fonts");
        // Whole font folders are copied, since a font.xml may need files beside it. Overwriting is
        // allowed because a plain copy reports an error when a target file exists.
        for (const char* face : {"ui", "title"})
            std::filesystem::copy(std::string(QUARRIX_DATA_DIR) + "/fonts/" + face, m_Root + "/data/fonts/" + face,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        auto section = std::make_shared<ResourceSection>();
        section->SetProperties(list.GetNode("default").get());
        g_App->m_ResourceManager->AddSection(section);
        LoadSection("default");
        // From here on only the frames move the clock, not the loader's idle sleeps.
        m_Clock->SetSleepsAdvance(false);
    }

    // The credits text of the test: blocks of strings.
    void SetCredits(const std::vector<std::vector<std::string>>& blocks)
    {
        // The lines go into the markup as they are, so they must not contain characters with a
        // meaning there, such as an ampersand.
        std::string text = "<root><Vector id=\"CREDITS_INFO\">";
        for (const auto& block : blocks)
        {
            text += "<Vector>";
            for (const std::string& line : block)
                text += "<String>" + line + "</String>";
            text += "</Vector>";
        }
        // Held by the fixture, so the parsed text lives on after this call while dialogs are using
        // it.
        m_Store = std::make_shared<PropertyStore>();
        ASSERT_TRUE(m_Store->ParseFromBuffer((text + "</Vector></root>").c_str()));
        // Has to happen before the dialog is constructed. A property of another type would make
        // the cast null, which the next check catches.
        g_App->m_BasicProperties->m_VectorProperties[DialogCredits::CREDITS_INFO] =
            std::dynamic_pointer_cast<PropertyVector>(m_Store->GetProperty(DialogCredits::CREDITS_INFO));
        ASSERT_TRUE(g_App->m_BasicProperties->m_VectorProperties[DialogCredits::CREDITS_INFO]);
    }

    // Time passes in steps of 10 ms, rounded up: 490 gives 49 frames, and 495 would give 50.
    void Frames(int ms)
    {
        for (int t = 0; t < ms; t += 10)
            Frame(10);
    }

    std::shared_ptr<PropertyStore> m_Store;
};
} // namespace

// Five pages mean four clicks forward, after which next is disabled; previous is disabled on page
// 1. The second opening must start at page 1 again although the first was closed on page 4.
TEST_F(HelpCreditsTest, HelpOpensAtTheFirstPageAndTheButtonsStopAtBothEnds)
{
    StartDialogs();
    // The pages' section, on demand, with one picture loaded.
    ASSERT_TRUE(Picture("images/help/page_1.png", 60, 30, "#203060"));
    auto section = std::make_shared<ResourceSection>(DialogHelp::SECTION_INSTRUCTIONS, true);
    section->InsertResource("help_page_1", std::make_shared<ResourceImage>(g_App->m_Renderer.get(),
                                                                           "images/help/page_1.png", "", 1, 1,
                                                                           THREEWAY_NOT_SET));
    g_App->m_ResourceManager->AddSection(section);
    // Fetching the image loads it, so the units are above zero and their drop to zero on close
    // means something.
    ASSERT_TRUE(g_App->m_ResourceManager->GetImage("help_page_1", DialogHelp::SECTION_INSTRUCTIONS));
    ASSERT_GT(section->GetUnitsLoaded(), 0);

    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening == 0 ? "first opening" : "opened again");
        auto* help = Open<DialogHelp>("DIALOG_HELP");
        ASSERT_TRUE(help && help->GetPrevButton() && help->GetNextButton());
        // Collects the numbers of the visible pages, counted from 1. Comparing the whole list also
        // fails when two pages show at once or none does.
        auto shown = [help] {
            std::vector<int> pages;
            for (int page = 0; page < DialogHelp::PAGE_COUNT; ++page)
                if (help->GetPage(page) && help->GetPage(page)->IsVisible())
                    pages.push_back(page + 1);
            return pages;
        };
        EXPECT_EQ(shown(), std::vector<int>{1});
        EXPECT_FALSE(help->GetPrevButton()->IsEnabled());
        EXPECT_TRUE(help->GetNextButton()->IsEnabled());
        for (int page = 2; page <= DialogHelp::PAGE_COUNT; ++page)
        {
            Click(help->GetNextButton());
            EXPECT_EQ(shown(), std::vector<int>{page});
            EXPECT_TRUE(help->GetPrevButton()->IsEnabled());
        }
        EXPECT_FALSE(help->GetNextButton()->IsEnabled()) << "after four nexts";
        Click(help->GetNextButton());
        EXPECT_EQ(shown(), std::vector<int>{5}) << "a stray next does not leave the pages";
        Click(help->GetPrevButton());
        EXPECT_EQ(shown(), std::vector<int>{4});
        EXPECT_TRUE(help->GetNextButton()->IsEnabled());

        Click(dynamic_cast<Button*>(help->GetChild("BUTTON_OK", true)));
        // Gives the closing dialog 400 ms to finish before it is looked for.
        Frames(400);
        EXPECT_FALSE(HasDialog("DIALOG_HELP"));
        EXPECT_EQ(section->GetUnitsLoaded(), 0) << "the pages' pictures are let go on close";
    }
}

// The blocks become one flat list, 3 + 2 = 5 lines, where the first line of a block takes the
// title's style and the others the name's. The first line starts at the position of
// "MESSAGE_START", x 300 and y 120.
TEST_F(HelpCreditsTest, CreditLinesStackFromTheStartInTheirTemplatesStyleInsideTheBand)
{
    StartWithFonts();
    SetCredits({{"Makers", "Ann", "Bob"}, {"Thanks", "Cy"}});
    // Constructed but not opened, and no frames follow, so the lines are still at their starting
    // places.
    auto* credits = dynamic_cast<DialogCredits*>(m_Scene->ConstructDialog("DIALOG_CREDITS_TEST"));
    ASSERT_TRUE(credits);
    auto* title = dynamic_cast<Label*>(credits->GetChild("CREDITS_TITLE", true));
    auto* name = dynamic_cast<Label*>(credits->GetChild("CREDITS_NAME", true));
    // The two fonts must differ, or the comparisons of style below could not tell a title from a
    // name.
    ASSERT_TRUE(title && name && title->GetFont() && name->GetFont() && title->GetFont() != name->GetFont());
    EXPECT_EQ(static_cast<std::string>(dynamic_cast<Label*>(credits->GetChild("VERSION", true))->GetText()),
              Platform::GetGameVersion());

    const auto& lines = credits->GetLines();
    ASSERT_EQ(lines.size(), 5u);
    const char* const texts[] = {"Makers", "Ann", "Bob", "Thanks", "Cy"};
    const Label* const styles[] = {title, name, name, title, name};
    float y = 120;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE(texts[i]);
        const Label& line = *lines[i];
        EXPECT_EQ(static_cast<std::string>(line.GetText()), texts[i]);
        EXPECT_EQ(line.GetFont(), styles[i]->GetFont());
        EXPECT_FLOAT_EQ(line.GetExtraCharSpacing(), styles[i]->GetExtraCharSpacing());
        EXPECT_EQ(line.GetAlignH(), ALIGN_H_CENTER);
        EXPECT_FLOAT_EQ(line.GetX(), 300);
        EXPECT_FLOAT_EQ(line.GetY(), y) << "directly below the line before";
        EXPECT_GT(line.GetHeight(), 0);
        y += line.GetHeight();
        ASSERT_TRUE(line.GetClipShape() && line.GetClipShape()->box);
        EXPECT_FLOAT_EQ(line.GetClipShape()->box->y, 100);
        EXPECT_FLOAT_EQ(line.GetClipShape()->box->height, 400);
        EXPECT_FLOAT_EQ(line.GetClipShape()->box->width, 600);
    }

    // The scroll brings the last line's lower edge 140 above the band's lower edge.
    Label& last = *lines.back();
    // The band ends at 100 + 400 = 500, and 140 above that is 360. A lower edge at 1000 therefore
    // gives 1000 - 360 = 640, and one at 300 gives -60: a short text yields a negative distance,
    // which is not cut off at zero.
    for (const std::pair<float, float>& bottomAndScroll : {std::pair<float, float>{1000, 640}, {300, -60}})
    {
        last.SetY(bottomAndScroll.first - last.GetHeight());
        EXPECT_FLOAT_EQ(credits->GetScrollDistance(), bottomAndScroll.second) << bottomAndScroll.first;
    }
    m_Scene->RemoveDialog(credits);
}

// The hide sound marks the moment a dialog begins to close, so counting it shows both when that
// happens and that it happens once.
TEST_F(HelpCreditsTest, CreditsWaitScrollWaitAndCloseThemselvesOrAtOnceOnAPress)
{
    StartWithFonts();
    SetCredits({{"Makers", "Ann", "Bob"}, {"Thanks", "Cy"}});
    const Sound* hideSound = g_App->m_ResourceManager->GetSound("SOUND_DIALOG_HIDE", "default").get();
    auto hides = [hideSound] {
        int count = 0;
        // Plays are matched by the sound object itself, and each match adds 1, so other sounds do
        // not disturb the count.
        for (const Play& play : Plays())
            count += play.sound == hideSound;
        return count;
    };

    // Left alone: 500 ms still, 1000 ms of scroll, 500 ms still, then the fade.
    auto* credits = Open<DialogCredits>("DIALOG_CREDITS_TEST");
    ASSERT_TRUE(credits);
    // Read before the scroll begins, because the distance follows from where the last line
    // currently stands.
    const float distance = credits->GetScrollDistance();
    const float start = credits->GetLines().front()->GetY();
    Frames(500);
    EXPECT_FLOAT_EQ(credits->GetLines().front()->GetY(), start);
    Frames(500);
    // At 1000 ms the 500 ms wait is over and half of the 1000 ms scroll is done, hence half the
    // distance.
    EXPECT_NEAR(credits->GetLines().front()->GetY(), start - distance / 2, 1.0f);
    Frames(500);
    EXPECT_FLOAT_EQ(credits->GetLines().front()->GetY(), start - distance);
    EXPECT_EQ(hides(), 0);
    // This reaches 1990 ms, just before the close; the 20 ms after it cross 2000.
    Frames(490);
    EXPECT_TRUE(credits->IsInputListenerActive());
    Frames(20);
    EXPECT_EQ(hides(), 1) << "closing itself at 2000 ms";
    Frames(400);
    EXPECT_FALSE(HasDialog("DIALOG_CREDITS_TEST"));

    // A press during the scroll closes them at once, and only once.
    Plays().clear();
    // The plays were cleared, so the count for this second opening starts from zero.
    credits = Open<DialogCredits>("DIALOG_CREDITS_TEST");
    ASSERT_TRUE(credits);
    // 500 ms of waiting and 200 ms of scrolling, so the press comes in mid-scroll.
    Frames(700);
    MouseMessageData press(10, 10);
    EXPECT_TRUE(credits->OnMouseLeftDown(press));
    EXPECT_EQ(hides(), 1);
    EXPECT_FALSE(Animate::GetGroup(DialogCredits::GROUP_HIDE_WHEN_DONE)) << "the automatic close is stopped";
    // Goes on to 2700 ms after opening, past the 2000 ms at which the automatic close would have
    // come.
    Frames(2000);
    EXPECT_FALSE(HasDialog("DIALOG_CREDITS_TEST"));
    EXPECT_EQ(hides(), 1) << "the automatic close never runs";
}
