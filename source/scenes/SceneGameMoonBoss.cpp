/*
 * Runs a boss battle on four small boards whose attack is a spell of darkness over the screen.
 * BuildUpScene loads the full dark picture and the mask, and CreateDarkness makes a second,
 * writable picture and the hidden sprite that shows it. Each mouse move rewrites that picture with
 * the hole at the pointer. DoBossAttack queues a timeline that shows the sprite, lifts the boss
 * and avatar above it, and later puts everything back. Both end sequences cut that timeline short
 * and restore the draw order before the base goes on.
 */
#include "scenes/SceneGameMoonBoss.h"

#include "core/ObjectFactory.h"
#include "framework/Application.h"
#include "graphics/Image.h"
#include "graphics/ImageData.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/ImageFrame.h"
#include "graphics/ImageUtils.h"
#include "graphics/Lockable.h"
#include "graphics/Mask.h"
#include "graphics/Renderer.h"
#include "input/MouseMessageData.h"
#include "main/AvatarSprite.h"
#include "main/BlockCover.h"
#include "main/GameBoardMoon.h"
#include "modifier/Animate.h"
#include "node/GameTree.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sprite/ParticleEffect.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"
#include "utils/GameData.h"
#include "utils/Services.h"
#include "window/GameWindow.h"

using namespace TZ2;

namespace
{
const float PARTICLE_X = 871.0f;
const float PARTICLE_Y = 172.0f;
const int ATTACK_PARTICLE_DELAY_MS = 80;
const char* const SECTION_MOON = "scenegamemoonboss";
const char* const SECTION_BASE = "scenegamebase";
const char* const DARK_OVERLAY = "MOON_BOSS_DARK_OVERLAY";
const char* const FLASHLIGHT_MASK = "FLASHLIGHT_MASK";
const char* const DARK_OVERLAY_NAME = "m_sprDarkOverlay";
const char* const DARK_OVERLAY_DEST_NAME = "m_imageDarkOverlayDest";
const char* const LINES_ANCHOR = "CONSOLE_LINES_LEFT";
const char* const BOSS_DEFINER = "BOSS_ZORDER_DEFINER";
const char* const AVATAR_ANCHOR = "AVATAR_ZORDER_PLACEHOLDER";
// The boss's sprites in the order they are relinked.
const char* const BOSS_SPRITES[] = {"Boss_PreAttack", "Boss_Attack", "Boss_Idle", "Boss_Happy", "Boss_Upset"};

struct BoardPlace
{
    const char* bottom;
    const char* top;
    float x, y;
};
// Two columns, at x 202 and 524, by two rows, at y 25 and 397; the boards are added in this order.
const BoardPlace BOARDS[] = {
    {"CONSOLE_BLOCK_COVER_BOTTOM_1", "CONSOLE_BLOCK_COVER_TOP_1", 202.0f, 25.0f},
    {"CONSOLE_BLOCK_COVER_BOTTOM_2", "CONSOLE_BLOCK_COVER_TOP_2", 524.0f, 25.0f},
    {"CONSOLE_BLOCK_COVER_BOTTOM_3", "CONSOLE_BLOCK_COVER_TOP_3", 202.0f, 397.0f},
    {"CONSOLE_BLOCK_COVER_BOTTOM_4", "CONSOLE_BLOCK_COVER_TOP_4", 524.0f, 397.0f},
};

// The last node of that name in drawing order, searching subtrees.
GameNode* LastNodeNamed(GameNode* parent, const std::string& name)
{
    // A match inside a child's subtree replaces the child itself, and a later sibling replaces
    // both. With one match inside a layout and another directly in the scene after it, the scene's
    // own is returned. The parent is not tested.
    GameNode* last = nullptr;
    for (GameNode* child = parent->GetFirstChild(); child; child = child->GetSibling())
    {
        if (child->GetName() == name)
            last = child;
        if (GameNode* inner = LastNodeNamed(child, name))
            last = inner;
    }
    return last;
}

ImageFrame* FirstFrame(const std::shared_ptr<Image>& image)
{
    // The pointer owns nothing: the image has to outlive its use. A null image and one without
    // frames both give null, so callers need a single check.
    return image && image->GetFrameCount() > 0 ? image->GetFrame(0).get() : nullptr;
}
} // namespace

const char* const SceneGameMoonBoss::KEY_ATTACK_BASE_TIME = "MOON_ATTACK_BASE_TIME";
const char* const SceneGameMoonBoss::KEY_ATTACK_ADDITIONAL_DELTA = "MOON_ATTACK_ADDITIONAL_DELTA";
const char* const SceneGameMoonBoss::KEY_ATTACK_DURATION = "MOON_ATTACK_DURATION";

