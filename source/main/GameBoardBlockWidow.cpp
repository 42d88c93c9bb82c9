/*
 * Lays timed webs over 3 by 3 patches of cells and takes them off again. A caller first gets a
 * place from AddSpiderWeb, which marks the cells in the board model, then hands the same place to
 * ShowWeb, which draws the web and ends its animation chain with RemoveWeb. The marks alone decide
 * what is webbed: clicks and group marking both read them through IsWebbed, while the sprites are
 * just pictures.
 */
#include "main/GameBoardBlockWidow.h"

#include <algorithm>
#include <memory>

#include "framework/Application.h"
#include "graphics/Image.h"
#include "main/BlockSprite.h"
#include "main/BlockTypes.h"
#include "main/BoardModel.h"
#include "main/BoardRules.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sprite/Sprite.h"
#include "utils/GameData.h"
#include "utils/Services.h"

using namespace TZ2;

const char* const GameBoardBlockWidow::GROUP_WEBS = "AnimatingBlockWidowAttack";
const char* const GameBoardBlockWidow::IMAGE_SPIDER_WEB = "IMAGE_SPIDER_WEB";
const char* const GameBoardBlockWidow::SECTION = "scenegameblockwidowboss";
const char* const GameBoardBlockWidow::KEY_WEB_DURATION = "BLOCKWIDOW_WEB_DURATION";

namespace
{
const int WEBBED = 1;

// Rows count upwards, so a patch hangs down from its top row: top 5 and left 2 cover rows 5, 4, 3
// and columns 2, 3, 4. One block is enough for true. The caller has to keep the patch on the grid,
// as no index is checked here.
bool PatchHasBlock(const BoardModel& model, int top, int left)
{
    for (int r = top; r > top - GameBoardBlockWidow::WEB_SIZE; --r)
        for (int c = left; c < left + GameBoardBlockWidow::WEB_SIZE; ++c)
            if (model.GetValue(r, c) != BLOCK_EMPTY)
                return true;
    return false;
}

bool PatchHasWeb(const BoardModel& model, int top, int left)
{
    for (int r = top; r > top - GameBoardBlockWidow::WEB_SIZE; --r)
        for (int c = left; c < left + GameBoardBlockWidow::WEB_SIZE; ++c)
            if (model.GetCellMark(r, c) == WEBBED)
                return true;
    return false;
}

void MarkPatch(BoardModel& model, int top, int left, int mark)
{
    for (int r = top; r > top - GameBoardBlockWidow::WEB_SIZE; --r)
        for (int c = left; c < left + GameBoardBlockWidow::WEB_SIZE; ++c)
            model.SetCellMark(r, c, mark);
}
} // namespace

GameBoardBlockWidow::GameBoardBlockWidow() = default;

GameBoardBlockWidow::~GameBoardBlockWidow() = default;

void GameBoardBlockWidow::SetProperties(PropertyNode* node) { GameBoardBase::SetProperties(node); }

void GameBoardBlockWidow::Setup(const LuaVar&) {}

void GameBoardBlockWidow::Initialize(int palette) { GameBoardRelapse::Initialize(palette); }

bool GameBoardBlockWidow::IsWebbed(int row, int column) const { return m_Model.GetCellMark(row, column) == WEBBED; }

int GameBoardBlockWidow::HighlightBlocksAt(const Point_t<float>& point, int type)
{
    int row, column;
    GetBlockRowColumn(row, column, point);
    if (IsWebbed(row, column))
        return -1;
    return GameBoardBase::HighlightBlocksAt(point, type);
}

void GameBoardBlockWidow::MarkToRemove(int row, int column, int colour)
{
    // The puzzle boards' walk, held back by webs.
    BoardRules::MarkGroup(
        *this, GetField(), row, column, colour, [this](int r, int c) { return IsWebbed(r, c); }, false);
}

