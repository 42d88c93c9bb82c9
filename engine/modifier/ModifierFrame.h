#pragma once

#include <memory>
#include <string>

#include "core/WeakPtr.h"
#include "modifier/Modifier.h"

namespace TZ2
{
class LuaVar;
class PropertyNode;
class SharedFactory;
class Sprite;
template <class T>
class ObjectSharedFactory;

enum eFrameDirection : int
{
    FRAME_FORWARD = 0,
    FRAME_BACKWARD = 1,
};

// Any value but loop plays as ping-pong.
enum eAnimationType : int
{
    ANIMATION_LOOP = 0,
    ANIMATION_PINGPONG = 1,
};

// "forward" and "backward" by direction, closed by a null entry.
extern const char* g_FrameDirKeywords[3];
// "loop" and "pingpong" by animation type, closed by a null entry.
extern const char* g_AnimTypeKeywords[3];

// Plays the frames of a sprite's image: each shown for the frame time, from
// the start frame to the end frame in a direction, repeated as a loop or a
// ping-pong a number of times (0 or less: without end). A frame time of 0
// sets one frame and ends. The frame shown is read back from the sprite each
// tick, so a frame set from outside is where the animation goes on from.
// A negative frame time counts as 0: it would never let the frame loop end.
class ModifierFrame : public Modifier
{
public:
    // Endless forward loop over the whole image, 100 ms a frame.
    ModifierFrame();
    // Sets that frame on the first tick and ends.
    explicit ModifierFrame(int frame);
    // Over the whole image.
    ModifierFrame(int frameTime, int loopCount, eFrameDirection direction, eAnimationType type);
    // Start and end -1 stand for the first and the last frame.
    ModifierFrame(int frameTime, int startFrame, int endFrame, int loopCount, eFrameDirection direction,
                  eAnimationType type);
    ~ModifierFrame() override;

    typedef ObjectSharedFactory<ModifierFrame> _Factory;
    // Default steps set up from the description.
    static std::shared_ptr<SharedFactory> Factory();

    int Tick(int ms) override;
    // Only a sprite becomes the client.
    void SetClient(SmartPtr<GameNode> client) override;
    void SetClientNULL() override;
    // Leaves the sprite on the end frame.
    void EndModifier() override;
    void OnRemoveObject(BaseObject* object) override;
    std::string ToString() const override;
    // "loopcount", "frametime" and "framedirection"; start, end and type have no key.
    virtual void SetProperties(PropertyNode* node);
    virtual void Setup(const LuaVar& table);

    // The sprite becomes both the animated sprite and the client, held weakly.
    void SetSprite(SmartPtr<Sprite> sprite);
    // The same without taking a count: a sprite not yet owned by anyone may
    // bind itself without being released by the binding.
    void SetSprite(Sprite* sprite);
    SmartPtr<Sprite> GetSprite() const;

    int GetLoopCount() const { return m_LoopCount; }
    int GetFrameTime() const { return m_FrameTime; }
    int GetStartFrame() const { return m_StartFrame; }
    int GetEndFrame() const { return m_EndFrame; }
    eFrameDirection GetDirection() const { return m_Direction; }
    void SetDirection(eFrameDirection direction) { m_Direction = direction; }
    eAnimationType GetAnimationType() const { return m_AnimationType; }

private:
    // The last frame of the sprite's image; 0 without an image.
    static int LastFrameOf(const Sprite& sprite);

    WeakPtr<Sprite> m_Sprite;
    const BaseObject* m_SpriteObject = nullptr;
    int m_LoopCount;
    int m_FrameTime;
    int m_StartFrame;
    int m_EndFrame;
    int m_Elapsed = 0;
    eFrameDirection m_Direction;
    eAnimationType m_AnimationType;
    bool m_FirstTick = true;
};
} // namespace TZ2