std::shared_ptr<Factory> SceneGameMoonBoss::Factory() { return std::make_shared<NodeFactory<SceneGameMoonBoss>>(); }

SceneGameMoonBoss::SceneGameMoonBoss() = default;

SceneGameMoonBoss::~SceneGameMoonBoss() = default;

void SceneGameMoonBoss::SetProperties(PropertyNode* node) { SceneGameBase::SetProperties(node); }

void SceneGameMoonBoss::Setup(const LuaVar&) {}

bool SceneGameMoonBoss::OnMouseMoved(const MouseMessageData& data)
{
    // The hole moves even while the sprite is hidden, so it is already under the pointer when an
    // attack begins.
    MoveFlashlight(data.x, data.y);
    return SceneGameBase::OnMouseMoved(data);
}

void SceneGameMoonBoss::OnInitialize()
{
    SceneGameBossBase::OnInitialize();
    ReadAttackTimerKeys(KEY_ATTACK_BASE_TIME, KEY_ATTACK_ADDITIONAL_DELTA);
    PlaceAttackParticle(PARTICLE_X, PARTICLE_Y, ATTACK_PARTICLE_DELAY_MS);
}

void SceneGameMoonBoss::OnActivate() { SceneGameBase::OnActivate(); }

void SceneGameMoonBoss::BuildUpScene()
{
    SceneGameBase::BuildUpScene();
    // A second build keeps the sprite and pictures of the first.
    if (m_sprDarkOverlay)
        return;
    ResourceManager* resources = Resources();
    std::shared_ptr<Image> darkness = resources ? resources->GetImage(DARK_OVERLAY, SECTION_MOON) : nullptr;
    std::shared_ptr<Mask> mask = resources ? resources->GetMask(FLASHLIGHT_MASK, SECTION_BASE) : nullptr;
    if (!darkness)
        Platform::OutputDebugStringFormat("Moon battle: no image \"%s\" in section \"%s\"; no darkness\n", DARK_OVERLAY,
                                          SECTION_MOON);
    if (!mask)
        Platform::OutputDebugStringFormat("Moon battle: no mask \"%s\" in section \"%s\"; the darkness has no hole\n",
                                          FLASHLIGHT_MASK, SECTION_BASE);
    // Called even when a picture is missing: the sprite is made all the same, and without a mask
    // the hole has no size.
    CreateDarkness(darkness, mask);
    // The hole starts where the pointer already is.
    if (g_App && g_App->m_GameWindow)
    {
        int x = 0, y = 0;
        Platform::GetCursorPos(g_App->m_GameWindow.get(), x, y);
        MoveFlashlight(static_cast<float>(x), static_cast<float>(y));
    }
}

void SceneGameMoonBoss::CreateDarkness(const std::shared_ptr<Image>& darkness, const std::shared_ptr<Mask>& mask)
{
    if (m_sprDarkOverlay)
        return;
    m_imageDarkOverlay = darkness;
    m_maskFlashlight = mask;
    Renderer* renderer = g_App ? g_App->m_Renderer.get() : nullptr;
    if (renderer)
        m_imageDarkOverlayDest =
            renderer->CreateImageManaged(DARK_OVERLAY_DEST_NAME, SCREEN_WIDTH, SCREEN_HEIGHT, 1, 1, true, false);
    if (!FirstFrame(m_imageDarkOverlayDest))
    {
        Platform::OutputDebugStringFormat("Moon battle: the %dx%d darkness could not be made; no darkness\n",
                                          SCREEN_WIDTH, SCREEN_HEIGHT);
        // With the picture dropped, MoveFlashlight returns at once. The sprite is still made
        // below, so an attack runs its timeline and draw order changes with nothing to show.
        m_imageDarkOverlayDest.reset();
    }
    // Rewritten at every move of the light: its pixels stay in memory after
    // upload, where a read-back from the texture would cost the first move.
    if (ImageFrame* dest = FirstFrame(m_imageDarkOverlayDest))
        if (auto* texture = dynamic_cast<ImageDataOpenGL*>(dest->GetImageData().get()))
            texture->KeepPixelsInMemory();
    // Until the first move the darkness is whole.
    if (ImageFrame* dest = FirstFrame(m_imageDarkOverlayDest))
        if (ImageFrame* source = FirstFrame(m_imageDarkOverlay))
            ImageUtils::CopyImage(*source, *dest, 0, 0);

    m_sprDarkOverlay = new Sprite();
    m_sprDarkOverlay->SetName(DARK_OVERLAY_NAME);
    m_sprDarkOverlay->SetLocation(0.0f, 0.0f);
    if (m_imageDarkOverlayDest)
        m_sprDarkOverlay->SetImage(m_imageDarkOverlayDest);
    m_sprDarkOverlay->SetVisible(false);
    // Added as a child first and then moved behind the anchor; if there is no anchor, it stays
    // where AddChild put it.
    AddChild(m_sprDarkOverlay.get());
    // The scene's own anchor, the last node of that name, not the shared
    // layout's lines counter: the darkness must cover the whole layout.
    GameNode* anchor = LastNodeNamed(this, LINES_ANCHOR);
    if (anchor)
        GameTree::LinkNodeAfter(anchor, m_sprDarkOverlay.get());
    else
        Platform::OutputDebugStringFormat("Moon battle \"%s\": the description has no child \"%s\"; the darkness "
                                          "is drawn over everything\n",
                                          GetName().c_str(), LINES_ANCHOR);
}