bool GameBoardBlockWidow::FindWebPlace(BoardModel& model, int top, int bottom, iRandomSource& random,
                                       Point_t<int>& place)
{
    const int rows = model.Rows();
    const int columns = model.Columns();
    // A grid too small for a patch has no place (the draws' bounds would be empty).
    if (columns < WEB_SIZE + 1 || top < bottom + WEB_SIZE - 1)
        return false;
    // Starts at 1, so the limit is met on overlap number 101: the 100th raises the count from 100
    // to 101 and the next one gives up.
    int overlaps = 1;
    int draws = 0;
    while (true)
    {
        if (draws > rows * columns)
            return false;
        // The upper bounds are exclusive. With 8 columns, left runs from 0 to 4; with bottom 1 and
        // top 6, row runs from 3 to 6, which keeps the patch's lowest row at 1 or above.
        const int left = random.GetInt(0, columns - WEB_SIZE);
        const int row = random.GetInt(bottom + WEB_SIZE - 1, top + 1);
        if (!PatchHasBlock(model, row, left))
        {
            ++draws;
            continue;
        }
        if (PatchHasWeb(model, row, left))
        {
            if (overlaps == WEB_OVERLAP_RETRIES)
                return false;
            ++overlaps;
            // Just the run of blockless draws starts again; overlaps keeps its total, so the loop
            // still ends.
            draws = 0;
            continue;
        }
        // Marked once both tests have passed, so a new web shares no cell with an older one and
        // RemoveWeb can clear its nine cells without freeing part of another web.
        MarkPatch(model, row, left, WEBBED);
        place.x = row;
        place.y = left;
        return true;
    }
}

bool GameBoardBlockWidow::AddSpiderWeb(Point_t<int>& place)
{
    int top, bottom;
    GetTopAndBottomRow(top, bottom);
    return FindWebPlace(m_Model, top, bottom, *m_Random, place);
}

void GameBoardBlockWidow::ShowWeb(Point_t<int> place)
{
    BlockSprite* corner = GetBlockSprite(place.x, place.y);
    if (!corner || !m_GameBoardContainer)
        return;
    SmartPtr<Sprite> web(new Sprite());
    std::shared_ptr<Image> image;
    if (ResourceManager* resources = Resources())
        image = resources->GetImage(IMAGE_SPIDER_WEB, SECTION);
    // A missing image does not stop the web: the bare sprite goes through the same steps, so the
    // timer can still free the cells.
    if (image)
        web->SetImage(image);
    else
        Platform::OutputDebugStringFormat(
            "Block widow board: no image \"%s\" in section \"%s\"; the web is not drawn\n", IMAGE_SPIDER_WEB, SECTION);
    web->SetAnchorPoint(ANCHOR_TOP_LEFT);
    web->SetLocation(corner->GetX(), corner->GetY());
    web->SetVisible(true);
    web->SetAlpha(0.0f);
    m_SpiderWebs.push_back(web);
    m_GameBoardContainer->AddChild(web.get());

    std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_WEBS);
    if (!group)
    {
        Platform::OutputDebugString("Block widow board: no current main scene to time the web in");
        return;
    }
    const int duration = TuningIntNotNegative(KEY_WEB_DURATION, "Block widow board");
    // RemoveWeb comes last in the chain, so the cells stay webbed through the fade out. A duration
    // of 0 still leaves 150 + 300 = 450 ms of web.
    group->Then(Animate::Alpha(web.get(), 0.0f, 1.0f, WEB_FADE_IN_MS))
        ->Then(Animate::Delay(duration))
        ->Then(Animate::Alpha(web.get(), 1.0f, 0.0f, WEB_FADE_OUT_MS))
        ->Then(Animate::Call(this, &GameBoardBlockWidow::RemoveWeb, place));
}

void GameBoardBlockWidow::RemoveWeb(Point_t<int> place)
{
    if (!m_SpiderWebs.empty())
    {
        // The front sprite is not matched against place, so webs have to end in the order they
        // were shown.
        m_SpiderWebs.front()->SetObsolete(true);
        m_SpiderWebs.pop_front();
    }
    MarkPatch(m_Model, place.x, place.y, 0);
}
