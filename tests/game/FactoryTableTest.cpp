#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <typeinfo>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/DialogBossDefeat.h"
#include "dialogs/DialogBossIntro.h"
#include "dialogs/DialogCasinoComp.h"
#include "dialogs/DialogCasinoGameIntro.h"
#include "dialogs/DialogCasinoWarning.h"
#include "dialogs/DialogRules.h"
#include "scenes/SceneCasino.h"
#include "scenes/SceneSlots.h"
#include "scenes/SceneHiLo.h"
#include "scenes/ScenePachinko.h"
#include "dialogs/DialogCopyCostume.h"
#include "dialogs/DialogCredits.h"
#include "dialogs/DialogLandIntro.h"
#include "dialogs/DialogMapItemIntro.h"
#include "dialogs/DialogQuickPlayUnlock.h"
#include "dialogs/DialogExtras.h"
#include "dialogs/DialogNameInput.h"
#include "dialogs/DialogPlayerSelect.h"
#include "dialogs/DialogRedeemCodes.h"
#include "dialogs/DialogViewCodes.h"
#include "dialogs/DialogWinCode.h"
#include "dialogs/DialogWinRedeemedCostume.h"
#include "dialogs/DialogChangeAvatarColor.h"
#include "main/ExpandableButtonSprite.h"
#include "scenes/SceneCloset.h"
#include "dialogs/DialogHelp.h"
#include "dialogs/DialogHighScore.h"
#include "dialogs/DialogMenu.h"
#include "dialogs/DialogQuarrix.h"
#include "dialogs/DialogSettings.h"
#include "dialogs/DialogShareOnlineScore.h"
#include "dialogs/DialogExitLevel.h"
#include "dialogs/DialogGeneric.h"
#include "dialogs/DialogHiddenOutfitDescription.h"
#include "dialogs/DialogModeIntro.h"
#include "dialogs/DialogMoving.h"
#include "dialogs/DialogOpeningStory.h"
#include "dialogs/DialogPause.h"
#include "dialogs/DialogSecondaryObjectiveDescription.h"
#include "dialogs/DialogYesNo.h"
#include "framework/SceneTransitionFadeBlack.h"
#include "framework/SceneTransitionSlide.h"
#include "game/GameFixture.h"
#include "io/PropertyStore.h"
#include "main/BlockCover.h"
#include "main/QuarrixPlayer.h"
#include "resources/ResourceParticle.h"
#include "scenes/SceneContainer.h"
#include "scenes/SceneGameBase.h"
#include "scenes/SceneGameStrategy.h"
#include "scenes/SceneLoad.h"
#include "scenes/SceneMap.h"
#include "scenes/SceneQuarrix.h"
#include "scenes/SceneQuestComplete.h"
#include "scenes/SceneQuickPlay.h"
#include "scenes/SceneSelection.h"
#include "scenes/SceneSplash.h"
#include "scenes/SceneTransitionTip.h"
#include "scenes/TransitionBackground.h"
#include "sprite/Sprite.h"

using namespace TZ2;
using namespace GameTest;

