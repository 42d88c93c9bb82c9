/*
 * Checks a typed reward code against the words in the game data and redeems it for the current
 * profile. Typing leads to InputChanged, which clears old results and enables OK only for a
 * non-blank code; the OK command leads to OnOkPromoCodeClick, which flashes one of three result
 * labels. The visibility of those labels is shared state: while one shows, further OK commands are
 * ignored until typing or a click hides it. A newly redeemed code also updates the check marks and
 * opens the costume dialog.
 */
#include "dialogs/DialogRedeemCodes.h"

#include "core/CaseMapping.h"
#include "core/ObjectFactory.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/DialogWinRedeemedCostume.h"
#include "main/QuarrixPlayer.h"
#include "modifier/Animate.h"
#include "modifier/ModifierGroup.h"
#include "sprite/Button.h"
#include "sprite/ButtonURL.h"
#include "sprite/Label.h"
#include "sprite/LabelInput.h"
#include "utils/Children.h"

using namespace TZ2;
using namespace DialogSupport;

namespace
{
const char* const CHILD_INPUT = "INPUT_PROMOCODE";
const char* const CHILD_OK = "BUTTON_OK_PROMOCODE";
const char* const CHILD_CLOSE = "BUTTON_CLOSE";
// This table, the captions and the links below share the code index and must keep the same order:
// 0 is mobile, 1 is Facebook. LINKS goes by child name instead, so its order is free.
const char* const CHILD_CHECKS[QuarrixPlayer::PROMO_CODE_COUNT] = {"MOBILE_CHECK_ICON", "FACEBOOK_CHECK_ICON"};
// Each code's caption and the button that leads to it, by code index.
const char* const CHILD_CAPTIONS[QuarrixPlayer::PROMO_CODE_COUNT] = {"LABEL_MOBILE", "LABEL_FACEBOOK"};
const char* const CHILD_LINKS[QuarrixPlayer::PROMO_CODE_COUNT] = {"GET_MOBILE", "GET_FACEBOOK"};
const std::pair<const char*, const char*> LINKS[] = {{"GET_FACEBOOK", "URL_GET_FACEBOOK"},
                                                     {"GET_MOBILE", "URL_GET_MOBILE"}};
const char* const COMMAND_OK = "OnOkPromoCodeClick";
const char* const DIALOG_COSTUME = "DIALOG_WIN_REDEEMED_COSTUME";
const char* const SOUND_BUTTON = "SOUND_BUTTON";
const char* const BLANKS = " \t";
const int FLASH_ON_MS = 300;
const int FLASH_OFF_MS = 80;

} // namespace

const char* const DialogRedeemCodes::CODE_KEYS[2] = {"REWARD_CODE_0", "REWARD_CODE_1"};
const char* const DialogRedeemCodes::FLASH_ANIMATION = "FlashOnText";

std::shared_ptr<Factory> DialogRedeemCodes::Factory() { return std::make_shared<NodeFactory<DialogRedeemCodes>>(); }

DialogRedeemCodes::DialogRedeemCodes() = default;

DialogRedeemCodes::~DialogRedeemCodes() = default;

void DialogRedeemCodes::SetProperties(PropertyNode* node)
{
    DialogQuarrix::SetProperties(node);
    // The cast yields null both when the child is missing and when it is no text field; the other
    // methods then treat the code as empty.
    m_Input = dynamic_cast<LabelInput*>(BindComponent(CHILD_INPUT, this, &DialogRedeemCodes::OnInputPromoCodeChange));
    if (!m_Input)
        Platform::OutputDebugStringFormat("DialogRedeemCodes '%s': no text field \"%s\"\n", GetName().c_str(),
                                          CHILD_INPUT);
    // An empty field starts with OK disabled; InputChanged enables it once something is typed.
    if (auto* ok = RequireChild<Button>(this, CHILD_OK, "DialogRedeemCodes");
        ok && (!m_Input || m_Input->GetInputText().empty()))
        ok->SetEnabled(false);
    if (!BindComponent(CHILD_CLOSE, this, &DialogQuarrix::CreateStandardHideAnimation))
        Platform::OutputDebugStringFormat("DialogRedeemCodes '%s': no button \"%s\"\n", GetName().c_str(), CHILD_CLOSE);
    m_Accepted = RequireChild<Label>(this, "CODE_ACCEPTED", "DialogRedeemCodes");
    m_Incorrect = RequireChild<Label>(this, "CODE_INCORRECT", "DialogRedeemCodes");
    m_AlreadyEntered = RequireChild<Label>(this, "CODE_ALREADYENTERED", "DialogRedeemCodes");
    HideAllPromoCodeTexts();
    // Links are either given their address or hidden. This has to precede SetCheckMarks, which
    // reads their visibility to decide on the captions.
    const bool links = ShowMoreGames();
    for (const auto& link : LINKS)
        if (auto* button = ChildAs<ButtonURL>(this, link.first))
        {
            if (links)
                button->SetURL(Text(link.second));
            else
                button->SetVisible(false);
        }
    SetCheckMarks();
    Update();
}

