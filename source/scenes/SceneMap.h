#pragma once

#include <memory>
#include <string>

#include "core/iGuiMethod.h"
#include "main/GameModes.h"
#include "scenes/SceneQuarrix.h"

namespace TZ2
{
class BaseObject;
class Scene;
} // namespace TZ2

// The developer's launch screen: one button per part of the game that it
// starts directly, without playing the quest up to it: every game mode at a
// fixed level, the four block sets, the boss battles, two land maps, the
// wardrobe, the casino, the shop, the quest-complete sequence, the puzzle
// editor and the copy-costume dialog. The buttons are data; the scene binds them by name to the launches
// of its table and plays the map music.
class SceneMap : public SceneQuarrix
{
public:
    // What the new scene must be and what is set on it.
    enum Kind
    {
        // Any scene; nothing is set.
        PLAIN,
        // A play scene: the mode and the start level, where the row has them.
        PLAY,
        // A scene whose class comes later; its button sends only its command.
        LATER,
        // A land map: the land is set on it and made the profile's current land.
        LAND,
        // The casino lobby, told that it was opened from here.
        CASINO,
        // The wardrobe, told to come back here.
        CLOSET,
        // The shop, told that it was opened from here.
        SHOP,
    };

    // One launch: the button, its handler, the sections awaited in order
    // (null ends the list), the transition, the scene and its settings.
    struct Launch
    {
        const char* button;
        TZ2::iGuiMethod::Function handler;
        const char* sections[3];
        const char* transition;
        const char* scene;
        Kind kind;
        // NONE: the play scene keeps its own mode.
        eGameMode mode;
        // Below 1: the play scene keeps its own start level.
        int level;
        // The land map's land.
        int land = 0;
    };
    static const int LAUNCH_COUNT = 31;
    // In binding order.
    static const Launch LAUNCHES[LAUNCH_COUNT];

    // The music's change when the screen comes up.
    static constexpr int MUSIC_FADE_OUT_MS = 1000;
    static constexpr int MUSIC_FADE_IN_MS = 100;
    static constexpr int MUSIC_DELAY_MS = 600;
    static constexpr unsigned MUSIC_MODE = 306;

    static std::shared_ptr<TZ2::Factory> Factory();

    SceneMap();
    ~SceneMap() override;

    void SetProperties(TZ2::PropertyNode* node) override;
    void Setup(const TZ2::LuaVar& table) override;
    void Tick(int ms) override;
    // Binds the table's buttons in its order.
    void OnInitialize() override;
    // Cross-fades to the map music.
    void OnActivate() override;
    void OnDeactivate() override;

    static void OnBackClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayClassicClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayRelapseClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayPuzzleClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayStrategyClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayCountdownClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayContinuousClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayPuzzleEditorClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayFourwayClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayClassicVSClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayInsanityClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayOriginalBlocksClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayNewishBlocksClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayShiny1BlocksClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayShiny2BlocksClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayTinyClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayBlocktopusBossClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayBlockWidowBossClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayWaterBossClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlaySnowmanBossClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayMoonBossClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayBlockodileBossClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayCityBossClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayAlienBossClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayIceCubeBossClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnQuestCompleteClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayLandMapUnderwaterClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayLandMapGardenClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayCasinoClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayShopClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    static void OnPlayClosetClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);
    // Opens the copy-costume dialog over this screen.
    static void OnCopyCostumeClick(TZ2::BaseObject* target, TZ2::BaseObject* sender);

    static const char* const BUTTON_COPY_COSTUME;
    static const char* const DIALOG_COPY_COSTUME;

private:
    // The launch of the handler's row, for a click on this scene.
    static void Start(TZ2::BaseObject* target, TZ2::iGuiMethod::Function handler);
    // Sets the new scene up as the row's kind asks.
    static void Prepare(TZ2::Scene& next, const Launch& launch);
};
