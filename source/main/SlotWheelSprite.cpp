/*
 * Runs a reel's spin as a chain of timed steps, each scheduling the next in an animation group of
 * the current main scene. Spin stores the stop icons and the number of row moves, lifts the icons
 * and leads to SpinIconsDown; MoveIconsDownOneRow then repeats itself until m_StepsLeft is used up
 * and StopWheel bounces the reel. Between two moves the bottom sprite goes to the front of
 * m_Icons, so list order and screen order stay the same. The listener is looked up afresh for each
 * report, and the report is dropped when there is none.
 */
#include "main/SlotWheelSprite.h"

#include <set>
#include <string>

#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "graphics/Image.h"
#include "main/iSlotWheelListener.h"
#include "math/Random.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/SoundNode.h"
#include "utils/Services.h"

using namespace TZ2;

const char* const SlotWheelSprite::SECTION = "sceneslots";
const char* const SlotWheelSprite::ICON_IMAGE = "IMAGE_SLOT_ICONS";
const char* const SlotWheelSprite::SOUND_STOPPING = "SOUND_SLOTS_WHEEL_STOPPING";
const char* const SlotWheelSprite::SOUND_SPIN_UP = "SOUND_SLOTS_WHEEL_INITIAL_SPIN_UP";

namespace
{
const char* const GROUP_SPIN = "SpinWheel";
const char* const GROUP_MOVE = "SpinIconsDown";
const char* const GROUP_BOUNCE = "BounceWheel";
const char* const GROUP_SPIN_UP = "SpinWheelUp";
const char* const GROUP_BOUNCE_UP = "BounceWheelUp";

// Five reels ask for the same resources: say each missing one once.
void ReportMissing(const char* kind, const char* name)
{
    // Shared by all reels and keyed by the name alone, so a second reel that misses the same
    // resource stays silent.
    static std::set<std::string> reported;
    if (reported.insert(name).second)
        Platform::OutputDebugString(std::string("SlotWheelSprite: ") + kind + " \"" + name + "\" of section \"" +
                                    SlotWheelSprite::SECTION + "\" is missing; the reel goes without it\n");
}

std::shared_ptr<Image> IconImage()
{
    std::shared_ptr<Image> image;
    if (ResourceManager* resources = Resources())
        image = resources->GetImage(SlotWheelSprite::ICON_IMAGE, SlotWheelSprite::SECTION);
    if (!image)
        ReportMissing("image", SlotWheelSprite::ICON_IMAGE);
    return image;
}

// A missing sound still gives a node, made with a null sound, so a null check on the node does not
// tell whether there is anything to play.
SmartPtr<SoundNode> MakeSoundNode(const char* name)
{
    std::shared_ptr<Sound> sound;
    if (ResourceManager* resources = Resources())
        sound = resources->GetSound(name, SlotWheelSprite::SECTION);
    if (!sound)
        ReportMissing("sound", name);
    return SmartPtr<SoundNode>(new SoundNode(sound));
}

// The slot scene, when it is the current main scene.
iSlotWheelListener* Listener() { return MainSceneAs<iSlotWheelListener>(); }

// A new group of the current main scene; null, said on stderr, without one.
std::shared_ptr<ModifierGroup> SceneGroup(const char* name)
{
    std::shared_ptr<ModifierGroup> group = Animate::Animation(name);
    if (!group)
        Platform::OutputDebugString(std::string("SlotWheelSprite: no current main scene to run \"") + name +
                                    "\" in; the reel stands still\n");
    return group;
}
} // namespace

SlotWheelSprite::SlotWheelSprite(int numRows) : Sprite(0.0f, 0.0f), m_NumRows(numRows < 1 ? 1 : numRows)
{
    // The icons come first: creating them sets m_IconHeight, which the window size below needs.
    CreateIconSprites();
    const float width = m_Icons.empty() ? 0.0f : m_Icons[0]->GetWidth();
    // The reel's size is that of its window, while its icons reach one row beyond it at the top
    // and at the bottom.
    SetAutoUpdateSize(false);
    SetDimension(width, static_cast<float>(m_NumRows) * m_IconHeight);
    // Children, so that they tick and their pan follows the reel.
    m_StopSound = MakeSoundNode(SOUND_STOPPING);
    m_SpinUpSound = MakeSoundNode(SOUND_SPIN_UP);
    AddChild(m_StopSound.get());
    AddChild(m_SpinUpSound.get());
}

SlotWheelSprite::~SlotWheelSprite()
{
    m_SpinUpSound.reset();
    m_StopSound.reset();
    m_Icons.clear();
}

int SlotWheelSprite::CreateIconSprites()
{
    const std::shared_ptr<Image> image = IconImage();
    // Two icons more than the window shows: with 3 rows and icon height h they stand at -h, 0, h,
    // 2h and 3h. The upper extra slides in as the column moves down; the lower one fills the gap
    // while the spin-up lifts the column.
    for (int i = 0; i < m_NumRows + 2; ++i)
    {
        SmartPtr<Sprite> icon(new Sprite(0.0f, 0.0f, image));
        AddChild(icon.get());
        if (i == 0)
            m_IconHeight = icon->GetHeight();
        icon->SetLocation(0.0f, static_cast<float>(i) * m_IconHeight - m_IconHeight);
        icon->SetCurrentFrame(RandomFrame(*icon));
        m_Icons.push_back(icon);
    }
    return m_NumRows + 2;
}

// A spin rotates the list, so an index names a place in the column and not a fixed sprite. An
// index out of range gives a null pointer.
SmartPtr<Sprite> SlotWheelSprite::GetIconSprite(int index) const
{
    if (index < 0 || index >= m_Icons.size())
        return SmartPtr<Sprite>();
    return m_Icons[index];
}

