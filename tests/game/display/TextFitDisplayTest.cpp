// Texts against the boxes the descriptions give them, on the game's own data,
// fonts and art in a real window: every label of every dialog with the text
// the string table gives it, the mode and bonus-goal introductions with every
// text they receive, and the bonus goal's area in every play layout with the
// longest text each goal type shows. A text stays inside its label's box, the
// box inside its dialog or plate, and clear of the goal's icon and marks. The
// goal areas with their longest texts are kept among the test artefacts.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Utils.h"
#include "dialogs/DialogModeIntro.h"
#include "dialogs/DialogSecondaryObjectiveDescription.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "game/display/GameOnItsData.h"
#include "game/display/GameTreePicture.h"
#include "io/BasicProperties.h"
#include "io/DataManager.h"
#include "node/GameTree.h"
#include "platform/headless/HeadlessPlatform.h"
#include "resources/ResourceManager.h"
#include "main/MapFile.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneQuestComplete.h"
#include "sprite/Dialog.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"
#include "support/TestSupport.h"

using namespace TZ2;
namespace fs = std::filesystem;

namespace
{
// A line may reach into the box's edge by its glyphs' outline.
const float OUTLINE = 3.0f;

struct Box
{
    float left, top, right, bottom;
    bool Inside(const Box& outer) const
    {
        const float slack = 0.5f;
        return left >= outer.left - slack && top >= outer.top - slack && right <= outer.right + slack &&
               bottom <= outer.bottom + slack;
    }
    bool Meets(const Box& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    std::string Text() const
    {
        char text[96];
        std::snprintf(text, sizeof text, "(%.0f,%.0f)-(%.0f,%.0f)", left, top, right, bottom);
        return text;
    }
};

// A sprite's box in the coordinates of the tree it hangs in.
Box BoxOf(Sprite& sprite)
{
    const Point_t<float> a = sprite.ToGlobal(0, 0);
    const Point_t<float> b = sprite.ToGlobal(sprite.GetWidth(), sprite.GetHeight());
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The box the description gave a label: its declared size about the point
// its anchor holds, which the laid-out text keeps.
Box DeclaredBoxOf(Label& label)
{
    const Box text = BoxOf(label);
    const AnchorPoint& anchor = label.GetAnchorPoint();
    float fx = label.GetWidth() > 0 ? anchor.point.x / label.GetWidth() : 0.0f;
    float fy = label.GetHeight() > 0 ? anchor.point.y / label.GetHeight() : 0.0f;
    if (anchor.type != ANCHOR_FREE)
    {
        fx = (anchor.type % 3) * 0.5f;
        fy = (anchor.type / 3) * 0.5f;
    }
    const float x = text.left + (text.right - text.left) * fx;
    const float y = text.top + (text.bottom - text.top) * fy;
    return {x - label.GetMaxWidth() * fx, y - label.GetMaxHeight() * fy, x + label.GetMaxWidth() * (1 - fx),
            y + label.GetMaxHeight() * (1 - fy)};
}

class TextFitDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::shared_ptr<SplashlessApp> app;
        StartGameOnItsData(app, m_PreviousFolder);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(app->m_Renderer && app->m_GameWindow && app->m_ResourceManager && app->m_DataManager);
        for (const char* section : {"default", "scenegamebase"})
            app->m_ResourceManager->WaitingFor(section, true);
        app->m_ResourceManager->WaitForLoadingComplete(10);
        ASSERT_TRUE(app->m_ResourceManager->IsComplete()) << "the sections did not load";
    }

    void TearDown() override
    {
        g_App.reset();
        Platform::InstallBackend(std::make_unique<Platform::HeadlessPlatform>());
        fs::current_path(m_PreviousFolder);
    }

    static std::string String(const char* key) { return g_App->m_BasicProperties->GetString(key); }

