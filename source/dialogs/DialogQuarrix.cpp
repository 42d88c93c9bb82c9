/*
 * Gives dialogs a shared life cycle of sound, darkening, fade-in, fade-out and close. Each fade
 * switches input off first and queues its callback as a later step of the same animation group, so
 * input returns, or the dialog closes, only once the alpha has run its course. When no group can
 * be had, the same results are brought about at once. The follow-up's target and function are read
 * when the fade-out starts, so they must be set by then.
 */
#include "dialogs/DialogQuarrix.h"

#include "core/ObjectFactory.h"
#include "core/TestEvents.h"
#include "framework/Application.h"
#include "framework/Scene.h"
#include "framework/SceneManager.h"
#include "math/Color.h"
#include "io/AbstractProperty.h"
#include "io/PropertyNode.h"
#include "modifier/Animate.h"
#include "platform/Platform.h"
#include "resources/ResourceManager.h"
#include "sound/Sound.h"
#include "utils/GameConstants.h"
#include "utils/GameData.h"
#include "utils/Services.h"

using namespace TZ2;

namespace
{
const char* const PROP_DARKEN_BACKGROUND = "dodarkenbackground";
} // namespace

const char* const DialogQuarrix::FADE_TIME_KEY = "DIALOG_FADE_TIME";
const char* const DialogQuarrix::BACKGROUND_ALPHA_KEY = "DIALOG_BACKGROUND_ALPHA";
const char* const DialogQuarrix::SOUND_SHOW = "SOUND_DIALOG_SHOW";
const char* const DialogQuarrix::SOUND_HIDE = "SOUND_DIALOG_HIDE";

std::shared_ptr<Factory> DialogQuarrix::Factory() { return std::make_shared<NodeFactory<DialogQuarrix>>(); }

// The follow-up starts out empty, so a dialog that nobody gives a function simply closes.
DialogQuarrix::DialogQuarrix()
    : Dialog(g_App->m_SceneManager), iGuiMethod(nullptr, nullptr), m_SoundEnabled(true), m_DarkenBackground(false)
{
}

DialogQuarrix::~DialogQuarrix() = default;

void DialogQuarrix::SetProperties(PropertyNode* node)
{
    Dialog::SetProperties(node);
    // Without the key the flag keeps its present value instead of being reset to false.
    if (node && node->HasProperty(PROP_DARKEN_BACKGROUND))
        m_DarkenBackground = AbstractProperty::AsBool(node->GetProp(PROP_DARKEN_BACKGROUND));
}

void DialogQuarrix::Setup(const LuaVar&) {}

void DialogQuarrix::OnShow()
{
    if (m_SoundEnabled)
        PlaySound(SOUND_SHOW);
    if (m_DarkenBackground)
        CreateDarkBackground();
}

void DialogQuarrix::OnHide() {}

void DialogQuarrix::CreateDarkBackground()
{
    SetMovable(false);
    // The alpha is the first argument of Color; the three zeros make it black.
    SetCoverColor(Color(TuningFloat(BACKGROUND_ALPHA_KEY), 0.0f, 0.0f, 0.0f));
}

// Switches the dialog's own listener and its children together, so that neither reacts during a
// fade.
void DialogQuarrix::SetInput(bool active)
{
    SetInputListenerActive(active);
    SetChildrenInputActive(active);
}

std::shared_ptr<Modifier> DialogQuarrix::CreateStandardShowAnimation()
{
    SetInput(false);
    SetAlpha(0.0f);
    // Created before the group is requested, because it is the return value on both paths.
    std::shared_ptr<Modifier> last = Animate::CallGuiEvent(this, &DialogQuarrix::OnShowAnimationFinished);
    std::shared_ptr<ModifierGroup> group = Animate::Animation();
    if (!group)
    {
        // Nothing would ever run the fade: the dialog shows at once instead.
        Platform::OutputDebugString("DialogQuarrix '" + GetName() + "': no scene to fade in; shown at once\n");
        SetAlpha(1.0f);
        SetInput(true);
        return last;
    }
    // The callback follows the alpha step, so input stays off for the whole of the fade time.
    group->Then(Animate::Alpha(this, 0.0f, 1.0f, TuningInt(FADE_TIME_KEY)))->Then(last);
    if (TestEventsOn())
        TestEvent("fades " + GetName());
    return last;
}

void DialogQuarrix::CreateStandardHideAnimation()
{
    SetInput(false);
    std::shared_ptr<ModifierGroup> group = Animate::Animation();
    if (!group)
    {
        Platform::OutputDebugString("DialogQuarrix '" + GetName() + "': no scene to fade out; closed at once\n");
        SmartPtr<DialogQuarrix> keep(this);
        // With no group to queue them in, the close and the follow-up run directly, in the same
        // order as in the animated branch.
        QuarrixAction(this, nullptr);
        TryExecuteMethod(nullptr);
    }
    else
    {
        std::shared_ptr<Modifier> last = group->Then(Animate::Alpha(this, 1.0f, 0.0f, TuningInt(FADE_TIME_KEY)))
                                             ->Then(Animate::CallGuiEvent(this, &DialogQuarrix::QuarrixAction));
        // Chained behind the closing step, so whoever opened the dialog hears of it only after
        // QuarrixAction has run. Without a function nothing is added.
        if (Function followUp = GetFunction())
            last->Then(Animate::CallGuiEvent(GetTargetObject(), followUp));
    }
    if (m_SoundEnabled)
        PlaySound(SOUND_HIDE);
}

void DialogQuarrix::CreateStandardHideAnimation(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogQuarrix*>(target))
    {
        // Redirects the follow-up to the dialog itself; the function, if one was set, is left as
        // it is.
        dialog->SetTargetObject(dialog);
        dialog->CreateStandardHideAnimation();
    }
}

void DialogQuarrix::OnShowAnimationFinished(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogQuarrix*>(target))
    {
        dialog->SetInput(true);
        if (TestEventsOn())
            TestEvent("ready " + dialog->GetName());
    }
}

void DialogQuarrix::QuarrixAction(BaseObject* target, BaseObject* sender) { CloseDialog_Callback(target, sender); }

void DialogQuarrix::PlaySound(const char* name) const
{
    PlaySoundOnce(name, SECTION_DEFAULT, "DialogQuarrix '" + GetName() + "'", "nothing plays");
}
