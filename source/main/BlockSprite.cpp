/*
 * Shows one block of a game board and animates it. A container holds the picture, the fuse and the
 * overlays, so that shaking can shift them together while the block's own location is being
 * animated. SetType is the centre: it clears the old look and derives frame, overlay, fuse and
 * lightning from the type, and sliming, fading out and copying a neighbour all go through it.
 * SetDestination queues a movement whose last step clears the moving flag and, for most kinds,
 * reports to the board or its host. Without a main scene to animate in, those changes are applied
 * at once.
 */
#include "main/BlockSprite.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "framework/Application.h"
#include "main/BlockTypes.h"
#include "main/GameBoardBase.h"
#include "main/iBoardHost.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sprite/ParticleEffect.h"
#include "utils/GameConstants.h"
#include "utils/Identity.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const float FUSE_X = 24.0f;
const float FUSE_Y = -14.0f;
const int FUSE_FRAME_TIME = 40;
const int OVERLAY_FRAME_TIME = 100;
const int SLIME_FRAME_TIME = 100;
const int SLIME_FRAMES_PER_SIDE = 6;
const float SHAKE_OFFSET = 0.7f;
const int SHAKE_PERIOD = 30;
const int FUSE_FADE_TIME = 100;
const int FADE_OUT_TIME = 500;
const int DROP_IN_STEP_TIME = 100;

// The first row of a fall as the board gives it; the rest by the table.
const int FALL_TIMES[] = {68, 62, 57, 52, 48, 44, 40, 38, 36, 34, 32, 30, 30, 30};

// Missing pictures are reported once per name: every block of a board asks.
void ReportMissingImage(const std::string& name)
{
    static std::set<std::string> reported;
    if (reported.insert(name).second)
        Platform::OutputDebugString("BlockSprite: image \"" + name + "\" of section \"" + SECTION_SCENE_GAME_BASE +
                                    "\" is missing; the block keeps its picture");
}

// May return null. The missing name is then reported and callers leave the sprite's picture as it
// is.
std::shared_ptr<Image> GameBaseImage(const std::string& name)
{
    std::shared_ptr<Image> image;
    if (ResourceManager* resources = Resources())
        image = resources->GetImage(name, SECTION_SCENE_GAME_BASE);
    if (!image)
        ReportMissingImage(name);
    return image;
}

// The overlay is made and attached even when its picture is missing, so the rest of the class can
// use it without testing for null. It starts hidden.
SmartPtr<Sprite> MakeOverlay(Sprite* parent, const char* image)
{
    SmartPtr<Sprite> overlay(new Sprite());
    if (std::shared_ptr<Image> picture = GameBaseImage(image))
        overlay->SetImage(picture);
    overlay->SetVisible(false);
    parent->AddChild(overlay.get());
    return overlay;
}

void ShowOverlayFrame(Sprite* overlay, int frame)
{
    overlay->SetCurrentFrame(frame);
    overlay->SetVisible(true);
}

// The frame count of an overlay strip, 1 when it has no picture.
int StripFrames(const Sprite* overlay) { return std::max(overlay->GetFrameCount(), 1); }

void HideOverlay(Sprite* overlay)
{
    if (overlay->IsVisible())
        overlay->SetVisible(false);
}

// Whether taking the anchor would leave this sprite's anchor and pivot as they
// are: both top-left, which stays (0, 0) at any size.
bool KeepsTopLeftAnchor(const Sprite& sprite, const AnchorPoint& anchor)
{
    const AnchorPoint& own = sprite.GetAnchorPoint();
    const AnchorPoint& pivot = sprite.GetPivotPoint();
    const Point_t<float> origin(0, 0);
    // A linked pivot has to be top-left as well, since taking the anchor would move it too.
    return anchor.type == ANCHOR_TOP_LEFT && own.type == ANCHOR_TOP_LEFT && own.point == origin &&
           (!sprite.LinkAnchorAndPivot() || (pivot.type == ANCHOR_TOP_LEFT && pivot.point == origin));
}

// Alpha is set only when it changes; the packed colour follows the channels.
void TakeAlpha(Sprite* sprite, float alpha)
{
    if (sprite->GetColor().a != alpha)
        sprite->SetAlpha(alpha);
}
} // namespace

