#include "dialogs/DialogModeIntro.h"

#include "core/ObjectFactory.h"
#include "core/UTF8String.h"
#include "dialogs/DialogCommands.h"
#include "framework/Application.h"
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
const int NO_FRAME = -1;

struct Rgb
{
    int r, g, b;
};

// What each introduction shows. The header's font layers 1 and 2 take the colours.
struct ModeContent
{
    const char* message;
    const char* header;
    Rgb layer1;
    Rgb layer2;
    int iconFrame; // NO_FRAME keeps the description's
};

const ModeContent CONTENT[DialogModeIntro::INDEX_COUNT] = {
    {"TEXT_MODE_INTRO_CLASSIC", "TEXT_QUICKPLAY_MODE_CLASSIC", {0, 70, 174}, {0, 70, 174}, 0},
    {"TEXT_MODE_INTRO_RELAPSE", "TEXT_QUICKPLAY_MODE_RELAPSE", {0, 164, 0}, {0, 119, 0}, 1},
    {"TEXT_MODE_INTRO_STRATEGY", "TEXT_QUICKPLAY_MODE_STRATEGY", {253, 234, 2}, {210, 105, 0}, 2},
    {"TEXT_MODE_INTRO_CONTINUOUS", "TEXT_QUICKPLAY_MODE_CONTINUOUS", {206, 0, 0}, {174, 0, 0}, 7},
    {"TEXT_MODE_INTRO_DOUBLE_CLASSIC", "TEXT_QUICKPLAY_MODE_DOUBLE_CLASSIC", {78, 2, 181}, {65, 2, 181}, 4},
    {"TEXT_MODE_INTRO_DOUBLE_RELAPSE", "TEXT_QUICKPLAY_MODE_DOUBLE_RELAPSE", {255, 0, 128}, {179, 0, 53}, 5},
    {"TEXT_MODE_INTRO_DOUBLE_STRATEGY", "TEXT_QUICKPLAY_MODE_DOUBLE_STRATEGY", {254, 83, 1}, {242, 36, 0}, 6},
    {"TEXT_MODE_INTRO_DOUBLE_CONTINUOUS",
     "TEXT_QUICKPLAY_MODE_DOUBLE_CONTINUOUS",
     {0, 134, 215},
     {0, 70, 174},
     NO_FRAME},
    {"TEXT_MODE_INTRO_PUZZLE", "TEXT_PUZZLE", {255, 0, 128}, {179, 0, 53}, 3},
};

Color ToColor(const Rgb& rgb) { return Color(rgb.r / 255.0f, rgb.g / 255.0f, rgb.b / 255.0f); }

UTF8String Text(const char* key)
{
    std::shared_ptr<BasicProperties> strings = g_App ? g_App->m_BasicProperties : nullptr;
    if (!strings || !strings->HasString(key))
        Platform::OutputDebugStringFormat("%s: no string \"%s\"\n", DIALOG_MODE_INTRO, key);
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
        hide->SetChecked(player && HasValidIndex() && player->GetHideModeIntroDialog(m_Index));
    }
    SetDisplay();
    DropIn();
}

void DialogModeIntro::SetDisplay()
{
    auto* icon = RequireChild<Sprite>(this, "MODE_ICONS_BG", "DialogModeIntro");
    if (!HasValidIndex())
    {
        Platform::OutputDebugStringFormat("%s: no introduction %d; the icon is hidden\n", DIALOG_MODE_INTRO, m_Index);
        if (icon)
            icon->SetVisible(false);
        return;
    }
    const ModeContent& content = CONTENT[m_Index];
    if (auto* message = RequireChild<Label>(this, "MESSAGE", "DialogModeIntro"))
        message->SetText(Text(content.message));
    if (auto* header = RequireChild<Label>(this, "HEADER", "DialogModeIntro"))
    {
        header->SetText(Text(content.header));
        header->SetLayerColor(ToColor(content.layer1), 1);
        header->SetLayerColor(ToColor(content.layer2), 2);
    }
    if (icon && content.iconFrame != NO_FRAME)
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
        player->SetHideModeIntroDialog(m_Index, !player->GetHideModeIntroDialog(m_Index));
    }
    else if (command == "BUTTON_OK")
    {
        DialogCommands::SendThenRemove(COMMAND_CLOSED, nullptr, DIALOG_MODE_INTRO);
    }
}
