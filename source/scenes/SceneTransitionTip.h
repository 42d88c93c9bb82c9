#pragma once

#include <memory>
#include <string>

#include "core/WeakPtr.h"
#include "framework/SceneTransition.h"
#include "sprite/Label.h"

// The transition the game's screens change through: over the screen being
// left, a panel fades in with a hint for the player and a loading label with
// running dots. It stays for at least its time and until everything queued
// has loaded, then the new screen comes in beneath it and the panel fades.
// It always waits for loading, whatever "wait" says.
class SceneTransitionTip : public TZ2::SceneTransition
{
public:
    static const char* const CONTENTS;
    static const char* const TEXT;
    static const char* const LOADING;
    // The two hint sets: the count in the tuning table, the string keys are the prefix and 1..count.
    static const char* const HINT_COUNT_LAND_1;
    static const char* const HINT_COUNT_AFTER_LAND_1;
    static const char* const HINT_PREFIX_LAND_1;
    static const char* const HINT_PREFIX_AFTER_LAND_1;
    static constexpr int DEFAULT_TIME = 4000;
    static constexpr int FADE_TIME = 1000;
    static constexpr int DOTS_PERIOD = 300;
    static constexpr int DOTS = 3;
    // How often the end waits for a load that showing the next scene queued.
    static constexpr int LOAD_POLL_MS = 10;

    static std::shared_ptr<TZ2::Factory> Factory();

    // Sized to the game window.
    SceneTransitionTip();
    ~SceneTransitionTip() override;

    // The base's keys, then "time" (ms) when present.
    void SetProperties(TZ2::PropertyNode* node) override;
    // Takes nothing from a table.
    void Setup(const TZ2::LuaVar& table) override;
    // Counts the time down and ends once it is over and loading is complete;
    // between, the textures the next scene surely draws first are made.
    void Tick(int ms) override;
    // The previous scene stays visible under the panel, which fades in.
    void OnShow() override;

    // The next scene comes in beneath; the transition fades out and ends.
    void TransferToNextScene();

    // The hint for the current profile: its key in the string table.
    static std::string ChooseHintKey();

    int GetTimeLeft() const { return m_TimeLeft; }
    bool IsTransferred() const { return m_Transferred; }
    TZ2::Sprite* GetContents() const { return m_Contents.lock().get(); }
    TZ2::Label* GetText() const { return m_Text.lock().get(); }
    TZ2::Label* GetLoading() const { return m_Loading.lock().get(); }

private:
    int m_TimeLeft;
    bool m_Transferred;
    TZ2::WeakPtr<TZ2::Sprite> m_Contents;
    TZ2::WeakPtr<TZ2::Label> m_Text;
    TZ2::WeakPtr<TZ2::Label> m_Loading;
};
