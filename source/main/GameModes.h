#pragma once

#include <vector>

#include "main/GameModeCounts.h"

class QuarrixPlayer;

// The game modes of the play scene, by the numbers quick play, the land maps,
// the score tables and the online scores know them by. 4 and 7 to 13 are not
// used.
enum class eGameMode : int
{
    NONE = -1, // a launcher that leaves the scene's own mode
    CLASSIC = 0,
    RELAPSE = 1,
    STRATEGY = 2,
    PUZZLE = 3,
    CONTINUOUS = 5, // lines count up; no level number
    COUNTDOWN = 6,
    CLASSIC_VS_COMPUTER = 14, // the computer plays the left board
    INSANITY = 15,            // 24 tiny classic boards
    BLOCK_SET_1 = 16,         // 16 to 19: one relapse board in a block set's palette
    BLOCK_SET_2 = 17,
    BLOCK_SET_3 = 18,
    BLOCK_SET_4 = 19,
    TINY = 20,
    DOUBLE_CLASSIC = 21, // 21 to 24: two boards side by side
    DOUBLE_RELAPSE = 22,
    DOUBLE_STRATEGY = 23,
    DOUBLE_CONTINUOUS = 24,
    FOUR_BOARDS = 25,
};

// One row per mode: what the play scene, quick play, the introductions, the
// score tables, the wheel and the profile look up by mode. A new mode is a
// row here and, where it plays differently, its behaviour in the scene or
// its boards.
namespace GameModes
{
// The class a mode's boards are of; whoever builds the boards maps the kind
// to the class, so that the rows stand below the boards.
enum class eBoardKind
{
    NONE, // the scene class builds its own boards
    CLASSIC,
    RELAPSE,
    STRATEGY,
    PUZZLE,
    CONTINUOUS,
    COUNTDOWN,
    TINY,
};

// What the HUD shows besides the score.
enum eHud
{
    HUD_NONE,            // nothing is set up, the score neither
    HUD_LINES,           // the lines label
    HUD_LINES_AND_LEVEL, // the lines label and the level number
};

// One board of the layout, in the scene's 1024 by 768 units.
struct BoardPlace
{
    float x = 0.0f;
    float y = 0.0f;
    bool computer = false; // played by the computer opponent, which the scene then makes
};

// A colour of the introduction's header, 0..255 a channel.
struct Rgb
{
    int r, g, b;
};

// What the mode's introduction shows.
struct Introduction
{
    const char* message = nullptr;
    const char* header = nullptr;
    // The header's font layers 1 and 2.
    Rgb layer1{0, 0, 0};
    Rgb layer2{0, 0, 0};
    int iconFrame = -1; // -1 keeps the description's
};

// The mode's nodes on the quick-play screen; a null name: it has no such node.
struct QuickPlayNodes
{
    const char* playButton = nullptr;
    const char* lock = nullptr;
    const char* description = nullptr;
    // The level console, its arrows, its label and the arrows' commands.
    const char* console = nullptr;
    const char* down = nullptr;
    const char* up = nullptr;
    const char* label = nullptr;
    const char* upCommand = nullptr;
    const char* downCommand = nullptr;
    // The profile's current and maximum level of the mode; null without a console.
    int QuarrixPlayer::*current = nullptr;
    int QuarrixPlayer::*max = nullptr;
    void (QuarrixPlayer::*setLevel)(bool max, int level) = nullptr;
};

struct Mode
{
    Mode(eGameMode mode, const char* scene, const char* section);

    eGameMode mode;
    const char* scene;   // the play scene's description
    const char* section; // the mode's resource section
    // The section whose "SOUND_GAMEPLAY_LOOP" plays; null: the music stays.
    const char* music = nullptr;
    // The mode introduction, 0..8 (the profile's hide flag too); -1 none.
    int introIndex = -1;
    Introduction intro;
    // Quick play's mode index, 0..7; -1 outside quick play.
    int quickPlayIndex = -1;
    QuickPlayNodes quickPlay;
    // Quick play awaits these sections, in this order, before it starts the mode.
    std::vector<const char*> quickPlaySections;
    // The quick-play mode the wheel of fortune gives as a prize.
    bool wheelPrize = false;
    // The shop's item that unlocks the quick-play mode (a ShopRules::eItemKind); 0 none.
    int shopItem = 0;
    // The string key of the mode's name in the score table; null outside quick play.
    const char* nameKey = nullptr;
    // The local and online score table; null: none.
    const char* scoreTable = nullptr;
    // The frame of "WATERMARK" (and "WATERMARK2" in a double mode); -1 untouched.
    int watermarkFrame = -1;
    eHud hud = HUD_NONE;
    bool linesCountUp = false;
    // The siren beside the lines label in the last lines.
    bool siren = true;
    bool doubleGame = false;
    // A quest level of the mode opens its quick-play mode; the code of the
    // land map's notice for it (5 to 8), 0 none.
    int questUnlockNotice = 0;
    // The line of the unlock dialog that tells of it; its lock shows the quick-play index's frame.
    const char* questUnlockMessage = nullptr;
    // A block set's palette and start level; -1: the launcher's.
    int palette = -1;
    int level = -1;
    // The boards CreateGameBoards builds, in list order; none when the
    // scene class builds its own.
    eBoardKind boardKind = eBoardKind::NONE;
    float boardScale = 1.0f;
    bool covers = false; // the board takes the scene's block covers (a mode with them has one)
    std::vector<BoardPlace> boards;

    // Row builders, so that each row names what it sets.
    Mode& Music(const char* musicSection);
    Mode& Intro(int index, const char* message, const char* header, Rgb layer1, Rgb layer2, int iconFrame);
    Mode& QuickPlay(int index, const char* name, const char* table);
    // Its quick-play nodes, and the sections awaited before its own.
    Mode& QuickPlayScreen(const QuickPlayNodes& nodes, std::vector<const char*> sectionsFirst = {});
    // The profile's level fields of a mode with a level console.
    Mode& Levels(int QuarrixPlayer::*current, int QuarrixPlayer::*max, void (QuarrixPlayer::*setLevel)(bool, int));
    Mode& WheelPrize();
    Mode& ShopItem(int kind);
    Mode& Watermark(int frame);
    Mode& Hud(eHud shown);
    // Counting up, the lines have no last ones: no siren either.
    Mode& LinesCountUp();
    Mode& NoSiren();
    Mode& Double();
    Mode& QuestUnlock(int notice, const char* message);
    Mode& BlockSet(int paletteNumber, int startLevel);
    Mode& Boards(eBoardKind kind, float scale, bool withCovers, std::vector<BoardPlace> places);
};

// Every used mode, by number.
const std::vector<Mode>& All();
// The row of a mode; null for a number no mode uses.
const Mode* Find(eGameMode mode);
// The row of quick play's mode index 0..7; null outside.
const Mode* FindQuickPlay(int index);
// The row of an introduction index 0..8; null outside.
const Mode* FindIntro(int index);
// The quick-play mode the wheel gives; null for none.
const Mode* FindWheelPrize();
// The quick-play mode a shop item unlocks; null for none.
const Mode* FindByShopItem(int kind);
// The quick-play mode whose quest level's notice code this is; null for none.
const Mode* FindByQuestUnlock(int notice);
} // namespace GameModes
