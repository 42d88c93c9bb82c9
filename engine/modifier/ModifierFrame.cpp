/*
 * Plays a range of a sprite's frames by setting its current frame as time passes, looping or going
 * back and forth. Tick turns stored time into frame steps and writes the frame reached, while
 * EndModifier leaves the sprite on the end frame. The sprite is held weakly, and its loss makes
 * the step obsolete. Settings come from the constructors, a property node or a Lua table.
 */
#include "modifier/ModifierFrame.h"

#include <algorithm>

#include "core/Keywords.h"
#include "core/ObjectFactory.h"
#include "io/PropertyNode.h"
#include "io/PropertyStore.h"
#include "script/LuaVar.h"
#include "sprite/Sprite.h"

namespace TZ2
{
// The order must match the direction enum: ToString uses the direction as an index here, and Setup
// casts the index found back to a direction.
const char* g_FrameDirKeywords[3] = {PROP_VAL_FORWARD, PROP_VAL_BACKWARD, nullptr};
const char* g_AnimTypeKeywords[3] = {PROP_VAL_LOOP, PROP_VAL_PINGPONG, nullptr};

namespace
{
// Tick handles 0 as a case of its own; a negative time would keep its loop from ever using up the
// elapsed time.
int ValidFrameTime(int frameTime)
{
    return frameTime < 0 ? 0 : frameTime;
}
} // namespace

// Loops without end at 100 ms a frame. A start of -1 stands for frame 0 and an end of -1 for the
// last frame, worked out only when a sprite is at hand.
ModifierFrame::ModifierFrame() : ModifierFrame(100, -1, -1, -1, FRAME_FORWARD, ANIMATION_LOOP) {}

// With a frame time of 0 the first tick sets the frame and ends the step.
ModifierFrame::ModifierFrame(int frame) : ModifierFrame(0, frame, frame, 1, FRAME_FORWARD, ANIMATION_LOOP) {}

ModifierFrame::ModifierFrame(int frameTime, int loopCount, eFrameDirection direction, eAnimationType type)
    : ModifierFrame(frameTime, -1, -1, loopCount, direction, type)
{
}

ModifierFrame::ModifierFrame(int frameTime, int startFrame, int endFrame, int loopCount, eFrameDirection direction,
                             eAnimationType type)
    : m_LoopCount(loopCount), m_FrameTime(ValidFrameTime(frameTime)), m_StartFrame(startFrame), m_EndFrame(endFrame),
      m_Direction(direction), m_AnimationType(type)
{
}

ModifierFrame::~ModifierFrame() = default;

std::shared_ptr<SharedFactory> ModifierFrame::Factory()
{
    return std::make_shared<_Factory>();
}

int ModifierFrame::LastFrameOf(const Sprite& sprite)
{
    return sprite.GetFrameCount() - 1;
}

int ModifierFrame::Tick(int ms)
{
    // The locked pointer keeps the sprite alive until the tick is done.
    SmartPtr<Sprite> sprite = m_Sprite.lock();
    if (!sprite)
    {
        // Nothing left to animate: the step goes as if its sprite had been removed.
        SetObsolete(true);
        return -1;
    }

    int start = std::max(m_StartFrame, 0);
    // No time per frame means no playback: the sprite lands on the end frame whatever the loop
    // count, and the whole tick is handed back.
    if (m_FrameTime == 0)
    {
        sprite->SetCurrentFrame(start);
        EndModifier();
        return ms;
    }
    // Only the first tick forces the start frame. Later ones go on from the sprite's own current
    // frame, so a frame set from outside moves the playback.
    if (m_FirstTick)
    {
        sprite->SetCurrentFrame(start);
        m_FirstTick = false;
    }

    const int last = LastFrameOf(*sprite);
    int end = m_EndFrame < 0 ? last : m_EndFrame;
    int current = sprite->GetCurrentFrame();
    m_Elapsed += ms;
    while (m_Elapsed >= m_FrameTime)
    {
        m_Elapsed -= m_FrameTime;
        // Checked before stepping, so the end frame gets its full time too: frames 0 to 3 at 100
        // ms make a run of 400 ms.
        if (current == end)
        {
            // The end frame has been shown for its full time: one run is over.
            if (m_LoopCount == 1)
            {
                // The frame time can be lowered between ticks, leaving more stored time than this
                // tick brought. The cap keeps the step from handing back more than it was given.
                const int left = std::min(ms, m_Elapsed);
                EndModifier();
                return left;
            }
            // Counts of 0 or less stay as they are and loop without end.
            if (m_LoopCount > 0)
                --m_LoopCount;
            if (m_AnimationType == ANIMATION_LOOP)
            {
                current = start;
                continue;
            }
            // Ping-pong: the stored ends swap, and the direction turns.
            std::swap(m_StartFrame, m_EndFrame);
            // The next frame is taken beyond the turning point, so that one is not shown twice.
            // With stored ends 0 and 3, frame 3 is followed by 2, and the new run ends at 0.
            m_Direction = m_Direction == FRAME_FORWARD ? FRAME_BACKWARD : FRAME_FORWARD;
            start = std::max(m_StartFrame, 0);
            end = m_EndFrame < 0 ? last : m_EndFrame;
            if (m_Direction == FRAME_BACKWARD)
                current = current == 0 ? last : current - 1;
            else
                current = current >= last ? start : current + 1;
            continue;
        }
        // Toward the end; a start beyond the end runs round through the whole image.
        if (m_Direction == FRAME_BACKWARD)
            current = current > end ? current - 1 : (current <= 0 ? last : current - 1);
        else
            current = current < end ? current + 1 : (current >= last ? 0 : current + 1);
    }
    // Written once for the whole tick, so frames passed on the way are skipped: at 100 ms a frame,
    // 250 ms from frame 0 towards a later end goes to frame 2 and keeps 50 ms.
    sprite->SetCurrentFrame(current);
    return -1;
}

void ModifierFrame::SetClient(SmartPtr<GameNode> client)
{
    // A node that is not a sprite casts to null and so clears the current sprite.
    SetSprite(dynamic_cast<Sprite*>(client.get()));
}

void ModifierFrame::SetClientNULL()
{
    Modifier::SetClientNULL();
    m_Sprite.reset();
    m_SpriteObject = nullptr;
}

void ModifierFrame::SetSprite(SmartPtr<Sprite> sprite)
{
    SetSprite(sprite.get());
}

// Sets the sprite and the base class's client together, each with the address used to recognise it
// on removal; the four must stay in step.
void ModifierFrame::SetSprite(Sprite* sprite)
{
    m_Sprite.reset(sprite);
    m_SpriteObject = sprite ? static_cast<const GameNode*>(sprite) : nullptr;
    m_Client.reset(static_cast<GameNode*>(sprite));
    m_ClientObject = m_SpriteObject;
}

SmartPtr<Sprite> ModifierFrame::GetSprite() const
{
    return m_Sprite.lock();
}

void ModifierFrame::EndModifier()
{
    Modifier::EndModifier();
    SmartPtr<Sprite> sprite = m_Sprite.lock();
    // Ping-pong turns swap the stored ends, so stored ends 0 and 3 with a loop count of 2 finish
    // on frame 0.
    if (sprite)
        sprite->SetCurrentFrame(m_EndFrame < 0 ? LastFrameOf(*sprite) : m_EndFrame);
}

void ModifierFrame::OnRemoveObject(BaseObject* object)
{
    // Compared by address alone, so it works even when the weak pointer has already expired.
    if (object && object == m_SpriteObject)
    {
        m_Sprite.reset();
        m_SpriteObject = nullptr;
        SetObsolete(true);
    }
    Modifier::OnRemoveObject(object);
}

std::string ModifierFrame::ToString() const
{
    std::string text = Modifier::ToString();
    SmartPtr<Sprite> sprite = m_Sprite.lock();
    if (sprite)
        text += "[" + std::to_string(std::max(m_StartFrame, 0)) + " -> " +
                std::to_string(m_EndFrame < 0 ? LastFrameOf(*sprite) : m_EndFrame) + "]";
    else
        text += "[?? -> ??]";
    // This is the count of runs still to go, so it shrinks during playback. Counts of 0 and 1 add
    // nothing.
    if (m_LoopCount > 1)
        text += "x" + std::to_string(m_LoopCount);
    else if (m_LoopCount < 0)
        text += " looped";
    // Keeps any other direction value from being used as an index into the keyword table.
    const bool known = m_Direction == FRAME_FORWARD || m_Direction == FRAME_BACKWARD;
    return text + " " + (known ? g_FrameDirKeywords[m_Direction] : "");
}

void ModifierFrame::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    if (node->HasProperty(PROP_LOOP_COUNT))
        m_LoopCount = AbstractProperty::AsInt(node->GetProp(PROP_LOOP_COUNT));
    if (node->HasProperty(PROP_FRAME_TIME))
        m_FrameTime = ValidFrameTime(AbstractProperty::AsInt(node->GetProp(PROP_FRAME_TIME)));
    m_Direction = static_cast<eFrameDirection>(
        PropertyStore::ParameterToInt(node, PROP_FRAMEDIRECTION, g_FrameDirKeywords, -1, m_Direction));
}

void ModifierFrame::Setup(const LuaVar& table)
{
    table.QueryKey(PROP_LOOP_COUNT, m_LoopCount);
    // Read into a local first, so that a negative time is clamped before it reaches the member.
    int frameTime = 0;
    if (table.QueryKey(PROP_FRAME_TIME, frameTime))
        m_FrameTime = ValidFrameTime(frameTime);
    const int direction = table.CheckOption(PROP_FRAMEDIRECTION, g_FrameDirKeywords, -1);
    // The fallback of -1 leaves the present direction unchanged.
    if (direction >= 0)
        m_Direction = static_cast<eFrameDirection>(direction);
}
} // namespace TZ2
