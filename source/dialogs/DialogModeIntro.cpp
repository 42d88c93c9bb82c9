/*
 * Fills in a game mode's introduction from the content row chosen by the index, then drops the
 * dialog in. The index has to be set before OnShow, which sets the hide switch from the profile,
 * calls SetDisplay and starts the drop-in. Later input arrives as commands: one flips the
 * profile's flag for this index, the other ends the dialog. Texts come from the application's
 * string properties, and a missing key is logged.
 */
#include "dialogs/DialogModeIntro.h"

#include "core/ObjectFactory.h"
#include "core/UTF8String.h"
#include "dialogs/DialogCommands.h"
#include "framework/Application.h"
#include "main/GameModes.h"
#include "io/BasicProperties.h"
#include "main/QuarrixPlayer.h"
#include "math/Color.h"
#include "platform/Platform.h"
#include "sprite/Label.h"
#include "sprite/Switch.h"
#include "utils/Children.h"

using namespace TZ2;

namespace
{
const char* const DIALOG_MODE_INTRO = "DIALOG_MODE_INTRO";

// Scales each component by 255, so 51 becomes 0.2 and 255 becomes 1.
Color ToColor(const GameModes::Rgb& rgb) { return Color(rgb.r / 255.0f, rgb.g / 255.0f, rgb.b / 255.0f); }

UTF8String Text(const char* key)
{
    std::shared_ptr<BasicProperties> strings = g_App ? g_App->m_BasicProperties : nullptr;
    if (!strings || !strings->HasString(key))
        Platform::OutputDebugStringFormat("%s: no string \"%s\"\n", DIALOG_MODE_INTRO, key);
    // Without an application or its properties the text is empty, which blanks the label.
    return UTF8String(strings ? strings->GetString(key) : std::string());
}

} // namespace

const char* const DialogModeIntro::COMMAND_TOGGLE_HIDE = "TOGGLE_HIDE_INTRO";
const char* const DialogModeIntro::COMMAND_CLOSED = "MODE_INTRO_DIALOG_CLOSED";

std::shared_ptr<Factory> DialogModeIntro::Factory() { return std::make_shared<NodeFactory<DialogModeIntro>>(); }

DialogModeIntro::DialogModeIntro() : m_Index(-1) {}

DialogModeIntro::~DialogModeIntro() = default;

void DialogModeIntro::OnShow()
{
    if (auto* hide = RequireChild<Switch>(this, "SWITCH_HIDE_INTRO", "DialogModeIntro"))
    {
        hide->SetExtraClickArea(RequireChild<Sprite>(this, "MESSAGE_HIDE_INTRO", "DialogModeIntro"));
        QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
        // The flag is read only with a profile and an index in range; otherwise the switch starts
        // unticked.
        hide->SetChecked(player && HasValidIndex() && player->GetHideModeIntroDialog(m_Index));
    }
    SetDisplay();
    DropIn();
}

void DialogModeIntro::SetDisplay()
{
    auto* icon = RequireChild<Sprite>(this, "MODE_ICONS_BG", "DialogModeIntro");
    // Guards the dereference of FindIntro's result below: indexes run from 0 to INDEX_COUNT - 1,
    // and the initial -1 ends here.
    if (!HasValidIndex())
    {
        Platform::OutputDebugStringFormat("%s: no introduction %d; the icon is hidden\n", DIALOG_MODE_INTRO, m_Index);
        if (icon)
            icon->SetVisible(false);
        return;
    }
    // The header's font layers 1 and 2 take the colours.
    const GameModes::Introduction& content = GameModes::FindIntro(m_Index)->intro;
    if (auto* message = RequireChild<Label>(this, "MESSAGE", "DialogModeIntro"))
        message->SetText(Text(content.message));
    if (auto* header = RequireChild<Label>(this, "HEADER", "DialogModeIntro"))
    {
        header->SetText(Text(content.header));
        header->SetLayerColor(ToColor(content.layer1), 1);
        header->SetLayerColor(ToColor(content.layer2), 2);
    }
    // With a negative frame the icon keeps the frame it already has.
    if (icon && content.iconFrame >= 0)
        icon->SetCurrentFrame(content.iconFrame);
}

void DialogModeIntro::HandleCommand(const std::string& command, BaseObject*)
{
    if (command == COMMAND_TOGGLE_HIDE)
    {
        // The profile keeps flags for the nine introductions only.
        QuarrixPlayer* player = QuarrixPlayer::GetCurrent();
        if (!HasValidIndex() || !player)
        {
            Platform::OutputDebugStringFormat("%s: introduction %d of %s cannot be hidden\n", DIALOG_MODE_INTRO,
                                              m_Index, player ? "the profile" : "no profile");
            return;
        }
        // Flips the stored flag without asking the switch; the two agree because OnShow set the
        // switch from the same flag.
        player->SetHideModeIntroDialog(m_Index, !player->GetHideModeIntroDialog(m_Index));
    }
    else if (command == "BUTTON_OK")
    {
        DialogCommands::SendThenRemove(COMMAND_CLOSED, nullptr, DIALOG_MODE_INTRO);
    }
}
