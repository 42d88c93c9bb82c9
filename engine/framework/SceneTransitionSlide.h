#pragma once

#include <memory>

#include "core/SmartPtr.h"
#include "framework/SceneTransition.h"

namespace TZ2
{
class Factory;
class GameNode;

// Moves the previous scene out of the window and the next scene in, once the
// loader is done. The direction is the side the next scene enters from, an
// anchor position (0 to 8); SLIDE_RANDOM picks top, left, right or bottom at
// the start. The transition draws both live scenes itself, each moved by its
// holder node.
class SceneTransitionSlide : public SceneTransition
{
public:
    static constexpr int SLIDE_RANDOM = 9;
    static const char* const MovePrevImageName;
    static const char* const MoveNextImageName;

    // For the application's scene manager.
    SceneTransitionSlide();
    ~SceneTransitionSlide() override;

    // Builds slides, then SetProperties or Setup.
    static std::shared_ptr<TZ2::Factory> Factory();

    // Null is ignored; otherwise the base's keys, then the slide's when present.
    void SetProperties(PropertyNode* node) override;
    // The same keys; a keyword outside its list leaves the field as it was.
    void Setup(const LuaVar& table) override;
    // Both scenes, the previous one first, each where its holder is.
    void Render(Graphics& graphics) override;
    // Starts the slide once the loader is done.
    void Tick(int ms) override;

    GameNode* GetPrevImageHolder() const { return m_PrevImage.get(); }
    GameNode* GetNextImageHolder() const { return m_NextImage.get(); }
    int GetTime() const { return m_Time; }
    bool GetMovePrevious() const { return m_MovePrevious; }
    bool GetMoveNext() const { return m_MoveNext; }
    int GetDirection() const { return m_Direction; }
    int GetDistribution() const { return m_Distribution; }
    bool IsStarted() const { return m_Started; }

private:
    void StartSlide();
    void RenderScene(Scene* scene, GameNode* holder, Graphics& graphics);

    SmartPtr<GameNode> m_PrevImage;
    SmartPtr<GameNode> m_NextImage;
    int m_Time;
    bool m_MovePrevious;
    bool m_MoveNext;
    int m_Direction;
    int m_Distribution;
    bool m_Started;
};
} // namespace TZ2