namespace
{
// The game's names in registration order; the shared ones marked.
const char* const GAME_NAMES[] = {
    "PowerupTraySprite", "FadeBlackTransition", "TransitionSlide", "SceneSplash", "SceneLoad", "SceneSelection",
    "SceneQuickPlay", "SceneMap", "SceneGameBase", "SceneGameCityBoss", "SceneGameAlienBoss", "SceneGameWaterBoss",
    "SceneGameBlockWidowBoss", "SceneGameDoubleClassic", "SceneGameStrategy", "SceneGamePuzzle",
    "SceneGameDoubleRelapse", "SceneGameDoubleStrategy", "SceneGameDoubleContinuous", "SceneGameBlockodileBoss",
    "SceneGameBlocktopusBoss", "SceneGameIceCubeBoss", "SceneGameAbombinableSnowmanBoss", "SceneGameMoonBoss",
    "SceneLandMap", "SceneWorldMap", "SceneTransitionTip", "TransitionBackground", "SceneQuarrix",
    "SceneGamePuzzleEditor", "OutfitSprite", "RevolvingPegSprite", "SceneCloset", "SceneSlots", "SceneCasino",
    "SceneHiLo", "SceneWheelOfFortune", "ScenePachinko", "SceneShop", "SceneQuestComplete", "SceneContainer",
    "DialogQuarrix", "DialogCredits", "DialogRedeemCodes", "DialogExtras", "DialogHelp", "DialogHighScore",
    "DialogMenu", "DialogNameInput", "DialogPause", "DialogPlayerSelect", "DialogSettings", "DialogYesNo",
    "DialogGeneric", "DialogSecondaryObjectiveDescription", "DialogHiddenOutfitDescription", "DialogLevelComplete",
    "DialogChangeAvatarColor", "DialogShopConfirm", "DialogPrize", "DialogWinRedeemedCostume",
    "DialogQuickPlayUnlock", "DialogOpeningStory", "DialogWinCode", "DialogViewCodes", "DialogRetry",
    "DialogShareOnlineScore", "DialogCasinoComp", "DialogBossDefeat", "DialogLandIntro", "DialogExitLevel",
    "DialogCasinoWarning", "DialogModeIntro", "DialogBossIntro", "DialogRules", "DialogCasinoGameIntro",
    "DialogMapItemIntro", "DialogMoving", "QuarrixPlayer", "QuarrixScore", "Particle", "DialogPuzzleNameInput",
    "DialogCopyCostume", "BlockCover", "NumberLabel", "ExpandableButtonSprite", "BallNormal",
};
const std::set<std::string> SHARED_NAMES = {"QuarrixPlayer", "QuarrixScore", "Particle"};

// Names whose classes have landed.
const std::set<std::string> ENABLED = {"FadeBlackTransition", "TransitionSlide", "SceneSplash", "SceneLoad",
                                       "SceneQuarrix",        "SceneContainer",  "DialogQuarrix", "DialogYesNo",
                                       "QuarrixPlayer",       "QuarrixScore",    "Particle",      "BallNormal",
                                       "RevolvingPegSprite",  "BlockCover",      "NumberLabel",   "PowerupTraySprite",
                                       "SceneSelection",      "SceneQuickPlay",  "SceneTransitionTip", "TransitionBackground",
                                       "SceneGameBase",
                                       // The developer launch scene.
                                       "SceneMap",
                                       "DialogMenu", "DialogSettings", "DialogShareOnlineScore", "DialogHighScore",
                                       "DialogHelp", "DialogCredits",
                                       "DialogMoving", "DialogGeneric", "DialogExitLevel", "DialogHiddenOutfitDescription",
                                       "DialogOpeningStory", "DialogSecondaryObjectiveDescription", "DialogModeIntro",
                                       "DialogPause",
                                       // The strategy play scene.
                                       "SceneGameStrategy",
                                       // The level end.
                                       "DialogLevelComplete", "DialogRetry",
                                       // Profiles, extras and reward codes.
                                       "DialogPlayerSelect", "DialogNameInput", "DialogExtras", "DialogRedeemCodes",
                                       "DialogViewCodes", "DialogWinCode", "DialogWinRedeemedCostume",
                                       // The land map's notices.
                                       "DialogLandIntro", "DialogBossIntro", "DialogBossDefeat", "DialogMapItemIntro",
                                       "DialogQuickPlayUnlock",
                                       // The blocktopus battle.
                                       "SceneGameBlocktopusBoss",
                                       // The double-board and puzzle play scenes.
                                       "SceneGameDoubleClassic", "SceneGameDoubleRelapse", "SceneGameDoubleStrategy",
                                       "SceneGameDoubleContinuous", "SceneGamePuzzle",
                                       // The puzzle editor and its name dialog.
                                       "SceneGamePuzzleEditor", "DialogPuzzleNameInput",
                                       // The land maps.
                                       "SceneLandMap",
                                       // The casino lobby and its notices.
                                       "SceneCasino", "DialogCasinoComp", "DialogCasinoWarning", "DialogRules",
                                       "DialogCasinoGameIntro",
                                       // The slot machine.
                                       "SceneSlots",
                                       // Hi-lo.
                                       "SceneHiLo",
                                       // The snowman, ice cube and city battles.
                                       "SceneGameAbombinableSnowmanBoss", "SceneGameIceCubeBoss", "SceneGameCityBoss",
                                       // The blockodile battle.
                                       "SceneGameBlockodileBoss",
                                       // The block widow battle.
                                       "SceneGameBlockWidowBoss",
                                       // The water boss battle.
                                       "SceneGameWaterBoss",
                                       // The alien battle.
                                       "SceneGameAlienBoss",
                                       // The moon battle.
                                       "SceneGameMoonBoss",
                                       // The avatar's outfit pieces.
                                       "OutfitSprite",
                                       // The prize wheel and its prize dialog.
                                       "SceneWheelOfFortune", "DialogPrize",
                                       // The pachinko machine.
                                       "ScenePachinko",
                                       // The wardrobe, its pickers and its colour dialog.
                                       "SceneCloset", "ExpandableButtonSprite", "DialogChangeAvatarColor",
                                       // The quest's end and the avatar code.
                                       "SceneQuestComplete", "DialogCopyCostume",
                                       // The shop and its confirm dialog.
                                       "SceneShop", "DialogShopConfirm",
                                       // The quest's world map.
                                       "SceneWorldMap"};

using FactoryTableTest = GameFixture;
} // namespace