// The parts are built before SetPalette, which needs m_BlockImage and gives the block its size. A
// negative palette leaves the block without picture or size.
BlockSprite::BlockSprite(int palette, GameBoardBase* board) : m_ParentGameBoard(board)
{
    m_Container = new Sprite();
    AddChild(m_Container.get());
    m_BlockImage = new Sprite();
    m_Container->AddChild(m_BlockImage.get());
    m_Fuse = MakeOverlay(m_Container.get(), IMAGE_FUSE_STR);
    m_Fuse->SetLocation(FUSE_X, FUSE_Y);
    m_ScrambleOverlay = MakeOverlay(m_Container.get(), IMAGE_GAME_BLOCK_SCRAMBLE_OVERLAY_STRIP);
    m_GravityOverlay = MakeOverlay(m_Container.get(), IMAGE_GAME_BLOCK_GRAVITY_OVERLAY_STRIP);
    m_WarpOverlay = MakeOverlay(m_Container.get(), IMAGE_GAME_BLOCK_WARP_OVERLAY_STRIP);
    m_IceOverlay = MakeOverlay(m_Container.get(), IMAGE_GAME_BLOCK_ICE_OVERLAY);
    m_SlimeOverlay = MakeOverlay(m_Container.get(), IMAGE_GAME_BLOCK_SLIME_OVERLAY_STRIP);
    SetPalette(palette);
}

// Steps bound to the block or its parts are cancelled by the animation tree when they go.
BlockSprite::~BlockSprite() = default;

// The block's identity in the name lets StopAll end this block's animation without touching its
// neighbours'.
std::string BlockSprite::AnimationName(const char* suffix) const { return "BlockSprite" + IdentityOf(this) + suffix; }

std::string BlockSprite::FuseAnimationName() const { return "AnimateFuse" + IdentityOf(this); }

// ---- Sprite ----

void BlockSprite::SetVisible(bool visible)
{
    // Hiding works on the block alone; showing also turns the picture on again, in case it had
    // been hidden separately.
    if (visible)
        m_BlockImage->SetVisible(true);
    Sprite::SetVisible(visible);
}

void BlockSprite::Tick(int ms)
{
    Sprite::Tick(ms);
    // Steps the frames when the clock crosses a multiple of 100 ms: from 95 a tick of 16 reaches
    // 111 and counts. A tick that crosses several multiples still advances by one frame.
    if ((m_OverlayClock + ms) / OVERLAY_FRAME_TIME > m_OverlayClock / OVERLAY_FRAME_TIME)
    {
        // The counters run while the overlays are hidden too, so SetType can show one at the frame
        // the cycle has reached instead of at its start.
        m_ScrambleFrame = (m_ScrambleFrame + 1) % StripFrames(m_ScrambleOverlay.get());
        m_GravityFrame = (m_GravityFrame + 1) % StripFrames(m_GravityOverlay.get());
        m_WarpFrame = (m_WarpFrame + 1) % StripFrames(m_WarpOverlay.get());
        if (m_ScrambleOverlay->IsVisible())
            m_ScrambleOverlay->SetCurrentFrame(m_ScrambleFrame);
        if (m_GravityOverlay->IsVisible())
            m_GravityOverlay->SetCurrentFrame(m_GravityFrame);
        if (m_WarpOverlay->IsVisible())
            m_WarpOverlay->SetCurrentFrame(m_WarpFrame);
    }
    m_OverlayClock += ms;
}

// The frame belongs to the inner picture; the block sprite itself has none of its own.
int BlockSprite::GetCurrentFrame() const { return m_BlockImage->GetCurrentFrame(); }

// ---- Block ----

std::string BlockSprite::GetBlockSpriteResourceName(int palette) const
{
    // The board names the strip: the tiny board its own, so that its grid fits the screen.
    if (m_ParentGameBoard)
        return m_ParentGameBoard->GetBlockStripName(palette);
    return IMAGE_GAME_BLOCK_PREFIX + std::to_string(palette);
}

void BlockSprite::SetPalette(int palette)
{
    // A negative palette or a missing sheet leaves the picture and size unchanged.
    if (palette < 0)
        return;
    std::shared_ptr<Image> image = GameBaseImage(GetBlockSpriteResourceName(palette));
    if (!image)
        return;
    // A new sheet starts at its first frame; the block keeps showing its type.
    const int frame = m_BlockImage->GetCurrentFrame();
    m_BlockImage->SetImage(image);
    m_BlockImage->SetCurrentFrame(frame);
    // The block takes the size of its picture. Fall distances and the place of the lightning are
    // measured with it.
    SetDimension(m_BlockImage->GetWidth(), m_BlockImage->GetHeight());
}