// True from the start of the fade in to the end of the fade out, not just at full darkness.
bool SceneGameMoonBoss::IsDark() const { return m_sprDarkOverlay && m_sprDarkOverlay->IsVisible(); }

void SceneGameMoonBoss::CreateGameBoards()
{
    for (const BoardPlace& place : BOARDS)
    {
        GameBoardBase* board = AddBoard(new GameBoardMoon(), BOARD_SCALE, place.x, place.y, false);
        board->AssignBlockCovers(ChildAs<BlockCover>(this, place.bottom), ChildAs<BlockCover>(this, place.top));
    }
}

void SceneGameMoonBoss::MoveFlashlight(float x, float y)
{
    ImageFrame* dest = FirstFrame(m_imageDarkOverlayDest);
    ImageFrame* source = FirstFrame(m_imageDarkOverlay);
    if (!dest || !source || !m_sprDarkOverlay)
        return;
    // A missing mask counts as 0 by 0, which leads to whole darkness and an empty hole.
    const int w = m_maskFlashlight ? m_maskFlashlight->GetWidth() : 0;
    const int h = m_maskFlashlight ? m_maskFlashlight->GetHeight() : 0;
    const int left = static_cast<int>(x - 0.5f * static_cast<float>(w));
    const int top = static_cast<int>(y - 0.5f * static_cast<float>(h));
    // If the lock fails, the picture and the remembered hole both stay as they were, so they still
    // agree at the next move.
    ImageData* data = dest->GetImageData().get();
    if (!data || !data->Lock(LOCK_WRITE))
        return;
    // Starts again from the full picture, which closes the hole of the last move before the new
    // one is cut.
    ImageUtils::CopyImage(*source, *dest, 0, 0);
    int ix = 0, iy = 0, iw = 0, ih = 0;
    if (w > 0 && h > 0)
    {
        // Clips the mask to the screen. With a mask 200 wide and x at 50, left is -50, ix is 0 and
        // iw is 150, and the mask is read from its column 50 on.
        ix = std::max(left, 0);
        iy = std::max(top, 0);
        iw = std::min(left + w, static_cast<int>(SCREEN_WIDTH)) - ix;
        ih = std::min(top + h, static_cast<int>(SCREEN_HEIGHT)) - iy;
        // A mask wholly off the screen gives a size below 1: 200 wide with x at 1200, left is 1100
        // and iw is 1024 - 1100 = -76. It is then stored as an empty hole.
        if (iw > 0 && ih > 0)
            ImageUtils::CopyMinColorChannel(*m_maskFlashlight, COLOR_CHANNEL_ALPHA, ix - left, iy - top, iw, ih, *dest,
                                            ix, iy);
        else
            iw = ih = 0;
    }
    // The darkness is the same everywhere else as after the last move.
    if (auto* texture = dynamic_cast<ImageDataOpenGL*>(data))
    {
        // The old hole has to be written too, or it would stay open on the texture. The frame's
        // offset is added to the new one because a frame need not start at the texture's origin.
        texture->LimitWriteToRect(m_HoleX, m_HoleY, m_HoleW, m_HoleH);
        texture->LimitWriteToRect(ix + dest->GetX(), iy + dest->GetY(), iw, ih);
    }
    // Kept with the frame's offset already added, so the next move passes these values on
    // unchanged.
    m_HoleX = ix + dest->GetX();
    m_HoleY = iy + dest->GetY();
    m_HoleW = iw;
    m_HoleH = ih;
    m_sprDarkOverlay->SetImage(m_imageDarkOverlayDest);
    data->Unlock();
}