    // Every label below the root with a text: its widest line within the
    // width its description gives it, and that width within the root's.
    static void ExpectLabelsFit(GameNode* root, const Box& outer, const std::string& where)
    {
        GameTree::Traverse(root, [&](GameNode* node) {
            auto* label = dynamic_cast<Label*>(node);
            if (!label || label->GetText().empty() || !label->GetFont())
                return false;
            const std::string what = where + " " + label->GetName() + " \"" + std::string(label->GetText()) + "\"";
            // Lines the code lays out with no width of their own are checked as drawn.
            const Box declared = label->GetMaxWidth() > 1.0f ? DeclaredBoxOf(*label) : BoxOf(*label);
            if (label->GetMaxWidth() > 1.0f)
            {
                EXPECT_LE(label->GetMaxStringWidth(), label->GetMaxWidth() + OUTLINE)
                    << what << ": wider than its box " << declared.Text();
            }
            EXPECT_TRUE(declared.left >= outer.left - 0.5f && declared.right <= outer.right + 0.5f)
                << what << ": its box " << declared.Text() << " leaves " << outer.Text();
            return false;
        });
    }

    fs::path m_PreviousFolder;
};
} // namespace

TEST_F(TextFitDisplay, EveryDialogsTextsStayInTheirBoxes)
{
    for (const auto& entry : g_App->m_DataManager->GetDialogs().GetPropertyMap())
    {
        SmartPtr<GameNode> node = g_App->m_DataManager->ConstructDialog(entry.first);
        auto* dialog = dynamic_cast<Dialog*>(node.get());
        ASSERT_TRUE(dialog) << entry.first;
        ExpectLabelsFit(dialog, BoxOf(*dialog), entry.first);
    }
}