void BlockSprite::SetType(int type)
{
    // A row push sets the type of every block: hidden overlays are not hidden again.
    HideOverlay(m_ScrambleOverlay.get());
    HideOverlay(m_WarpOverlay.get());
    HideOverlay(m_GravityOverlay.get());
    HideOverlay(m_IceOverlay.get());
    // Also ends a running slime animation, whose last step would otherwise set the type back to
    // slimed. This does not loop: with false, SetSlimed returns without calling SetType.
    SetSlimed(false, 0, true);
    // The frame set below is the plain one, so the flag must be cleared or the next
    // Highlight(true) would be ignored.
    m_Highlighted = false;
    m_Type = type;

    // An empty block keeps its last frame, which does not show because the block is hidden.
    if (type != BLOCK_EMPTY)
        m_BlockImage->SetCurrentFrame(type);
    SetVisible(type != BLOCK_EMPTY);

    // The range tests here and below depend on the order of the block type constants: a type
    // inserted between two bounds gets the warp overlay or the fuse as well.
    if (type == BLOCK_SCRAMBLE_BOMB)
        ShowOverlayFrame(m_ScrambleOverlay.get(), m_ScrambleFrame);
    else if (type == BLOCK_GRAVITY_BOMB)
        ShowOverlayFrame(m_GravityOverlay.get(), m_GravityFrame);
    else if (type >= BLOCK_COLOR_SWAP && type <= BLOCK_WARP_BOMB)
        ShowOverlayFrame(m_WarpOverlay.get(), m_WarpFrame);

    const bool fused = (type >= BLOCK_COLOR_BOMB && type <= BLOCK_SUPER_BOMB) ||
                       (type >= BLOCK_RAINBOW_BOMB && type <= BLOCK_WARP_BOMB);
    // Both calls do nothing if the fuse is already in the wanted state, so setting the same type
    // again does not restart the burning.
    if (fused)
        StartFuse();
    else
        StopFuse();
    // Reads m_Type, so it has to follow the assignment above.
    UpdateLightning();
}

// The fuse's visibility is the record of whether it burns. FadeFuse and Fizzle change its alpha
// alone, so a faded fuse still counts as burning.
void BlockSprite::StartFuse()
{
    if (m_Fuse->IsVisible())
        return;
    m_Fuse->SetVisible(true);
    if (std::shared_ptr<ModifierGroup> group = Animate::Animation(FuseAnimationName()))
        group->Then(Animate::Frame(m_Fuse.get(), FUSE_FRAME_TIME, 0, FRAME_FORWARD, ANIMATION_LOOP));
}

void BlockSprite::StopFuse()
{
    if (!m_Fuse->IsVisible())
        return;
    m_Fuse->SetVisible(false);
    Animate::StopAll(FuseAnimationName());
}

void BlockSprite::UpdateLightning()
{
    if (IsAnIcicleBlock(m_Type))
    {
        // Created on first need and centred with the block's size at that moment. It is a child of
        // the block, not of the container, so Shake does not move it.
        if (!m_LightningEffect)
        {
            std::shared_ptr<ParticleLibrary> library;
            if (ResourceManager* resources = Resources())
                library = resources->GetParticleLibrary(PARTICLE_ATTACK_LIGHTNING, SECTION_SCENE_GAME_CITY_BOSS);
            m_LightningEffect = new ParticleEffect(library);
            m_LightningEffect->SetLocation(GetWidth() / 2.0f, GetHeight() / 2.0f);
            AddChild(m_LightningEffect.get());
        }
        m_LightningEffect->Play();
    }
    else if (m_LightningEffect)
    {
        m_LightningEffect->SetObsolete(true);
        // The effect is marked obsolete and forgotten, so a later icicle type builds a new one.
        m_LightningEffect.reset();
    }
}

void BlockSprite::Highlight(bool on)
{
    if (on == m_Highlighted)
        return;
    m_Highlighted = on;
    // The highlighted picture follows the plain one in the sheet: type 4 shows frame 5 when lit.
    m_BlockImage->SetCurrentFrame(on ? m_Type + 1 : m_Type);
}

// ArriveFall reports these values to the board, so they must name the target cell before the block
// lands.
void BlockSprite::SetRowColumn(int row, int column)
{
    m_Row = row;
    m_Column = column;
}

// ---- Destination ----

int BlockSprite::FallStepTime(int rowsFallen)
{
    const int count = static_cast<int>(sizeof(FALL_TIMES) / sizeof(FALL_TIMES[0]));
    // Row counts are clamped to the table: 0 and 1 give 68 ms, 2 gives 62, and 14 or more give 30.
    return FALL_TIMES[std::clamp(rowsFallen, 1, count) - 1];
}