void SceneGameMoonBoss::DoBossAttack()
{
    // An attack still running is ended first, so that two timelines never drive the same sprite's
    // alpha.
    Animate::Stop(GROUP_MOON_ATTACK);
    if (!m_sprDarkOverlay)
        return;
    const int duration = TuningIntNotNegative(KEY_ATTACK_DURATION, "Moon battle");
    std::shared_ptr<ModifierGroup> group = Animate::Animation(GROUP_MOON_ATTACK);
    if (!group)
        return;
    Sprite* dark = m_sprDarkOverlay.get();
    // A stopped attack can leave the sprite visible and partly or fully dark, so alpha goes to 0
    // before the sprite is shown and faded in.
    std::shared_ptr<Modifier> step = group->Then(Animate::Alpha(dark, 0.0f, 1, false));
    step = step->Then(Animate::Visible(dark, true));
    step = step->Then(Animate::Alpha(dark, 1.0f, FADE_MS, false));
    // The boss and avatar are lifted as the fade in runs, so the growing darkness does not cover
    // them.
    step = step->Also(Animate::Call(this, &SceneGameMoonBoss::PopBossZOrderToTop));
    step = step->Then(Animate::Delay(duration));
    step = step->Then(Animate::Alpha(dark, 1.0f, 0.0f, FADE_MS));
    // The step is still the fade out here: the draw order goes back alongside it, and the sprite
    // is hidden after it.
    step->Also(Animate::Call(this, &SceneGameMoonBoss::PopBossZOrderBackToNormal));
    step->Then(Animate::Visible(dark, false));
}

void SceneGameMoonBoss::AnimateBossAttack(int, Point_t<float>) {}

void SceneGameMoonBoss::PopBossZOrderToTop()
{
    if (!m_sprDarkOverlay)
        return;
    // Each sprite goes directly after the darkness and pushes the earlier ones up, so the array
    // ends up reversed: Boss_Upset lowest, Boss_PreAttack on top.
    for (const char* name : BOSS_SPRITES)
        if (GameNode* sprite = FindChild(name))
            GameTree::LinkNodeAfter(m_sprDarkOverlay.get(), sprite);
    // Has to come after the loop, which moves Boss_Attack; the particle is then drawn just above
    // that sprite.
    if (m_AttackParticle)
        if (GameNode* attack = FindChild("Boss_Attack"))
            GameTree::LinkNodeAfter(attack, m_AttackParticle.get());
    // Linked last and directly after the darkness, so the avatar lies below all the boss sprites.
    if (m_Avatar)
        GameTree::LinkNodeAfter(m_sprDarkOverlay.get(), m_Avatar.get());
}

void SceneGameMoonBoss::PopBossZOrderBackToNormal()
{
    // Linking before a fixed node keeps the array's order, with Boss_Upset next to the definer.
    // Running this when nothing was lifted gives the same order, so the end sequences call it
    // without asking whether an attack was on.
    if (GameNode* definer = FindChild(BOSS_DEFINER))
        for (const char* name : BOSS_SPRITES)
            if (GameNode* sprite = FindChild(name))
                GameTree::LinkNodeBefore(definer, sprite);
    if (m_Avatar)
        if (GameNode* anchor = FindChild(AVATAR_ANCHOR))
            GameTree::LinkNodeAfter(anchor, m_Avatar.get());
}

void SceneGameMoonBoss::ShowGameOverSequence(int n)
{
    // A darkness still running would undo the end's draw order when it ends.
    Animate::Stop(GROUP_MOON_ATTACK);
    // The stopped timeline no longer reaches its own hiding step, so the sprite is hidden here.
    if (m_sprDarkOverlay)
        m_sprDarkOverlay->SetVisible(false);
    // Before the base sequence, so that the draw order set for the end is not changed afterwards.
    PopBossZOrderBackToNormal();
    SceneGameBossBase::ShowGameOverSequence(n);
}

void SceneGameMoonBoss::ShowLevelCompleteSequence(int n)
{
    // The same steps in the same order as in ShowGameOverSequence; a change to one belongs in the
    // other as well.
    Animate::Stop(GROUP_MOON_ATTACK);
    if (m_sprDarkOverlay)
        m_sprDarkOverlay->SetVisible(false);
    PopBossZOrderBackToNormal();
    SceneGameBossBase::ShowLevelCompleteSequence(n);
}

// Names the layout of four boards, where the battles on one board name the single one.
void SceneGameMoonBoss::FadeOutGameElements() { FadeOutLayout("GAME_BOARD_4WAY_BLUEPRINT"); }
