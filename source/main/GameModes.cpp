/*
 * Builds the fixed table of game modes and answers lookups into it by mode number, quick-play
 * index, introduction index, shop item, quest notice or wheel prize. MakeModes writes one row per
 * mode by chaining Mode's builder methods, each of which changes the row and returns it. All
 * builds the table on its first call and keeps it until the program ends. The Find functions scan
 * it through FindRow and hand out pointers into it, so callers share the same rows and must not
 * free them.
 */
#include "main/GameModes.h"

#include <utility>

#include "main/QuarrixPlayer.h"
#include "main/ShopItems.h"

namespace GameModes
{
namespace
{
const float TWO_BOARD_SCALE = 0.66666f;
// The one board of most modes, and the two of the side-by-side modes.
const std::vector<BoardPlace> ONE = {{340.0f, 23.0f}};
// Both boards share one height and start 393 units apart. CLASSIC_VS_COMPUTER spells out the same
// two places itself, because its left one also carries the computer flag, so moving these does not
// move its boards.
const std::vector<BoardPlace> SIDE_BY_SIDE = {{243.0f, 143.0f}, {636.0f, 143.0f}};

// Insanity's boards: four rows of six, row by row.
std::vector<BoardPlace> InsanityPlaces()
{
    // The outer loop runs over y, so place i lies in row i / 6 and column i % 6. Place 7, for
    // example, is row 1, column 1, at (383, 243).
    std::vector<BoardPlace> places;
    for (float y : {68.0f, 243.0f, 418.0f, 593.0f})
        for (float x : {243.0f, 383.0f, 523.0f, 663.0f, 803.0f, 943.0f})
            places.push_back({x, y});
    return places;
}

// A quick-play mode's level console: the console, its down and up arrows,
// its label and the arrows' commands.
struct ConsoleNodes
{
    // The rows fill this struct by position, and the two pairs run in opposite order: the arrows
    // go down then up, their commands up then down. A swapped pair still compiles, since each
    // member is a const char*, and would tie an arrow to the other one's command.
    const char* console;
    const char* down;
    const char* up;
    const char* label;
    const char* upCommand;
    const char* downCommand;
};

// Without a console argument the empty braces make all six console names null, which is how the
// two continuous modes say that they have none. The level pointers current, max and setLevel stay
// null here; Levels fills them.
QuickPlayNodes Screen(const char* play, const char* lock, const char* description, const ConsoleNodes& console = {})
{
    QuickPlayNodes nodes;
    nodes.playButton = play;
    nodes.lock = lock;
    nodes.description = description;
    nodes.console = console.console;
    nodes.down = console.down;
    nodes.up = console.up;
    nodes.label = console.label;
    nodes.upCommand = console.upCommand;
    nodes.downCommand = console.downCommand;
    return nodes;
}

// In a chain, Levels must come after QuickPlayScreen: that one assigns the whole quickPlay struct,
// whose level pointers are still null, and would wipe out what Levels had set. The other builders
// may stand in any order. A builder left out keeps the field's default from Mode.
std::vector<Mode> MakeModes()
{
    using M = eGameMode;
    using P = QuarrixPlayer;
    using B = eBoardKind;
    // Introduction and quick-play indexes, shop items and notices must stay unique across the
    // rows, as the lookups take the first match: a second row with quick-play index 3 would be
    // hidden behind CONTINUOUS. A row's position is not its mode number either: COUNTDOWN is mode
    // 6 but stands at position 5, so rows are searched for and not indexed.
    return {
        Mode(M::CLASSIC, "SCENE_GAME_CLASSIC", "scenegameclassic")
            .Music("scenegameclassic")
            .Intro(0, "TEXT_MODE_INTRO_CLASSIC", "TEXT_QUICKPLAY_MODE_CLASSIC", {0, 70, 174}, {0, 70, 174}, 0)
            .QuickPlay(0, "TEXT_QUICKPLAY_MODE_CLASSIC", "classic")
            .QuickPlayScreen(Screen("BUTTON_PLAY_CLASSIC", "LOCK_CLASSIC", "CLASSIC_MODE_DESCRIPTION",
                                    {"LEVEL_CONSOLE_CLASSIC", "BUTTON_DOWN_CLASSIC_LEVEL", "BUTTON_UP_CLASSIC_LEVEL",
                                     "LABEL_CLASSIC_LEVEL", "CLASSIC_UP", "CLASSIC_DOWN"}),
                             {"scenegamebase"})
            .Levels(&P::m_CurrentClassicLevel, &P::m_MaxClassicLevel, &P::SetClassicLevel)
            .Watermark(0)
            .Hud(HUD_LINES_AND_LEVEL)
            .Boards(B::CLASSIC, 1.0f, true, ONE),
        Mode(M::RELAPSE, "SCENE_GAME_RELAPSE", "scenegamerelapse")
            .Music("scenegamerelapse")
            .Intro(1, "TEXT_MODE_INTRO_RELAPSE", "TEXT_QUICKPLAY_MODE_RELAPSE", {0, 164, 0}, {0, 119, 0}, 1)
            .QuickPlay(1, "TEXT_QUICKPLAY_MODE_RELAPSE", "relapse")
            .QuickPlayScreen(Screen("BUTTON_PLAY_RELAPSE", "LOCK_RELAPSE", "RELAPSE_MODE_DESCRIPTION",
                                    {"LEVEL_CONSOLE_RELAPSE", "BUTTON_DOWN_RELAPSE_LEVEL", "BUTTON_UP_RELAPSE_LEVEL",
                                     "LABEL_RELAPSE_LEVEL", "RELAPSE_UP", "RELAPSE_DOWN"}))
            .Levels(&P::m_CurrentRelapseLevel, &P::m_MaxRelapseLevel, &P::SetRelapseLevel)
            .Watermark(1)
            .Hud(HUD_LINES_AND_LEVEL)
            .QuestUnlock(5, "TEXT_UNLOCK_QP_RELAPSE")
            .Boards(B::RELAPSE, 1.0f, true, ONE),
        Mode(M::STRATEGY, "SCENE_GAME_STRATEGY", "scenegamestrategy")
            .Music("scenegamestrategy")
            .Intro(2, "TEXT_MODE_INTRO_STRATEGY", "TEXT_QUICKPLAY_MODE_STRATEGY", {253, 234, 2}, {210, 105, 0}, 2)
            .QuickPlay(2, "TEXT_QUICKPLAY_MODE_STRATEGY", "strategy")
            .QuickPlayScreen(Screen("BUTTON_PLAY_STRATEGY", "LOCK_STRATEGY", "STRATEGY_MODE_DESCRIPTION",
                                    {"LEVEL_CONSOLE_STRATEGY", "BUTTON_DOWN_STRATEGY_LEVEL", "BUTTON_UP_STRATEGY_LEVEL",
                                     "LABEL_STRATEGY_LEVEL", "STRATEGY_UP", "STRATEGY_DOWN"}))
            .Levels(&P::m_CurrentStrategyLevel, &P::m_MaxStrategyLevel, &P::SetStrategyLevel)
            .Watermark(2)
            .Hud(HUD_LINES_AND_LEVEL)
            .QuestUnlock(7, "TEXT_UNLOCK_QP_STRATEGY")
            .Boards(B::STRATEGY, 1.0f, true, ONE),
        Mode(M::PUZZLE, "SCENE_GAME_PUZZLE", "scenegamepuzzle")
            .Music("scenegamepuzzle")
            .Intro(8, "TEXT_MODE_INTRO_PUZZLE", "TEXT_PUZZLE", {255, 0, 128}, {179, 0, 53}, 3)
            .Hud(HUD_LINES_AND_LEVEL)
            .NoSiren()
            .Boards(B::PUZZLE, 1.0f, false, {{260.0f, 23.0f}}),
        Mode(M::CONTINUOUS, "SCENE_GAME_CONTINUOUS", "scenegamecontinuous")
            .Intro(3, "TEXT_MODE_INTRO_CONTINUOUS", "TEXT_QUICKPLAY_MODE_CONTINUOUS", {206, 0, 0}, {174, 0, 0}, 7)
            .QuickPlay(3, "TEXT_QUICKPLAY_MODE_CONTINUOUS", "continuous")
            .QuickPlayScreen(Screen("BUTTON_PLAY_CONTINUOUS", "LOCK_CONTINUOUS", "CONTINUOUS_MODE_DESCRIPTION"))
            .ShopItem(ShopRules::ITEM_CONTINUOUS_MODE)
            .Watermark(3)
            .Hud(HUD_LINES)
            .LinesCountUp()
            .Boards(B::CONTINUOUS, 1.0f, true, ONE),
        Mode(M::COUNTDOWN, "SCENE_GAME_COUNTDOWN", "scenegamecountdown")
            .Hud(HUD_LINES_AND_LEVEL)
            .Boards(B::COUNTDOWN, 1.0f, true, ONE),
        Mode(M::CLASSIC_VS_COMPUTER, "SCENE_GAME_CLASSIC", "scenegameclassic")
            .Boards(B::CLASSIC, TWO_BOARD_SCALE, false, {{243.0f, 143.0f, true}, {636.0f, 143.0f}}),
        Mode(M::INSANITY, "SCENE_GAME_CLASSIC", "scenegameclassic").Boards(B::CLASSIC, 0.2f, false, InsanityPlaces()),
        Mode(M::BLOCK_SET_1, "SCENE_GAME_RELAPSE", "scenegamerelapse")
            .BlockSet(1, 5)
            .Boards(B::RELAPSE, 1.0f, false, ONE),
        Mode(M::BLOCK_SET_2, "SCENE_GAME_RELAPSE", "scenegamerelapse")
            .BlockSet(6, 5)
            .Boards(B::RELAPSE, 1.0f, false, ONE),
        Mode(M::BLOCK_SET_3, "SCENE_GAME_RELAPSE", "scenegamerelapse")
            .BlockSet(3, 5)
            .Boards(B::RELAPSE, 1.0f, false, ONE),
        Mode(M::BLOCK_SET_4, "SCENE_GAME_RELAPSE", "scenegamerelapse")
            .BlockSet(5, 5)
            .Boards(B::RELAPSE, 1.0f, false, ONE),
        Mode(M::TINY, "SCENE_GAME_TINY", "scenegametiny").Boards(B::TINY, 1.0f, false, ONE),
        // The double classic and double continuous scenes build their own boards.
        Mode(M::DOUBLE_CLASSIC, "SCENE_GAME_DOUBLE_CLASSIC", "scenegamedoubleclassic")
            .Music("scenegamedoubleclassic")
            .Intro(4, "TEXT_MODE_INTRO_DOUBLE_CLASSIC", "TEXT_QUICKPLAY_MODE_DOUBLE_CLASSIC", {78, 2, 181},
                   {65, 2, 181}, 4)
            .QuickPlay(4, "TEXT_QUICKPLAY_MODE_DOUBLE_CLASSIC", "doubleClassic")
            .QuickPlayScreen(Screen(
                "BUTTON_PLAY_DOUBLECLASSIC", "LOCK_DOUBLE_CLASSIC", "DOUBLE_CLASSIC_MODE_DESCRIPTION",
                {"LEVEL_CONSOLE_DOUBLE_CLASSIC", "BUTTON_DOWN_DOUBLECLASSIC_LEVEL", "BUTTON_UP_DOUBLECLASSIC_LEVEL",
                 "LABEL_DOUBLECLASSIC_LEVEL", "DOUBLECLASSIC_UP", "DOUBLECLASSIC_DOWN"}))
            .Levels(&P::m_CurrentDoubleClassicLevel, &P::m_MaxDoubleClassicLevel, &P::SetDoubleClassicLevel)
            .ShopItem(ShopRules::ITEM_DOUBLE_CLASSIC_MODE)
            .Watermark(0)
            .Hud(HUD_LINES_AND_LEVEL)
            .Double(),
        Mode(M::DOUBLE_RELAPSE, "SCENE_GAME_DOUBLE_RELAPSE", "scenegamedoublerelapse")
            .Music("scenegamedoublerelapse")
            .Intro(5, "TEXT_MODE_INTRO_DOUBLE_RELAPSE", "TEXT_QUICKPLAY_MODE_DOUBLE_RELAPSE", {255, 0, 128},
                   {179, 0, 53}, 5)
            .QuickPlay(5, "TEXT_QUICKPLAY_MODE_DOUBLE_RELAPSE", "doubleRelapse")
            .QuickPlayScreen(Screen(
                "BUTTON_PLAY_DOUBLERELAPSE", "LOCK_DOUBLE_RELAPSE", "DOUBLE_RELAPSE_MODE_DESCRIPTION",
                {"LEVEL_CONSOLE_DOUBLE_RELAPSE", "BUTTON_DOWN_DOUBLERELAPSE_LEVEL", "BUTTON_UP_DOUBLERELAPSE_LEVEL",
                 "LABEL_DOUBLERELAPSE_LEVEL", "DOUBLERELAPSE_UP", "DOUBLERELAPSE_DOWN"}))
            .Levels(&P::m_CurrentDoubleRelapseLevel, &P::m_MaxDoubleRelapseLevel, &P::SetDoubleRelapseLevel)
            .Watermark(1)
            .Hud(HUD_LINES_AND_LEVEL)
            .Double()
            .QuestUnlock(6, "TEXT_UNLOCK_QP_DOUBLE_RELAPSE")
            .Boards(B::RELAPSE, TWO_BOARD_SCALE, false, SIDE_BY_SIDE),
        Mode(M::DOUBLE_STRATEGY, "SCENE_GAME_DOUBLE_STRATEGY", "scenegamedoublestrategy")
            .Music("scenegamedoublestrategy")
            .Intro(6, "TEXT_MODE_INTRO_DOUBLE_STRATEGY", "TEXT_QUICKPLAY_MODE_DOUBLE_STRATEGY", {254, 83, 1},
                   {242, 36, 0}, 6)
            .QuickPlay(6, "TEXT_QUICKPLAY_MODE_DOUBLE_STRATEGY", "doubleStrategy")
            .QuickPlayScreen(Screen(
                "BUTTON_PLAY_DOUBLESTRATEGY", "LOCK_DOUBLE_STRATEGY", "DOUBLE_STRATEGY_MODE_DESCRIPTION",
                {"LEVEL_CONSOLE_DOUBLE_STRATEGY", "BUTTON_DOWN_DOUBLESTRATEGY_LEVEL", "BUTTON_UP_DOUBLESTRATEGY_LEVEL",
                 "LABEL_DOUBLESTRATEGY_LEVEL", "DOUBLESTRATEGY_UP", "DOUBLESTRATEGY_DOWN"}))
            .Levels(&P::m_CurrentDoubleStrategyLevel, &P::m_MaxDoubleStrategyLevel, &P::SetDoubleStrategyLevel)
            .Watermark(2)
            .Hud(HUD_LINES_AND_LEVEL)
            .Double()
            .QuestUnlock(8, "TEXT_UNLOCK_QP_DOUBLE_STRATEGY")
            .Boards(B::STRATEGY, TWO_BOARD_SCALE, false, SIDE_BY_SIDE),
        Mode(M::DOUBLE_CONTINUOUS, "SCENE_GAME_DOUBLE_CONTINUOUS", "scenegamedoublecontinuous")
            .Music("scenegamedoublecontinuous")
            .Intro(7, "TEXT_MODE_INTRO_DOUBLE_CONTINUOUS", "TEXT_QUICKPLAY_MODE_DOUBLE_CONTINUOUS", {0, 134, 215},
                   {0, 70, 174}, -1)
            .QuickPlay(7, "TEXT_QUICKPLAY_MODE_DOUBLE_CONTINUOUS", "doubleContinuous")
            .QuickPlayScreen(
                Screen("BUTTON_PLAY_DOUBLECONTINUOUS", "LOCK_DOUBLE_CONTINUOUS", "DOUBLE_CONTINUOUS_MODE_DESCRIPTION"))
            .WheelPrize()
            .Watermark(3)
            .Hud(HUD_LINES)
            .LinesCountUp()
            .Double(),
        Mode(M::FOUR_BOARDS, "SCENE_GAME_BOSS_FOURWAY", "scenegameclassic")
            .Boards(B::CLASSIC, 0.5f, false, {{315.0f, 21.0f}, {315.0f, 405.0f}, {690.0f, 21.0f}, {690.0f, 405.0f}}),
    };
}
} // namespace

// Keeps the pointers and copies no text, so the strings must outlive the row, as the literals in
// MakeModes do. The same holds for the names given to the builders.
Mode::Mode(eGameMode mode_, const char* scene_, const char* section_) : mode(mode_), scene(scene_), section(section_) {}

// Not implied by the row's own section: CONTINUOUS has a section but no call to this, so its music
// stays null.
Mode& Mode::Music(const char* musicSection)
{
    music = musicSection;
    return *this;
}

// The index is the key of FindIntro and is independent of quick play: PUZZLE has introduction 8
// and no quick-play index.
Mode& Mode::Intro(int index, const char* message, const char* header, Rgb layer1, Rgb layer2, int iconFrame)
{
    introIndex = index;
    intro.message = message;
    intro.header = header;
    intro.layer1 = layer1;
    intro.layer2 = layer2;
    intro.iconFrame = iconFrame;
    return *this;
}

// The index is the key of FindQuickPlay and does not follow the mode number: CONTINUOUS is mode 5
// but index 3.
Mode& Mode::QuickPlay(int index, const char* name, const char* table)
{
    quickPlayIndex = index;
    nameKey = name;
    scoreTable = table;
    return *this;
}

Mode& Mode::QuickPlayScreen(const QuickPlayNodes& nodes, std::vector<const char*> sectionsFirst)
{
    // Replaces the whole struct, level pointers included.
    quickPlay = nodes;
    quickPlaySections = std::move(sectionsFirst);
    // The mode's own section goes last. CLASSIC ends up with scenegamebase, then scenegameclassic;
    // RELAPSE passes no others and awaits scenegamerelapse alone.
    quickPlaySections.push_back(section);
    return *this;
}

// These are pointers to members and belong to no particular player, so one constant table serves
// whichever QuarrixPlayer the caller applies them to.
Mode& Mode::Levels(int QuarrixPlayer::*current, int QuarrixPlayer::*max, void (QuarrixPlayer::*setLevel)(bool, int))
{
    quickPlay.current = current;
    quickPlay.max = max;
    quickPlay.setLevel = setLevel;
    return *this;
}

// For one row only: FindWheelPrize stops at the first row with this flag, here DOUBLE_CONTINUOUS.
Mode& Mode::WheelPrize()
{
    wheelPrize = true;
    return *this;
}

Mode& Mode::ShopItem(int kind)
{
    shopItem = kind;
    return *this;
}

Mode& Mode::Watermark(int frame)
{
    watermarkFrame = frame;
    return *this;
}

Mode& Mode::Hud(eHud shown)
{
    hud = shown;
    return *this;
}

Mode& Mode::LinesCountUp()
{
    linesCountUp = true;
    // The siren is on by default, so it has to be cleared here. PUZZLE clears it alone, through
    // NoSiren.
    siren = false;
    return *this;
}

Mode& Mode::NoSiren()
{
    siren = false;
    return *this;
}

// Sets the flag and lays out no boards: DOUBLE_RELAPSE adds its two through Boards, while
// DOUBLE_CLASSIC leaves the list empty. CLASSIC_VS_COMPUTER has two boards without being flagged.
Mode& Mode::Double()
{
    doubleGame = true;
    return *this;
}

// The notice codes do not follow the quick-play order: 6 is DOUBLE_RELAPSE and 7 is STRATEGY.
Mode& Mode::QuestUnlock(int notice, const char* message)
{
    questUnlockNotice = notice;
    questUnlockMessage = message;
    return *this;
}

// Palette numbers do not follow the set numbers: BLOCK_SET_2 takes palette 6 and BLOCK_SET_4
// palette 5, both from level 5.
Mode& Mode::BlockSet(int paletteNumber, int startLevel)
{
    palette = paletteNumber;
    level = startLevel;
    return *this;
}

// Takes the places by value, so the shared ONE and SIDE_BY_SIDE are copied into the parameter and
// only that copy is moved from.
Mode& Mode::Boards(eBoardKind kind, float scale, bool withCovers, std::vector<BoardPlace> places)
{
    boardKind = kind;
    boardScale = scale;
    covers = withCovers;
    boards = std::move(places);
    return *this;
}

const std::vector<Mode>& All()
{
    // Built once, on the first call, which the language guards even when threads race for it. ONE
    // and SIDE_BY_SIDE must exist by then, so All must not be called from another source file's
    // static initialiser. As the vector is const, pointers to its rows stay valid until it is
    // destroyed at exit.
    static const std::vector<Mode> modes = MakeModes();
    return modes;
}

namespace
{
// The first row that passes the test; null for none.
template <class Test>
const Mode* FindRow(Test test)
{
    // The row has to be a reference, since its address is returned; the address of a copy would
    // dangle.
    for (const Mode& row : All())
        if (test(row))
            return &row;
    return nullptr;
}
} // namespace

const Mode* Find(eGameMode mode)
{
    // NONE matches no row and gives null, so callers have to test the result.
    return FindRow([mode](const Mode& row) { return row.mode == mode; });
}

const Mode* FindQuickPlay(int index)
{
    // Rows outside quick play hold -1, so without this test a search for -1 would return PUZZLE,
    // the first of them.
    return index < 0 ? nullptr : FindRow([index](const Mode& row) { return row.quickPlayIndex == index; });
}

const Mode* FindIntro(int index)
{
    // The same guard against the -1 default, which would otherwise find COUNTDOWN.
    return index < 0 ? nullptr : FindRow([index](const Mode& row) { return row.introIndex == index; });
}

const Mode* FindWheelPrize()
{
    return FindRow([](const Mode& row) { return row.wheelPrize; });
}

const Mode* FindByShopItem(int kind)
{
    // Here 0 is the default for rows without a shop item, so 0 must be refused too, or it would
    // find CLASSIC.
    return kind <= 0 ? nullptr : FindRow([kind](const Mode& row) { return row.shopItem == kind; });
}

const Mode* FindByQuestUnlock(int notice)
{
    // As with the shop items, 0 marks a row without a notice and must not match.
    return notice <= 0 ? nullptr : FindRow([notice](const Mode& row) { return row.questUnlockNotice == notice; });
}
} // namespace GameModes
