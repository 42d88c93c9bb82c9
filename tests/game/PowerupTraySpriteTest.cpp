// The power-up tray slot: frames, the count label, and presses through the
// real input handler with the recording play scene as the current scene.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/Application.h"
#include "game/BoardFixture.h"
#include "graphics/BitmapFont.h"
#include "io/BasicProperties.h"
#include "main/BlockTypes.h"
#include "main/PowerupTraySprite.h"
#include "resources/ResourceFont.h"
#include "resources/ResourceSection.h"
#include "scene/InputRecorderNode.h"
#include "support/TestSupport.h"
#include "utils/NumberLabel.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
// Sets up a tray slot in a play scene and checks two things: the frame, label, font and opacity it
// takes from its type, stock and active flag, and when a press on it is taken. The fixture copies
// two fonts into the section "scenegamebase" and puts a recording node into the scene before the
// slot. Press sends mouse input and reads the log that the recording node writes, so a press the
// slot lets through leaves a line there.
const char* const NORMAL_FONT = "FONT_TRAY_POWERUP_COUNT";
const char* const GREY_FONT = "FONT_TRAY_POWERUP_COUNT_GREY";

class PowerupTraySpriteTest : public BoardFixture
{
protected:
    // The board's pictures, and the two count fonts (the engine's interface
    // font, loaded twice) in the section "scenegamebase".
    void SetUpResources() override
    {
        BoardFixture::SetUpResources();
        const fs::path dir = fs::current_path();
        // fs::copy makes the last folder, "ui", but not its parents, so "fonts" has to exist
        // first.
        fs::create_directories(dir / "fonts");
        fs::copy(TestSupport::BinaryDir() + "/data/fonts/ui", dir / "fonts/ui",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        std::ofstream(dir / "tray.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root><Vector id=\"Sections\">"
               "<Section name=\"trayfonts\">"
               "<Font id=\"" << NORMAL_FONT << "\" file=\"fonts/ui/font.xml\"/>"
               "<Font id=\"" << GREY_FONT << "\" file=\"fonts/ui/font.xml\"/>"
               "</Section></Vector></root>\n";
        g_App->m_ObjectFactory->SetSharedFactory("Font", ResourceFont::Factory(m_Renderer.get()));
        // The list is emptied first, so this call parses tray.xml and none of the lists named
        // before it.
        m_Resources->GetListFiles().clear();
        m_Resources->GetListFiles().push_back("tray.xml");
        m_Resources->ParseResourceFiles();
        std::shared_ptr<ResourceSection> target = m_Resources->GetSection("scenegamebase");
        ASSERT_TRUE(target);
        m_Resources->CopyResourceInto(target.get(), NORMAL_FONT, "trayfonts");
        m_Resources->CopyResourceInto(target.get(), GREY_FONT, "trayfonts");
        m_Normal = m_Resources->GetFont(NORMAL_FONT, "scenegamebase");
        m_Grey = m_Resources->GetFont(GREY_FONT, "scenegamebase");
        // Both ids load the same font file. The tests tell normal from grey by comparing pointers,
        // which works only while the two are separate objects.
        ASSERT_TRUE(m_Normal && m_Grey && m_Normal != m_Grey);
    }

    void SetUp() override
    {
        BoardFixture::SetUp();
        // Behind the slot, to see which presses go on past it.
        m_Behind = new InputRecorderNode(m_Log, "behind");
        m_Scene->AddChild(m_Behind.get());
        // Comes after the recording node is added, so the slot gets a press first.
        m_Slot = AddSlot(0, BLOCK_ROW_BOMB);
    }

    // The returned pointer does not own the slot. Once the local SmartPtr is gone, the slot lives
    // on as a child of the scene.
    PowerupTraySprite* AddSlot(int palette, int type)
    {
        SmartPtr<PowerupTraySprite> slot(new PowerupTraySprite(palette));
        slot->SetType(type);
        slot->SetLocation(600, 100);
        m_Scene->AddChild(slot.get());
        return slot.get();
    }

    // True when the press stopped at the slot.
    bool Press(float x, float y)
    {
        // The log is shared by all presses of a test, so lines of an earlier press must go before
        // this one is judged.
        m_Log.clear();
        m_Input->MouseMove(x, y);
        m_Input->LeftDown(x, y);
        m_Driver.Frame(10);
        m_Input->LeftUp(x, y);
        m_Driver.Frame(10);
        // Only the button-down line decides. Other events the node behind may log do not count
        // against the slot.
        for (const std::string& line : m_Log)
            if (line == "behind:leftdown")
                return false;
        return true;
    }

    InputRecorderNode::Log m_Log;
    SmartPtr<InputRecorderNode> m_Behind;
    PowerupTraySprite* m_Slot = nullptr;
    std::shared_ptr<BitmapFont> m_Normal;
    std::shared_ptr<BitmapFont> m_Grey;
};
} // namespace

// The rows run one after the other on the same slot, so each starts from the state the row before
// left behind.
TEST_F(PowerupTraySpriteTest, TheCountAndFrameFollowTheStockAndTheActiveFlag)
{
    NumberLabel* label = m_Slot->GetCountLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->GetParent(), m_Slot);
    EXPECT_EQ(label->GetX(), 27.0f);
    EXPECT_EQ(label->GetY(), 16.0f);
    EXPECT_EQ(m_Slot->GetHitMaskThreshold(), -1.0f);
    // A new slot holds 3.
    EXPECT_EQ(m_Slot->GetInventoryCount(), 3);
    EXPECT_EQ(std::string(label->GetText()), "3");

