#include "dialogs/CasinoNotices.h"

#include "core/UTF8String.h"
#include "framework/Application.h"
#include "io/BasicProperties.h"
#include "platform/Platform.h"
#include "sprite/Dialog.h"
#include "sprite/Label.h"
#include "utils/Children.h"

using namespace TZ2;

namespace CasinoNotices
{
std::string Text(const char* dialog, const std::string& key)
{
    BasicProperties* strings = g_App ? g_App->m_BasicProperties.get() : nullptr;
    if (!strings)
        return std::string();
    const std::string text = strings->GetString(key);
    if (text.empty() && !strings->HasString(key))
        Platform::OutputDebugStringFormat("%s: no string \"%s\"; the text stays empty\n", dialog, key.c_str());
    return text;
}

Label* FindLabel(Dialog& dialog, const char* name)
{
    auto* label = ChildAs<Label>(&dialog, name);
    if (!label)
        Platform::OutputDebugStringFormat("%s: no label \"%s\"\n", dialog.GetName().c_str(), name);
    return label;
}

void SetTextAndFit(Dialog& dialog, Label& label, const std::string& text, std::initializer_list<const char*> below)
{
    const float before = label.GetHeight();
    label.SetText(UTF8String(text));
    const float growth = label.GetHeight() - before;
    for (const char* name : below)
    {
        GameNode* node = dialog.GetChild(name, true);
        if (!node)
        {
            Platform::OutputDebugStringFormat("%s: no child \"%s\" to move with the text\n", dialog.GetName().c_str(),
                                              name);
            continue;
        }
        node->SetY(node->GetY() + growth);
    }
    // From the height asked for, not the painter's rounded-up one, so that
    // growing and shrinking again gives the same panel.
    const float height = dialog.GetRequestedHeight() >= 0 ? dialog.GetRequestedHeight() : dialog.GetHeight();
    dialog.SetHeight(height + growth);
}
} // namespace CasinoNotices
