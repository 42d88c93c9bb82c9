/*
 * Presents a level's bonus goal and reports back when the player continues.
 * SetSecondaryObjectiveInformation only stores the type and the goal; OnShow turns them into text
 * and icon, so they must be set before the dialog is shown. The type less FIRST_TYPE picks both
 * the sentence and the icon's frame. A missing label or sprite is logged and skipped, and the rest
 * is still filled in.
 */
#include "dialogs/DialogSecondaryObjectiveDescription.h"

#include <cstdlib>

#include "core/ObjectFactory.h"
#include "core/UTF8String.h"
#include "core/Utils.h"
#include "dialogs/DialogCommands.h"
#include "framework/Application.h"
#include "io/BasicProperties.h"
#include "platform/Platform.h"
#include "sprite/Label.h"
#include "utils/Children.h"

using namespace TZ2;

namespace
{
const char* const DIALOG_SECONDARY_INTRO = "DIALOG_SECONDARY_INTRO";
const char* const HEADER_KEY = "TEXT_SECONDARY_DIALOG_HEADER";
const char* const GROUPING_KEY = "CTEXT_DIGIT_GROUPING_SYMBOL";
const char* const PLACEHOLDER = "#";
// The goal's sentence by type, from type 1.
const char* const MESSAGE_KEYS[] = {
    "TEXT_SECONDARY_SCORE",    "TEXT_SECONDARY_TIME",     "TEXT_SECONDARY_ALLCLEAR",   "TEXT_SECONDARY_ACCURACY",
    "TEXT_SECONDARY_BIGGROUP", "TEXT_SECONDARY_BELOWROW", "TEXT_SECONDARY_NOPOWERUPS", "TEXT_SECONDARY_GENIUSSOLUTION",
};
// The one goal that has no number.
const int TYPE_NO_POWERUPS = 7;

std::string Text(const std::string& key)
{
    std::shared_ptr<BasicProperties> strings = g_App ? g_App->m_BasicProperties : nullptr;
    if (strings && strings->HasString(key))
        return strings->GetString(key);
    Platform::OutputDebugStringFormat("DialogSecondaryObjectiveDescription: no string \"%s\"\n", key.c_str());
    // A missing key is logged but still asked for, so the caller gets whatever the table returns
    // for it; without a table the text is empty.
    return strings ? strings->GetString(key) : std::string();
}

std::string GroupedNumber(int value)
{
    const std::string group = Utils::GetDigitGroupingSymbol(GROUPING_KEY);
    // Widened before the absolute value is taken, because the smallest int has no positive
    // counterpart: -2147483648 becomes 2147483648, which fits an unsigned. The sign is put back in
    // front of the grouped digits.
    const unsigned magnitude = static_cast<unsigned>(std::llabs(static_cast<long long>(value)));
    return (value < 0 ? "-" : "") + Utils::ToNumberString(magnitude, group);
}
} // namespace

const char* const DialogSecondaryObjectiveDescription::COMMAND_CONTINUE = "CONTINUE";
const char* const DialogSecondaryObjectiveDescription::COMMAND_CLOSED = "SECONDARY_OBJECTIVE_INTRO_DIALOG_CLOSED";

std::shared_ptr<Factory> DialogSecondaryObjectiveDescription::Factory()
{
    return std::make_shared<NodeFactory<DialogSecondaryObjectiveDescription>>();
}

DialogSecondaryObjectiveDescription::DialogSecondaryObjectiveDescription() : m_Type(0), m_Goal(0) {}

DialogSecondaryObjectiveDescription::~DialogSecondaryObjectiveDescription() = default;

void DialogSecondaryObjectiveDescription::SetSecondaryObjectiveInformation(int type, int goal)
{
    m_Type = type;
    m_Goal = goal;
}

void DialogSecondaryObjectiveDescription::OnShow()
{
    CreateContent();
    DropIn();
}

void DialogSecondaryObjectiveDescription::CreateContent()
{
    // The header does not depend on the type, so it is set before the range check and appears for
    // an unknown type too.
    if (auto* header = ChildAs<Label>(this, "HEADER"))
        header->SetText(UTF8String(Text(HEADER_KEY)));
    else
        Platform::OutputDebugStringFormat("%s: no label \"HEADER\"\n", DIALOG_SECONDARY_INTRO);
    // Guards the table index below: types 1 to 8 become 0 to 7. The constructor's type 0 also ends
    // here, so a dialog that was given no information keeps the description's sentence.
    if (m_Type < FIRST_TYPE || m_Type > LAST_TYPE)
    {
        Platform::OutputDebugStringFormat("%s: no bonus goal of type %d; the description's text stays\n",
                                          DIALOG_SECONDARY_INTRO, m_Type);
        return;
    }
    if (auto* message = ChildAs<Label>(this, "MESSAGE1"))
    {
        UTF8String text(Text(MESSAGE_KEYS[m_Type - FIRST_TYPE]));
        // A goal of 5000 for type 1 replaces the "#" with the grouped 5000; for type 7 the stored
        // goal is not used.
        if (m_Type != TYPE_NO_POWERUPS)
            text.Replace(PLACEHOLDER, GroupedNumber(m_Goal), true);
        message->SetText(text);
    }
    else
        Platform::OutputDebugStringFormat("%s: no label \"MESSAGE1\"\n", DIALOG_SECONDARY_INTRO);
    if (auto* icon = ChildAs<Sprite>(this, "BONUS_ICON"))
        icon->SetCurrentFrame(m_Type - FIRST_TYPE);
    else
        Platform::OutputDebugStringFormat("%s: no sprite \"BONUS_ICON\"\n", DIALOG_SECONDARY_INTRO);
}

void DialogSecondaryObjectiveDescription::HandleCommand(const std::string& command, BaseObject*)
{
    // The removal goes by name, so the dialog has to be built under DIALOG_SECONDARY_INTRO for
    // this to reach it.
    if (command == COMMAND_CONTINUE)
        DialogCommands::SendThenRemove(COMMAND_CLOSED, this, DIALOG_SECONDARY_INTRO);
}