// Moves the block to a place after an optional delay; kind picks the path and what happens on
// arrival. There is one such group per block, so a new destination replaces the old one together
// with its pending arrival call.
void BlockSprite::SetDestination(float x, float y, int time, ePositionMode kind, int delay)
{
    const std::string name = AnimationName("::SetDestination");
    Animate::StopAll(name);
    m_Moving = true;
    std::shared_ptr<ModifierGroup> group = Animate::Animation(name);
    // With nothing to animate in, the block is set down and none of the arrival methods is called.
    if (!group)
    {
        Platform::OutputDebugString("BlockSprite::SetDestination: no current main scene to animate in; "
                                    "the block is placed at once");
        SetLocation(x, y);
        m_Moving = false;
        return;
    }
    Modifier::Ptr step = group->Then(Animate::Delay(std::max(delay, 0)));
    switch (kind)
    {
    case ePositionMode::FALL:
    {
        const float height = GetHeight();
        int duration = time;
        // A fall comes as one call per row, and a distance of zero or less marks its start. With
        // blocks 40 high, the first row takes the time passed in and sets the distance to 40. The
        // second call finds 40 / 40 = 1 row and takes 68 ms, the third finds 2 and takes 62, so
        // the fall speeds up.
        if (m_DistanceTraveled <= 0.0f)
        {
            m_DistanceTraveled = height;
            m_TimeTraveled = static_cast<float>(time);
        }
        else
        {
            // A block without height counts as one row, which avoids dividing by zero.
            const int rows = height > 0.0f ? static_cast<int>(m_DistanceTraveled / height) : 1;
            duration = FallStepTime(rows);
            m_TimeTraveled += static_cast<float>(duration);
            m_DistanceTraveled += height;
        }
        step = step->Then(Animate::Motion(this, x, y, duration, false, DISTRIBUTION_LINEAR));
        step->Then(Animate::Call(this, &BlockSprite::ArriveFall));
        break;
    }
    // A shift clears the moving flag and reports to nobody.
    case ePositionMode::SHIFT:
        step = step->Then(Animate::Motion(this, x, y, time, false, DISTRIBUTION_LINEAR));
        step->Then(Animate::Call(this, &BlockSprite::SetMoving, false));
        break;
    case ePositionMode::SCRAMBLE:
        step = step->Then(Animate::Motion(this, x, y, time, false, DISTRIBUTION_LINEAR));
        step->Then(Animate::Call(this, &BlockSprite::ArriveScramble));
        break;
    case ePositionMode::ENTER:
        step = step->Then(Animate::Motion(this, x, y, time, false, DISTRIBUTION_LINEAR));
        step->Then(Animate::Call(this, &BlockSprite::ArriveEntering));
        break;
    // Moves in y alone, so the block must already stand in its column; x is not used. For y = 100
    // it goes to 112, where the sound plays, then 92, 104, 98 and 100, the bounces adding 400 ms
    // to the given time.
    case ePositionMode::DROP_IN:
        step = step->Then(Animate::MotionY(this, y + 12.0f, time, false, DISTRIBUTION_LINEAR));
        step = step->Then(Animate::Call(this, &BlockSprite::DropInBounce));
        step = step->Then(Animate::MotionY(this, y - 8.0f, DROP_IN_STEP_TIME, false, DISTRIBUTION_LINEAR));
        step = step->Then(Animate::MotionY(this, y + 4.0f, DROP_IN_STEP_TIME, false, DISTRIBUTION_LINEAR));
        step = step->Then(Animate::MotionY(this, y - 2.0f, DROP_IN_STEP_TIME, false, DISTRIBUTION_LINEAR));
        step = step->Then(Animate::MotionY(this, y, DROP_IN_STEP_TIME, false, DISTRIBUTION_LINEAR));
        step->Then(Animate::Call(this, &BlockSprite::ArriveEntering));
        break;
    default:
        // Only the delay; the block stays marked as moving.
        break;
    }
}

void BlockSprite::ArriveFall()
{
    // Cleared before the board is asked. If the board answers with a further SetDestination, that
    // sets the flag again, and clearing it afterwards would mark a falling block as resting.
    m_Moving = false;
    if (m_ParentGameBoard)
        m_ParentGameBoard->CheckForBlockFall(m_Row, m_Column);
}

void BlockSprite::ArriveScramble()
{
    m_Moving = false;
    if (m_ParentGameBoard)
        m_ParentGameBoard->SetScrambleDone();
}

