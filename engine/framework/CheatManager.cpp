/*
 * Turns typed keys into cheat calls through three modes: off, typing a code, and typing extra
 * characters. OnKeyDown appends key text to m_Typed and passes it to CheckForCheatMatch or
 * CheckForExtraModeEnd, depending on the mode; both lead to ExecuteCheat, which tests the cheat's
 * owner against the current scene, calls the function and turns the mode off. m_Typed holds first
 * the code and later the extra text, so it is emptied between the two. A debug-menu click joins
 * this path at CheckCheatStrings.
 */
#include "framework/CheatManager.h"

#include "core/CaseMapping.h"
#include "core/UTF8String.h"
#include "input/InputHandler.h"
#include "input/KeyboardMessageData.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "platform/Platform.h"
#include "sound/Sound.h"
#include "sprite/Dialog.h"

namespace TZ2
{
namespace
{
const int ACTION_TEXT_MS = 3000;

// Counts UTF-8 characters, not bytes: extra characters may be any letter.
int CountCharacters(const std::string& text)
{
    int count = 0;
    for (size_t i = 0; i < text.size(); i += UTF8String::GetNumBytesToAdd(static_cast<unsigned char>(text[i])))
        ++count;
    return count;
}

std::string DropFirstCharacter(const std::string& text)
{
    if (text.empty())
        return text;
    // A last character cut short gives an empty string, so the loop in CheckForCheatMatch still
    // comes to its end.
    const size_t step = UTF8String::GetNumBytesToAdd(static_cast<unsigned char>(text[0]));
    return step < text.size() ? text.substr(step) : std::string();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
} // namespace

// Whether there was an owner is stored apart from the weak pointer, because a vanished owner and
// no owner at all both lock to null, yet only the second makes a cheat valid everywhere.
CheatInfo::CheatInfo(CheatFunction function, const std::string& name, const std::string& code, int value,
                     Dialog* owner, int extraCharacters, CheatManager* manager)
    : m_Function(function), m_Name(name), m_Code(code), m_Value(value), m_ExtraCharacters(extraCharacters),
      m_Owner(owner), m_HasOwner(owner != nullptr), m_Manager(manager)
{
}

CheatInfo::~CheatInfo() = default;

CheatManager::CheatManager(std::shared_ptr<InputHandler> input, std::shared_ptr<SceneManager> scenes)
    : m_InputHandler(input), m_SceneManager(scenes), m_PlaySound(false), m_Mode(MODE_OFF), m_CaseSensitive(false)
{
    // In front of every other listener, so that typing a code reaches no widget.
    if (input)
        input->AddCustomListener(this, true);
}

CheatManager::~CheatManager()
{
    // The handler was given a bare this pointer, so it must forget it here; when the handler has
    // gone first, the weak pointer locks to null and nothing is left to do.
    if (std::shared_ptr<InputHandler> input = m_InputHandler.lock())
        input->ListenerDestroyed(this);
}

void CheatManager::AddCheat(const std::string& name, std::string code, CheatFunction function, int value,
                            Dialog* owner, int extraCharacters)
{
    // Lowered in the same way as the typed text in CheckForCheatMatch, or the two would not meet.
    // A second cheat with the same code replaces the first.
    if (!m_CaseSensitive)
        code = ToLowercase(UTF8String(code));
    m_Cheats[code] = std::make_shared<CheatInfo>(function, name, code, value, owner, extraCharacters, this);
}

void CheatManager::AddCheat(const std::string& name, CheatFunction function, int value, Dialog* owner,
                            int extraCharacters)
{
    AddCheat(name, name, function, value, owner, extraCharacters);
}

void CheatManager::RemoveCheats(Dialog* owner)
{
    for (auto it = m_Cheats.begin(); it != m_Cheats.end();)
    {
        // Tests HasOwner first, so that a null argument does not match the cheats registered
        // without an owner.
        if (it->second->HasOwner() && it->second->m_Owner.lock().get() == owner)
            it = m_Cheats.erase(it);
        else
            ++it;
    }
}

void CheatManager::ToggleCheatMode(BaseObject*, BaseObject*)
{
    m_Pending.reset();
    m_Typed.clear();
    if (m_Mode != MODE_OFF)
    {
        m_Mode = MODE_OFF;
        SetActionText("Cheat mode OFF.", ACTION_TEXT_MS);
    }
    else
    {
        m_Mode = MODE_CODE;
        SetActionText("Cheat mode ON.", ACTION_TEXT_MS);
    }
}

void CheatManager::OnDebugMenu(BaseObject* target, BaseObject*)
{
    CheatInfo* cheat = dynamic_cast<CheatInfo*>(target);
    if (!cheat || !cheat->m_Manager)
        return;
    // The stored code has already been lowered by AddCheat, so it can be looked up directly. A
    // cheat with extra characters then switches to MODE_EXTRA, even from MODE_OFF.
    cheat->m_Manager->m_Typed = cheat->m_Code;
    cheat->m_Manager->CheckCheatStrings();
}

bool CheatManager::IsTypingUnlimitedExtraString() const
{
    return m_Mode == MODE_EXTRA && m_Pending && m_Pending->m_ExtraCharacters <= 0;
}

void CheatManager::SetActionText(const std::string& text, int) { m_ActionText = text; }

void CheatManager::SetSounds(std::shared_ptr<Sound> success, std::shared_ptr<Sound> refusal)
{
    m_SuccessSound = std::move(success);
    m_RefusalSound = std::move(refusal);
}

bool CheatManager::OnKeyDown(const KeyboardMessageData& data)
{
    const eSysKey key = data.GetKey();
    // Tested before the mode, since the same keys must work both to switch typing on and to switch
    // it off.
    if (key == KEY_F8 && Platform::IsKeyDown(KEY_CONTROL))
    {
        ToggleCheatMode(nullptr, nullptr);
        // The switch itself still reaches the other listeners.
        return false;
    }
    if (m_Mode == MODE_OFF)
        return false;
    // Must come before the cancel test below: Return completes an unlimited extra string but
    // cancels in the other cases.
    if (key == KEY_RETURN && IsTypingUnlimitedExtraString())
    {
        std::shared_ptr<CheatInfo> cheat = m_Pending;
        ExecuteCheat(cheat);
        m_Pending.reset();
        m_Mode = MODE_OFF;
        return true;
    }
    if (key == KEY_RETURN || key == KEY_ESCAPE)
    {
        SetActionText("Cheat canceled.", ACTION_TEXT_MS);
        m_Pending.reset();
        m_Mode = MODE_OFF;
        return true;
    }
    // Extra characters keep their case, as only CheckForCheatMatch lowers m_Typed.
    m_Typed += data.GetText().c_str();
    if (m_Mode == MODE_CODE)
        CheckForCheatMatch();
    else
        CheckForExtraModeEnd();
    return true;
}

bool CheatManager::CheckForCheatMatch()
{
    if (!m_CaseSensitive)
        m_Typed = ToLowercase(UTF8String(m_Typed));
    // Characters before the start of a code are dropped until the rest could still become one.
    while (!m_Typed.empty())
    {
        // With the single code "gold", typing "ggo" fails as a whole, loses its first character
        // and stays as "go", which can still become the code.
        if (CheckCheatStrings())
            return true;
        m_Typed = DropFirstCharacter(m_Typed);
    }
    return false;
}

bool CheatManager::CheckCheatStrings()
{
    // An exact match goes first: with the codes "ab" and "abc", typing "ab" runs its cheat without
    // waiting for a "c".
    auto found = m_Cheats.find(m_Typed);
    if (found != m_Cheats.end())
    {
        // A copy: the cheat's function may change the list.
        std::shared_ptr<CheatInfo> cheat = found->second;
        if (cheat->m_ExtraCharacters != 0)
        {
            m_Pending = cheat;
            m_Typed.clear();
            m_Mode = MODE_EXTRA;
            ReportExtraCharacters();
        }
        else
        {
            ExecuteCheat(cheat);
        }
    }
    // True means the text is worth keeping as a proper prefix of some code. After a match m_Typed
    // is normally empty, which is a prefix of any non-empty code, so the caller stops there too.
    for (const auto& entry : m_Cheats)
    {
        const std::string& code = entry.first;
        if (code.size() > m_Typed.size() && code.compare(0, m_Typed.size(), m_Typed) == 0)
            return true;
    }
    return false;
}

void CheatManager::CheckForExtraModeEnd()
{
    if (!m_Pending)
    {
        m_Mode = MODE_CODE;
        return;
    }
    ReportExtraCharacters();
    const int count = m_Pending->m_ExtraCharacters;
    // A count of 2 waits after "a" and runs the cheat at "ab". A negative count never passes this
    // test and is ended by Return in OnKeyDown.
    if (count > 0 && CountCharacters(m_Typed) >= count)
    {
        std::shared_ptr<CheatInfo> cheat = m_Pending;
        ExecuteCheat(cheat);
        m_Pending.reset();
        m_Mode = MODE_OFF;
    }
}

void CheatManager::ReportExtraCharacters()
{
    const int count = m_Pending ? m_Pending->m_ExtraCharacters : 0;
    if (count <= 0)
        SetActionText("Type some extra characters: " + m_Typed, ACTION_TEXT_MS);
    else
        SetActionText("Type the " + std::to_string(count) + " extra characters: " + m_Typed, ACTION_TEXT_MS);
}

void CheatManager::ExecuteCheat(const std::shared_ptr<CheatInfo>& cheat)
{
    std::shared_ptr<SceneManager> scenes = m_SceneManager.lock();
    // While a transition runs, the scene it leads to.
    Scene* scene = scenes ? scenes->GetCurrentMainScene() : nullptr;
    Dialog* target = nullptr;
    bool valid = false;
    // A cheat without an owner is valid even when no scene is current, so its function has to
    // accept a null target.
    if (!cheat->HasOwner())
    {
        target = scene;
        valid = true;
    }
    else if (SmartPtr<Dialog> owner = cheat->m_Owner.lock())
    {
        // A scene's cheat needs that very scene to be current; a dialog's cheat needs the dialog
        // to be in the current scene and taking input.
        if (dynamic_cast<Scene*>(owner.get()))
        {
            target = scene;
            valid = owner.get() == scene;
        }
        else if (scene && scene->HasDialog(owner.get()))
        {
            target = owner.get();
            valid = owner->IsInputListenerActive();
        }
    }
    // Copied because the function may change m_Typed, for instance by toggling the cheat mode.
    const std::string extra = m_Typed;
    if (valid)
    {
        SetActionText("Cheat " + Quoted(cheat->m_Name) + " activated with " + Quoted(extra) + " as extra parameter.",
                      ACTION_TEXT_MS);
        // The text is set before the call, so a text set by the function itself stays. A null
        // function counts as not having worked and plays no sound.
        const bool worked = cheat->m_Function && cheat->m_Function(target, cheat->m_Value, extra);
        if (worked)
            PlaySound(m_SuccessSound);
    }
    else
    {
        SetActionText("Cheat " + Quoted(cheat->m_Name) + " not valid here.", ACTION_TEXT_MS);
        PlaySound(m_RefusalSound);
    }
    // Typing ends after every cheat; control+F8 starts it again.
    m_Typed.clear();
    m_Mode = MODE_OFF;
}

void CheatManager::PlaySound(const std::shared_ptr<Sound>& sound)
{
    // Silent until SetPlaySound has turned sounds on and SetSounds has supplied them.
    if (m_PlaySound && sound)
        sound->PlaySample(1.0f, 0.0f, 1.0f, false);
}
} // namespace TZ2