void DialogRedeemCodes::Setup(const LuaVar&) {}

void DialogRedeemCodes::OnShow()
{
    DialogQuarrix::OnShow();
    CreateStandardShowAnimation();
    Focus();
}

void DialogRedeemCodes::Focus()
{
    if (m_Input)
        m_Input->SetFocus(true);
}

bool DialogRedeemCodes::OnMouseLeftDown(const MouseMessageData& data)
{
    Focus();
    return DialogQuarrix::OnMouseLeftDown(data);
}

bool DialogRedeemCodes::OnMouseLeftUp(const MouseMessageData& data)
{
    // Hiding the result text also lifts the block that HandleCommand puts on OK.
    Focus();
    HideAllPromoCodeTexts();
    return DialogQuarrix::OnMouseLeftUp(data);
}

void DialogRedeemCodes::Tick(int) {}

// Runs at load and after each redemption. With links hidden and only code 0 redeemed, the mobile
// mark and caption show while both Facebook ones are hidden. Without a current profile no code
// counts as redeemed.
void DialogRedeemCodes::SetCheckMarks()
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    for (int i = 0; i < QuarrixPlayer::PROMO_CODE_COUNT; ++i)
    {
        const bool redeemed = player && player->GetHasPromoCode(i);
        if (GameNode* check = GetChild(CHILD_CHECKS[i], true))
            check->SetVisible(redeemed);
        // A caption names what stands beside it: the way to the code, or the
        // mark of the code redeemed. Alone it would name nothing.
        GameNode* link = GetChild(CHILD_LINKS[i], true);
        if (GameNode* caption = GetChild(CHILD_CAPTIONS[i], true))
            caption->SetVisible(redeemed || (link && link->IsVisible()));
    }
}

void DialogRedeemCodes::HideAllPromoCodeTexts()
{
    for (Label* label : {m_Accepted.get(), m_Incorrect.get(), m_AlreadyEntered.get()})
        if (label)
            label->SetVisible(false);
}

bool DialogRedeemCodes::IsAPromoCodeTextVisible() const
{
    for (Label* label : {m_Accepted.get(), m_Incorrect.get(), m_AlreadyEntered.get()})
        if (label && label->IsVisible())
            return true;
    return false;
}

void DialogRedeemCodes::OnInputPromoCodeChange(BaseObject* target, BaseObject*)
{
    if (auto* dialog = dynamic_cast<DialogRedeemCodes*>(target))
        dialog->InputChanged();
}

void DialogRedeemCodes::InputChanged()
{
    HideAllPromoCodeTexts();
    PlayDefaultSound(SOUND_BUTTON);
    UTF8String code = m_Input ? m_Input->GetInputText() : UTF8String();
    // Trimmed as in OnOkPromoCodeClick, so a field holding only spaces and tabs keeps OK disabled.
    code.Trim(UTF8String(BLANKS), true, true);
    if (auto* ok = ChildAs<Button>(this, CHILD_OK))
        ok->SetEnabled(!code.empty());
}

void DialogRedeemCodes::HandleCommand(const std::string& command, BaseObject*)
{
    // A second OK while a result is still showing is dropped, which keeps a flash from being
    // restarted by repeated presses.
    if (command == COMMAND_OK && !IsAPromoCodeTextVisible())
        OnOkPromoCodeClick();
}

