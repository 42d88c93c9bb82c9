/*
 * Looks up a notice's texts and child nodes by name and puts the texts into the labels. Each
 * lookup reports what it does not find, and the callers then skip that part, so a notice with a
 * missing child still shows the rest.
 */
#include "dialogs/LandNotice.h"

#include "dialogs/TextFit.h"
#include "framework/Application.h"
#include "io/BasicProperties.h"
#include "platform/Platform.h"
#include "sprite/Dialog.h"
#include "sprite/Label.h"
#include "sprite/Sprite.h"
#include "utils/Children.h"

using namespace TZ2;

namespace LandNotice
{
std::string Text(const std::string& dialog, const std::string& key)
{
    BasicProperties* strings = g_App ? g_App->m_BasicProperties.get() : nullptr;
    // HasString tells a missing string from an empty one, which is returned without a report; a
    // missing table counts as a missing string.
    if (!strings || !strings->HasString(key))
    {
        Platform::OutputDebugStringFormat("%s: no string \"%s\"\n", dialog.c_str(), key.c_str());
        return std::string();
    }
    return strings->GetString(key);
}

Label* FindLabel(GameNode& dialog, const std::string& dialogName, const char* child)
{
    return RequireChild<Label>(&dialog, child, dialogName);
}

Sprite* FindSprite(GameNode& dialog, const std::string& dialogName, const char* child)
{
    return RequireChild<Sprite>(&dialog, child, dialogName);
}

void Show(Label* label, const std::string& dialogName, const std::string& key)
{
    if (label)
        label->SetText(UTF8String(Text(dialogName, key)));
}

void ShowAndGrow(Dialog& dialog, const std::string& dialogName, const std::string& headerKey,
                 const std::string& messageKey)
{
    Show(FindLabel(dialog, dialogName, "HEADER"), dialogName, headerKey);
    Label* message = FindLabel(dialog, dialogName, "MESSAGE");
    if (!message)
        return;
    // The sprite may be null: SetTextAndGrow leaves it out and still makes the dialog taller.
    SetTextAndGrow(dialog, *message, UTF8String(Text(dialogName, messageKey)),
                   {FindSprite(dialog, dialogName, "BUTTON_HOME")});
}
} // namespace LandNotice
