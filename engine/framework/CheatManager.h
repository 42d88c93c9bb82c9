#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/BaseObject.h"
#include "core/WeakPtr.h"
#include "input/iInputListener.h"

namespace TZ2
{
class CheatManager;
class Dialog;
class InputHandler;
class SceneManager;
class Sound;

// A cheat's function: the target (the current scene, one of its dialogs, or
// null when no scene is current), the cheat's value and the extra characters
// typed after its code (the code itself for a cheat without extra
// characters). Answers whether it took effect.
typedef bool (*CheatFunction)(Dialog* target, int value, const std::string& extra);

// One registered cheat.
class CheatInfo : public BaseObject
{
public:
    CheatInfo(CheatFunction function, const std::string& name, const std::string& code, int value, Dialog* owner,
              int extraCharacters, CheatManager* manager);
    ~CheatInfo() override;

    // Whether a scene or dialog registered it; false for a cheat valid everywhere.
    bool HasOwner() const { return m_HasOwner; }

    CheatFunction m_Function;
    std::string m_Name;
    std::string m_Code;
    int m_Value;
    // More than 0: exactly that many after the code; 0: none; less than 0: any number, ended by Return.
    int m_ExtraCharacters;
    // Held weakly: a cheat whose scene or dialog has gone is refused, never called on it.
    WeakPtr<Dialog> m_Owner;
    bool m_HasOwner;
    CheatManager* m_Manager;
};

// The developer's cheat console: control+F8 switches typing on and off; a
// typed code runs its cheat on the current scene or one of its dialogs, with
// the extra characters the cheat asks for. Codes match in lower case. A
// listener at the front of the input handler's custom list; main thread only.
class CheatManager : public BaseObject, public iInputListener
{
public:
    CheatManager(std::shared_ptr<InputHandler> input, std::shared_ptr<SceneManager> scenes);
    ~CheatManager() override;

    void AddCheat(const std::string& name, std::string code, CheatFunction function, int value, Dialog* owner,
                  int extraCharacters);
    // The name is the code.
    void AddCheat(const std::string& name, CheatFunction function, int value, Dialog* owner, int extraCharacters);
    // Removes every cheat of that owner.
    void RemoveCheats(Dialog* owner);

    // A click callback; both arguments are ignored.
    void ToggleCheatMode(BaseObject* target, BaseObject* sender);
    // A debug-menu entry's click callback: the target is a CheatInfo, whose code counts as typed.
    static void OnDebugMenu(BaseObject* target, BaseObject* sender);
    bool IsTypingUnlimitedExtraString() const;
    // The console's one display hook; nothing is shown, the last text is kept.
    void SetActionText(const std::string& text, int durationMs);

    bool OnKeyDown(const KeyboardMessageData& data) override;

    void SetPlaySound(bool play) { m_PlaySound = play; }
    bool GetPlaySound() const { return m_PlaySound; }
    void SetSounds(std::shared_ptr<Sound> success, std::shared_ptr<Sound> refusal);
    int GetMode() const { return m_Mode; }
    const std::string& GetTyped() const { return m_Typed; }
    const std::string& GetActionText() const { return m_ActionText; }
    const std::map<std::string, std::shared_ptr<CheatInfo>>& GetCheats() const { return m_Cheats; }

    static constexpr int MODE_OFF = 0;
    static constexpr int MODE_CODE = 1;
    static constexpr int MODE_EXTRA = 2;

private:
    bool CheckForCheatMatch();
    bool CheckCheatStrings();
    void CheckForExtraModeEnd();
    void ExecuteCheat(const std::shared_ptr<CheatInfo>& cheat);
    void ReportExtraCharacters();
    void PlaySound(const std::shared_ptr<Sound>& sound);

    std::weak_ptr<InputHandler> m_InputHandler;
    std::weak_ptr<SceneManager> m_SceneManager;
    std::map<std::string, std::shared_ptr<CheatInfo>> m_Cheats;
    std::string m_Typed;
    bool m_PlaySound;
    std::shared_ptr<Sound> m_SuccessSound;
    std::shared_ptr<Sound> m_RefusalSound;
    int m_Mode;
    std::shared_ptr<CheatInfo> m_Pending;
    bool m_CaseSensitive;
    std::string m_ActionText;
};
} // namespace TZ2
