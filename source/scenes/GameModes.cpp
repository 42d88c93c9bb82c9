/*
 * Describes the game modes as rows of settings: which scene and data section a mode uses, which
 * boards it builds and where, and which menus, notices and displays refer to it. MakeModes writes
 * the rows with chained setters that each return the row itself, so a row names just what it needs
 * and leaves the rest at the defaults of Mode. All builds the table on its first call and keeps
 * it, and the three lookups scan it from the top. They hand out pointers into that table, or null
 * when no row matches, so callers must test the result.
 */
#include "scenes/GameModes.h"

#include <utility>

#include "main/GameBoardClassic.h"
#include "main/GameBoardContinuous.h"
#include "main/GameBoardCountdown.h"
#include "main/GameBoardPuzzle.h"
#include "main/GameBoardRelapse.h"
#include "main/GameBoardStrategy.h"
#include "main/GameBoardTiny.h"

namespace GameModes
{
namespace
{
// Gives each board class a plain function of the one type that Mode::Boards takes, so a row can
// name its board class without building a board.
template <class Board>
GameBoardBase* New()
{
    // The raw pointer from new is kept nowhere here, so the caller has to see to the board's
    // lifetime.
    return new Board();
}

// Shrinks a board to about two thirds so that two fit next to each other; the mode against the
// computer and two of the double modes use it.
const float TWO_BOARD_SCALE = 0.66666f;
// The one board of most modes, and the two of the side-by-side modes.
const std::vector<BoardPlace> ONE = {{340.0f, 23.0f}};
// The two places share their y, so the boards stand level, 393 apart in x.
const std::vector<BoardPlace> SIDE_BY_SIDE = {{243.0f, 143.0f}, {636.0f, 143.0f}};

// Insanity's boards: four rows of six, row by row.
std::vector<BoardPlace> InsanityPlaces()
{
    std::vector<BoardPlace> places;
    // The y loop is the outer one, so place n has row n / 6 and column n % 6: place 7 is row 1,
    // column 1, at (383, 243). Swapping the loops would renumber the boards.
    for (float y : {68.0f, 243.0f, 418.0f, 593.0f})
        for (float x : {243.0f, 383.0f, 523.0f, 663.0f, 803.0f, 943.0f})
            places.push_back({x, y});
    return places;
}

// Scene names repeat between rows, as in CLASSIC, CLASSIC_VS_COMPUTER and INSANITY, so a scene
// name does not identify a mode; the eGameMode value does. Rows with both an intro and a quick
// play index use the same number for the two, and the double modes reuse the watermark frames 0 to
// 3 of their single counterparts.
std::vector<Mode> MakeModes()
{
    using M = eGameMode;
    // A chain ends in a Mode&, so each row is copied into the list; Mode has to stay copyable. The
    // first number in BlockSet is a palette and not the set's own number: BLOCK_SET_2 takes
    // palette 6. FOUR_BOARDS lists its places column by column, unlike the rows of InsanityPlaces.
    return {
        Mode(M::CLASSIC, "SCENE_GAME_CLASSIC", "scenegameclassic")
            .Music("scenegameclassic")
            .Intro(0)
            .QuickPlay(0, "TEXT_QUICKPLAY_MODE_CLASSIC", "classic")
            .Watermark(0)
            .Hud(HUD_LINES_AND_LEVEL)
            .Boards(New<GameBoardClassic>, 1.0f, true, ONE),
        Mode(M::RELAPSE, "SCENE_GAME_RELAPSE", "scenegamerelapse")
            .Music("scenegamerelapse")
            .Intro(1)
            .QuickPlay(1, "TEXT_QUICKPLAY_MODE_RELAPSE", "relapse")
            .Watermark(1)
            .Hud(HUD_LINES_AND_LEVEL)
            .QuestUnlock(5)
            .Boards(New<GameBoardRelapse>, 1.0f, true, ONE),
        Mode(M::STRATEGY, "SCENE_GAME_STRATEGY", "scenegamestrategy")
            .Music("scenegamestrategy")
            .Intro(2)
            .QuickPlay(2, "TEXT_QUICKPLAY_MODE_STRATEGY", "strategy")
            .Watermark(2)
            .Hud(HUD_LINES_AND_LEVEL)
            .QuestUnlock(7)
            .Boards(New<GameBoardStrategy>, 1.0f, true, ONE),
        Mode(M::PUZZLE, "SCENE_GAME_PUZZLE", "scenegamepuzzle")
            .Music("scenegamepuzzle")
            .Intro(8)
            .Hud(HUD_LINES_AND_LEVEL)
            .NoSiren()
            .Boards(New<GameBoardPuzzle>, 1.0f, false, {{260.0f, 23.0f}}),
        Mode(M::CONTINUOUS, "SCENE_GAME_CONTINUOUS", "scenegamecontinuous")
            .Intro(3)
            .QuickPlay(3, "TEXT_QUICKPLAY_MODE_CONTINUOUS", "continuous")
            .Watermark(3)
            .Hud(HUD_LINES)
            .LinesCountUp()
            .Boards(New<GameBoardContinuous>, 1.0f, true, ONE),
        Mode(M::COUNTDOWN, "SCENE_GAME_COUNTDOWN", "scenegamecountdown")
            .Hud(HUD_LINES_AND_LEVEL)
            .Boards(New<GameBoardCountdown>, 1.0f, true, ONE),
        Mode(M::CLASSIC_VS_COMPUTER, "SCENE_GAME_CLASSIC", "scenegameclassic")
            .Boards(New<GameBoardClassic>, TWO_BOARD_SCALE, false, {{243.0f, 143.0f, true}, {636.0f, 143.0f}}),
        Mode(M::INSANITY, "SCENE_GAME_CLASSIC", "scenegameclassic")
            .Boards(New<GameBoardClassic>, 0.2f, false, InsanityPlaces()),
        Mode(M::BLOCK_SET_1, "SCENE_GAME_RELAPSE", "scenegamerelapse")
            .BlockSet(1, 5)
            .Boards(New<GameBoardRelapse>, 1.0f, false, ONE),
        Mode(M::BLOCK_SET_2, "SCENE_GAME_RELAPSE", "scenegamerelapse")
            .BlockSet(6, 5)
            .Boards(New<GameBoardRelapse>, 1.0f, false, ONE),
        Mode(M::BLOCK_SET_3, "SCENE_GAME_RELAPSE", "scenegamerelapse")
            .BlockSet(3, 5)
            .Boards(New<GameBoardRelapse>, 1.0f, false, ONE),
        Mode(M::BLOCK_SET_4, "SCENE_GAME_RELAPSE", "scenegamerelapse")
            .BlockSet(5, 5)
            .Boards(New<GameBoardRelapse>, 1.0f, false, ONE),
        Mode(M::TINY, "SCENE_GAME_TINY", "scenegametiny").Boards(New<GameBoardTiny>, 1.0f, false, ONE),
        // The double classic and double continuous scenes build their own boards.
        Mode(M::DOUBLE_CLASSIC, "SCENE_GAME_DOUBLE_CLASSIC", "scenegamedoubleclassic")
            .Music("scenegamedoubleclassic")
            .Intro(4)
            .QuickPlay(4, "TEXT_QUICKPLAY_MODE_DOUBLE_CLASSIC", "doubleClassic")
            .Watermark(0)
            .Hud(HUD_LINES_AND_LEVEL)
            .Double(),
        Mode(M::DOUBLE_RELAPSE, "SCENE_GAME_DOUBLE_RELAPSE", "scenegamedoublerelapse")
            .Music("scenegamedoublerelapse")
            .Intro(5)
            .QuickPlay(5, "TEXT_QUICKPLAY_MODE_DOUBLE_RELAPSE", "doubleRelapse")
            .Watermark(1)
            .Hud(HUD_LINES_AND_LEVEL)
            .Double()
            .QuestUnlock(6)
            .Boards(New<GameBoardRelapse>, TWO_BOARD_SCALE, false, SIDE_BY_SIDE),
        Mode(M::DOUBLE_STRATEGY, "SCENE_GAME_DOUBLE_STRATEGY", "scenegamedoublestrategy")
            .Music("scenegamedoublestrategy")
            .Intro(6)
            .QuickPlay(6, "TEXT_QUICKPLAY_MODE_DOUBLE_STRATEGY", "doubleStrategy")
            .Watermark(2)
            .Hud(HUD_LINES_AND_LEVEL)
            .Double()
            .QuestUnlock(8)
            .Boards(New<GameBoardStrategy>, TWO_BOARD_SCALE, false, SIDE_BY_SIDE),
        Mode(M::DOUBLE_CONTINUOUS, "SCENE_GAME_DOUBLE_CONTINUOUS", "scenegamedoublecontinuous")
            .Music("scenegamedoublecontinuous")
            .Intro(7)
            .QuickPlay(7, "TEXT_QUICKPLAY_MODE_DOUBLE_CONTINUOUS", "doubleContinuous")
            .Watermark(3)
            .Hud(HUD_LINES)
            .LinesCountUp()
            .Double(),
        Mode(M::FOUR_BOARDS, "SCENE_GAME_BOSS_FOURWAY", "scenegameclassic")
            .Boards(New<GameBoardClassic>, 0.5f, false,
                    {{315.0f, 21.0f}, {315.0f, 405.0f}, {690.0f, 21.0f}, {690.0f, 405.0f}}),
    };
}
} // namespace

// Takes the three values that each row must give; the setters below fill in the optional ones.
Mode::Mode(eGameMode mode_, const char* scene_, const char* section_) : mode(mode_), scene(scene_), section(section_) {}

Mode& Mode::Music(const char* musicSection)
{
    music = musicSection;
    return *this;
}

Mode& Mode::Intro(int index)
{
    introIndex = index;
    return *this;
}

// Sets three fields together because a quick play entry needs its index, its name key and its
// score table; FindQuickPlay later searches by the index.
Mode& Mode::QuickPlay(int index, const char* name, const char* table)
{
    quickPlayIndex = index;
    nameKey = name;
    scoreTable = table;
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

// Also turns the siren off, so a row that counts lines up needs no NoSiren call of its own.
Mode& Mode::LinesCountUp()
{
    linesCountUp = true;
    siren = false;
    return *this;
}

Mode& Mode::NoSiren()
{
    siren = false;
    return *this;
}

Mode& Mode::Double()
{
    doubleGame = true;
    return *this;
}

// The number is the key that FindByQuestUnlock searches by, so it should be above 0 and used by
// one row only.
Mode& Mode::QuestUnlock(int notice)
{
    questUnlockNotice = notice;
    return *this;
}

Mode& Mode::BlockSet(int paletteNumber, int startLevel)
{
    palette = paletteNumber;
    level = startLevel;
    return *this;
}

// Stores the maker without calling it, so no board exists until someone calls newBoard. The number
// of places is free: one for most rows, 24 for INSANITY.
Mode& Mode::Boards(GameBoardBase* (*make)(), float scale, bool withCovers, std::vector<BoardPlace> places)
{
    newBoard = make;
    boardScale = scale;
    covers = withCovers;
    // The list came in by value, so moving it spares a second copy and leaves shared lists such as
    // ONE untouched.
    boards = std::move(places);
    return *this;
}

// The first call copies ONE and SIDE_BY_SIDE, which are themselves constructed at program start,
// so it must not come from the static initialiser of another source file, where they may still be
// empty.
const std::vector<Mode>& All()
{
    // Built once and const, so the row pointers that the lookups return stay valid while the
    // program runs.
    static const std::vector<Mode> modes = MakeModes();
    return modes;
}

const Mode* Find(eGameMode mode)
{
    for (const Mode& row : All())
        if (row.mode == mode)
            return &row;
    return nullptr;
}

// Returns the first row with the index: 4 finds DOUBLE_CLASSIC.
const Mode* FindQuickPlay(int index)
{
    // Rejected before the scan, so that a negative index cannot match a row that holds a negative
    // number for having no quick play entry.
    if (index < 0)
        return nullptr;
    for (const Mode& row : All())
        if (row.quickPlayIndex == index)
            return &row;
    return nullptr;
}

const Mode* FindByQuestUnlock(int notice)
{
    // Zero and below mean no notice and must not match a row; a notice of 7 goes on to find
    // STRATEGY.
    if (notice <= 0)
        return nullptr;
    for (const Mode& row : All())
        if (row.questUnlockNotice == notice)
            return &row;
    return nullptr;
}
} // namespace GameModes