void SlotWheelSprite::Clip()
{
    const float width = m_Icons.empty() ? 0.0f : m_Icons[0]->GetWidth();
    SetClipRect(Rectangle_t<float>(GetX(), GetY(), width, static_cast<float>(m_NumRows) * m_IconHeight));
}

int SlotWheelSprite::RandomFrame(const Sprite& icon) const
{
    // The upper bound is exclusive: the last icon comes up only as a stop icon.
    return Random::g_Random->GetInt(0, icon.GetFrameCount() - 1);
}

void SlotWheelSprite::Spin(int startDelayMs, int steps, const int* column)
{
    // Three entries are read whatever m_NumRows is, and they are copied, so the caller's array
    // need not outlive the call.
    for (int row = 0; row < 3; ++row)
        m_StopIcons[row] = column[row];
    // With steps 0 the reel makes 21 moves: one of 90 ms and twenty of 75 ms, 1590 ms in all.
    m_StepsLeft = steps + EXTRA_STEPS;

    const std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_SPIN);
    if (!group)
        return;
    if (m_Icons.empty())
        return;
    // The spin-up: a short lift of every icon while its sound plays.
    const std::shared_ptr<ModifierGroup> lift = Animate::Group(GROUP_SPIN_UP);
    for (const SmartPtr<Sprite>& icon : m_Icons)
        lift->Then(Animate::MotionY(icon.get(), -0.2f * m_IconHeight, SPIN_UP_MS, true, DISTRIBUTION_EASE_OUT));
    lift->Then(Animate::Call(this, [this]() {
        if (m_SpinUpSound)
            m_SpinUpSound->PlaySample(false);
    }));
    group->Then(Animate::Delay(startDelayMs))->Then(lift);
    lift->AtEnd(Animate::Delay(SPIN_UP_PAUSE_MS))->Then(Animate::Call(this, &SlotWheelSprite::SpinIconsDown));
}

void SlotWheelSprite::SpinIconsDown()
{
    MoveIconsDownOneRow(true);
    if (iSlotWheelListener* listener = Listener())
        listener->StartSpinLoop();
}

void SlotWheelSprite::MoveIconsDownOneRow(bool first)
{
    // The first move also takes back the lift of the spin-up.
    float distance = 1.2f * m_IconHeight;
    int time = FIRST_MOVE_MS;
    if (!first)
    {
        // Has to run before the counter goes down below, as it picks the icon by the number of
        // moves still to come.
        PushBottomIconToTop();
        distance = m_IconHeight;
        time = MOVE_MS;
    }
    // A start value of N gives N moves, for the counts N down to 1; the count 0 stops the reel and
    // leaves m_StepsLeft at -1.
    const int taken = m_StepsLeft--;
    if (taken == 0)
    {
        StopWheel();
        return;
    }
    const std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_MOVE);
    if (!group || m_Icons.empty())
        return;
    // The next move starts once every icon has finished this one.
    for (const SmartPtr<Sprite>& icon : m_Icons)
        group->Then(Animate::MotionY(icon.get(), distance, time, true, DISTRIBUTION_LINEAR));
    group->AtEnd(Animate::Call(this, &SlotWheelSprite::MoveIconsDownOneRow, false));
}

// Each remaining move carries the pushed icon one row down from -h. Pushed in with 3 moves left it
// ends at 2h, which is row 2, and takes m_StopIcons[2]; with 2 left it ends in row 1, with 1 left
// in row 0. With 0 left it gets a random icon and stays above the window, where it fills the gap
// when the bounce dips.
void SlotWheelSprite::PushBottomIconToTop()
{
    if (m_Icons.empty())
        return;
    // This copy holds a reference to the sprite while the list drops its own, and it is the
    // one-element range that the insert takes.
    SmartPtr<Sprite> bottom = m_Icons[m_Icons.size() - 1];
    m_Icons.resize(m_Icons.size() - 1);
    m_Icons.insert(m_Icons.begin(), &bottom, &bottom + 1);
    bottom->SetLocation(0.0f, -m_IconHeight);
    // The stop icons of rows 2, 1 and 0 enter in the last three moves.
    if (m_StepsLeft >= 1 && m_StepsLeft <= 3)
        bottom->SetCurrentFrame(m_StopIcons[m_StepsLeft - 1]);
    else
        bottom->SetCurrentFrame(RandomFrame(*bottom));
}

void SlotWheelSprite::StopWheel()
{
    if (iSlotWheelListener* listener = Listener())
        listener->CheckForStoppingSpinLoop();
    if (m_StopSound)
    {
        m_StopSound->StopSample(true);
        m_StopSound->PlaySample(false);
    }
    const std::shared_ptr<ModifierGroup> group = SceneGroup(GROUP_BOUNCE);
    if (!group || m_Icons.empty())
        return;
    const std::shared_ptr<ModifierGroup> up = Animate::Group(GROUP_BOUNCE_UP);
    for (const SmartPtr<Sprite>& icon : m_Icons)
    {
        group->Then(Animate::MotionY(icon.get(), BOUNCE_DEPTH, BOUNCE_DOWN_MS, true, DISTRIBUTION_EASE_OUT));
        up->Then(Animate::MotionY(icon.get(), -BOUNCE_DEPTH, BOUNCE_UP_MS, true, DISTRIBUTION_EASE_IN));
    }
    // The upward half starts once the downward half has ended; both cover BOUNCE_DEPTH, so the
    // icons return to their rows.
    group->AtEnd(up);
    up->AtEnd(Animate::Call(this, &SlotWheelSprite::WheelDoneBouncing));
}

// The one place that reports the reel as settled, reached only through the end of the bounce.
void SlotWheelSprite::WheelDoneBouncing()
{
    if (iSlotWheelListener* listener = Listener())
        listener->CommunicateWheelDone();
}
