#include "dialogs/LandNotice.h"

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
    const float before = message->GetHeight();
    Show(message, dialogName, messageKey);
    const float growth = message->GetHeight() - before;
    if (Sprite* home = FindSprite(dialog, dialogName, "BUTTON_HOME"))
        home->SetY(home->GetY() + growth);
    // From the height asked for, not the painter's rounded-up one, so that a
    // second layout of the same text gives the same dialog.
    const float height = dialog.GetRequestedHeight() >= 0 ? dialog.GetRequestedHeight() : dialog.GetHeight();
    dialog.SetHeight(height + growth);
}
} // namespace LandNotice