// Both sides are lowercased before comparing, so if REWARD_CODE_1 were "Star", typing "STAR" would
// give 1. Should both words be equal, the lower index wins. The caller must have trimmed the code,
// as blanks are compared like any other character.
int DialogRedeemCodes::GetPromoCodeIndex(const UTF8String& code)
{
    const std::string lower = ToLowercase(code);
    if (lower.empty())
        return -1;
    for (int i = 0; i < 2; ++i)
    {
        // The accepted words are data; an empty or missing one accepts nothing.
        const std::string word = ToLowercase(UTF8String(Text(CODE_KEYS[i])));
        if (!word.empty() && word == lower)
            return i;
    }
    return -1;
}

bool DialogRedeemCodes::IsPromoCodeDuplicate(int index)
{
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    // Without a profile nothing is a duplicate, so the click handler goes on to its own message
    // about the missing profile.
    return player && player->GetHasPromoCode(index);
}

void DialogRedeemCodes::OnOkPromoCodeClick()
{
    // The calls below reach the input field, the profile and the scene; the reference keeps the
    // dialog alive throughout.
    SmartPtr<DialogRedeemCodes> keep(this);
    UTF8String code = m_Input ? m_Input->GetInputText() : UTF8String();
    code.Trim(UTF8String(BLANKS), true, true);
    QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
    if (!code.empty())
    {
        // The word is judged first, then the duplicate, then the profile, so a wrong code flashes
        // as incorrect even when no profile exists.
        const int index = GetPromoCodeIndex(code);
        if (index < 0)
            FlashOnText(m_Incorrect.get());
        else if (IsPromoCodeDuplicate(index))
            FlashOnText(m_AlreadyEntered.get());
        else if (!player)
            Platform::OutputDebugStringFormat("DialogRedeemCodes '%s': no current profile to redeem the code for\n",
                                              GetName().c_str());
        else
        {
            player->SetHasPromoCode(index);
            // Emptying the field hides the result texts, so the flash comes after.
            if (m_Input)
                m_Input->ChangeInputText(UTF8String(), true);
            FlashOnText(m_Accepted.get());
            Scene* scene = MainScene();
            // Without a scene the cast receives null, so a non-null costume also proves that scene
            // may be used below.
            auto* costume =
                dynamic_cast<DialogWinRedeemedCostume*>(scene ? scene->ConstructDialog(DIALOG_COSTUME) : nullptr);
            // Reads the flag just stored in the profile, so the new mark appears whether or not a
            // costume dialog was built.
            SetCheckMarks();
            if (costume)
            {
                // The index must be set first: the next line reads it back to choose the profile's
                // costume flags, and both are done before the dialog is activated.
                costume->SetCostumeIndex(DialogWinRedeemedCostume::CostumeIndexOfCode(index));
                DialogWinRedeemedCostume::SetCostumeFlags(*player, costume->GetCostumeIndex());
                scene->ActivateDialog(costume);
            }
            else
                Platform::OutputDebugStringFormat("DialogRedeemCodes '%s': \"%s\" builds no costume dialog\n",
                                                  GetName().c_str(), DIALOG_COSTUME);
        }
    }
    Focus();
}

void DialogRedeemCodes::FlashOnText(Label* label)
{
    if (!label)
        return;
    // All three labels share one animation name, so stopping it ends an earlier flash before the
    // new one begins.
    Animate::Stop(FLASH_ANIMATION);
    label->SetAlpha(0.0f);
    label->SetVisible(true);
    std::shared_ptr<ModifierGroup> group = Animate::Animation(FLASH_ANIMATION);
    // With no group to run the flash, the label is simply shown at full alpha; otherwise it would
    // stay invisible at the zero set above.
    if (!group)
    {
        label->SetAlpha(1.0f);
        return;
    }
    // Three fades in and two out take 3 * 300 + 2 * 80 = 1060 ms. Ending on a fade in leaves the
    // text readable until it is hidden.
    group->Then(Animate::Alpha(label, 0.0f, 1.0f, FLASH_ON_MS))
        ->Then(Animate::Alpha(label, 1.0f, 0.0f, FLASH_OFF_MS))
        ->Then(Animate::Alpha(label, 0.0f, 1.0f, FLASH_ON_MS))
        ->Then(Animate::Alpha(label, 1.0f, 0.0f, FLASH_OFF_MS))
        ->Then(Animate::Alpha(label, 0.0f, 1.0f, FLASH_ON_MS));
}