TEST_F(FactoryTableTest, TheTableIsTheGamesNamesInOrderAndRegistersTheLandedOnes)
{
    ASSERT_EQ(sizeof(GAME_NAMES) / sizeof(GAME_NAMES[0]), 87u);
    const GameFactoryEntry* table = QuarrixApp::GetFactoryTable();
    std::vector<std::string> pending;
    for (int i = 0; i < QuarrixApp::FACTORY_TABLE_SIZE; ++i)
    {
        SCOPED_TRACE(GAME_NAMES[i]);
        EXPECT_EQ(std::string(table[i].m_Name), GAME_NAMES[i]);
        EXPECT_EQ(table[i].m_Shared, SHARED_NAMES.count(GAME_NAMES[i]) != 0);
        EXPECT_EQ(table[i].IsPending(), ENABLED.count(GAME_NAMES[i]) == 0);
        if (table[i].IsPending())
            pending.push_back(table[i].m_Name);
        else
            EXPECT_EQ(bool(table[i].m_MakeSharedFactory), table[i].m_Shared) << "the factory of its kind";
    }
    // Every name of the table has its class now.
    EXPECT_TRUE(pending.empty()) << ::testing::PrintToString(pending);

    TestQuarrixApp& app = MakeGameApp();
    app.CreateObjectFactory();
    for (int i = 0; i < QuarrixApp::FACTORY_TABLE_SIZE; ++i)
    {
        SCOPED_TRACE(GAME_NAMES[i]);
        const bool enabled = ENABLED.count(GAME_NAMES[i]) != 0;
        const bool shared = SHARED_NAMES.count(GAME_NAMES[i]) != 0;
        EXPECT_EQ(app.m_ObjectFactory->GetSharedFactories().count(GAME_NAMES[i]) != 0, enabled && shared);
        EXPECT_EQ(app.m_ObjectFactory->GetFactories().count(GAME_NAMES[i]) != 0, enabled && !shared);
    }
    // The engine's names come first and stay.
    for (const char* name : {"Sprite", "Button", "Label", "GameNode"})
        EXPECT_EQ(app.m_ObjectFactory->GetFactories().count(name), 1u) << name;
}