// Climbs the parents to the nearest one that is a board host; null while the block is not below
// any.
iBoardHost* BlockSprite::Host() const
{
    for (GameNode* up = GetParent(); up; up = up->GetParent())
        if (auto* host = dynamic_cast<iBoardHost*>(up))
            return host;
    return nullptr;
}

void BlockSprite::ArriveEntering()
{
    m_Moving = false;
    // Each arriving block makes its own call, so the host hears once per block and not once per
    // board.
    if (iBoardHost* host = Host())
        host->BlocksDoneEntering();
}

void BlockSprite::DropInBounce()
{
    if (m_ParentGameBoard)
        m_ParentGameBoard->PlayPuzzleDropInSound();
}

// ---- Overlays ----

void BlockSprite::SetFrozen(bool frozen) { m_IceOverlay->SetVisible(frozen); }

// The ice overlay's visibility is the frozen state itself; there is no separate flag. SetType
// hides the overlay, so a change of type also thaws the block.
bool BlockSprite::IsFrozen() const { return m_IceOverlay->IsVisible(); }

bool BlockSprite::IsSlimed() const { return m_Type == BLOCK_SLIMED; }

// Covers the block with slime, animated from the side given by direction, or takes the slime away.
// Taking it away stops the animation and hides the overlay but leaves m_Type alone.
void BlockSprite::SetSlimed(bool slimed, int direction, bool animate)
{
    // The group is held weakly, so one that has already ended yields null here.
    if (std::shared_ptr<ModifierGroup> running = m_SlimeAnimation.lock())
        Animate::Stop(running);
    m_SlimeAnimation.reset();
    if (!slimed)
    {
        HideOverlay(m_SlimeOverlay.get());
        return;
    }
    // Set before the animation starts, so IsSlimed is true from the first moment although the
    // picture changes at the end.
    m_Type = BLOCK_SLIMED;
    std::shared_ptr<ModifierGroup> group = animate ? Animate::Animation(AnimationName("::SetSlimed")) : nullptr;
    m_SlimeAnimation = group;
    // Reached when no animation is wanted or none can run; the final look is then set at once.
    if (!group)
    {
        SetType(BLOCK_SLIMED);
        return;
    }
    // Each direction has its own six frames in the strip: direction 0 plays 0 to 5, direction 2
    // plays 12 to 17.
    const int first = SLIME_FRAMES_PER_SIDE * direction;
    Modifier::Ptr step = group->Then(Animate::Frame(m_SlimeOverlay.get(), 0));
    step = step->Then(Animate::Visible(m_SlimeOverlay.get(), true));
    step = step->Then(Animate::Frame(m_SlimeOverlay.get(), SLIME_FRAME_TIME, first, first + SLIME_FRAMES_PER_SIDE - 1,
                                     1, FRAME_FORWARD, ANIMATION_LOOP));
    step = step->Then(Animate::Visible(m_SlimeOverlay.get(), false));
    // SetType now shows the slimed picture beneath and clears what is left of the overlay.
    step->Then(Animate::Call(this, &BlockSprite::SetType, static_cast<int>(BLOCK_SLIMED)));
}

void BlockSprite::Shake(bool on)
{
    // Switching off a block that is not shaking costs nothing, not even building the animation
    // name.
    if (!on && !m_Shaking)
        return;
    const std::string name = AnimationName("::Shake");
    if (!on)
    {
        Animate::StopAll(name);
        // The last random offset would otherwise remain and leave the block slightly out of line.
        m_Container->SetLocation(0.0f, 0.0f);
        m_Shaking = false;
        return;
    }
    m_Shaking = true;
    // Gives the first offset right away instead of after the first period.
    MoveShakeContainer();
    // A new shake replaces a running one, so the names never pile up.
    Animate::StopAll(name);
    if (std::shared_ptr<ModifierGroup> group = Animate::Animation(name))
        group->Then(Animate::Repeat(this, SHAKE_PERIOD, [this]() {
            MoveShakeContainer();
            return true;
        }));
}

void BlockSprite::MoveShakeContainer()
{
    // Takes two numbers from the board's source per move, so a shaking block advances the sequence
    // the board itself draws from.
    iRandomSource& random = m_ParentGameBoard ? m_ParentGameBoard->GetRandomSource() : GlobalRandomSource::Instance();
    const float x = random.GetInt(0, 2) == 1 ? -SHAKE_OFFSET : SHAKE_OFFSET;
    const float y = random.GetInt(0, 2) == 1 ? -SHAKE_OFFSET : SHAKE_OFFSET;
    // The offset is measured from zero and not added to the last one, so the container jumps
    // between four corners 0.7 units off and cannot drift.
    m_Container->SetLocation(x, y);
}