// The introductions with every text they receive: the message right of the
// icon, within its width, and above what follows it in the dialog.
TEST_F(TextFitDisplay, TheModeAndBonusGoalIntroductionsKeepTheirMessagesClear)
{
    struct Case
    {
        std::string what;
        const char* dialog;
        std::function<void(Dialog&)> fill;
        const char* icon;
        const char* below;
    };
    std::vector<Case> cases;
    for (int index = 0; index < DialogModeIntro::INDEX_COUNT; ++index)
        cases.push_back({"mode " + std::to_string(index), "DIALOG_MODE_INTRO",
                         [index](Dialog& d) {
                             auto& intro = dynamic_cast<DialogModeIntro&>(d);
                             intro.SetIndex(index);
                             intro.SetDisplay();
                         },
                         "MODE_ICONS_BG", "SWITCH_HIDE_INTRO"});
    // Each goal type with a goal as large as a level can ask.
    const int goals[] = {9999999, 999, 99, 100, 99, 15, 0, 99};
    for (int type = 1; type <= 8; ++type)
        cases.push_back({"goal " + std::to_string(type), "DIALOG_SECONDARY_INTRO",
                         [type, goals](Dialog& d) {
                             auto& intro = dynamic_cast<DialogSecondaryObjectiveDescription&>(d);
                             intro.SetSecondaryObjectiveInformation(type, goals[type - 1]);
                             intro.CreateContent();
                         },
                         "BONUS_ICON", "BUTTON_CONTINUE"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SmartPtr<GameNode> node = g_App->m_DataManager->ConstructDialog(c.dialog);
        auto* dialog = dynamic_cast<Dialog*>(node.get());
        ASSERT_TRUE(dialog);
        c.fill(*dialog);
        auto* message = dynamic_cast<Label*>(dialog->GetChild(c.dialog == std::string("DIALOG_MODE_INTRO")
                                                                   ? "MESSAGE"
                                                                   : "MESSAGE1",
                                                               true));
        auto* icon = dynamic_cast<Sprite*>(dialog->GetChild(c.icon, true));
        auto* below = dynamic_cast<Sprite*>(dialog->GetChild(c.below, true));
        ASSERT_TRUE(message && icon && below);
        ASSERT_FALSE(message->GetText().empty());
        const Box text = BoxOf(*message);
        EXPECT_FALSE(text.Meets(BoxOf(*icon))) << "\"" << message->GetText() << "\" " << text.Text() << " meets "
                                               << c.icon << " " << BoxOf(*icon).Text();
        EXPECT_LE(text.bottom, BoxOf(*below).top)
            << "\"" << message->GetText() << "\" " << text.Text() << " runs into " << c.below;
        ExpectLabelsFit(dialog, BoxOf(*dialog), c.dialog);
        // The strategy introductions, which say how a row comes, as a player reads them.
        if (c.what == "mode 2" || c.what == "mode 6")
        {
            GameTree::LinkNodeUnder(g_App->m_GameTree.get(), dialog);
            DrawGameTree("mode-intro-" + std::to_string(c.what.back() - '0'), g_App->m_GameWindow->GetWidth(),
                         g_App->m_GameWindow->GetHeight(), true);
            dialog->SetVisible(false);
        }
    }
}

// The bonus goal's area in every play layout, with the longest text of each
// goal type: the goal's largest value in the quest's map data, and the words
// that replace it as the level goes.
TEST_F(TextFitDisplay, TheBonusGoalTextStaysOnItsPlateClearOfTheIconAndTheMarks)
{
    int largest[9] = {};
    for (int land = 1; land <= 8; ++land)
    {
        const std::string file = std::string(QUARRIX_DATA_DIR) + "/" + MapFile::DataFileName(land);
        const std::string bytes = TestSupport::ReadBytes(file);
        for (const MapFile::Tokens& tokens : MapFile::ParseMapData(bytes.data(), bytes.size(), file))
        {
            MapNodeData node;
            MapFile::Fill(tokens, node);
            if (node.m_SecondaryObjectiveType >= 1 && node.m_SecondaryObjectiveType <= 8)
                largest[node.m_SecondaryObjectiveType] =
                    std::max(largest[node.m_SecondaryObjectiveType], node.m_SecondaryObjectiveGoal);
        }
    }
    const auto with = [](const char* key, const std::string& mark) {
        UTF8String text(String(key));
        text.Replace("#", mark, true);
        return text;
    };
    const std::string score = Utils::ToNumberString(static_cast<unsigned>(largest[1]),
                                                    Utils::GetDigitGroupingSymbol("CTEXT_DIGIT_GROUPING_SYMBOL"));
    UTF8String accuracy = with("TEXT_HUD_SECONDARY_ACCURACY_INPROGRESS", std::to_string(largest[4]));
    accuracy.Replace("$", "100.0", true);
    const std::vector<UTF8String> texts = {
        with("TEXT_HUD_SECONDARY_SCORE", score),
        with("TEXT_HUD_SECONDARY_SCORE", "COMPLETED"),
        with("TEXT_HUD_SECONDARY_TIME", Utils::LongToTimeStr(static_cast<unsigned long>(largest[2]) * 1000, true, false)),
        with("TEXT_HUD_SECONDARY_ALLCLEAR", std::to_string(largest[3])),
        with("TEXT_HUD_SECONDARY_ALLCLEAR", "COMPLETED"),
        with("TEXT_HUD_SECONDARY_ACCURACY", std::to_string(largest[4])) + "%",
        accuracy,
        with("TEXT_HUD_SECONDARY_BIGGROUP", std::to_string(largest[5])),
        with("TEXT_HUD_SECONDARY_BIGGROUP", "COMPLETED"),
        with("TEXT_HUD_SECONDARY_BELOWROW", std::to_string(largest[6])),
        with("TEXT_HUD_SECONDARY_NOPOWERUPS", ""),
        with("TEXT_HUD_SECONDARY_GENIUS", std::to_string(std::max(largest[8], 99))),
        with("TEXT_HUD_SECONDARY_GENIUS", "COMPLETED"),
        with("TEXT_HUD_SECONDARY_GENIUS", "MISSED"),
    };
    for (const char* layout : {"SCENE_GAME_LAYOUT", "SCENE_GAME_DOUBLE_LAYOUT", "SCENE_GAME_BOSS_LAYOUT",
                               "SCENE_GAME_BOSS_VERSUS_LAYOUT"})
    {
        SCOPED_TRACE(layout);
        SmartPtr<GameNode> built = g_App->m_DataManager->ConstructBlueprintObject(layout);
        ASSERT_TRUE(built);
        GameTree::LinkNodeUnder(g_App->m_GameTree.get(), built.get());
        auto* area = dynamic_cast<Sprite*>(built->GetChild("SECONDARY_OBJECTIVE_AREA", true));
        ASSERT_TRUE(area);
        area->SetVisible(true);
        auto* label = dynamic_cast<Label*>(area->GetChild("SECONDARY_TEXT", true));
        ASSERT_TRUE(label);
        std::vector<std::pair<const char*, Box>> marks;
        for (const char* name :
             {"SECONDARY_OBJECTIVE_INPROGRESS", "SECONDARY_OBJECTIVE_FAILED", "SECONDARY_OBJECTIVE_COMPLETED"})
        {
            auto* mark = dynamic_cast<Sprite*>(area->GetChild(name, true));
            ASSERT_TRUE(mark) << name;
            marks.push_back({name, BoxOf(*mark)});
        }
        // Inside the plate's rim.
        Box plate = BoxOf(*area);
        plate = {plate.left + 3, plate.top + 3, plate.right - 3, plate.bottom - 3};
        for (size_t i = 0; i < texts.size(); ++i)
        {
            label->SetText(texts[i]);
            const Box text = BoxOf(*label);
            const std::string what = "\"" + std::string(texts[i]) + "\" " + text.Text();
            EXPECT_TRUE(text.Inside(plate)) << what << " leaves the plate " << plate.Text();
            for (const auto& mark : marks)
                EXPECT_FALSE(text.Meets(mark.second)) << what << " meets " << mark.first << " " << mark.second.Text();
        }
        // The accuracy in progress, the longest the area shows while playing, kept as a player sees it.
        label->SetText(accuracy);
        dynamic_cast<Sprite*>(area->GetChild("SECONDARY_OBJECTIVE_INPROGRESS", true))->SetCurrentFrame(3);
        std::string name = std::string("goal-area-") + layout;
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        DrawGameTree(name, g_App->m_GameWindow->GetWidth(), g_App->m_GameWindow->GetHeight(), true);
        // Out of the next layout's picture.
        built->SetVisible(false);
    }
}

// Quick play's eight cards alike: each description centred on its card,
// whatever its lines' widths, and each mode's name on its play button clear
// of the button's rounded ends.
TEST_F(TextFitDisplay, TheQuickPlayCardsCentreTheirTextsAndKeepTheNamesOffTheButtonsEnds)
{
    g_App->m_ResourceManager->WaitingFor("scenequickplay", true);
    g_App->m_ResourceManager->WaitForLoadingComplete(10);
    ASSERT_TRUE(g_App->m_ResourceManager->IsComplete()) << "the quick play section did not load";
    SmartPtr<GameNode> built = g_App->m_DataManager->ConstructScene("SCENE_QUICKPLAY");
    auto* scene = dynamic_cast<Scene*>(built.get());
    ASSERT_TRUE(scene);
    // Its components, as its first show builds them.
    scene->Initialize();
    // A name stays this far inside its button's edges: clear of the rim and
    // of the curve of its round ends at the text's height.
    const float margin = 8.0f;
    const struct
    {
        const char* mode;
        const char* description;
    } cards[] = {
        {"CLASSIC", "CLASSIC_MODE_DESCRIPTION"},
        {"RELAPSE", "RELAPSE_MODE_DESCRIPTION"},
        {"STRATEGY", "STRATEGY_MODE_DESCRIPTION"},
        {"CONTINUOUS", "CONTINUOUS_MODE_DESCRIPTION"},
        {"DOUBLECLASSIC", "DOUBLE_CLASSIC_MODE_DESCRIPTION"},
        {"DOUBLERELAPSE", "DOUBLE_RELAPSE_MODE_DESCRIPTION"},
        {"DOUBLESTRATEGY", "DOUBLE_STRATEGY_MODE_DESCRIPTION"},
        {"DOUBLECONTINUOUS", "DOUBLE_CONTINUOUS_MODE_DESCRIPTION"},
    };
    for (const auto& c : cards)
    {
        SCOPED_TRACE(c.mode);
        auto* card = dynamic_cast<Sprite*>(scene->GetChild(std::string("CARD_") + c.mode, true));
        auto* button = dynamic_cast<Sprite*>(scene->GetChild(std::string("BUTTON_PLAY_") + c.mode, true));
        auto* description = dynamic_cast<Label*>(scene->GetChild(c.description, true));
        ASSERT_TRUE(card && button && description);
        auto* name = dynamic_cast<Label*>(button->GetChild("CAPTION", true));
        ASSERT_TRUE(name && !name->GetText().empty() && !description->GetText().empty());

        const Box cardBox = BoxOf(*card);
        const float centre = (cardBox.left + cardBox.right) / 2;
        const Box text = BoxOf(*description);
        EXPECT_NEAR((text.left + text.right) / 2, centre, 1.0f)
            << "the description " << text.Text() << " is off the centre of its card " << cardBox.Text();

        const Box face = BoxOf(*button);
        const Box clear = {face.left + margin, face.top, face.right - margin, face.bottom};
        const Box drawn = BoxOf(*name);
        EXPECT_TRUE(drawn.left >= clear.left && drawn.right <= clear.right)
            << "\"" << std::string(name->GetText()) << "\" " << drawn.Text() << " reaches into the ends of its button "
            << face.Text();
        EXPECT_NEAR((drawn.left + drawn.right) / 2, (face.left + face.right) / 2, 1.0f);
    }
}

// The quest's end rolls its credits up the column on the right, each line as
// wide as its text: every line the scene builds stays inside the column's rim.
TEST_F(TextFitDisplay, TheQuestsEndKeepsEveryCreditLineInsideItsColumn)
{
    for (const char* section : {"scenequestcomplete", "avatarlarge"})
        g_App->m_ResourceManager->WaitingFor(section, true);
    g_App->m_ResourceManager->WaitForLoadingComplete(10);
    ASSERT_TRUE(g_App->m_ResourceManager->IsComplete()) << "the quest's end did not load";
    SmartPtr<GameNode> built = g_App->m_DataManager->ConstructScene(SceneQuestComplete::SCENE_QUEST_COMPLETE);
    auto* scene = dynamic_cast<SceneQuestComplete*>(built.get());
    ASSERT_TRUE(scene);
    scene->Initialize();
    auto* column = dynamic_cast<Sprite*>(scene->GetChild("CREDITS_COLUMN", true));
    ASSERT_TRUE(column && column->GetWidth() > 0);
    // The plate's shadow margin and rim, and a little air inside them.
    const float inset = 4.0f + 2.0f + 4.0f;
    const Box rim = BoxOf(*column);
    const Box inside = {rim.left + inset, rim.top, rim.right - inset, rim.bottom};
    ASSERT_FALSE(scene->GetCreditLabels().empty());
    for (const SmartPtr<Label>& line : scene->GetCreditLabels())
    {
        const Box text = BoxOf(*line);
        EXPECT_TRUE(text.left >= inside.left && text.right <= inside.right)
            << "\"" << std::string(line->GetText()) << "\" " << text.Text() << " leaves the column "
            << inside.Text();
    }
}

// "Loading" gains a dot at a time on the screens between scenes: the word
// stays where it is as they come, and the three dots stay within its width.
TEST_F(TextFitDisplay, TheLoadingWordsStandStillAsTheirDotsCome)
{
    const struct
    {
        const char* transition;
        const char* label;
    } cases[] = {
        {"TRANSITION_TIP", "LOADING"},
        {"TRANSITION_TIP_NODELAY", "LOADING"},
        {"TRANSITION_LOADED", "LOADING_LABEL"},
        {"TRANSITION_BACKGROUND", "LOADING"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.transition);
        SmartPtr<GameNode> built = g_App->m_DataManager->ConstructScene(c.transition);
        auto* transition = dynamic_cast<Scene*>(built.get());
        ASSERT_TRUE(transition);
        // Its components, as its first show builds them.
        transition->Initialize();
        auto* label = dynamic_cast<Label*>(built->GetChild(c.label, true));
        ASSERT_TRUE(label && label->GetFont());
        const UTF8String word = label->GetText();
        ASSERT_FALSE(word.empty());
        const Box declared = DeclaredBoxOf(*label);
        const float left = BoxOf(*label).left;
        for (const char* dots : {".", "..", "..."})
        {
            label->SetText(word + dots);
            const Box text = BoxOf(*label);
            EXPECT_NEAR(text.left, left, 0.5f) << "\"" << std::string(label->GetText()) << "\" moves";
            EXPECT_TRUE(text.left >= declared.left - 0.5f && text.right <= declared.right + 0.5f)
                << "\"" << std::string(label->GetText()) << "\" " << text.Text() << " leaves its box "
                << declared.Text();
        }
    }
}
