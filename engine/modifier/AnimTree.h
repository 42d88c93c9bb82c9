#pragma once

#include <memory>
#include <string>

#include "modifier/ModifierGroup.h"

namespace TZ2
{
class LuaState;

// The application's root group, "Animation Tree". The frame ticks it once
// (TickUpdate) and purges it after rendering (Purge). It completes running
// animations, registers the script functions that pause, cancel and complete
// named groups, and holds the builder that scripts assemble sequences with.
class AnimTree : public ModifierGroup
{
public:
    static const char* const Name;

    // With a Lua state, adds "pauseAnimation", "cancelAnimation",
    // "completeAnimation" and "completeAnimations" to the table "tzn".
    explicit AnimTree(const std::shared_ptr<LuaState>& lua);
    ~AnimTree() override;

    virtual bool IsDone() const;

    // One update pass with the frame's milliseconds.
    int TickUpdate(int ms);
    // Removes ended and cancelled modifiers at and below m; their followers
    // move into their places.
    static void Purge(const std::shared_ptr<Modifier>& m);

    // Ends every step in the tree at once.
    void FinishAllAnimations();
    // Ends every step inside and after m at once, in depth-first list order.
    // Steps linked while this runs are left running.
    void FinishAllChildAnimations(const std::shared_ptr<Modifier>& m);
    void InternalFinishAllChildAnimations(Modifier* m);
    void InternalFinishAllChildAnimations(const List& list);

    // Script builder. A failure is reported on the diagnostic output and
    // leaves the tree as it was.
    // Starts a new group of that name in the given group's contents.
    void BeginLuaAnimation(const std::shared_ptr<ModifierGroup>& group, const std::string& name);
    void BeginSimultaneousLuaAnimation();
    // Links m after the current sequence, or beside the block's last step;
    // returns m, or empty when no sequence was begun.
    std::shared_ptr<Modifier> AddLuaModifier(GameNode* node, const std::shared_ptr<Modifier>& m, int duration);
    // Closes the block with a wait of its longest declared duration beside its
    // steps, which becomes the current sequence; false when the block holds no step.
    bool EndSimultaneousLuaAnimation(GameNode* node);

    // The step the next one is linked after; script functions move it on.
    const std::shared_ptr<Modifier>& GetCurrentSequence() const { return m_CurrentSequence; }
    void SetCurrentSequence(const std::shared_ptr<Modifier>& m) { m_CurrentSequence = m; }
    bool IsInSimultaneousBlock() const { return m_InSimultaneousBlock; }

    int GetFrameKey() const { return m_FrameKey; }
    const std::shared_ptr<LuaState>& GetLuaState() const { return m_Lua; }

private:
    void RegisterScriptFunctions();
    static bool ShouldBePurged(const Modifier& m);
    static void PurgeChildren(const Ptr& m);
    // Purges the entries of one of owner's lists and the lists below them.
    // The owner's pointer must stay valid until it returns.
    static void PurgeList(const Ptr& owner, List& list);
    // Links the first count entries that the purge unlinked early (flag 2)
    // back to their owner.
    static void RestoreParents(const List& list, int count, unsigned char* purged, const Ptr& owner);

    int m_FrameKey = 0;
    std::shared_ptr<LuaState> m_Lua;
    bool m_InSimultaneousBlock = false;
    std::shared_ptr<Modifier> m_CurrentSequence;
    std::shared_ptr<Modifier> m_LastSimultaneous;
    int m_LongestDuration = 0;
};
} // namespace TZ2