void BlockSprite::TurnOnFuse(bool stopFizzle) { FadeFuse(1.0f, "::TurnOnFuse", stopFizzle); }

void BlockSprite::TurnOffFuse(bool stopFizzle) { FadeFuse(0.0f, "::TurnOffFuse", stopFizzle); }

// Fades the fuse without hiding it, which lets TurnOnFuse bring it back. A fuse that is not
// burning is left alone.
void BlockSprite::FadeFuse(float alpha, const char* group, bool stopFizzle)
{
    if (!m_Fuse->IsVisible())
        return;
    if (stopFizzle)
        Animate::StopAll(AnimationName("::Fizzle"));
    // Both directions are stopped first, so that an older fade cannot pull the alpha the other
    // way.
    Animate::StopAll(AnimationName("::TurnOnFuse"));
    Animate::StopAll(AnimationName("::TurnOffFuse"));
    if (std::shared_ptr<ModifierGroup> fade = Animate::Animation(AnimationName(group)))
        fade->Then(Animate::Alpha(m_Fuse.get(), alpha, FUSE_FADE_TIME, false));
}

void BlockSprite::Fizzle()
{
    if (!m_Fuse->IsVisible())
        return;
    Animate::StopAll(AnimationName("::Fizzle"));
    Animate::StopAll(AnimationName("::TurnOnFuse"));
    Animate::StopAll(AnimationName("::TurnOffFuse"));
    // Dark at once, then fully lit for about 200 ms, then dark again: a single flare. The fuse
    // ends transparent but still counts as burning.
    m_Fuse->SetAlpha(0.0f);
    if (std::shared_ptr<ModifierGroup> group = Animate::Animation(AnimationName("::Fizzle")))
        group->Then(Animate::Alpha(m_Fuse.get(), 1.0f, 1, false))
            ->Then(Animate::Delay(200))
            ->Then(Animate::Alpha(m_Fuse.get(), 0.0f, 1, false));
}

void BlockSprite::FadeOutAndReset()
{
    // Read before the fade begins, because the last step has to restore it.
    const float alpha = GetColor().a;
    std::shared_ptr<ModifierGroup> group = Animate::Animation("BlockSprite::FadeOutAndReset");
    if (!group)
    {
        SetType(BLOCK_EMPTY);
        return;
    }
    // The alpha returns after SetType has hidden the block, so the old picture does not flash up
    // again. Without that step the next type set here would be invisible.
    group->Then(Animate::Alpha(this, 0.0f, FADE_OUT_TIME, false))
        ->Then(Animate::Call(this, &BlockSprite::SetType, static_cast<int>(BLOCK_EMPTY)))
        ->Then(Animate::Alpha(this, alpha, 1, false));
}

// Copies the look of another block: anchor, type, ice, slime and the alpha of block and fuse.
// Position, row, column and the moving flag stay this block's own.
void BlockSprite::SetAttributes(BlockSprite* other)
{
    if (!other)
        return;
    // Every block of the field takes its neighbour's look on a row push, so
    // what would change nothing is skipped.
    if (!KeepsTopLeftAnchor(*this, other->GetAnchorPoint()))
        SetAnchorPoint(other->GetAnchorPoint());
    // Has to come before the ice and slime below, since it clears both.
    SetType(other->GetType());
    if (other->IsFrozen())
        m_IceOverlay->SetVisible(true);
    // SetType has just cleared the slime.
    if (other->GetType() == BLOCK_SLIMED)
        SetSlimed(true, 0, false);
    TakeAlpha(this, other->GetColor().a);
    // SetType decides whether the fuse burns but not how bright it is, so a faded fuse is copied
    // separately.
    TakeAlpha(m_Fuse.get(), other->m_Fuse->GetColor().a);
}

// The scale is the board's, with 1 for a block that has no board.
float BlockSprite::GetScreenScaleX() const { return m_ParentGameBoard ? m_ParentGameBoard->GetScaleX() : 1.0f; }

float BlockSprite::GetScreenScaleY() const { return m_ParentGameBoard ? m_ParentGameBoard->GetScaleY() : 1.0f; }

// The shape, like the frame, comes from the inner picture.
const std::shared_ptr<Quad>& BlockSprite::GetShape() const { return m_BlockImage->GetShape(); }