TEST_F(FactoryTableTest, EnabledNamesBuildTheirClasses)
{
    TestQuarrixApp& app = StartGame("<Node name=\"lua\"/><Node name=\"taskmanager\"/><Node name=\"gametree\"/>"
                                    "<Node name=\"animtree\"/><Node name=\"scenemanager\"/>");
    struct Case
    {
        const char* name;
        std::function<bool(BaseObject*)> isClass;
    };
    const Case cases[] = {
        {"FadeBlackTransition", [](BaseObject* o) { return dynamic_cast<SceneTransitionFadeBlack*>(o) != nullptr; }},
        {"TransitionSlide", [](BaseObject* o) { return dynamic_cast<SceneTransitionSlide*>(o) != nullptr; }},
        {"SceneSplash", [](BaseObject* o) { return dynamic_cast<SceneSplash*>(o) != nullptr; }},
        {"SceneLoad", [](BaseObject* o) { return dynamic_cast<SceneLoad*>(o) != nullptr; }},
        // The base itself, not a screen built on it.
        {"SceneQuarrix", [](BaseObject* o) { return o && typeid(*o) == typeid(SceneQuarrix); }},
        {"SceneContainer", [](BaseObject* o) { return dynamic_cast<SceneContainer*>(o) != nullptr; }},
        {"DialogQuarrix", [](BaseObject* o) { return o && typeid(*o) == typeid(DialogQuarrix); }},
        {"DialogYesNo", [](BaseObject* o) { return dynamic_cast<DialogYesNo*>(o) != nullptr; }},
        {"QuarrixPlayer", [](BaseObject* o) { return dynamic_cast<QuarrixPlayer*>(o) != nullptr; }},
        {"QuarrixScore", [](BaseObject* o) { return dynamic_cast<QuarrixScoreEntry*>(o) != nullptr; }},
        {"Particle", [](BaseObject* o) { return dynamic_cast<ResourceParticle*>(o) != nullptr; }},
        // A plain sprite, not the physics ball.
        {"BallNormal", [](BaseObject* o) { return o && typeid(*o) == typeid(Sprite); }},
        {"BlockCover", [](BaseObject* o) { return dynamic_cast<BlockCover*>(o) != nullptr; }},
        // The play scene's base; the play scenes of the modes build on it.
        {"SceneGameBase", [](BaseObject* o) { return o && typeid(*o) == typeid(SceneGameBase); }},
        {"SceneGameStrategy", [](BaseObject* o) { return dynamic_cast<SceneGameStrategy*>(o) != nullptr; }},
        {"SceneSelection", [](BaseObject* o) { return dynamic_cast<SceneSelection*>(o) != nullptr; }},
        {"SceneQuickPlay", [](BaseObject* o) { return dynamic_cast<SceneQuickPlay*>(o) != nullptr; }},
        {"SceneTransitionTip", [](BaseObject* o) { return dynamic_cast<SceneTransitionTip*>(o) != nullptr; }},
        {"TransitionBackground", [](BaseObject* o) { return dynamic_cast<TransitionBackground*>(o) != nullptr; }},
        {"SceneMap", [](BaseObject* o) { return dynamic_cast<SceneMap*>(o) != nullptr; }},
        {"DialogMenu", [](BaseObject* o) { return dynamic_cast<DialogMenu*>(o) != nullptr; }},
        {"DialogSettings", [](BaseObject* o) { return dynamic_cast<DialogSettings*>(o) != nullptr; }},
        {"DialogShareOnlineScore", [](BaseObject* o) { return dynamic_cast<DialogShareOnlineScore*>(o) != nullptr; }},
        {"DialogHighScore", [](BaseObject* o) { return dynamic_cast<DialogHighScore*>(o) != nullptr; }},
        {"DialogHelp", [](BaseObject* o) { return dynamic_cast<DialogHelp*>(o) != nullptr; }},
        {"DialogCredits", [](BaseObject* o) { return dynamic_cast<DialogCredits*>(o) != nullptr; }},
        // The drop-in and the generic dialog themselves, and the dialogs built on them.
        {"DialogMoving", [](BaseObject* o) { return o && typeid(*o) == typeid(DialogMoving); }},
        {"DialogGeneric", [](BaseObject* o) { return o && typeid(*o) == typeid(DialogGeneric); }},
        {"DialogExitLevel", [](BaseObject* o) { return dynamic_cast<DialogExitLevel*>(o) != nullptr; }},
        {"DialogHiddenOutfitDescription",
         [](BaseObject* o) { return dynamic_cast<DialogHiddenOutfitDescription*>(o) != nullptr; }},
        {"DialogOpeningStory", [](BaseObject* o) { return dynamic_cast<DialogOpeningStory*>(o) != nullptr; }},
        {"DialogSecondaryObjectiveDescription",
         [](BaseObject* o) { return dynamic_cast<DialogSecondaryObjectiveDescription*>(o) != nullptr; }},
        {"DialogModeIntro", [](BaseObject* o) { return dynamic_cast<DialogModeIntro*>(o) != nullptr; }},
        {"DialogPause", [](BaseObject* o) { return dynamic_cast<DialogPause*>(o) != nullptr; }},
        {"DialogPlayerSelect", [](BaseObject* o) { return dynamic_cast<DialogPlayerSelect*>(o) != nullptr; }},
        {"DialogNameInput", [](BaseObject* o) { return dynamic_cast<DialogNameInput*>(o) != nullptr; }},
        {"DialogExtras", [](BaseObject* o) { return dynamic_cast<DialogExtras*>(o) != nullptr; }},
        {"DialogRedeemCodes", [](BaseObject* o) { return dynamic_cast<DialogRedeemCodes*>(o) != nullptr; }},
        {"DialogViewCodes", [](BaseObject* o) { return dynamic_cast<DialogViewCodes*>(o) != nullptr; }},
        {"DialogWinCode", [](BaseObject* o) { return dynamic_cast<DialogWinCode*>(o) != nullptr; }},
        {"DialogWinRedeemedCostume",
         [](BaseObject* o) { return dynamic_cast<DialogWinRedeemedCostume*>(o) != nullptr; }},
        {"DialogLandIntro", [](BaseObject* o) { return dynamic_cast<DialogLandIntro*>(o) != nullptr; }},
        {"DialogBossIntro", [](BaseObject* o) { return dynamic_cast<DialogBossIntro*>(o) != nullptr; }},
        {"DialogBossDefeat", [](BaseObject* o) { return dynamic_cast<DialogBossDefeat*>(o) != nullptr; }},
        {"DialogMapItemIntro", [](BaseObject* o) { return dynamic_cast<DialogMapItemIntro*>(o) != nullptr; }},
        {"DialogQuickPlayUnlock", [](BaseObject* o) { return dynamic_cast<DialogQuickPlayUnlock*>(o) != nullptr; }},
        {"SceneCasino", [](BaseObject* o) { return dynamic_cast<SceneCasino*>(o) != nullptr; }},
        {"DialogCasinoComp", [](BaseObject* o) { return dynamic_cast<DialogCasinoComp*>(o) != nullptr; }},
        {"DialogCasinoWarning", [](BaseObject* o) { return dynamic_cast<DialogCasinoWarning*>(o) != nullptr; }},
        {"DialogRules", [](BaseObject* o) { return dynamic_cast<DialogRules*>(o) != nullptr; }},
        {"DialogCasinoGameIntro", [](BaseObject* o) { return dynamic_cast<DialogCasinoGameIntro*>(o) != nullptr; }},
        {"SceneSlots", [](BaseObject* o) { return dynamic_cast<SceneSlots*>(o) != nullptr; }},
        {"SceneHiLo", [](BaseObject* o) { return dynamic_cast<SceneHiLo*>(o) != nullptr; }},
        {"ScenePachinko", [](BaseObject* o) { return dynamic_cast<ScenePachinko*>(o) != nullptr; }},
        {"SceneCloset", [](BaseObject* o) { return dynamic_cast<SceneCloset*>(o) != nullptr; }},
        {"ExpandableButtonSprite", [](BaseObject* o) { return dynamic_cast<ExpandableButtonSprite*>(o) != nullptr; }},
        {"DialogChangeAvatarColor",
         [](BaseObject* o) { return dynamic_cast<DialogChangeAvatarColor*>(o) != nullptr; }},
        {"SceneQuestComplete", [](BaseObject* o) { return dynamic_cast<SceneQuestComplete*>(o) != nullptr; }},
        {"DialogCopyCostume", [](BaseObject* o) { return dynamic_cast<DialogCopyCostume*>(o) != nullptr; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PropertyStore store;
        ASSERT_TRUE(store.ParseFromBuffer((std::string("<root><") + c.name + " id=\"X\"/></root>").c_str()));
        AbstractProperty* property = store.GetOrderedProperties()[0].get();
        if (SHARED_NAMES.count(c.name))
        {
            std::shared_ptr<BaseObject> object = app.m_ObjectFactory->CreateSharedObject(property);
            EXPECT_TRUE(c.isClass(object.get()));
        }
        else
        {
            SmartPtr<GameNode> node = app.m_ObjectFactory->CreateObject(property);
            EXPECT_TRUE(c.isClass(node.get()));
        }
    }
}