    struct Case
    {
        const char* name;
        int type;
        int count;      // -1: SetActive(false) with the count as it is
        int frame;
        bool labelShown;
        const char* text;
        bool normalFont;
        float alpha;
    };
    // With a stock of 0 the label is hidden but still holds "0" in the grey font. The row bomb
    // goes from 84 to 170 at 0 and is back at 84 with 2, while type 44 keeps its number and only
    // its label changes.
    const Case cases[] = {
        {"none left greys the row bomb", BLOCK_ROW_BOMB, 0, 170, false, "0", false, 0.7f},
        {"two make it active again", BLOCK_ROW_BOMB, 2, 84, true, "2", true, 1.0f},
        {"thousands are grouped", BLOCK_SUPER_BOMB, 1500, 80, true, "1,500", true, 1.0f},
        {"inactive with five", BLOCK_HOURGLASS, 5, 174, true, "5", false, 0.7f},
        {"a won colour bomb keeps its frame", 40 + 4, 0, 44, false, "0", false, 0.7f},
        {"the hint", BLOCK_HINT, 0, 176, false, "0", false, 0.7f},
    };
    // The grouping symbol is read from these properties: with "," a stock of 1500 reads "1,500".
    g_App->m_BasicProperties = std::make_shared<BasicProperties>();
    g_App->m_BasicProperties->m_StringProperties["CTEXT_DIGIT_GROUPING_SYMBOL"] = ",";
    for (const Case& c : cases)
    {
        m_Slot->SetType(c.type);
        m_Slot->SetInventoryCount(c.count);
        // The row is picked by its name, so renaming it would drop the SetActive call and its
        // expectations would fail.
        if (std::string(c.name) == "inactive with five")
            m_Slot->SetActive(false);
        // Greying replaces the type itself and not just the picture: after
        // SetType(BLOCK_HOURGLASS) and SetActive(false), GetType gives 174.
        EXPECT_EQ(m_Slot->GetType(), c.frame) << c.name;
        EXPECT_EQ(m_Slot->GetCurrentFrame(), c.frame) << c.name;
        EXPECT_EQ(label->IsVisible(), c.labelShown) << c.name;
        EXPECT_EQ(std::string(label->GetText()), c.text) << c.name;
        EXPECT_EQ(label->GetNumber(), c.count) << c.name;
        EXPECT_EQ(label->GetFont(), c.normalFont ? m_Normal : m_Grey) << c.name;
        EXPECT_FLOAT_EQ(label->GetColor().a, c.alpha) << c.name;
    }
    // Active again from the grey frame.
    m_Slot->SetType(BLOCK_SUPER_BOMB);
    // The last row left a stock of 0, so the change from 162 back to 80 comes from the active flag
    // alone.
    m_Slot->SetActive(false);
    EXPECT_EQ(m_Slot->GetType(), 162);
    m_Slot->SetActive(true);
    EXPECT_EQ(m_Slot->GetType(), 80);
}

// Each condition is broken in turn with a press that must pass through to the node behind. The
// press that meets them all comes after that, so its count of 1 also shows that the earlier ones
// handed over nothing.
TEST_F(PowerupTraySpriteTest, APressHandsTheTypeToTheSceneOnlyWhenEveryConditionHolds)
{
    // Inside the 32-pixel block at (600, 100), and outside it.
    EXPECT_FALSE(Press(640, 140));
    EXPECT_EQ(m_Scene->Count("CommunicateTrayPowerupClick 84"), 0);

    m_Scene->m_Script.trayType = BLOCK_SUPER_BOMB;
    EXPECT_FALSE(Press(610, 110)) << "another power-up waits to be placed";
    m_Scene->m_Script.trayType = -1;

    m_Slot->SetActive(false);
    // SetActive(false) can swap the type for a grey number, as 80 became 162 in the test above.
    // The type is set again because the count below looks for 84.
    m_Slot->SetType(BLOCK_ROW_BOMB);
    EXPECT_FALSE(Press(610, 110)) << "inactive";
    m_Slot->SetInventoryCount(0);
    EXPECT_FALSE(Press(610, 110)) << "none left";
    EXPECT_FALSE(m_Slot->IsPicked());
    EXPECT_EQ(m_Scene->Count("CommunicateTrayPowerupClick 84"), 0);

    // No SetActive(true) is needed: a stock of 2 makes the slot active again by itself.
    m_Slot->SetInventoryCount(2);
    EXPECT_TRUE(Press(610, 110));
    EXPECT_TRUE(m_Slot->IsPicked());
    EXPECT_EQ(m_Scene->Count("CommunicateTrayPowerupClick 84"), 1);
    EXPECT_EQ(m_Slot->GetInventoryCount(), 2) << "the scene lowers the count, not the slot";

    // With the hit mask on and no picture of its own the slot has nothing to hit.
    m_Slot->SetHitMaskThreshold(0.5f);
    EXPECT_FALSE(Press(610, 110));
}

TEST_F(PowerupTraySpriteTest, ASlotWithoutABlockPictureHasNoShapeToPress)
{
    PowerupTraySprite* bare = AddSlot(-1, BLOCK_ROW_BOMB);
    // Far from the fixture's own slot at (600, 100), so that one cannot take the press at (301,
    // 301).
    bare->SetLocation(300, 300);
    EXPECT_FALSE(bare->IsInside(300, 300));
    EXPECT_FALSE(Press(301, 301));
    EXPECT_FALSE(bare->IsPicked());
}
